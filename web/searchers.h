// The standard Boyer-Moore-Horspool searcher, for the web build only:
// emscripten's libc++ lacks it, and the one in its std::experimental reads
// past its skip table for the byte 0xFF.
#ifndef PRAY_RESURRECT_WEB_SEARCHERS_H_
#define PRAY_RESURRECT_WEB_SEARCHERS_H_

#include <version>

#ifndef __cpp_lib_boyer_moore_searcher
#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <limits>
#include <utility>

namespace std {

/// Finds a pattern of bytes, as C++17's searcher of this name does.
template <class PatternIterator>
class boyer_moore_horspool_searcher {
  static_assert(sizeof(typename iterator_traits<PatternIterator>::value_type) == 1,
                "byte patterns only");

 public:
  boyer_moore_horspool_searcher(PatternIterator first, PatternIterator last)
      : first_(first), length_(last - first) {
    skip_.fill(length_);
    for (ptrdiff_t i = 0; i + 1 < length_; ++i) {
      skip_[static_cast<unsigned char>(first[i])] = length_ - 1 - i;
    }
  }

  template <class CorpusIterator>
  pair<CorpusIterator, CorpusIterator> operator()(CorpusIterator first,
                                                  CorpusIterator last) const {
    if (length_ == 0) return {first, first};
    for (CorpusIterator at = first; last - at >= length_;
         at += skip_[static_cast<unsigned char>(at[length_ - 1])]) {
      if (equal(first_, first_ + length_, at)) return {at, at + length_};
    }
    return {last, last};
  }

 private:
  PatternIterator first_;
  ptrdiff_t length_;
  /// How far the window moves on from the byte under its last position.
  array<ptrdiff_t, numeric_limits<unsigned char>::max() + 1> skip_{};
};

}  // namespace std
#endif

#endif  // PRAY_RESURRECT_WEB_SEARCHERS_H_
