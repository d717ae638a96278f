// The run of the filter: read, parse, then write every block in file order,
// each creature revived first.
#include "main/filter_driver.h"

#include "main/resurrection.h"
#include "main/run_outcome.h"
#include "main/standard_streams.h"
#include "parsers/pray_file.h"

namespace {

/// A terminal on standard input means the file was not given with <; read,
/// the run would wait for typing.
constexpr std::string_view INPUT_TERMINAL_MESSAGE =
    "standard input is a terminal; give the file with <: "
    "pray-resurrect < dead.creature > alive.creature";
/// A terminal on standard output would show the file as text, and turn
/// every LF it holds into CR LF for whoever captures it.
constexpr std::string_view OUTPUT_TERMINAL_MESSAGE =
    "standard output is a terminal; send it to a file: "
    "pray-resurrect < dead.creature > alive.creature";

/// The RunError of a failed write, or success.
Status written(int error) {
  if (error != 0) return RunError::from_os_error(error);
  return {};
}

/// Reads and parses the whole input, then writes the magic and every block;
/// the caller flushes what is left in `output`.
Status write_revived_file(BufferedOutput& output) {
  ProcessStreams& streams = process_streams();
  if (streams.input_is_terminal()) return RunError::from_message(std::string(INPUT_TERMINAL_MESSAGE));
  if (streams.output_is_terminal()) {
    return RunError::from_message(std::string(OUTPUT_TERMINAL_MESSAGE));
  }

  InputBuffer input;
  if (const int error = streams.read_input(input); error != 0) {
    if (error == OUT_OF_MEMORY_CODE) return RunError::from_message(std::string(OUT_OF_MEMORY_MESSAGE));
    return RunError::from_os_error(error);
  }

  Expected<PrayParse, ReadFailure> parsed = parse_pray_file(input.bytes());
  if (!parsed.has_value()) return run_error_for(std::move(parsed.error()));

  // The magic only fills the empty buffer; a stream that cannot take it
  // fails at the next flush, before any later block or note.
  (void)output.write(PRAY_MAGIC);

  for (PrayBlock& block : parsed.value().file) {
    if (block.block_type == CREATURE_BLOCK_TYPE) {
      // Earlier blocks go out before this creature's notes, so the two
      // streams keep their order even when they share a file.
      if (Status flushed = written(output.flush()); !flushed.has_value()) return flushed;
      Expected<Bytes, RunError> revived = resurrect_creature_block(block.data);
      if (!revived.has_value()) return revived.error();
      block.data = std::move(revived.value());
    }
    Expected<Bytes, RunError> serialised = write_pray_block(block);
    if (!serialised.has_value()) return serialised.error();
    if (Status sent = written(output.write(serialised.value())); !sent.has_value()) return sent;
    block = PrayBlock{};
  }
  return {};
}

}  // namespace

Status run_filter() {
  BufferedOutput& output = standard_output();
  Status result = write_revived_file(output);
  // Whatever was written before a failure still goes out, and only a close
  // that succeeds says it has arrived; the first failure is the one reported.
  Status flushed = written(output.flush());
  Status closed = written(process_streams().close_output());
  if (!result.has_value()) return result;
  if (!flushed.has_value()) return flushed;
  return closed;
}
