// The filter's promises as checks, for the suite and the fuzz targets.
#include "filter_properties.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "expected_reports.h"
#include "fixtures.h"
#include "main/filter_driver.h"
#include "main/resurrection.h"
#include "main/run_outcome.h"
#include "main/stream_io.h"
#include "parsers/creature_archive.h"
#include "parsers/pray_file.h"

namespace {

/// The bits of a float but its sign: none are set for +0.0 and -0.0.
constexpr std::uint32_t NON_SIGN_BITS = 0x7FFFFFFFU;

/// Whether the locus of the window at `window` is some value other than zero.
bool locus_is_set(ByteView payload, std::size_t window) {
  return (read_u32_le(payload, window + DEATH_TRIGGER_LOCUS_OFFSET) & NON_SIGN_BITS) != 0;
}

/// How the run must end when a stream cannot be decoded: its exit code and
/// the whole of its report.
MemoryRun run_ended_by(FormatErrorKind kind) {
  switch (kind) {
    case FormatErrorKind::CorruptStream:
      return {.exit_code = FATAL_EXIT_CODE, .out = {}, .err = expected::UNDECODABLE_REPORT};
    case FormatErrorKind::DecodedTooLarge:
      return {.exit_code = ERROR_EXIT_CODE, .out = {},
              .err = expected::error_report(expected::TOO_LARGE)};
    default:
      return {.exit_code = -1, .out = {}, .err = "a failure that decoding does not have"};
  }
}

/// Whether a run that ended inside a decoder ended with one of its reports.
bool is_decoder_stop(const MemoryRun& run) {
  constexpr FormatErrorKind KINDS[] = {FormatErrorKind::CorruptStream,
                                       FormatErrorKind::DecodedTooLarge};
  return std::ranges::any_of(KINDS, [&](FormatErrorKind kind) {
    const MemoryRun stop = run_ended_by(kind);
    return run.exit_code == stop.exit_code && run.err == stop.err;
  });
}

/// Where the first LifeFaculty signature of `payload` begins, if it has one.
std::optional<std::size_t> signature_start(ByteView payload) {
  const auto found = std::search(payload.begin(), payload.end(),
                                 LIFE_FACULTY_SIGNATURE.begin(),
                                 LIFE_FACULTY_SIGNATURE.end());
  if (found == payload.end()) return std::nullopt;
  return static_cast<std::size_t>(found - payload.begin());
}

/// Where the LifeFaculty window of `payload` starts, if the record is whole.
std::optional<std::size_t> window_start(ByteView payload) {
  const std::optional<std::size_t> signature = signature_start(payload);
  if (!signature) return std::nullopt;
  const std::size_t start = *signature + LIFE_FACULTY_SIGNATURE.size();
  if (payload.size() - start < LIFE_FACULTY_WINDOW_SIZE) return std::nullopt;
  return start;
}

/// The notes reviving `payload` must write; its record must be whole.
std::string notes_for(ByteView payload) {
  const std::size_t window = *window_start(payload);
  std::string notes;
  const std::uint16_t state = read_u16_le(payload, window + STATE_OFFSET);
  if (state != DEAD_STATE) {
    notes += expected::not_dead_note(state);
  }
  if (locus_is_set(payload, window)) notes += expected::LOCUS_NOTE;
  if (static_cast<std::int32_t>(read_u32_le(payload, window + LIFE_STAGE_OFFSET)) >=
      OLD_AGE_LIFE_STAGE) {
    notes += expected::OLD_AGE_NOTE;
  }
  return notes;
}

/// `payload` as reviving it must leave it; its record must be whole.
Bytes revived(Bytes payload) {
  const std::size_t window = *window_start(payload);
  if (read_u16_le(payload, window + STATE_OFFSET) == DEAD_STATE) {
    write_u16_le(payload, window + STATE_OFFSET, REVIVED_STATE);
  }
  if (locus_is_set(payload, window)) {
    std::fill_n(payload.begin() + static_cast<std::ptrdiff_t>(
                                      window + DEATH_TRIGGER_LOCUS_OFFSET),
                4, 0);
  }
  return payload;
}

/// Decodes a creature archive. When it does not decode, `report` holds what
/// decoding must end the run with: nothing for a wrong header.
std::optional<Bytes> archive_payload(ByteView archive, std::string& report) {
  Expected<Bytes, FormatError> decoded = decode_archive(archive);
  if (decoded.has_value()) return std::move(decoded.value());
  const FormatErrorKind kind = decoded.error().kind;
  report = kind == FormatErrorKind::Tag ? "" : run_ended_by(kind).err;
  return std::nullopt;
}

/// What is wrong with `written`, the data the filter wrote for a creature
/// whose payload was `payload`, or "".
std::string revival_fault(ByteView payload, ByteView written) {
  std::string report;
  const std::optional<Bytes> after = archive_payload(written, report);
  if (!after) return "the written archive does not decode: " + report;
  if (*after != revived(Bytes(payload.begin(), payload.end()))) {
    return "the revived payload differs in more than the state and the locus";
  }
  return "";
}

/// Whether `err` is notes, then exactly one report of the kind `exit_code` gives.
bool holds_one_report(std::string_view err, int exit_code) {
  for (;;) {
    if (err.starts_with(expected::LOCUS_NOTE)) {
      err.remove_prefix(expected::LOCUS_NOTE.size());
    } else if (err.starts_with(expected::OLD_AGE_NOTE)) {
      err.remove_prefix(expected::OLD_AGE_NOTE.size());
    } else if (err.starts_with(expected::NOT_DEAD_NOTE) &&
               err.find('\n') != std::string_view::npos) {
      err.remove_prefix(err.find('\n') + 1);
    } else {
      break;
    }
  }
  const std::string& prefix =
      exit_code == FATAL_EXIT_CODE ? expected::FATAL_PREFIX : expected::ERROR_PREFIX;
  return err.starts_with(prefix) && err.ends_with('\n') &&
         err.find(expected::ERROR_PREFIX, 1) == std::string_view::npos &&
         err.find(expected::FATAL_PREFIX, 1) == std::string_view::npos &&
         (exit_code == ERROR_EXIT_CODE || err.find('\n') == err.size() - 1);
}

/// Reads a PRAY file that the filter wrote, or says what is wrong with it.
std::optional<PrayFile> written_file(ByteView out, std::string& fault) {
  Expected<PrayParse, FormatError> parsed = parse_pray_file(out);
  if (!parsed.has_value() || parsed.value().rest_start != out.size()) {
    fault = "standard output is not \"PRAY\" and complete blocks";
    return std::nullopt;
  }
  std::optional<PrayFile> file = std::move(parsed.value().file);
  for (std::size_t position = PRAY_MAGIC.size(); position < out.size();) {
    const ByteView header = out.subspan(position, BLOCK_HEADER_SIZE);
    if (read_u32_le(header, FLAGS_OFFSET) != FLAG_COMPRESSED) {
      fault = "a written block is not stored compressed";
      return std::nullopt;
    }
    position += BLOCK_HEADER_SIZE + read_u32_le(header, STORED_SIZE_OFFSET);
  }
  return file;
}

/// The report that reviving the creature archived in `data` must end the run
/// with, or nothing when the creature can be revived.
std::optional<std::string> expected_refusal(ByteView data) {
  if (data.size() < ARCHIVE_HEADER.size() ||
      !std::equal(ARCHIVE_HEADER.begin(), ARCHIVE_HEADER.end(), data.begin())) {
    return expected::error_report(expected::tag_failure(data));
  }
  std::string report;
  const std::optional<Bytes> payload = archive_payload(data, report);
  if (!payload) return report;
  if (window_start(*payload)) return std::nullopt;
  const bool has_signature = signature_start(*payload).has_value();
  return expected::error_report(has_signature ? expected::CUT_SHORT_RECORD
                                               : expected::MISSING_RECORD);
}

/// Whether two lists of blocks hold the same types, names and data.
bool same_blocks(const PrayFile& left, const PrayFile& right) {
  return std::equal(left.begin(), left.end(), right.begin(), right.end(),
                    [](const PrayBlock& a, const PrayBlock& b) {
                      return a.block_type == b.block_type && a.name == b.name &&
                             a.data == b.data;
                    });
}

}  // namespace

