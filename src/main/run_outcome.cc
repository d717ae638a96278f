// Making RunError values, the failures of the formats mapped to them, and
// rendering the report of a failed run.
#include "main/run_outcome.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <utility>

#include "main/messages.h"
#include "main/stream_io.h"
#include "parsers/foreign_file.h"

RunError::RunError(Failure failure, PayloadValue payload)
    : failure_(failure), payload_(std::move(payload)) {
  // A failure always carries the payload its row names.
  assert(payload_.index() == static_cast<std::size_t>(row().payload));
}

RunError::RunError(PlainFailure failure) : RunError(failure.failure(), std::monostate{}) {}

RunError RunError::os_error(int code) { return {Failure::OsError, SystemErrorCode{code}}; }

RunError RunError::failed_printing(int code) {
  return {Failure::FailedPrinting, SystemErrorCode{code}};
}

RunError RunError::wrong_tag(FormatSource source, Bytes input) {
  if (source == FormatSource::CreatureArchive) return {Failure::NotCreatureArchive, std::move(input)};
  if (input.empty()) return {Failure::EmptyFile, std::move(input)};
  switch (foreign_file_of(input)) {
    case ForeignFile::Zip:
      return {Failure::ZipFile, std::move(input)};
    case ForeignFile::OldGameExport:
      return {Failure::OldGameExport, std::move(input)};
    case ForeignFile::Genome:
      return {Failure::Genome, std::move(input)};
    case ForeignFile::Unknown:
      break;
  }
  return {Failure::NotPrayFile, std::move(input)};
}

namespace {

/// Whether `block`'s header could be a block's: every byte the file holds
/// of its type an ASCII letter or digit, as in every type the games write
/// (the bytes past the end of the file are zeros, and only those), and its
/// name, up to its first NUL, text of code page 1252 without a control
/// character.
bool header_is_plausible(const CutShortBlock& block) {
  bool ended = false;
  for (const std::uint8_t byte : block.block_type) {
    const bool alphanumeric = (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
                              (byte >= 'a' && byte <= 'z');
    if (byte == 0) {
      ended = true;
    } else if (ended || !alphanumeric) {
      return false;
    }
  }
  constexpr std::uint8_t FIRST_PRINTABLE = 0x20;
  constexpr std::uint8_t DELETE = 0x7F;
  // The bytes that code page 1252 leaves without a character.
  constexpr std::array<std::uint8_t, 5> UNDEFINED_IN_1252 = {0x81, 0x8D, 0x8F, 0x90, 0x9D};
  for (const std::uint8_t byte : block.name) {
    if (byte == 0) break;
    if (byte < FIRST_PRINTABLE || byte == DELETE ||
        std::find(UNDEFINED_IN_1252.begin(), UNDEFINED_IN_1252.end(), byte) != UNDEFINED_IN_1252.end()) {
      return false;
    }
  }
  return true;
}

}  // namespace

RunError RunError::cut_short(const CutShortBlock& block) {
  return {header_is_plausible(block) ? Failure::CutShortFile : Failure::BlockHeaderDamaged, block};
}

RunError RunError::compression_failed(std::string_view detail) {
  return {Failure::CompressionFailed, detail};
}

RunError run_error_for(const FormatError& error, Bytes read, FormatSource source,
                       DecodeLimit limit) {
  switch (error.kind) {
    case FormatErrorKind::Tag:
      return RunError::wrong_tag(source, std::move(read));
    case FormatErrorKind::CorruptStream:
      return RunError(Failure::DamagedStream);
    case FormatErrorKind::DecodedTooLarge:
      return limit == DecodeLimit::Budget ? RunError(Failure::OutOfMemory)
                                          : RunError(Failure::DecodedTooLarge);
    case FormatErrorKind::DataTooLarge:
      return RunError(Failure::DataTooLarge);
    case FormatErrorKind::StreamTooLarge:
      return RunError(Failure::StreamTooLarge);
    case FormatErrorKind::CompressorSetup:
      return RunError(Failure::CompressorSetup);
    case FormatErrorKind::CompressionFailed:
      break;
  }
  return RunError::compression_failed(error.detail);
}

namespace {

/// The longest line of a byte list: four spaces, three digits, ",\n".
constexpr std::size_t LONGEST_LIST_LINE = 9;

/// "[", a line per byte in decimal, "]"; "[]" for none.
void write_byte_list(BufferedOutput& out, ByteView bytes) {
  if (bytes.empty()) {
    (void)out.write("[]");
    return;
  }
  (void)out.write("[\n");
  char line[LONGEST_LIST_LINE] = {' ', ' ', ' ', ' '};
  for (const std::uint8_t byte : bytes) {
    const auto [end, error_code] = std::to_chars(line + 4, line + LONGEST_LIST_LINE, byte);
    (void)error_code;  // three digits always fit
    char* last = end;
    *last++ = ',';
    *last++ = '\n';
    (void)out.write(std::string_view(line, static_cast<std::size_t>(last - line)));
  }
  (void)out.write("]");
}

/// A number in decimal.
void write_number(BufferedOutput& out, std::uint64_t number) {
  std::array<char, std::numeric_limits<std::uint64_t>::digits10 + 1> digits{};
  const auto [end, error_code] = std::to_chars(digits.data(), digits.data() + digits.size(), number);
  (void)error_code;  // every 64-bit number fits
  (void)out.write(std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())));
}

