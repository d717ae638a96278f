// RunError, the one value that carries a run's failure up to finish_run,
// and Status, a step's success or its RunError.
#ifndef PRAY_RESURRECT_MAIN_RUN_ERROR_H_
#define PRAY_RESURRECT_MAIN_RUN_ERROR_H_

#include <string_view>

#include "parsers/bytes.h"
#include "parsers/expected.h"
#include "parsers/format_error.h"
#include "parsers/pray_file.h"

enum class RunErrorKind {
  OutOfMemory,
  /// A failed read or write, with its error code.
  OsError,
  /// A fixed byte sequence did not match, with the bytes it was checked on.
  Format,
  /// The file ends inside a block, which it describes.
  CutShort,
  /// A zlib stream that cannot be decoded: the fatal stop.
  DamagedStream,
  /// Text could not be written to standard error: the fatal stop.
  FailedPrinting,
  /// A fixed text.
  Message,
};

/// Which reader a format failure comes from.
enum class FormatSource { PrayContainer, CreatureArchive };

/// Holds one failure and never wraps a further cause. Making one allocates
/// nothing: its texts are static, and a format failure takes over the
/// buffer it was found in.
class RunError {
 public:
  static RunError out_of_memory() { return RunError(RunErrorKind::OutOfMemory); }
  /// `code` is an errno value, on Windows a Win32 error code.
  static RunError from_os_error(int code);
  static RunError failed_printing(int code);
  static RunError from_format(FormatSource source, Bytes input);
  static RunError cut_short(const CutShortBlock& block);
  static RunError damaged_stream() { return RunError(RunErrorKind::DamagedStream); }
  /// `text`, then `detail`; both must outlive the run (static texts).
  static RunError from_message(std::string_view text, std::string_view detail = {});

  RunErrorKind kind() const { return kind_; }
  /// Whether the run ends in the fatal stop, exit code 101, instead of the
  /// "Error: " report.
  bool is_fatal() const {
    return kind_ == RunErrorKind::DamagedStream || kind_ == RunErrorKind::FailedPrinting;
  }
  int os_error() const { return code_; }
  FormatSource format_source() const { return source_; }
  ByteView format_input() const { return input_; }
  const CutShortBlock& cut_short() const { return cut_short_; }
  std::string_view text() const { return text_; }
  std::string_view detail() const { return detail_; }

 private:
  explicit RunError(RunErrorKind kind) : kind_(kind) {}

  RunErrorKind kind_;
  int code_ = 0;
  FormatSource source_ = FormatSource::PrayContainer;
  Bytes input_;
  CutShortBlock cut_short_;
  std::string_view text_;
  std::string_view detail_;
};

/// Success, or the RunError that ended the run.
using Status = Expected<void, RunError>;

/// The run's failure for a failure of the formats: the one place where
/// their kinds become the run's. A Tag failure's bytes are `read`, the whole
/// input of the call that failed, which it takes over without a copy;
/// `source` says which reader that was.
RunError run_error_for(const FormatError& error, Bytes read = {},
                       FormatSource source = FormatSource::PrayContainer);

#endif  // PRAY_RESURRECT_MAIN_RUN_ERROR_H_