MemoryRun run_in_memory(ByteView input, const std::function<int(ProcessStreams&)>& body,
                        std::size_t output_budget) {
  MemoryRun run;
  ProcessStreams streams = memory_streams(
      input.size(), [input](std::uint8_t* into) { std::copy(input.begin(), input.end(), into); },
      [&run, output_budget](ByteView bytes) {
        if (bytes.size() > output_budget - run.out.size()) return EPIPE;
        run.out.insert(run.out.end(), bytes.begin(), bytes.end());
        return 0;
      },
      [&run](ByteView bytes) {
        run.err.append(bytes.begin(), bytes.end());
        return 0;
      });
  run.exit_code = body(streams);
  return run;
}

MemoryRun run_filter_in_memory(ByteView input, const RunOptions& options,
                               std::size_t output_budget) {
  return run_in_memory(
      input,
      [&](ProcessStreams& streams) { return finish_run(streams, run_filter(streams, options)); },
      output_budget);
}

std::string report_message(const RunError& error) {
  std::string message;
  BufferedOutput out([&](ByteView bytes) {
    message.append(bytes.begin(), bytes.end());
    return 0;
  });
  write_message(out, error);
  (void)out.flush();
  return message;
}

CreatureRevival revive_in_memory(ByteView block_data) {
  CreatureRevival revival;
  revival.run = run_in_memory({}, [&](ProcessStreams& streams) {
    Revival revived = revive_creature(Bytes(block_data.begin(), block_data.end()));
    const std::string notes = notes_text(revived.notes);
    (void)streams.write_error(text_bytes(notes));
    if (!revived.data.has_value()) return finish_run(streams, revived.data.error());
    revival.data = std::move(revived.data.value());
    return SUCCESS_EXIT_CODE;
  });
  return revival;
}

