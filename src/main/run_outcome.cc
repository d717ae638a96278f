// How a run ends: reports, stops and exit codes.
#include "main/run_outcome.h"

#include <charconv>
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

/// The most bytes of a report rendered before they are written: a report on
/// a large input runs to nine times its size.
constexpr std::size_t REPORT_PIECE = std::size_t{64} * 1024;
/// The longest line of a byte list: four spaces, three digits, ",\n".
constexpr std::size_t LONGEST_LIST_LINE = 9;

/// Like std::visit over several lambdas.
template <typename... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};
template <typename... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

/// Renders the message of `error` and hands it to `emit` in pieces of at
/// most REPORT_PIECE bytes; the piece is made before the first is handed on,
/// so that running out of memory cannot leave half a report.
template <typename Emit>
void render_message(const RunError& error, Emit emit) {
  std::string piece;
  piece.reserve(REPORT_PIECE);
  const auto append = [&](std::string_view text) {
    if (piece.size() + text.size() > REPORT_PIECE) {
      emit(std::string_view(piece));
      piece.clear();
    }
    piece += text;
  };
  std::visit(Overloaded{
                 [&](const RunError::OsError& os) { append(describe_os_error(os.code)); },
                 [&](const RunError::CompressorFailure& compressor) { append(compressor.text); },
                 [&](const RunError::FormatFailure& format) {
                   append("error ");
                   append(kind_name(format.kind));
                   append(" at: ");
                   if (format.input.empty()) {
                     append("[]");
                     return;
                   }
                   append("[\n");
                   char line[LONGEST_LIST_LINE] = {' ', ' ', ' ', ' '};
                   for (const std::uint8_t byte : format.input) {
                     const auto [end, error_code] =
                         std::to_chars(line + 4, line + LONGEST_LIST_LINE, byte);
                     (void)error_code;  // three digits always fit
                     char* last = end;
                     *last++ = ',';
                     *last++ = '\n';
                     append(std::string_view(line, static_cast<std::size_t>(last - line)));
                   }
                   append("]");
                 },
                 [&](const RunError::FixedMessage& fixed) { append(fixed.text); },
             },
             error.source());
  if (!piece.empty()) emit(std::string_view(piece));
}

}  // namespace

void prepare_process() {
  prepare_standard_streams();
  std::set_new_handler(out_of_memory_stop);
}

std::string report_message(const RunError& error) {
  std::string message;
  render_message(error, [&](std::string_view piece) { message += piece; });
  return message;
}

RunError render_parse_failure(ParseFailure failure) {
  return RunError::from_format(std::move(failure));
}

RunError run_error_for(ReadFailure failure) {
  if (auto* parse = std::get_if<ParseFailure>(&failure)) {
    return render_parse_failure(std::move(*parse));
  }
  const auto& decode = std::get<DecodeError>(failure);
  if (decode.kind == DecodeFailure::Corrupt) {
    fatal_stop(std::string(UNDECODABLE_MESSAGE) + ": " + std::string(decode.text));
  }
  return RunError::from_message(std::string(decode.text));
}

int finish_run(const Status& result) {
  if (result.has_value()) return SUCCESS_EXIT_CODE;
  print_to_stderr(REPORT_PREFIX);
  render_message(result.error(), print_to_stderr);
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
