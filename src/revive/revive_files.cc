// Reviving files beside themselves: one file's work at a time, the filter
// over memory streams, the verdict from verdict_of, and a new file placed
// only whole.
#include "revive/revive_files.h"

#include <algorithm>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "main/filter_driver.h"
#include "main/messages.h"
#include "main/resurrection.h"
#include "main/run_outcome.h"
#include "main/stream_io.h"
#include "page/creature_summary.h"
#include "page/json_object.h"

namespace {

/// What a writer into memory returns where the memory for the bytes could
/// not be had; the run then fails, and the flag beside it says why.
constexpr int NO_MEMORY_FOR_OUTPUT = -1;

/// The reason a failed run gives, on one line: never the bytes that the
/// filter's report on a wrong tag lists.
std::string reason_for(const RunError& error) {
  switch (error.failure()) {
    case Failure::NotPrayFile:
      return std::string(NOT_CREATURE_FILE);
    case Failure::NotCreatureArchive:
      return std::string(NOT_CREATURE_ARCHIVE);
    case Failure::DamagedStream:
      return std::string(DAMAGED_FILE) + std::string(failure_text(error.failure()).text);
    default:
      break;
  }
  std::string message;
  BufferedOutput collected([&message](ByteView bytes) {
    message.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return 0;
  });
  write_message(collected, error);
  (void)collected.flush();
  return message;
}

/// "nothing to revive" with the creatures' states, or that there is none.
std::string nothing_to_revive_text(const std::vector<CreatureNotes>& creatures) {
  if (creatures.empty()) return std::string(NO_CREATURE);
  std::string text(NOTHING_TO_REVIVE);
  for (std::size_t i = 0; i < creatures.size(); ++i) {
    if (i != 0) text.append(REVIVE_STATE_SEPARATOR);
    text.append(std::to_string(creatures[i].state));
  }
  return text.append(NOTHING_TO_REVIVE_END);
}

bool any_old_age(std::span<const CreatureNotes> creatures) {
  return std::any_of(creatures.begin(), creatures.end(),
                     [](const CreatureNotes& notes) { return notes.old_age; });
}

/// The creature's name as the information block of `file` gives it, in
/// UTF-8; empty where it gives none, or where the memory to read it cannot
/// be had: the line is then shorter, and the file revived all the same.
/// Only that block is decoded.
std::string creature_name(ByteView file) {
  try {
    const std::optional<std::string> name = read_creature_name(file);
    return name ? utf8_from_cp1252(*name) : std::string();
  } catch (const std::bad_alloc&) {
    return {};
  }
}

}  // namespace

Placement place_revived(const SystemPath& input, ByteView output) {
  NewFile file(input);
  Placement placed;
  placed.error = file.error();
  if (placed.error == 0) placed.error = file.write_and_close(output);
  for (std::size_t number = 1; placed.error == 0; ++number) {
    placed.target = revived_name(input, number);
    if (look_at(placed.target).error == 0) continue;
    placed.error = file.place_as(placed.target);
    if (placed.error == 0) break;
    // Taken between the look and the rename: the next name.
    if (placed.error == ALREADY_EXISTS) placed.error = 0;
  }
  placed.identity = file.identity();
  return placed;
}

SystemPath revived_name(const SystemPath& input, std::size_t number) {
  SystemPath name = input.parent_path() / input.stem();
  name += "-alive";
  if (number > 1) {
    name += "-";
    name += std::to_string(number);
  }
  name += input.extension();
  return name;
}

Reviver::Reviver(RunOptions options, std::function<void(std::string_view)> print)
    : options_(std::move(options)), print_(std::move(print)) {}

void Reviver::print_line(const SystemPath& path, std::string_view text) {
  finish_pending();
  std::string line = shown_name(path);
  line.append(REVIVE_NAME_END).append(text).append("\n");
  print_(line);
}

void Reviver::revive_path(const SystemPath& path) {
  if (look_at(path).kind != EntryKind::Folder) {
    revive_file(path);
    return;
  }
  // A file being placed would show in the listing under its temporary name.
  finish_pending();
  std::vector<SystemPath> entries;
  if (const int error = list_folder(path, entries); error != 0) {
    print_line(path, std::string(CANNOT_LIST) + describe_os_error(error));
    ++counts_.failed;
    return;
  }
  if (entries.empty()) print_line(path, EMPTY_FOLDER);
  for (const SystemPath& entry : entries) {
    if (look_at(entry).kind == EntryKind::Folder) {
      print_line(entry, SKIPPED_FOLDER);
    } else {
      revive_file(entry);
    }
  }
}

