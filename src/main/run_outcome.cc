// Rendering the report of a failed run, and the exit codes.
#include "main/run_outcome.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string_view>

#include "main/messages.h"
#include "main/stream_io.h"

namespace {

/// The most bytes of a report rendered before they are written: a report on
/// a large input runs to nine times its size.
constexpr std::size_t REPORT_PIECE = std::size_t{64} * 1024;
/// The longest line of a byte list: four spaces, three digits, ",\n".
constexpr std::size_t LONGEST_LIST_LINE = 9;

/// Gathers text on the stack and hands it to standard error in pieces;
/// remembers the first write that failed and writes nothing after it.
class ReportWriter {
 public:
  explicit ReportWriter(ProcessStreams& streams) : streams_(streams) {}

  void append(std::string_view text) {
    while (!text.empty()) {
      if (held_ == REPORT_PIECE) write_out();
      const std::size_t taken = std::min(text.size(), REPORT_PIECE - held_);
      std::copy_n(text.begin(), taken, piece_.begin() + static_cast<std::ptrdiff_t>(held_));
      held_ += taken;
      text.remove_prefix(taken);
    }
  }

  /// Writes out what is held; returns 0 or the first error code.
  int finish() {
    write_out();
    return error_;
  }

 private:
  void write_out() {
    if (held_ != 0 && error_ == 0) error_ = streams_.write_error(ByteView(piece_.data(), held_));
    held_ = 0;
  }

  ProcessStreams& streams_;
  std::array<std::uint8_t, REPORT_PIECE> piece_;  // NOLINT(cppcoreguidelines-pro-type-member-init)
  std::size_t held_ = 0;
  int error_ = 0;
};

/// "[", a line per byte in decimal, "]"; "[]" for none.
void append_byte_list(ReportWriter& report, ByteView bytes) {
  if (bytes.empty()) {
    report.append("[]");
    return;
  }
  report.append("[\n");
  char line[LONGEST_LIST_LINE] = {' ', ' ', ' ', ' '};
  for (const std::uint8_t byte : bytes) {
    const auto [end, error_code] = std::to_chars(line + 4, line + LONGEST_LIST_LINE, byte);
    (void)error_code;  // three digits always fit
    char* last = end;
    *last++ = ',';
    *last++ = '\n';
    report.append(std::string_view(line, static_cast<std::size_t>(last - line)));
  }
  report.append("]");
}

/// A number in decimal.
void append_number(ReportWriter& report, std::uint64_t number) {
  std::array<char, std::numeric_limits<std::uint64_t>::digits10 + 1> digits{};
  const auto [end, error_code] = std::to_chars(digits.begin(), digits.end(), number);
  (void)error_code;  // every 64-bit number fits
  report.append(std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())));
}

/// "1st", "2nd", "3rd", "4th", "11th", "21st" and so on.
void append_ordinal(ReportWriter& report, std::uint64_t place) {
  append_number(report, place);
  const std::uint64_t tens = place % 100;
  if (tens >= 11 && tens <= 13) {
    report.append("th");
    return;
  }
  constexpr std::string_view SUFFIXES[] = {"th", "st", "nd", "rd"};
  const std::uint64_t units = place % 10;
  report.append(units < std::size(SUFFIXES) ? SUFFIXES[units] : "th");
}

/// The bytes of a block's type or name up to the first NUL, in quotes; a
/// byte outside printable ASCII, a quote and a backslash as \xHH, so that
/// the report stays one line of ASCII.
void append_quoted(ReportWriter& report, ByteView field) {
  constexpr std::uint8_t FIRST_PRINTABLE = 0x20;
  constexpr std::uint8_t LAST_PRINTABLE = 0x7E;
  constexpr std::string_view HEX_DIGITS = "0123456789ABCDEF";
  report.append("\"");
  for (const std::uint8_t byte : field) {
    if (byte == 0) break;
    if (byte >= FIRST_PRINTABLE && byte <= LAST_PRINTABLE && byte != '"' && byte != '\\') {
      const char letter = static_cast<char>(byte);
      report.append(std::string_view(&letter, 1));
    } else {
      const char escaped[] = {'\\', 'x', HEX_DIGITS[byte >> 4], HEX_DIGITS[byte & 0x0F]};
      report.append(std::string_view(escaped, sizeof escaped));
    }
  }
  report.append("\"");
}

void append_cut_short(ReportWriter& report, const CutShortBlock& block) {
  report.append(CUT_SHORT_FILE_MESSAGE);
  append_ordinal(report, block.place);
  report.append(CUT_SHORT_BLOCK_TEXT);
  append_quoted(report, block.block_type);
  report.append(CUT_SHORT_NAME_TEXT);
  append_quoted(report, block.name);
  report.append(CUT_SHORT_COUNT_TEXT);
  if (!block.missing_is_exact) report.append(AT_LEAST_TEXT);
  append_number(report, block.missing);
  report.append(CUT_SHORT_END_TEXT);
}

void append_message(ReportWriter& report, const RunError& error) {
  switch (error.kind()) {
    case RunErrorKind::OutOfMemory:
      report.append(OUT_OF_MEMORY_MESSAGE);
      return;
    case RunErrorKind::OsError:
      report.append(describe_os_error(error.os_error()));
      return;
    case RunErrorKind::Format:
      report.append(FORMAT_FAILURE_TEXT);
      append_byte_list(report, error.format_input());
      return;
    case RunErrorKind::CutShort:
      append_cut_short(report, error.cut_short());
      return;
    case RunErrorKind::DamagedStream:
      report.append(UNDECODABLE_MESSAGE);
      report.append(": ");
      report.append(CORRUPT_STREAM_TEXT);
      return;
    case RunErrorKind::FailedPrinting:
      report.append(FAILED_PRINTING_MESSAGE);
      report.append(describe_os_error(error.os_error()));
      return;
    case RunErrorKind::Message:
      report.append(error.text());
      report.append(error.detail());
      return;
  }
}

}  // namespace

int finish_run(ProcessStreams& streams, const Status& result) {
  if (result.has_value()) return SUCCESS_EXIT_CODE;
  const RunError& error = result.error();
  ReportWriter report(streams);
  report.append(error.is_fatal() ? FATAL_PREFIX : REPORT_PREFIX);
  append_message(report, error);
  report.append("\n");
  // A report that cannot be written ends in the fatal stop, whose own report
  // would go to the same failing stream.
  if (report.finish() != 0) return FATAL_EXIT_CODE;
  return error.is_fatal() ? FATAL_EXIT_CODE : ERROR_EXIT_CODE;
}
