// The run of the filter, step by step: check the streams, read the input,
// scan it, work on every block, then write the blocks in file order.
#include "main/filter_driver.h"

#include <algorithm>
#include <new>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "main/messages.h"
#include "main/resurrection.h"
#include "main/stream_io.h"
#include "main/worker_pool.h"
#include "parsers/pray_file.h"

namespace {

/// The RunError of a failed write, or success.
Status written(int error) {
  if (error != 0) return RunError::os_error(error);
  return {};
}

/// Runs `work`, whose failures are values, and turns an ordinary allocation
/// that fails inside it (std::bad_alloc) into the out-of-memory failure:
/// the one place where running out of memory is caught, so that it ends no
/// thread and reaches the run as a value.
template <typename Work, typename OutOfMemory>
auto out_of_memory_as_value(Work work, OutOfMemory out_of_memory) -> decltype(work()) {
  try {
    return work();
  } catch (const std::bad_alloc&) {
    return out_of_memory();
  }
}

/// What the work on one block left for its turn.
struct BlockResult {
  CreatureNotes notes;
  /// The failure, if any, came from decoding the stored data: such a block
  /// ends the run before anything is written.
  bool unreadable = false;
  /// The block as written, or the failure that ends the run at its turn. A
  /// small block is kept in its thread's OutputSlabs instead, and `kept`
  /// says where.
  Expected<Bytes, RunError> serialised = Bytes();
  ByteView kept;

  ByteView written() const { return kept.empty() ? ByteView(serialised.value()) : kept; }
};

/// Where one thread keeps its small serialised blocks until their turn: in
/// a few large buffers, not an allocation each. A thread's heap grows a page
/// at a time, each step a system call under the process's memory lock, so
/// that thousands of small blocks held at once would have the threads queue
/// for that lock.
class OutputSlabs {
 public:
  /// Slabs of `plan.slab_capacity` bytes, for blocks of up to
  /// `plan.largest_kept`.
  explicit OutputSlabs(const RunPlan& plan)
      : capacity_(plan.slab_capacity), largest_kept_(plan.largest_kept) {}

  /// Keeps a copy of `bytes` where they are small, and returns where; the
  /// copy stays until the slabs go.
  std::optional<ByteView> keep(ByteView bytes) {
    if (bytes.size() > largest_kept_) return std::nullopt;
    if (slabs_.empty() || slabs_.back().capacity() - slabs_.back().size() < bytes.size()) {
      slabs_.emplace_back().reserve(capacity_);
    }
    // Within its capacity a slab never moves what it holds.
    Bytes& slab = slabs_.back();
    const std::size_t place = slab.size();
    slab.insert(slab.end(), bytes.begin(), bytes.end());
    return ByteView(slab).subspan(place);
  }

 private:
  std::size_t capacity_;
  std::size_t largest_kept_;
  /// Never grown once made, so that what they keep stays where it is.
  std::vector<Bytes> slabs_;
};

/// Decodes a block's stored data, revives a creature in it and serialises
/// the block, a small one into `slabs`. Its data, and a creature's payload,
/// are decoded within `bound`.
BlockResult work_on_block(const StoredBlock& stored, OutputSlabs& slabs, DecodeBound bound) {
  const auto out_of_memory = [](bool unreadable) {
    return BlockResult{{}, unreadable, RunError(Failure::OutOfMemory), {}};
  };
  // Running out of memory while the stored data is decoded ends the run
  // before anything is written, as a damaged block does.
  std::optional<Expected<PrayBlock, FormatError>> decoded = out_of_memory_as_value(
      [&]() -> std::optional<Expected<PrayBlock, FormatError>> {
        return decode_pray_block(stored, bound.bytes);
      },
      [] { return std::optional<Expected<PrayBlock, FormatError>>(); });
  if (!decoded) return out_of_memory(true);
  return out_of_memory_as_value(
      [&]() -> BlockResult {
        Expected<PrayBlock, FormatError>& block = *decoded;
        if (!block.has_value()) {
          return {{}, true,
                  run_error_for(block.error(), {}, FormatSource::PrayContainer, bound.set_by),
                  {}};
        }
        BlockResult result;
        if (stored.has_type(CREATURE_BLOCK_TYPE)) {
          Revival revival = revive_creature(std::move(block.value().data), bound);
          result.notes = revival.notes;
          if (!revival.data.has_value()) {
            result.serialised = std::move(revival.data.error());
            return result;
          }
          block.value().data = std::move(revival.data.value());
        }
        Expected<Bytes, FormatError> serialised = write_pray_block(block.value());
        if (!serialised.has_value()) {
          result.serialised = run_error_for(serialised.error());
          return result;
        }
        // The block's stored bytes are not read again unless it is done once
        // more, which only running out of memory calls for.
        release_input(stored.stored);
        if (const std::optional<ByteView> kept = slabs.keep(serialised.value())) {
          result.kept = *kept;
        } else {
          result.serialised = std::move(serialised.value());
        }
        return result;
      },
      [&] { return out_of_memory(false); });
}

bool ran_out_of_memory(const BlockResult& result) {
  return !result.serialised.has_value() &&
         result.serialised.error().failure() == Failure::OutOfMemory;
}

/// The work on every block of `blocks` as `plan` lays it out, each thread
/// keeping small blocks in its own slabs of `slabs`.
std::vector<BlockResult> work_on_blocks(const std::vector<StoredBlock>& blocks,
                                        const std::vector<std::size_t>& work,
                                        const RunPlan& plan, std::vector<OutputSlabs>& slabs) {
  std::vector<BlockResult> results(blocks.size());
  slabs.assign(plan.threads, OutputSlabs(plan));
  run_in_parallel(
      plan, work,
      [&](std::size_t worker, std::size_t i) {
        results[i] = work_on_block(blocks[i], slabs[worker], plan.share);
      },
      release_thread_codec_state);
  if (plan.alone) {
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      if (ran_out_of_memory(results[i])) {
        results[i] = work_on_block(blocks[i], slabs[0], *plan.alone);
      }
    }
  }
  return results;
}

