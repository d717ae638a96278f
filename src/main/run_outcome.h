// How a run ends: the text of its "Error: " report, the fatal stop, the
// out-of-memory stop and the exit code of each end.
#ifndef PRAY_RESURRECT_MAIN_RUN_OUTCOME_H_
#define PRAY_RESURRECT_MAIN_RUN_OUTCOME_H_

#include <string>
#include <string_view>

#include "main/run_error.h"
#include "parsers/parse_failure.h"

inline constexpr int SUCCESS_EXIT_CODE = 0;
/// After the "Error: " report.
inline constexpr int ERROR_EXIT_CODE = 1;
/// After a fatal stop.
inline constexpr int FATAL_EXIT_CODE = 101;

/// The fatal message for an undecodable stream, before the decoder's error.
inline constexpr std::string_view UNDECODABLE_MESSAGE = "Unable to decompress data!";

/// Sets up the process for a run: stream failures come back as error codes,
/// and running out of memory ends the run with its report.
void prepare_process();

/// The text that follows "Error: " in the report of `error`. finish_run
/// writes the same text without ever holding it whole.
std::string report_message(const RunError& error);

/// Turns a failed format check into the RunError that reports it; the byte
/// list of its report is rendered as the report is written.
RunError render_parse_failure(ParseFailure failure);

/// The RunError for a reader's failure. A stream that cannot be decoded is
/// a fatal stop instead; the limits of decoding (too large, out of memory)
/// are ordinary failures of the run.
RunError run_error_for(ReadFailure failure);

/// Writes the report for a failed run and returns the process exit code.
int finish_run(const Status& result);

/// Writes `text` to standard error. A failed write is a fatal stop; a
/// standard error that is not open at all takes it without failure.
void print_to_stderr(std::string_view text);

/// Writes out what standard output holds, then the fatal report with
/// `message`, and ends the process with exit code 101.
[[noreturn]] void fatal_stop(std::string_view message);

/// Ends the process as a run that ran out of memory: what standard output
/// holds, then the "Error: " report, exit code 1. It allocates nothing, so
/// that it can be the new-handler.
[[noreturn]] void out_of_memory_stop();

#endif  // PRAY_RESURRECT_MAIN_RUN_OUTCOME_H_
