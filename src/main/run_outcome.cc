#include "main/run_outcome.h"

#include <cstdlib>
#include <system_error>

#include "main/standard_streams.h"

namespace {

constexpr std::string_view REPORT_PREFIX = "Error: ";
constexpr std::string_view FATAL_PREFIX = "pray-resurrect: fatal: ";
constexpr std::string_view OUT_OF_MEMORY_REPORT = "Error: out of memory\n";

std::string_view kind_name(ParseFailureKind kind) {
  switch (kind) {
    case ParseFailureKind::Tag:
      return "Tag";
  }
  return "Tag";
}

/// Like std::visit over several lambdas.
template <typename... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};
template <typename... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

}  // namespace

RunError RunError::from_os_error(int code) { return RunError(OsError{code}); }

RunError RunError::from_io_text(std::string text) {
  return RunError(IoText{std::move(text)});
}

RunError RunError::from_message(std::string text) {
  return RunError(FixedMessage{std::move(text)});
}

RunError RunError::from_format(ParseFailureKind kind, std::string byte_list) {
  return RunError(FormatFailure{kind, std::move(byte_list)});
}

std::string RunError::message() const {
  return std::visit(
      Overloaded{
          [](const OsError& error) { return describe_os_error(error.code); },
          [](const IoText& error) { return error.text; },
          [](const FormatFailure& error) {
            return "error " + std::string(kind_name(error.kind)) +
                   " at: " + error.byte_list;
          },
          [](const FixedMessage& error) { return error.text; },
      },
      source_);
}

std::string describe_os_error(int code) {
  return std::generic_category().message(code) + " (os error " +
         std::to_string(code) + ")";
}

RunError render_parse_failure(const ParseFailure& failure) {
  if (failure.input.empty()) return RunError::from_format(failure.kind, "[]");
  std::string list = "[\n";
  // Four spaces, up to three digits, a comma and a line feed per byte.
  list.reserve(failure.input.size() * 9 + 3);
  for (const std::uint8_t byte : failure.input) {
    list += "    ";
    list += std::to_string(byte);
    list += ",\n";
  }
  list += "]";
  return RunError::from_format(failure.kind, std::move(list));
}

int finish_run(const Status& result) {
  if (result.has_value()) return EXIT_SUCCESS_STATUS;
  print_to_stderr(std::string(REPORT_PREFIX) + result.error().message() + "\n");
  return EXIT_ERROR_STATUS;
}

void print_to_stderr(std::string_view text) {
  const int error = write_to_stderr(text);
  if (error != 0) {
    fatal_stop("failed printing to stderr: " + describe_os_error(error));
  }
}

void fatal_stop(std::string_view message) {
  // Blocks already written must reach standard output whatever the outcome.
  (void)standard_output().flush();
  // The report is the last thing this process can say; if standard error
  // fails as well there is nobody left to tell.
  (void)write_to_stderr(FATAL_PREFIX);
  (void)write_to_stderr(message);
  (void)write_to_stderr("\n");
  std::_Exit(EXIT_FATAL_STATUS);
}

void out_of_memory_stop() {
  // Runs as the new-handler, so it must not allocate.
  (void)standard_output().flush();
  (void)write_to_stderr(OUT_OF_MEMORY_REPORT);
  std::_Exit(EXIT_ERROR_STATUS);
}