void Reviver::revive_file(const SystemPath& path) {
  const auto fail = [&](std::string_view reason) {
    print_line(path, std::string(NOT_REVIVED).append(reason));
    ++counts_.failed;
  };
  InputFile input(path);
  if (input.error() == NOT_REGULAR_FILE) return fail(NOT_A_FILE);
  if (input.error() != 0) return fail(std::string(CANNOT_READ) + describe_os_error(input.error()));
  if (written_.contains(input.identity())) return print_line(path, SKIPPED_OUTPUT);
  if (!read_.insert(input.identity()).second) return print_line(path, SKIPPED_SAME_FILE);

  // The file is read straight into the run's buffer, and the output kept
  // until the verdict, so that nothing is written where there is nothing
  // to revive.
  const std::uint64_t size = input.size();
  const std::size_t input_size = size > SIZE_MAX ? SIZE_MAX : static_cast<std::size_t>(size);
  int read_error = 0;
  Bytes output;
  bool output_out_of_memory = false;
  ProcessStreams streams = memory_streams(
      input_size,
      [&](std::uint8_t* into) { read_error = input.read_exactly(into, input_size); },
      [&](ByteView bytes) {
        try {
          output.insert(output.end(), bytes.begin(), bytes.end());
        } catch (const std::bad_alloc&) {
          // The one place this program's own memory runs out: the run then
          // stops, and frees what it holds.
          output_out_of_memory = true;
          return NO_MEMORY_FOR_OUTPUT;
        }
        return 0;
      },
      [](ByteView) { return 0; });
  std::vector<CreatureNotes> creatures;
  RunOptions options = options_;
  options.on_notes = [&creatures](const CreatureNotes& notes) { creatures.push_back(notes); };
  const Status result = run_filter(streams, options);

  if (read_error == FILE_CHANGED) return fail(CHANGED_WHILE_READ);
  if (read_error != 0) return fail(std::string(CANNOT_READ) + describe_os_error(read_error));
  if (output_out_of_memory) return fail(failure_text(Failure::OutOfMemory).text);
  switch (verdict_of(result, creatures)) {
    case Verdict::Failed:
      return fail(reason_for(result.error()));
    case Verdict::NothingToRevive:
      print_line(path, nothing_to_revive_text(creatures));
      if (any_old_age(creatures)) print_old_age_note();
      ++counts_.nothing_to_revive;
      return;
    case Verdict::Revived: {
      // Placed on another thread, which waits for the disk while the next
      // file is worked on; its line comes once it is in place.
      finish_pending();
      std::string creature = creature_name(output);
      pending_.emplace(PendingFile{
          path, std::move(creature), any_old_age(creatures),
          std::async(std::launch::async, [path, revived = std::move(output)] {
            return place_revived(path, revived);
          })});
      return;
    }
  }
}

void Reviver::print_old_age_note() {
  print_(std::string(REVIVE_INDENT).append(OLD_AGE_NOTE).append("\n"));
}

void Reviver::finish_pending() {
  if (!pending_) return;
  PendingFile pending = std::move(*pending_);
  pending_.reset();
  const Placement placed = pending.placement.get();
  std::string text;
  if (placed.error != 0) {
    text.append(NOT_REVIVED).append(CANNOT_WRITE).append(describe_os_error(placed.error));
    ++counts_.failed;
  } else {
    written_.insert(placed.identity);
    text.append(REVIVED_INTO).append(shown_name(placed.target.filename()));
    if (!pending.creature.empty()) {
      text.append(CREATURE_NAME_START).append(pending.creature).append(CREATURE_NAME_END);
    }
    ++counts_.revived;
  }
  // Nothing is pending any more, so that print_line prints at once.
  print_line(pending.path, text);
  if (placed.error == 0 && pending.old_age) print_old_age_note();
}

void Reviver::print_summary() {
  finish_pending();
  if (counts_.revived + counts_.nothing_to_revive + counts_.failed <= 1) return;
  print_(std::to_string(counts_.revived)
             .append(SUMMARY_REVIVED)
             .append(std::to_string(counts_.nothing_to_revive))
             .append(SUMMARY_NOTHING)
             .append(std::to_string(counts_.failed))
             .append(SUMMARY_NOT_REVIVED)
             .append("\n"));
}

int revive_paths(std::span<const SystemPath> paths, const RunOptions& options,
                 const std::function<void(std::string_view)>& print) {
  if (paths.empty()) {
    print(std::string(REVIVE_USAGE).append("\n"));
    return ERROR_EXIT_CODE;
  }
  Reviver reviver(options, print);
  for (const SystemPath& path : paths) reviver.revive_path(path);
  reviver.print_summary();
  return reviver.counts().failed == 0 ? SUCCESS_EXIT_CODE : ERROR_EXIT_CODE;
}
