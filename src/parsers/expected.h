#ifndef PRAY_RESURRECT_PARSERS_EXPECTED_H_
#define PRAY_RESURRECT_PARSERS_EXPECTED_H_

#include <optional>
#include <utility>
#include <variant>

/// Either a value of type T or the error of type E that prevented it.
template <typename T, typename E>
class Expected {
 public:
  /// Holds a value.
  Expected(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  /// Holds an error.
  Expected(E error) : state_(std::in_place_index<1>, std::move(error)) {}

  /// True when a value is held.
  bool has_value() const { return state_.index() == 0; }
  /// The value; only valid when has_value().
  T& value() { return std::get<0>(state_); }
  /// The value; only valid when has_value().
  const T& value() const { return std::get<0>(state_); }
  /// The error; only valid when !has_value().
  E& error() { return std::get<1>(state_); }
  /// The error; only valid when !has_value().
  const E& error() const { return std::get<1>(state_); }

 private:
  /// The value or the error.
  std::variant<T, E> state_;
};

/// Success with nothing to return, or the error that prevented it.
template <typename E>
class Expected<void, E> {
 public:
  /// Success.
  Expected() = default;
  /// Holds an error.
  Expected(E error) : error_(std::move(error)) {}

  /// True on success.
  bool has_value() const { return !error_.has_value(); }
  /// The error; only valid when !has_value().
  E& error() { return *error_; }
  /// The error; only valid when !has_value().
  const E& error() const { return *error_; }

 private:
  /// The error, when there is one.
  std::optional<E> error_;
};

#endif  // PRAY_RESURRECT_PARSERS_EXPECTED_H_
