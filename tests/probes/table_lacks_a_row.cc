// A table indexed by an enum that lacks the row of its last value: this
// must not build, and the compiler's message names Shade::Dark.
#include "parsers/enum_table.h"

enum class Shade { Light, Mid, Dark, Count };

struct ShadeRow {
  Shade shade;
  int level;
};

constexpr ShadeRow SHADES[] = {{Shade::Light, 1}, {Shade::Mid, 2}};
static_assert(every_value_has_its_row<first_without_its_row(SHADES, &ShadeRow::shade,
                                                            [](const ShadeRow&) { return true; })>());
