// The run of the filter: read and scan the input, decode, revive and encode
// every block on a pool of threads, longest first, then write the blocks in
// file order, each at its turn.
#include "main/filter_driver.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <variant>
#include <vector>

#include "main/input_release.h"
#include "main/resurrection.h"
#include "main/run_outcome.h"
#include "main/standard_streams.h"
#include "main/worker_pool.h"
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

/// What the work on one block left for its turn.
struct BlockOutcome {
  /// The notes of its creature, written at its turn.
  std::string notes;
  /// The block as written, or the failure that ends the run at its turn.
  Expected<Bytes, RevivalFailure> serialised;
};

/// A block whose stored data failed to decode, and why.
struct Unreadable {
  std::size_t block;
  DecodeError error;
};

/// What the threads hand back, read and written under the pool's lock.
struct Progress {
  /// How many blocks have had their stored data decoded, or failed to for
  /// good.
  std::size_t decoded = 0;
  /// The blocks whose stored data the memory left over by the other threads
  /// could not hold; the run's own thread decodes them again alone.
  std::vector<std::size_t> retries;
  /// The first block in file order whose stored data failed to decode.
  std::optional<Unreadable> first_unreadable;
  /// Each block's outcome once its work is done.
  std::vector<std::optional<BlockOutcome>> outcomes;
};

/// Whether a failure is only for want of memory, which the same work may
/// find once other threads have let go of theirs.
bool is_out_of_memory(const DecodeError& error) {
  return error.kind == DecodeFailure::OutOfMemory;
}
bool is_out_of_memory(const RevivalFailure& failure) {
  if (const auto* read = std::get_if<ReadFailure>(&failure)) {
    const auto* decode = std::get_if<DecodeError>(read);
    return decode != nullptr && is_out_of_memory(*decode);
  }
  return std::get<RunError>(failure).is_out_of_memory();
}

/// Revives a CREA block's data and serialises the block.
BlockOutcome finish_block(PrayBlock block) {
  BlockOutcome outcome{"", Bytes{}};
  if (block.block_type == CREATURE_BLOCK_TYPE) {
    Revival revival = revive_creature(block.data);
    outcome.notes = std::move(revival.notes);
    if (!revival.data.has_value()) {
      outcome.serialised = std::move(revival.data.error());
      return outcome;
    }
    block.data = std::move(revival.data.value());
  }
  Expected<Bytes, RunError> serialised = write_pray_block(block);
  if (serialised.has_value()) {
    outcome.serialised = std::move(serialised.value());
  } else {
    outcome.serialised = RevivalFailure(std::move(serialised.error()));
  }
  return outcome;
}

/// The work on block `i`: decoding its stored data, then finish_block. With
/// `alone` false, running out of memory while decoding queues the block for
/// a retry instead of ending the run.
void work_on_block(WorkerPool& workers, const std::vector<StoredBlock>& blocks, std::size_t i,
                   Progress& progress, bool alone) {
  Expected<PrayBlock, DecodeError> block = decode_pray_block(blocks[i]);
  if (!block.has_value()) {
    const bool retry = !alone && is_out_of_memory(block.error());
    workers.publish([&] {
      if (retry) {
        progress.retries.push_back(i);
        return;
      }
      ++progress.decoded;
      if (!progress.first_unreadable || i < progress.first_unreadable->block) {
        progress.first_unreadable = Unreadable{i, block.error()};
      }
    });
    return;
  }
  workers.publish([&] { ++progress.decoded; });
  BlockOutcome outcome = finish_block(std::move(block.value()));
  // Its stored bytes are never read again, unless a want of memory has the
  // block done once more.
  if (outcome.serialised.has_value()) release_input(blocks[i].stored);
  workers.publish([&] { progress.outcomes[i].emplace(std::move(outcome)); });
}

/// The order the blocks are taken in: the most decoded data first, so that
/// the longest work does not start last. A false size field only changes
/// the order.
std::vector<std::size_t> longest_first(const std::vector<StoredBlock>& blocks) {
  std::vector<std::size_t> order(blocks.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  const auto work = [&](std::size_t i) {
    return blocks[i].compressed ? std::max<std::size_t>(blocks[i].data_size, blocks[i].stored.size())
                                : blocks[i].stored.size();
  };
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return work(a) > work(b); });
  return order;
}

/// Reads and scans the whole input, has every block decoded and encoded,
/// then writes the magic and every block at its turn; the caller flushes
/// what is left in `output`.
Status write_revived_file(BufferedOutput& output) {
  ProcessStreams& streams = process_streams();
  if (streams.input_is_terminal()) return RunError::from_message(std::string(INPUT_TERMINAL_MESSAGE));
  if (streams.output_is_terminal()) {
    return RunError::from_message(std::string(OUTPUT_TERMINAL_MESSAGE));
  }

  InputBuffer input;
  if (const int error = streams.read_input(input); error != 0) {
    if (error == OUT_OF_MEMORY_CODE) return RunError::out_of_memory();
    return RunError::from_os_error(error);
  }

  Expected<PrayScan, ParseFailure> scanned = scan_pray_file(input.bytes());
  if (!scanned.has_value()) return render_parse_failure(std::move(scanned.error()));
  const std::vector<StoredBlock>& blocks = scanned.value().blocks;

  Progress progress;
  progress.outcomes.resize(blocks.size());
  progress.retries.reserve(blocks.size());
  WorkerPool pool(thread_count_for(blocks.size(), input.size()), longest_first(blocks),
                  [&](WorkerPool& workers, std::size_t i) {
                    work_on_block(workers, blocks, i, progress, false);
                  });
  const bool alone = pool.threads() == 1;
  pool.help();

  // Every block is decoded before the first byte goes out, so that a
  // damaged block anywhere ends the run with nothing written.
  if (!pool.wait_until([&] { return progress.decoded + progress.retries.size() == blocks.size(); })) {
    out_of_memory_stop();
  }
  for (const std::size_t i : progress.retries) work_on_block(pool, blocks, i, progress, true);
  if (!pool.wait_until([&] { return progress.decoded == blocks.size(); })) out_of_memory_stop();
  if (progress.first_unreadable) return run_error_for(progress.first_unreadable->error);

  // The magic only fills the empty buffer; a stream that cannot take it
  // fails at the next flush, before any later block or note.
  (void)output.write(PRAY_MAGIC);

  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (!pool.wait_until([&] { return progress.outcomes[i].has_value(); })) out_of_memory_stop();
    BlockOutcome outcome = std::move(*progress.outcomes[i]);
    progress.outcomes[i].reset();
    if (!alone && !outcome.serialised.has_value() && is_out_of_memory(outcome.serialised.error())) {
      // What the other threads held may have been the want; this thread
      // does the block again alone.
      Expected<PrayBlock, DecodeError> again = decode_pray_block(blocks[i]);
      if (!again.has_value()) return run_error_for(again.error());
      outcome = finish_block(std::move(again.value()));
    }
    if (blocks[i].block_type == CREATURE_BLOCK_TYPE) {
      // Earlier blocks go out before this creature's notes, so the two
      // streams keep their order even when they share a file.
      if (Status flushed = written(output.flush()); !flushed.has_value()) return flushed;
      if (!outcome.notes.empty()) print_to_stderr(outcome.notes);
    }
    if (!outcome.serialised.has_value()) return revival_run_error(std::move(outcome.serialised.error()));
    if (Status sent = written(output.write(outcome.serialised.value())); !sent.has_value()) {
      return sent;
    }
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
