#include "main/run_outcome.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "fixtures.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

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
    EXPECT_EQ(render_parse_failure({ParseFailureKind::Tag, test.input}).message(),
              test.message);
  }
}

TEST(RunError, MessageDependsOnItsSource) {
#ifdef _WIN32
  // Win32 error codes: ERROR_NO_DATA, for a pipe whose reader has gone, and
  // one the system has no text for. The system's descriptions end in CR LF,
  // which a report must not.
  for (const int code : {232, 0x2FFFFFFF}) {
    const std::string message = RunError::from_os_error(code).message();
    const std::string suffix = " (os error " + std::to_string(code) + ")";
    ASSERT_GT(message.size(), suffix.size());
    EXPECT_EQ(message.substr(message.size() - suffix.size()), suffix);
    EXPECT_EQ(message.find_first_of("\r\n"), std::string::npos) << message;
  }
  EXPECT_NE(RunError::from_os_error(232).message(), RunError::from_os_error(5).message());
#else
  EXPECT_EQ(RunError::from_os_error(EPIPE).message(), "Broken pipe (os error 32)");
  EXPECT_EQ(RunError::from_os_error(ENOSPC).message(),
            "No space left on device (os error 28)");
#endif
  EXPECT_EQ(RunError::from_io_text("compression failed").message(), "compression failed");
  EXPECT_EQ(RunError::from_message("Unable to locate LifeFaculty").message(),
            "Unable to locate LifeFaculty");
}

TEST(FinishRun, ReportsFailuresAndGivesTheExitStatus) {
  CaptureStderr();
  EXPECT_EQ(finish_run(Status()), 0);
  EXPECT_EQ(GetCapturedStderr(), "");

  CaptureStderr();
  EXPECT_EQ(finish_run(RunError::from_message("Unable to locate LifeFaculty")), 1);
  EXPECT_EQ(GetCapturedStderr(), "Error: Unable to locate LifeFaculty\n");
}

TEST(FatalStopDeathTest, ReportsOnOneLineAndExitsWith101) {
  EXPECT_EXIT(fatal_stop("failed printing to stdout: Broken pipe (os error 32)"),
              testing::ExitedWithCode(101),
              "^pray-resurrect: fatal: failed printing to stdout: Broken pipe "
              "\\(os error 32\\)\n$");
}

TEST(LimitStopDeathTest, ReportsAnErrorAndExitsWith1) {
  EXPECT_EXIT(limit_stop("decoded data is too large for a 32-bit size field"),
              testing::ExitedWithCode(1),
              "^Error: decoded data is too large for a 32-bit size field\n$");
}

#ifdef __linux__
TEST(EnsureMemoryForDeathTest, MoreThanTheSystemHasIsAReportNotAKill) {
  ensure_memory_for(std::uint64_t{1} << 20);
  EXPECT_EXIT(ensure_memory_for(std::uint64_t{1} << 60), testing::ExitedWithCode(1),
              "^Error: out of memory\n$");
}
#endif

}  // namespace
