#include "main/filter_driver.h"

#include <new>

#include "main/resurrection.h"
#include "main/standard_streams.h"
#include "parsers/pray_file.h"

namespace {

/// Reads and parses the whole input, then writes the magic and every block;
/// the caller flushes what is left in `output`.
Status write_revived_file(BufferedOutput& output) {
  Expected<Bytes, RunError> input = process_streams().read_input();
  if (!input.has_value()) return input.error();

  Expected<PrayParse, ParseFailure> parsed = parse_pray_file(input.value());
  if (!parsed.has_value()) return render_parse_failure(parsed.error());

  // The magic only fills the empty buffer; a stream that cannot take it
  // fails at the next flush, before any later block or note.
  (void)output.write(PRAY_MAGIC);

  for (PrayBlock& block : parsed.value().file) {
    if (block.block_type == CREATURE_BLOCK_TYPE) {
      // Earlier blocks go out before this creature's notes, so the two
      // streams keep their order even when they share a file.
      if (Status flushed = output.flush(); !flushed.has_value()) return flushed;
      Expected<Bytes, RunError> revived = resurrect_creature_block(block.data);
      if (!revived.has_value()) return revived.error();
      block.data = std::move(revived.value());
    }
    Expected<Bytes, RunError> serialised = write_pray_block(block);
    if (!serialised.has_value()) return serialised.error();
    if (Status written = output.write(serialised.value()); !written.has_value()) {
      return written;
    }
    block = PrayBlock{};
  }
  return {};
}

}  // namespace

Status run_filter() {
  prepare_standard_streams();
  std::set_new_handler(out_of_memory_stop);

  BufferedOutput& output = standard_output();
  Status result = write_revived_file(output);
  // Whatever was written before a failure still goes out; the first failure
  // is the one reported.
  Status flushed = output.flush();
  if (result.has_value()) return flushed;
  return result;
}
