// Expected<T, E>: a result or the error that prevented it, the return type of
// every step that can fail.
#ifndef PRAY_RESURRECT_PARSERS_EXPECTED_H_
#define PRAY_RESURRECT_PARSERS_EXPECTED_H_

#include <optional>
#include <utility>
#include <variant>

/// Either a value of type T or the error of type E that prevented it.
/// value() and error() may only be called on the side that is held.
template <typename T, typename E>
class Expected {
 public:
  Expected(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Expected(E error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool has_value() const { return state_.index() == 0; }
  T& value() { return std::get<0>(state_); }
  const T& value() const { return std::get<0>(state_); }
  E& error() { return std::get<1>(state_); }
  const E& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, E> state_;
};

/// Success with nothing to return, or the error that prevented it.
template <typename E>
class Expected<void, E> {
 public:
  Expected() = default;
  Expected(E error) : error_(std::move(error)) {}

  bool has_value() const { return !error_.has_value(); }
  E& error() { return *error_; }
  const E& error() const { return *error_; }

 private:
  std::optional<E> error_;
};

#endif  // PRAY_RESURRECT_PARSERS_EXPECTED_H_
