// The catalog of a player's language, and a catalog's text with its fields
// filled in: what pray-revive and the page's module both speak by.
#ifndef PRAY_RESURRECT_PAGE_CATALOG_H_
#define PRAY_RESURRECT_PAGE_CATALOG_H_

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "texts/texts.h"

/// The catalog of the first of `languages` that one is of ("de",
/// "de_DE.UTF-8", "fr-CA", "de:en" and so on), English for none.
const Catalog& catalog_for(std::span<const std::string> languages);

/// `text` with each "{name}" of `fields` replaced by its value; other
/// braces are left as they are.
std::string filled(std::string_view text,
                   std::initializer_list<std::pair<std::string_view, std::string_view>> fields);

#endif  // PRAY_RESURRECT_PAGE_CATALOG_H_
