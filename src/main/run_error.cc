// Making RunError values, and the failures of the formats mapped to them.
#include "main/run_error.h"

#include <utility>

#include "main/messages.h"

// Each factory starts from the private constructor, which sets the kind alone, and then fills the
// members that kind uses. The others keep their defaults, so a caller must look at kind() before
// it reads a code, an input, a block or a text.
RunError RunError::from_os_error(int code) {
  RunError error(RunErrorKind::OsError);
  error.code_ = code;
  return error;
}

RunError RunError::failed_printing(int code) {
  RunError error(RunErrorKind::FailedPrinting);
  error.code_ = code;
  return error;
}

RunError RunError::from_format(FormatSource source, Bytes input) {
  RunError error(RunErrorKind::Format);
  error.source_ = source;
  error.input_ = std::move(input);
  return error;
}

RunError RunError::cut_short(const CutShortBlock& block) {
  RunError error(RunErrorKind::CutShort);
  error.cut_short_ = block;
  return error;
}

RunError RunError::from_message(std::string_view text, std::string_view detail) {
  RunError error(RunErrorKind::Message);
  error.text_ = text;
  error.detail_ = detail;
  return error;
}

// `read` is moved on for a Tag failure alone; for the other kinds the buffer is dropped with the
// parameter, and the error does not hold it.
RunError run_error_for(const FormatError& error, Bytes read, FormatSource source) {
  switch (error.kind) {
    case FormatErrorKind::Tag:
      return RunError::from_format(source, std::move(read));
    case FormatErrorKind::CorruptStream:
      return RunError::damaged_stream();
    case FormatErrorKind::DecodedTooLarge:
      return RunError::from_message(DECODED_TOO_LARGE_MESSAGE);
    case FormatErrorKind::DataTooLarge:
      return RunError::from_message(DATA_TOO_LARGE_MESSAGE);
    case FormatErrorKind::StreamTooLarge:
      return RunError::from_message(STREAM_TOO_LARGE_MESSAGE);
    case FormatErrorKind::OutOfMemory:
      return RunError::out_of_memory();
    case FormatErrorKind::CompressorSetup:
      return RunError::from_message(COMPRESSOR_SETUP_MESSAGE);
    // Leaves the switch for the return after it, so that the function ends in a value whatever the
    // kind. This is the one kind whose `detail` is passed on.
    case FormatErrorKind::CompressionFailed:
      break;
  }
  return RunError::from_message(COMPRESSION_FAILED_MESSAGE, error.detail);
}