Status check_streams(ProcessStreams& streams) {
  if (streams.input_is_terminal()) return RunError(Failure::InputTerminal);
  if (streams.output_is_terminal()) return RunError(Failure::OutputTerminal);
  return {};
}

/// The refusal of a run whose input is its output. Reading it changes
/// nothing, and tells > (the shell has emptied the file) from >>.
RunError same_file_refusal(const Bytes& input) {
  return input.empty() ? RunError(Failure::SameFileEmptied) : RunError(Failure::SameFile);
}

/// Writes the magic and every block in file order, each creature's notes
/// before its block; the first failure in file order ends it.
Status write_in_order(std::vector<BlockResult>& results, const std::vector<StoredBlock>& blocks,
                      ProcessStreams& streams, const RunOptions& options,
                      BufferedOutput& output) {
  // The magic only fills the empty buffer; a stream that cannot take it
  // fails at the next flush, before any later block or note.
  (void)output.write(PRAY_MAGIC);
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    BlockResult& result = results[i];
    if (blocks[i].has_type(CREATURE_BLOCK_TYPE)) {
      // Earlier blocks go out before this creature's notes, so the two
      // streams keep their order even when they share a file.
      if (Status flushed = written(output.flush()); !flushed.has_value()) return flushed;
      // The caller hears of every creature revived, so that it can tell one
      // that needed nothing from one that was brought back.
      if (options.on_notes && (result.serialised.has_value() || !result.notes.empty())) {
        options.on_notes(result.notes);
      }
      if (!result.notes.empty()) {
        const std::string text = notes_text(result.notes);
        const int error = streams.write_error(text_bytes(text));
        if (error != 0) return RunError::failed_printing(error);
      }
    }
    if (!result.serialised.has_value()) return std::move(result.serialised.error());
    if (Status sent = written(output.write(result.written())); !sent.has_value()) {
      return sent;
    }
    result.serialised = Bytes();
  }
  return {};
}

Status revive_file(ProcessStreams& streams, const RunOptions& options, BufferedOutput& output) {
  if (Status checked = check_streams(streams); !checked.has_value()) return checked;

  Bytes input;
  const ReadResult read = streams.read_input(input, plan_reading(options).input_limit);
  if (read.out_of_memory) return RunError(Failure::OutOfMemory);
  if (read.error != 0) return RunError::os_error(read.error);

  if (streams.input_is_output()) return same_file_refusal(input);

  Expected<PrayScan, FormatError> scanned = scan_pray_file(input);
  if (!scanned.has_value()) {
    return run_error_for(scanned.error(), std::move(input), FormatSource::PrayContainer);
  }
  // A file that ends inside a block is refused before any block is
  // decoded: written without it, the output would lose that block and
  // every block after it.
  if (scanned.value().cut_short) return RunError::cut_short(*scanned.value().cut_short);
  const std::vector<StoredBlock>& blocks = scanned.value().blocks;

  std::vector<std::size_t> work(blocks.size());
  std::transform(blocks.begin(), blocks.end(), work.begin(), block_work);
  std::vector<bool> creatures(blocks.size());
  std::transform(blocks.begin(), blocks.end(), creatures.begin(),
                 [](const StoredBlock& block) { return block.has_type(CREATURE_BLOCK_TYPE); });
  const RunPlan plan =
      plan_run(options, input.size(), work, creatures, std::thread::hardware_concurrency());
  std::vector<OutputSlabs> slabs;
  std::vector<BlockResult> results = work_on_blocks(blocks, work, plan, slabs);
  // Every block is decoded before the first byte goes out, so that a
  // damaged block anywhere ends the run with nothing written.
  for (BlockResult& result : results) {
    if (result.unreadable) return std::move(result.serialised.error());
  }
  return write_in_order(results, blocks, streams, options, output);
}

}  // namespace

Status run_filter(ProcessStreams& streams, const RunOptions& options) {
  BufferedOutput output(streams.write_output);
  Status result = out_of_memory_as_value([&] { return revive_file(streams, options, output); },
                                         [] { return Status(RunError(Failure::OutOfMemory)); });
  // Whatever was written before a failure still goes out, and only a close
  // that succeeds says it has arrived; the first failure is the one reported.
  Status flushed = written(output.flush());
  Status closed = written(streams.close_output());
  if (!result.has_value()) return result;
  if (!flushed.has_value()) return flushed;
  return closed;
}
