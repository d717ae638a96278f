// Tables indexed by an enum, checked as they are built: one complete row
// for each value, in the enum's order. The enum holds its own count as its
// last value, Count, so that a value added without its row does not build,
// and the compiler's message names the value that lacks it.
#ifndef PRAY_RESURRECT_PARSERS_ENUM_TABLE_H_
#define PRAY_RESURRECT_PARSERS_ENUM_TABLE_H_

#include <cstddef>

template <typename Enum>
concept CountedEnum = requires { Enum::Count; };

template <CountedEnum Enum>
inline constexpr std::size_t ENUM_COUNT = static_cast<std::size_t>(Enum::Count);

/// The first value of `Enum` whose row is not where it belongs in `rows`
/// (the row at the value's index, keyed by `key`), or not `complete`;
/// Enum::Count where every value has its row, and no row is left over.
template <CountedEnum Enum, typename Row, std::size_t ROWS, typename Complete>
consteval Enum first_without_its_row(const Row (&rows)[ROWS], Enum Row::*key, Complete complete) {
  for (std::size_t i = 0; i < ENUM_COUNT<Enum>; ++i) {
    if (i >= ROWS || rows[i].*key != static_cast<Enum>(i) || !complete(rows[i])) {
      return static_cast<Enum>(i);
    }
  }
  return ROWS == ENUM_COUNT<Enum> ? Enum::Count : static_cast<Enum>(ROWS - 1);
}

/// True, or a failed build whose message names VALUE_WITHOUT_ITS_ROW:
///   static_assert(every_value_has_its_row<first_without_its_row(...)>());
template <auto VALUE_WITHOUT_ITS_ROW>
consteval bool every_value_has_its_row() {
  static_assert(VALUE_WITHOUT_ITS_ROW == decltype(VALUE_WITHOUT_ITS_ROW)::Count,
                "this value has no complete row in its place in the table");
  return true;
}

/// The row of `value` in a table that the checks above hold.
template <CountedEnum Enum, typename Row, std::size_t ROWS>
constexpr const Row& row_of(const Row (&rows)[ROWS], Enum value) {
  static_assert(ROWS == ENUM_COUNT<Enum>);
  return rows[static_cast<std::size_t>(value)];
}

#endif  // PRAY_RESURRECT_PARSERS_ENUM_TABLE_H_
