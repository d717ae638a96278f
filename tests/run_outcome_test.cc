// How a run ends: report texts, stops and exit codes.
#include "main/run_outcome.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "expected_reports.h"
#include "filter_properties.h"
#include "fixtures.h"

namespace {

TEST(RenderParseFailure, ListsEveryByteOnALineOfItsOwn) {
  const struct {
    Bytes input;
    std::string message;
  } cases[] = {
      {{}, "error Tag at: []"},
      {bytes_of("AB"), "error Tag at: [\n    65,\n    66,\n]"},
      {{0x00, 0xFF, 0x0A}, "error Tag at: [\n    0,\n    255,\n    10,\n]"},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(report_message(render_parse_failure({ParseFailureKind::Tag, test.input})),
              test.message);
  }
}

TEST(ReportMessage, DependsOnTheSource) {
#ifdef _WIN32
  // Win32 error codes: ERROR_NO_DATA, for a pipe whose reader has gone, and
  // one the system has no text for. The system's descriptions end in CR LF,
  // which a report must not.
  for (const int code : {232, 0x2FFFFFFF}) {
    const std::string message = report_message(RunError::from_os_error(code));
    const std::string suffix = " (os error " + std::to_string(code) + ")";
    ASSERT_GT(message.size(), suffix.size());
    EXPECT_EQ(message.substr(message.size() - suffix.size()), suffix);
    EXPECT_EQ(message.find_first_of("\r\n"), std::string::npos) << message;
  }
  EXPECT_NE(report_message(RunError::from_os_error(232)),
            report_message(RunError::from_os_error(5)));
#else
  EXPECT_EQ(report_message(RunError::from_os_error(EPIPE)), "Broken pipe (os error 32)");
  EXPECT_EQ(report_message(RunError::from_os_error(ENOSPC)),
            "No space left on device (os error 28)");
#endif
  EXPECT_EQ(report_message(RunError::from_compressor_failure("compression failed")),
            "compression failed");
  EXPECT_EQ(report_message(RunError::from_message(expected::MISSING_RECORD)),
            expected::MISSING_RECORD);
}

TEST(FinishRun, ReportsFailuresAndGivesTheExitCode) {
  const MemoryRun success = run_in_memory({}, [] { return finish_run(Status()); });
  EXPECT_EQ(success.exit_code, 0);
  EXPECT_EQ(success.err, "");

  const MemoryRun failure = run_in_memory(
      {}, [] { return finish_run(RunError::from_message(expected::MISSING_RECORD)); });
  EXPECT_EQ(failure.exit_code, 1);
  EXPECT_EQ(failure.err, expected::error_report(expected::MISSING_RECORD));
}

TEST(Stops, EndTheRunWithOneReport) {
  const struct {
    const char* stop;
    void (*body)();
    int exit_code;
    std::string err;
  } cases[] = {
      {"fatal stop",
       [] { fatal_stop("failed printing to stdout: Broken pipe (os error 32)"); }, 101,
       expected::FATAL_PREFIX + "failed printing to stdout: Broken pipe (os error 32)\n"},
      {"out of memory", [] { out_of_memory_stop(); }, 1,
       expected::error_report(expected::OUT_OF_MEMORY)},
  };
  for (const auto& test : cases) {
    const MemoryRun stopped = run_in_memory({}, [&] {
      test.body();
      return 0;
    });
    EXPECT_EQ(stopped.exit_code, test.exit_code) << test.stop;
    EXPECT_EQ(stopped.err, test.err) << test.stop;
  }
}

TEST(RunErrorFor, DecodingLimitsAreErrorsAndACorruptStreamIsFatal) {
  const struct {
    const char* failure;
    ReadFailure read_failure;
    int exit_code;
    std::string err;
  } cases[] = {
      {"wrong magic", ParseFailure{ParseFailureKind::Tag, bytes_of("AB")}, 1,
       expected::error_report(expected::TAG_FAILURE + "[\n    65,\n    66,\n]")},
      {"too large", DecodeError{DecodeFailure::TooLarge, expected::TOO_LARGE}, 1,
       expected::error_report(expected::TOO_LARGE)},
      {"out of memory", DecodeError{DecodeFailure::OutOfMemory, expected::OUT_OF_MEMORY}, 1,
       expected::error_report(expected::OUT_OF_MEMORY)},
      {"corrupt", DecodeError{DecodeFailure::Corrupt, expected::CORRUPT_STREAM}, 101,
       expected::UNDECODABLE_REPORT},
  };
  for (const auto& test : cases) {
    const MemoryRun ended =
        run_in_memory({}, [&] { return finish_run(run_error_for(test.read_failure)); });
    EXPECT_EQ(ended.exit_code, test.exit_code) << test.failure;
    EXPECT_EQ(ended.err, test.err) << test.failure;
  }
}

TEST(FatalStopDeathTest, EndsTheProcessWith101) {
  EXPECT_EXIT(fatal_stop("failed printing to stdout: Broken pipe (os error 32)"),
              testing::ExitedWithCode(101),
              "^pray-resurrect: fatal: failed printing to stdout: Broken pipe "
              "\\(os error 32\\)\n$");
}

}  // namespace