/// "1st", "2nd", "3rd", "4th", "11th", "21st" and so on.
void write_ordinal(BufferedOutput& out, std::uint64_t place) {
  write_number(out, place);
  const std::uint64_t tens = place % 100;
  if (tens >= 11 && tens <= 13) {
    (void)out.write("th");
    return;
  }
  constexpr std::string_view SUFFIXES[] = {"th", "st", "nd", "rd"};
  const std::uint64_t units = place % 10;
  (void)out.write(units < std::size(SUFFIXES) ? SUFFIXES[units] : "th");
}

/// The bytes of a block's type or name up to the first NUL, in quotes; a
/// byte outside printable ASCII, a quote and a backslash as \xHH, so that
/// the report stays one line of ASCII.
void write_quoted(BufferedOutput& out, ByteView field) {
  constexpr std::uint8_t FIRST_PRINTABLE = 0x20;
  constexpr std::uint8_t LAST_PRINTABLE = 0x7E;
  constexpr std::string_view HEX_DIGITS = "0123456789ABCDEF";
  (void)out.write("\"");
  for (const std::uint8_t byte : field) {
    if (byte == 0) break;
    if (byte >= FIRST_PRINTABLE && byte <= LAST_PRINTABLE && byte != '"' && byte != '\\') {
      (void)out.write(ByteView(&byte, 1));
    } else {
      const char escaped[] = {'\\', 'x', HEX_DIGITS[byte >> 4], HEX_DIGITS[byte & 0x0F]};
      (void)out.write(std::string_view(escaped, sizeof escaped));
    }
  }
  (void)out.write("\"");
}

void write_cut_short(BufferedOutput& out, const CutShortBlock& block) {
  write_ordinal(out, block.place);
  (void)out.write(CUT_SHORT_BLOCK_TEXT);
  write_quoted(out, block.block_type);
  (void)out.write(CUT_SHORT_NAME_TEXT);
  write_quoted(out, block.name);
  (void)out.write(CUT_SHORT_COUNT_TEXT);
  write_number(out, block.missing);
  (void)out.write(CUT_SHORT_END_TEXT);
}

}  // namespace

void write_payload(BufferedOutput& out, const RunError& error) {
  switch (error.row().payload) {
    case Payload::None:
      return;
    case Payload::ByteList:
      write_byte_list(out, error.format_input());
      return;
    case Payload::CutShort:
      write_cut_short(out, error.cut_short());
      return;
    case Payload::CodecDetail:
      (void)out.write(error.detail());
      return;
    case Payload::SystemError:
      (void)out.write(describe_os_error(error.os_error_code()));
      return;
  }
}

void write_message(BufferedOutput& out, const RunError& error) {
  (void)out.write(error.row().report);
  write_payload(out, error);
}

int finish_run(ProcessStreams& streams, const Status& result) {
  if (result.has_value()) return SUCCESS_EXIT_CODE;
  const RunError& error = result.error();
  BufferedOutput report(streams.write_error);
  (void)report.write(error.is_fatal() ? FATAL_PREFIX : REPORT_PREFIX);
  write_message(report, error);
  (void)report.write("\n");
  // A report that cannot be written ends in the fatal stop, whose own report
  // would go to the same failing stream.
  if (report.flush() != 0) return FATAL_EXIT_CODE;
  return error.is_fatal() ? FATAL_EXIT_CODE : ERROR_EXIT_CODE;
}
