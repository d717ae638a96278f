// The run of the filter: read, parse, then write every block in file order,
// each creature revived first.
#include "main/filter_driver.h"

#include "main/resurrection.h"
#include "main/run_outcome.h"
#include "main/standard_streams.h"
#include "parsers/pray_file.h"

namespace {

/// The RunError of a failed write, or success.
Status written(int error) {
  if (error != 0) return RunError::from_os_error(error);
  return {};
}

/// Reads and parses the whole input, then writes the magic and every block;
/// the caller flushes what is left in `output`.
Status write_revived_file(BufferedOutput& output) {
  Bytes input;
  if (const int error = process_streams().read_input(input); error != 0) {
    return RunError::from_os_error(error);
  }

  Expected<PrayParse, ReadFailure> parsed = parse_pray_file(input);
  if (!parsed.has_value()) return run_error_for(parsed.error());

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
  // Whatever was written before a failure still goes out; the first failure
  // is the one reported.
  Status flushed = written(output.flush());
  if (result.has_value()) return flushed;
  return result;
}
