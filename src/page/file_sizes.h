// A file's size as a player reads it, the one rule of pray-revive's lines
// and of the page's cards.
#ifndef PRAY_RESURRECT_PAGE_FILE_SIZES_H_
#define PRAY_RESURRECT_PAGE_FILE_SIZES_H_

#include <cstdint>
#include <string>

#include "texts/texts.h"

/// `bytes` as a player reads a file's size, rounded down, as Windows
/// counts (1 KB = 1024 bytes): "850 bytes", "2.6 KB", "41 KB", "1.4 MB",
/// "310 MB", "3.1 GB", in `texts`' words and decimal mark.
std::string size_in_words(std::uint64_t bytes, const Catalog& texts);

#endif  // PRAY_RESURRECT_PAGE_FILE_SIZES_H_
