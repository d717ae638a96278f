// A table indexed by an enum with every row: this builds, so that the probe
// beside it fails for its missing row alone.
#include "parsers/enum_table.h"

enum class Shade { Light, Mid, Dark, Count };

struct ShadeRow {
  Shade shade;
  int level;
};

constexpr ShadeRow SHADES[] = {{Shade::Light, 1}, {Shade::Mid, 2}, {Shade::Dark, 3}};
static_assert(every_value_has_its_row<first_without_its_row(SHADES, &ShadeRow::shade,
                                                            [](const ShadeRow&) { return true; })>());
