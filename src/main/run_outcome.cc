#include "main/run_outcome.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#endif

#ifdef __linux__
#include <sys/resource.h>
#include <sys/sysinfo.h>
#endif

#ifdef __EMSCRIPTEN__
#include <emscripten/heap.h>
#include <unistd.h>
#endif

#include <initializer_list>
#include <system_error>

#include "main/standard_streams.h"

namespace {

/// What every "Error: " report begins with.
constexpr std::string_view REPORT_PREFIX = "Error: ";
/// What the fatal report puts before the fatal message.
constexpr std::string_view FATAL_PREFIX = "pray-resurrect: fatal: ";
/// The message when memory runs out; fixed, since nothing more can be had.
constexpr std::string_view OUT_OF_MEMORY_MESSAGE = "out of memory";

/// The name a report gives a failure kind.
std::string_view kind_name(ParseFailureKind kind) {
  switch (kind) {
    case ParseFailureKind::Tag:
      break;
  }
  return "Tag";
}

/// Writes out what standard output holds, then the report, in pieces so
/// that nothing is allocated, and ends the process. `status` is the exit
/// status when the report could be written; when it could not, the failed
/// write is itself fatal.
[[noreturn]] void end_process(std::initializer_list<std::string_view> report,
                              int status) {
  // Blocks already written must reach standard output whatever the outcome.
  (void)standard_output().flush();
  for (const std::string_view piece : report) {
    if (write_to_stderr(piece) != 0) end_process_with(EXIT_FATAL_STATUS);
  }
  end_process_with(status);
}

/// Like std::visit over several lambdas.
template <typename... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};
template <typename... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

#ifdef _WIN32
/// Room for the longest description the system gives of an error code.
constexpr DWORD DESCRIPTION_CAPACITY = 1024;

/// The system's description of a Win32 error code, in UTF-8 and on one line:
/// FormatMessage ends it, and sometimes breaks it, with CR LF, and a report
/// ends in one LF alone.
std::string describe_win32_error(int code) {
  wchar_t wide[DESCRIPTION_CAPACITY];
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      static_cast<DWORD>(code), 0, wide, DESCRIPTION_CAPACITY, nullptr);
  const int wide_length = static_cast<int>(length);
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide, wide_length, nullptr,
                                       0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(std::max(size, 0)), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, wide_length, utf8.data(), size, nullptr,
                      nullptr);

  std::string text;
  for (const char c : utf8) {
    const bool line_break = c == '\r' || c == '\n';
    if (!line_break) {
      text += c;
    } else if (!text.empty() && text.back() != ' ') {
      text += ' ';
    }
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text.empty() ? "Unknown error" : text;
}
#endif

}  // namespace

RunError RunError::from_os_error(int code) { return RunError(OsError{code}); }

RunError RunError::from_io_text(std::string text) {
  return RunError(IoText{std::move(text)});
}

RunError RunError::from_message(std::string text) {
  return RunError(FixedMessage{std::move(text)});
}

RunError RunError::from_format(ParseFailureKind kind, std::string byte_list) {
  return RunError(FormatFailure{kind, std::move(byte_list)});
}

std::string RunError::message() const {
  return std::visit(
      Overloaded{
          [](const OsError& error) { return describe_os_error(error.code); },
          [](const IoText& error) { return error.text; },
          [](const FormatFailure& error) {
            return "error " + std::string(kind_name(error.kind)) +
                   " at: " + error.byte_list;
          },
          [](const FixedMessage& error) { return error.text; },
      },
      source_);
}

std::string describe_os_error(int code) {
#ifdef _WIN32
  const std::string description = describe_win32_error(code);
#else
  const std::string description = std::generic_category().message(code);
#endif
  return description + " (os error " + std::to_string(code) + ")";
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

int finish_run(const Status& result) {
  if (result.has_value()) return EXIT_SUCCESS_STATUS;
  // Built before the first piece is written, so that running out of memory
  // cannot leave half a report; written in pieces, since a report on a large
  // input can be many times its size.
  const std::string message = result.error().message();
  print_to_stderr(REPORT_PREFIX);
  print_to_stderr(message);
  print_to_stderr("\n");
  return EXIT_ERROR_STATUS;
}

void print_to_stderr(std::string_view text) {
  const int error = write_to_stderr(text);
  if (error != 0) {
    fatal_stop("failed printing to stderr: " + describe_os_error(error));
  }
}

void fatal_stop(std::string_view message) {
  end_process({FATAL_PREFIX, message, "\n"}, EXIT_FATAL_STATUS);
}

void limit_stop(std::string_view message) {
  end_process({REPORT_PREFIX, message, "\n"}, EXIT_ERROR_STATUS);
}

void out_of_memory_stop() {
  // Runs as the new-handler, so it must not allocate.
  limit_stop(OUT_OF_MEMORY_MESSAGE);
}

void ensure_memory_for(std::uint64_t bytes) {
#ifdef __linux__
  // Asking the system costs two calls; small buffers cannot matter.
  constexpr std::uint64_t CHECKED_SIZE = std::uint64_t{1} << 20;
  constexpr std::uint64_t KILOBYTE = 1024;
  if (bytes < CHECKED_SIZE) return;
  struct sysinfo system {};
  rusage usage{};
  if (sysinfo(&system) != 0 || getrusage(RUSAGE_SELF, &usage) != 0) return;
  // All the memory and swap there is, less the most this process has held:
  // a bound no run can pass, whatever else the machine is doing.
  const std::uint64_t total =
      (std::uint64_t{system.totalram} + std::uint64_t{system.totalswap}) * system.mem_unit;
  const std::uint64_t held = static_cast<std::uint64_t>(usage.ru_maxrss) * KILOBYTE;
  if (held >= total || bytes > total - held) out_of_memory_stop();
#elif defined(__EMSCRIPTEN__)
  // WebAssembly memory grows up to a fixed limit, which also bounds any one
  // buffer: the limit less the memory the module already has.
  const std::uint64_t limit = emscripten_get_heap_max();
  const std::uint64_t held = reinterpret_cast<std::uintptr_t>(sbrk(0));
  if (held >= limit || bytes > limit - held) out_of_memory_stop();
#else
  (void)bytes;
#endif
}
