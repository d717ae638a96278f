// How a run ends: reports, stops and exit codes.
#include "main/run_outcome.h"

#include <initializer_list>
#include <new>

#include "main/standard_streams.h"

namespace {

/// What every "Error: " report begins with.
constexpr std::string_view REPORT_PREFIX = "Error: ";
/// What the fatal report puts before the fatal message.
constexpr std::string_view FATAL_PREFIX = "pray-resurrect: fatal: ";

std::string_view kind_name(ParseFailureKind kind) {
  switch (kind) {
    case ParseFailureKind::Tag:
      break;
  }
  return "Tag";
}

/// Writes out what standard output holds, then the report, in pieces so
/// that nothing is allocated, and ends the process. `exit_code` is used when
/// the report could be written; when it could not, the failed write is
/// itself fatal.
[[noreturn]] void end_process(std::initializer_list<std::string_view> report,
                              int exit_code) {
  // Blocks already written must reach standard output whatever the outcome.
  (void)standard_output().flush();
  for (const std::string_view piece : report) {
    if (write_to_stderr(piece) != 0) end_process_with(FATAL_EXIT_CODE);
  }
  end_process_with(exit_code);
}

/// Like std::visit over several lambdas.
template <typename... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};
template <typename... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

}  // namespace

void prepare_process() {
  prepare_standard_streams();
  std::set_new_handler(out_of_memory_stop);
}

std::string report_message(const RunError& error) {
  return std::visit(
      Overloaded{
          [](const RunError::OsError& os) { return describe_os_error(os.code); },
          [](const RunError::CompressorFailure& compressor) { return compressor.text; },
          [](const RunError::FormatFailure& format) {
            return "error " + std::string(kind_name(format.kind)) + " at: " + format.byte_list;
          },
          [](const RunError::FixedMessage& fixed) { return fixed.text; },
      },
      error.source());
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

RunError run_error_for(const ReadFailure& failure) {
  if (const auto* parse = std::get_if<ParseFailure>(&failure)) return render_parse_failure(*parse);
  const auto& decode = std::get<DecodeError>(failure);
  if (decode.kind == DecodeFailure::Corrupt) {
    fatal_stop(std::string(UNDECODABLE_MESSAGE) + ": " + std::string(decode.text));
  }
  return RunError::from_message(std::string(decode.text));
}

int finish_run(const Status& result) {
  if (result.has_value()) return SUCCESS_EXIT_CODE;
  // Built before the first piece is written, so that running out of memory
  // cannot leave half a report; written in pieces, since a report on a large
  // input can be many times its size.
  const std::string message = report_message(result.error());
  print_to_stderr(REPORT_PREFIX);
  print_to_stderr(message);
  print_to_stderr("\n");
  return ERROR_EXIT_CODE;
}

void print_to_stderr(std::string_view text) {
  const int error = write_to_stderr(text);
  if (error != 0) {
    fatal_stop("failed printing to stderr: " + describe_os_error(error));
  }
}

void fatal_stop(std::string_view message) {
  end_process({FATAL_PREFIX, message, "\n"}, FATAL_EXIT_CODE);
}

void out_of_memory_stop() {
  end_process({REPORT_PREFIX, OUT_OF_MEMORY_MESSAGE, "\n"}, ERROR_EXIT_CODE);
}