std::string check_filter_run(ByteView input, std::size_t output_budget,
                             std::uint64_t memory_budget, std::size_t threads) {
  // The notes as the run hands them over, which must be the ones it writes.
  std::string told;
  const RunOptions several{
      .threads = threads,
      .memory_budget = memory_budget,
      .on_notes = [&](const CreatureNotes& notes) { told += notes_text(notes); }};
  MemoryRun run = run_filter_in_memory(input, several, output_budget);
  const MemoryRun alone = run_filter_in_memory(
      input, {.threads = 1, .memory_budget = memory_budget, .on_notes = {}}, output_budget);
  if (run.exit_code != alone.exit_code || run.out != alone.out || run.err != alone.err) {
    return "the run with " + std::to_string(threads) + " threads differs from the one with one";
  }
  if (memory_budget != UNLIMITED_MEMORY) {
    // A budget may only end a run sooner, in the out-of-memory report, with
    // part of what it writes without one; otherwise it changes nothing.
    told.clear();
    MemoryRun full = run_filter_in_memory(
        input,
        {.threads = 1,
         .memory_budget = UNLIMITED_MEMORY,
         .on_notes = [&](const CreatureNotes& notes) { told += notes_text(notes); }},
        output_budget);
    if (run.exit_code != full.exit_code || run.out != full.out || run.err != full.err) {
      const std::string report = expected::error_report(expected::OUT_OF_MEMORY);
      const bool sooner =
          run.exit_code == ERROR_EXIT_CODE && run.err.ends_with(report) &&
          full.err.starts_with(run.err.substr(0, run.err.size() - report.size())) &&
          run.out.size() <= full.out.size() &&
          std::equal(run.out.begin(), run.out.end(), full.out.begin());
      if (!sooner) return "the memory budget changed the run otherwise than by ending it sooner";
    }
    run = std::move(full);
  }
  if (run.exit_code != SUCCESS_EXIT_CODE && run.exit_code != ERROR_EXIT_CODE &&
      run.exit_code != FATAL_EXIT_CODE) {
    return "exit code " + std::to_string(run.exit_code);
  }

  if (!run.err.starts_with(told)) return "the notes handed over are not the ones written";
  // A file that ends inside a block is refused before any block is decoded.
  Expected<PrayScan, FormatError> scanned = scan_pray_file(input);
  if (scanned.has_value() && scanned.value().cut_short) {
    const std::string start = expected::ERROR_PREFIX + expected::CUT_SHORT_START +
                              std::to_string(scanned.value().cut_short->place);
    return run.exit_code == ERROR_EXIT_CODE && run.out.empty() && run.err.starts_with(start) &&
                   run.err.ends_with(expected::CUT_SHORT_END + "\n") &&
                   run.err.find('\n') == run.err.size() - 1
               ? ""
               : "a file that ends inside a block is not refused as such: " + run.err;
  }
  Expected<PrayParse, FormatError> parsed = parse_pray_file(input);
  if (!parsed.has_value()) {
    // A wrong magic or an undecodable block: nothing may have been written.
    if (!run.out.empty()) return "output written for input that does not read";
    if (parsed.error().kind != FormatErrorKind::Tag) {
      const MemoryRun stop = run_ended_by(parsed.error().kind);
      return run.exit_code == stop.exit_code && run.err == stop.err
                 ? ""
                 : "the run did not end as reading its input does";
    }
    // The report lists the whole input.
    return run.exit_code == ERROR_EXIT_CODE &&
                   run.err == expected::error_report(expected::tag_failure(input))
               ? ""
               : "a wrong magic is not reported as such";
  }
  const PrayFile& blocks = parsed.value().file;

  // Nothing at all stands on standard output only when the reader went away
  // before the first write took anything.
  std::string fault;
  const std::optional<PrayFile> written =
      run.out.empty() && run.exit_code != SUCCESS_EXIT_CODE ? PrayFile{}
                                                           : written_file(run.out, fault);
  if (!written) return fault;
  if (written->size() > blocks.size()) return "more blocks written than read";

  std::string notes;
  for (std::size_t i = 0; i < written->size(); ++i) {
    const PrayBlock& before = blocks[i];
    const PrayBlock& after = (*written)[i];
    if (after.block_type != before.block_type || after.name != before.name) {
      return "block " + std::to_string(i) + " changed its type or name";
    }
    if (before.block_type != CREATURE_BLOCK_TYPE) {
      if (after.data != before.data) return "block " + std::to_string(i) + " changed";
      continue;
    }
    const std::optional<Bytes> payload = archive_payload(before.data, fault);
    if (!payload || !window_start(*payload)) {
      return "a creature was written that cannot be revived";
    }
    fault = revival_fault(*payload, after.data);
    if (!fault.empty()) return "block " + std::to_string(i) + ": " + fault;
    notes += notes_for(*payload);
  }

  if (run.exit_code == SUCCESS_EXIT_CODE) {
    if (written->size() != blocks.size()) return "blocks are missing after success";
    if (told != notes) return "the notes handed over are not what was found: " + told;
    return run.err == notes ? "" : "the notes are not what was found: " + run.err;
  }
  if (!run.err.starts_with(notes)) return "notes of written creatures are missing";
  if (!holds_one_report(run.err, run.exit_code)) return "not exactly one report: " + run.err;

  // Every failure has a cause: the reader going away, or the first creature
  // not written, which must be refused with the report its archive calls for.
  const std::string reader_gone = expected::error_report(describe_os_error(EPIPE));
  if (output_budget != UNLIMITED_OUTPUT && run.err.ends_with(reader_gone)) return "";
  const std::size_t failing = written->size();
  if (failing == blocks.size() || blocks[failing].block_type != CREATURE_BLOCK_TYPE) {
    return "the run failed without a cause: " + run.err;
  }
  const std::optional<std::string> refusal = expected_refusal(blocks[failing].data);
  if (!refusal) return "a creature that can be revived was refused: " + run.err;
  return run.err == notes + *refusal ? "" : "the creature was refused with the wrong report";
}

