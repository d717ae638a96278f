# Writes the players' texts of every catalog in texts/ for the programs that
# show them: HEADER, a C++ header of pray-revive's texts in each language,
# and SCRIPT, the page's texts in each language as JavaScript. English is
# the first catalog, and the fallback of every text another one lacks.
#   cmake -DCATALOGS=texts/en.json;texts/de.json;... -DHEADER=texts.h -DSCRIPT=texts.js -P texts.cmake
cmake_minimum_required(VERSION 3.25)

list(GET CATALOGS 0 english_path)
file(READ ${english_path} english)
string(JSON key_count LENGTH "${english}" revive)
math(EXPR last_key "${key_count} - 1")
set(keys)
foreach(index RANGE ${last_key})
  string(JSON key MEMBER "${english}" revive ${index})
  list(APPEND keys ${key})
endforeach()
string(JSON failure_count LENGTH "${english}" page failures)
math(EXPR last_failure "${failure_count} - 1")
set(page_failure_kinds)
foreach(index RANGE ${last_failure})
  string(JSON kind MEMBER "${english}" page failures ${index})
  list(APPEND page_failure_kinds ${kind})
endforeach()

# `text` as a C++ string literal, its UTF-8 as it is, so that a reader of the
# header sees the words.
function(cpp_literal text out)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE "\n" "\\n" text "${text}")
  string(REPLACE "\t" "\\t" text "${text}")
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

# The forms of text `key` of the revive texts of the catalog in variable
# `catalog_variable`, English's where it lacks it: ONE for a count of one,
# OTHER for any other, the same where the text has no plural forms.
function(text_forms catalog_variable key)
  set(holder "${${catalog_variable}}")
  string(JSON type ERROR_VARIABLE missing TYPE "${holder}" revive ${key})
  if(missing)
    set(holder "${english}")
    string(JSON type TYPE "${holder}" revive ${key})
  endif()
  if(type STREQUAL "OBJECT")
    string(JSON other GET "${holder}" revive ${key} other)
    string(JSON one ERROR_VARIABLE no_one GET "${holder}" revive ${key} one)
    if(no_one)
      set(one "${other}")
    endif()
  else()
    string(JSON one GET "${holder}" revive ${key})
    set(other "${one}")
  endif()
  set(one "${one}" PARENT_SCOPE)
  set(other "${other}" PARENT_SCOPE)
endfunction()

set(enumerators)
set(key_literals)
foreach(key IN LISTS keys)
  string(APPEND enumerators "  ${key},\n")
  string(APPEND key_literals "    \"${key}\",\n")
endforeach()
set(failure_kind_literals)
foreach(kind IN LISTS page_failure_kinds)
  string(APPEND failure_kind_literals "    \"${kind}\",\n")
endforeach()

set(catalogs_cpp)
set(catalogs_js)
foreach(path IN LISTS CATALOGS)
  get_filename_component(code ${path} NAME_WE)
  file(READ ${path} catalog)
  string(JSON language GET "${catalog}" language)
  cpp_literal("${language}" language_literal)
  string(APPEND catalogs_cpp "    {\"${code}\", ${language_literal},\n     {{\n")
  set(ones)
  foreach(key IN LISTS keys)
    text_forms(catalog ${key})
    cpp_literal("${other}" literal)
    string(APPEND catalogs_cpp "         ${literal},\n")
    cpp_literal("${one}" literal)
    string(APPEND ones "         ${literal},\n")
  endforeach()
  string(APPEND catalogs_cpp "     }},\n     {{\n${ones}     }}},\n")
  # The page takes the language's name and its own texts.
  string(JSON shown REMOVE "${catalog}" revive)
  string(JSON shown REMOVE "${shown}" guide)
  string(JSON shown ERROR_VARIABLE none_kept REMOVE "${shown}" sameAsEnglish)
  string(APPEND catalogs_js "  ${code}: ${shown},\n")
endforeach()

file(WRITE ${HEADER} "// pray-revive's texts in every language, made by cmake/texts.cmake from
// texts/*.json: edit those, not this.
#ifndef PRAY_RESURRECT_TEXTS_H_
#define PRAY_RESURRECT_TEXTS_H_

#include <array>
#include <cstddef>
#include <string_view>

/// Every text of pray-revive, by its key in the catalogs.
enum class Text : std::size_t {
${enumerators}};

inline constexpr std::size_t TEXT_COUNT = ${key_count};

/// The key of each Text, in its order.
inline constexpr std::array<std::string_view, TEXT_COUNT> TEXT_KEYS = {{
${key_literals}}};

/// The kinds of failure the page has words for.
inline constexpr std::string_view PAGE_FAILURE_KINDS[] = {
${failure_kind_literals}};

/// One language's texts: its code (the catalog's name), its own name for
/// itself, and each Text, English where it lacks one: the form for any
/// count, and the form for a count of one (the same for a text that counts
/// nothing).
struct Catalog {
  std::string_view code;
  std::string_view language;
  std::array<std::string_view, TEXT_COUNT> texts;
  std::array<std::string_view, TEXT_COUNT> ones;

  constexpr std::string_view operator[](Text text) const {
    return texts[static_cast<std::size_t>(text)];
  }
};

/// Every catalog, English first.
inline constexpr Catalog CATALOGS[] = {
${catalogs_cpp}};

#endif  // PRAY_RESURRECT_TEXTS_H_
")

file(WRITE ${SCRIPT} "// The page's texts in every language, made by cmake/texts.cmake from
// texts/*.json: edit those, not this. English is the first, and the
// fallback of every text another one lacks.
const CATALOGS = {
${catalogs_js}};
")
