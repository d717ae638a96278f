// The standard byte-string searcher for the web build: emscripten's libc++
// still has it only in std::experimental.
#ifndef PRAY_RESURRECT_WEB_SEARCHERS_H_
#define PRAY_RESURRECT_WEB_SEARCHERS_H_

#include <experimental/functional>

namespace std {
using experimental::boyer_moore_horspool_searcher;
}  // namespace std

#endif  // PRAY_RESURRECT_WEB_SEARCHERS_H_