std::string check_pray_file_parse(ByteView input) {
  Expected<PrayParse, FormatError> parsed = parse_pray_file(input);
  const bool has_magic = input.size() >= PRAY_MAGIC.size() &&
                         std::equal(PRAY_MAGIC.begin(), PRAY_MAGIC.end(), input.begin());
  if (!parsed.has_value()) {
    // The decoder's errors are its own; the reader's only one is the magic.
    const FormatErrorKind kind = parsed.error().kind;
    if (kind == FormatErrorKind::Tag) return has_magic ? "a wrong reason to fail" : "";
    return run_ended_by(kind).exit_code != -1 ? "" : "a failure that decoding does not have";
  }
  const PrayParse& parse = parsed.value();
  if (!has_magic) return "input without the magic was read";
  if (parse.rest_start < PRAY_MAGIC.size() || parse.rest_start > input.size()) {
    return "the unread rest starts outside the input";
  }
  const ByteView rest = input.subspan(parse.rest_start);
  if (rest.size() >= BLOCK_HEADER_SIZE &&
      read_u32_le(rest, STORED_SIZE_OFFSET) <= rest.size() - BLOCK_HEADER_SIZE) {
    return "reading stopped before a block that fits";
  }
  if (parse.cut_short != !rest.empty()) return "a cut-short block is not told, or told falsely";

  Bytes written(PRAY_MAGIC.begin(), PRAY_MAGIC.end());
  for (const PrayBlock& block : parse.file) {
    Expected<Bytes, FormatError> serialised = write_pray_block(block);
    if (!serialised.has_value()) return "a block read cannot be written";
    written.insert(written.end(), serialised.value().begin(), serialised.value().end());
  }
  std::string fault;
  const std::optional<PrayFile> reread = written_file(written, fault);
  if (!reread) return fault;
  return same_blocks(*reread, parse.file) ? "" : "blocks changed when written and read back";
}

