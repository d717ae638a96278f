// How a run ends: report texts, the fatal stop and exit codes.
#include "main/run_outcome.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "expected_reports.h"
#include "filter_properties.h"
#include "fixtures.h"

namespace {

// Each byte is printed in decimal with four spaces before it and a comma after it, the last one
// included, so 0x00, 0xFF and 0x0A become 0, 255 and 10. Empty input gives "[]" with no line break
// inside.
TEST(FormatFailureReport, ListsEveryByteOnALineOfItsOwn) {
  const struct {
    Bytes input;
    std::string message;
  } cases[] = {
      {{}, "error Tag at: []"},
      {bytes_of("AB"), "error Tag at: [\n    65,\n    66,\n]"},
      {{0x00, 0xFF, 0x0A}, "error Tag at: [\n    0,\n    255,\n    10,\n]"},
  };
  for (const auto& test : cases) {
    // The format that was being read must not change the text, so both sources are held to one
    // message.
    for (const FormatSource source : {FormatSource::PrayContainer, FormatSource::CreatureArchive}) {
      EXPECT_EQ(report_message(RunError::wrong_tag(source, test.input)), test.message);
    }
  }
}

// Descriptions of system errors come from the platform, so each platform has its own expectations.
// The two messages after the #endif hold on both.
TEST(ReportMessage, DependsOnTheSource) {
#ifdef _WIN32
  // Win32 error codes: ERROR_NO_DATA, for a pipe whose reader has gone, and
  // one the system has no text for. The system's descriptions end in CR LF,
  // which a report must not.
  for (const int code : {232, 0x2FFFFFFF}) {
    const std::string message = report_message(RunError::os_error(code));
    const std::string suffix = " (os error " + std::to_string(code) + ")";
    // The message must be strictly longer than the suffix, so some description stands before it
    // even for the code without a text. This also keeps the subtraction in the next check from
    // wrapping around.
    ASSERT_GT(message.size(), suffix.size());
    EXPECT_EQ(message.substr(message.size() - suffix.size()), suffix);
    EXPECT_EQ(message.find_first_of("\r\n"), std::string::npos) << message;
  }
  EXPECT_NE(report_message(RunError::os_error(232)), report_message(RunError::os_error(5)));
#else
  EXPECT_EQ(report_message(RunError::os_error(EPIPE)), "Broken pipe (os error 32)");
  EXPECT_EQ(report_message(RunError::os_error(ENOSPC)),
            "No space left on device (os error 28)");
#endif
  EXPECT_EQ(report_message(RunError(Failure::MissingRecord)), expected::MISSING_RECORD);
  EXPECT_EQ(report_message(RunError::compression_failed("stream error")),
            "compression failed: stream error");
}

TEST(FinishRun, WritesOneReportAndGivesTheExitCode) {
  const struct {
    const char* end;
    Status result;
    // 0 for success, 1 for an error that was reported, 101 for the fatal stop.
    int exit_code;
    // The whole error stream, compared for equality: a second report or a stray line fails the
    // row, and success must leave it empty.
    std::string err;
  } cases[] = {
      {"success", Status(), 0, ""},
      {"a message", RunError(Failure::MissingRecord), 1,
       expected::error_report(expected::MISSING_RECORD)},
      {"out of memory", RunError(Failure::OutOfMemory), 1,
       expected::error_report(expected::OUT_OF_MEMORY)},
      {"a damaged stream", RunError(Failure::DamagedStream), 101, expected::UNDECODABLE_REPORT},
#ifndef _WIN32
      {"text that could not be printed", RunError::failed_printing(EPIPE), 101,
       expected::FATAL_PREFIX + "failed printing to stderr: Broken pipe (os error 32)\n"},
#endif
  };
  for (const auto& test : cases) {
    // The run reads empty input and does nothing but finish, so whatever is in its streams was
    // written by finish_run.
    const MemoryRun ended = run_in_memory(
        {}, [&](ProcessStreams& streams) { return finish_run(streams, test.result); });
    EXPECT_EQ(ended.exit_code, test.exit_code) << test.end;
    EXPECT_EQ(ended.err, test.err) << test.end;
    EXPECT_TRUE(ended.out.empty()) << test.end;
  }
}

TEST(FinishRun, AReportThatCannotBeWrittenIsFatal) {
  const MemoryRun ended = run_in_memory({}, [](ProcessStreams& streams) {
    // Every write to the error stream now fails. The same MissingRecord ends with 1 in the table
    // above, so the 101 comes from the failed write and not from the error itself.
    streams.write_error = [](ByteView /*bytes*/) { return ENOSPC; };
    return finish_run(streams, RunError(Failure::MissingRecord));
  });
  EXPECT_EQ(ended.exit_code, 101);
}

TEST(RunErrorFor, DecodingLimitsAreErrorsAndACorruptStreamIsFatal) {
  const struct {
    const char* failure;
    // The second member is the compressor's own message. The only row that gives one is
    // "compression failed", and its report ends in that text.
    FormatError error;
    int exit_code;
    std::string err;
  } cases[] = {
      {"wrong magic", {FormatErrorKind::Tag}, 1,
       expected::error_report(expected::TAG_FAILURE + "[\n    65,\n    66,\n]")},
      {"too large", {FormatErrorKind::DecodedTooLarge}, 1,
       expected::error_report(expected::TOO_LARGE)},
      {"corrupt", {FormatErrorKind::CorruptStream}, 101, expected::UNDECODABLE_REPORT},
      {"data too large", {FormatErrorKind::DataTooLarge}, 1,
       expected::error_report("block data is too large for a 32-bit size field")},
      {"stream too large", {FormatErrorKind::StreamTooLarge}, 1,
       expected::error_report("compressed block is too large for a 32-bit size field")},
      {"compressor setup", {FormatErrorKind::CompressorSetup}, 1,
       expected::error_report("compressor could not be set up")},
      {"compression failed", {FormatErrorKind::CompressionFailed, "stream error"}, 1,
       expected::error_report("compression failed: stream error")},
  };
  for (const auto& test : cases) {
    const MemoryRun ended = run_in_memory({}, [&](ProcessStreams& streams) {
      // The bytes "AB" go along with each error, but only the wrong magic row lists them, as 65
      // and 66. The other reports must come out without them.
      return finish_run(streams, run_error_for(test.error, bytes_of("AB")));
    });
    EXPECT_EQ(ended.exit_code, test.exit_code) << test.failure;
    EXPECT_EQ(ended.err, test.err) << test.failure;
  }
}

}  // namespace
