// Runs a child with CreateProcess over anonymous pipes, the null device and
// missing standard handles.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <thread>

#include "process_runner.h"

namespace {

/// Most bytes the test moves through a pipe in one call.
constexpr DWORD TRANSFER_SIZE = 64 * 1024;

/// The two handles of one of the child's standard streams: the inheritable
/// one the child gets, and the one the test keeps; either may be missing.
struct StreamHandles {
  HANDLE child = nullptr;
  HANDLE test = nullptr;
};

/// Handles that a child started with inheritance gets.
SECURITY_ATTRIBUTES inheritable() { return {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE}; }

/// A pipe with the child's end for reading when `child_reads`, else for writing.
StreamHandles make_pipe(bool child_reads) {
  SECURITY_ATTRIBUTES attributes = inheritable();
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  EXPECT_TRUE(CreatePipe(&read_end, &write_end, &attributes, 0));
  const StreamHandles handles =
      child_reads ? StreamHandles{read_end, write_end} : StreamHandles{write_end, read_end};
  // Only the child's end may be inherited, or the child would hold both.
  SetHandleInformation(handles.test, HANDLE_FLAG_INHERIT, 0);
  return handles;
}

/// Makes the child's stream what `stream` says; `child_reads` for stdin.
StreamHandles attach(Stream stream, bool child_reads) {
  switch (stream) {
    case Stream::Pipe:
      return make_pipe(child_reads);
    case Stream::ReaderGone: {
      StreamHandles handles = make_pipe(child_reads);
      CloseHandle(handles.test);
      handles.test = nullptr;
      return handles;
    }
    case Stream::Closed:
      return {};
    case Stream::WrongWay: {
      SECURITY_ATTRIBUTES attributes = inheritable();
      HANDLE null_device =
          CreateFileW(L"NUL", child_reads ? GENERIC_WRITE : GENERIC_READ,
                      FILE_SHARE_READ | FILE_SHARE_WRITE, &attributes, OPEN_EXISTING, 0, nullptr);
      EXPECT_NE(null_device, INVALID_HANDLE_VALUE);
      return {null_device, nullptr};
    }
  }
  return {};
}

/// Closes `handle` unless it is missing.
void close_handle(HANDLE handle) {
  if (handle != nullptr) CloseHandle(handle);
}

/// One argument quoted so that the C runtime's command-line splitting gives
/// it back unchanged.
std::string command_line_argument(std::string_view argument) {
  std::string out = "\"";
  std::size_t backslashes = 0;
  for (const char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are literal unless a quote follows them.
    out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  out.append(2 * backslashes, '\\');
  out += '"';
  return out;
}

/// Everything that arrives on `handle` until the writer closes it.
Bytes read_to_end(HANDLE handle) {
  Bytes out;
  if (handle == nullptr) return out;
  char buffer[TRANSFER_SIZE];
  DWORD count = 0;
  while (ReadFile(handle, buffer, TRANSFER_SIZE, &count, nullptr) != 0 && count > 0) {
    out.insert(out.end(), buffer, buffer + count);
  }
  return out;
}

/// Writes as much of `input` to `handle` as the child takes, then closes it.
void feed(HANDLE handle, const Bytes& input) {
  if (handle == nullptr) return;
  std::size_t written = 0;
  DWORD count = 0;
  while (written < input.size() &&
         WriteFile(handle, input.data() + written,
                   static_cast<DWORD>(std::min<std::size_t>(input.size() - written, TRANSFER_SIZE)),
                   &count, nullptr) != 0) {
    written += count;
  }
  CloseHandle(handle);
}

}  // namespace

Outcome run_process(const char* executable, const Launch& launch) {
  const StreamHandles in = attach(launch.in, true);
  const StreamHandles out = attach(launch.out, false);
  const StreamHandles err = attach(launch.err, false);

  std::string command_line = command_line_argument(executable);
  for (const std::string& argument : launch.arguments) {
    command_line += ' ';
    command_line += command_line_argument(argument);
  }
  // The child inherits the environment as it is when it starts.
  constexpr const char* THREADS_VARIABLE = "PRAY_RESURRECT_THREADS";
  std::string saved_threads(256, '\0');
  const DWORD saved_size = GetEnvironmentVariableA(
      THREADS_VARIABLE, saved_threads.data(), static_cast<DWORD>(saved_threads.size()));
  const bool had_threads = saved_size > 0 && saved_size < saved_threads.size();
  saved_threads.resize(had_threads ? saved_size : 0);
  if (launch.threads != 0) {
    SetEnvironmentVariableA(THREADS_VARIABLE, std::to_string(launch.threads).c_str());
  }
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in.child;
  startup.hStdOutput = out.child;
  startup.hStdError = err.child;
  PROCESS_INFORMATION process{};
  // Detached: with a console of its own the child would get the console in
  // place of a missing stream.
  const bool started = CreateProcessA(nullptr, command_line.data(), nullptr, nullptr, TRUE,
                                      DETACHED_PROCESS, nullptr, nullptr, &startup,
                                      &process) != 0;
  EXPECT_TRUE(started) << "CreateProcess failed with " << GetLastError();
  SetEnvironmentVariableA(THREADS_VARIABLE, had_threads ? saved_threads.c_str() : nullptr);
  // The child holds its own copies; the pipes end when the child's do.
  for (HANDLE handle : {in.child, out.child, err.child}) close_handle(handle);

  Outcome outcome;
  std::thread feeder(feed, in.test, std::cref(launch.input));
  std::thread err_reader([&] {
    const Bytes text = read_to_end(err.test);
    outcome.err.assign(text.begin(), text.end());
  });
  outcome.out = read_to_end(out.test);
  feeder.join();
  err_reader.join();
  close_handle(out.test);
  close_handle(err.test);
  if (!started) return outcome;

  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD exit_code = 0;
  GetExitCodeProcess(process.hProcess, &exit_code);
  outcome.exit_code = static_cast<int>(exit_code);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return outcome;
}