std::string check_creature_revival(ByteView block_data) {
  const CreatureRevival reviving = revive_in_memory(block_data);
  if (const std::optional<std::string> refusal = expected_refusal(block_data)) {
    const bool refused =
        reviving.run.err == *refusal &&
        (reviving.run.exit_code == ERROR_EXIT_CODE || is_decoder_stop(reviving.run));
    return refused ? "" : "not refused with the report its archive calls for: " + reviving.run.err;
  }
  if (!reviving.data) return "a creature with a whole record was not revived: " + reviving.run.err;
  std::string report;
  const std::optional<Bytes> payload = archive_payload(block_data, report);
  if (!payload) return "the archive does not decode: " + report;
  if (reviving.run.err != notes_for(*payload)) return "the notes are not what was found";
  return revival_fault(*payload, *reviving.data);
}

std::string check_filter_fuzz_input(ByteView input) {
  constexpr std::uint64_t ROOM_STEP = std::uint64_t{3} * 1024;
  const unsigned last = input.empty() ? 0 : input.back();
  const std::uint64_t held = std::uint64_t{input.size()} * 2;
  const std::uint64_t memory_budget =
      last % 4 == 3 ? UNLIMITED_MEMORY : held + (last / 4) * ROOM_STEP;
  const std::string fault = check_filter_run(input, UNLIMITED_OUTPUT, memory_budget, 2 + last % 7);
  return fault.empty() ? check_filter_run(input, input.size() / 2) : fault;
}
