// Reviving files beside themselves, one at a time: the file read, the
// filter run over memory streams, the verdict from verdict_of, a new file
// placed only whole, and the file's line.
#include "revive/revive_files.h"

#include <algorithm>
#include <array>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "main/failures.h"
#include "main/filter_driver.h"
#include "main/resurrection.h"
#include "main/run_outcome.h"
#include "main/stream_io.h"
#include "page/catalog.h"
#include "page/creature_summary.h"
#include "page/file_names.h"
#include "page/file_sizes.h"
#include "page/json_object.h"
#include "revive/player_words.h"

namespace {

/// What a writer into memory returns where the memory for the bytes could
/// not be had; the run then fails, and the flag beside it says why.
constexpr int NO_MEMORY_FOR_OUTPUT = -1;

/// Before a note, and the details, under a file's line.
constexpr std::string_view INDENT = "  ";

/// What a failed run's line says: the failure's words, and under them,
/// for a helper, the filter's report where its payload adds to the words:
/// never the bytes that its report on a wrong tag lists.
struct Reason {
  std::string text;
  std::string details;
};

Reason reason_for(const RunError& error, const Catalog& texts) {
  const FailureRow& row = error.row();
  Reason reason{std::string(player_reason(error.failure(), texts)), {}};
  switch (row.payload) {
    case Payload::None:
    case Payload::ByteList:
      return reason;
    case Payload::CutShort:
      reason.text = filled(reason.text, {{"missing", size_in_words(error.cut_short().missing, texts)}});
      break;
    case Payload::CodecDetail:
    case Payload::SystemError:
      break;
  }
  BufferedOutput collected([&reason](ByteView bytes) {
    reason.details.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return 0;
  });
  write_message(collected, error);
  (void)collected.flush();
  return reason;
}

/// Whether the creatures alive already are one or several, or that there
/// is none.
Text nothing_to_revive_text(const std::vector<CreatureNotes>& creatures) {
  if (creatures.empty()) return Text::NoCreature;
  return creatures.size() == 1 ? Text::AliveOne : Text::AliveAll;
}

/// The words for an error code, from `texts` in the order of ErrorKind.
using ErrorTexts = std::array<Text, 6>;
constexpr ErrorTexts CANNOT_READ = {Text::ReadInUse,   Text::ReadNotAllowed, Text::ReadMissing,
                                    Text::ReadOther,   Text::ReadOther,      Text::ReadOther};
constexpr ErrorTexts CANNOT_WRITE = {Text::WriteOther,    Text::WriteNotAllowed,
                                     Text::WriteMissing,  Text::WriteDiskFull,
                                     Text::WriteNameTooLong, Text::WriteOther};
constexpr ErrorTexts CANNOT_LIST = {Text::ListInUse, Text::ListNotAllowed, Text::ListMissing,
                                    Text::ListOther, Text::ListOther,      Text::ListOther};

Text words_for(const ErrorTexts& texts, int code) {
  return texts[static_cast<std::size_t>(kind_of_error(code))];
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

/// What the filter made of one file.
struct FileRun {
  Status result;
  /// The revived file, kept whole until the verdict, so that nothing is
  /// written where there is nothing to revive.
  Bytes output;
  std::vector<CreatureNotes> creatures;
  int read_error = 0;
  bool output_out_of_memory = false;
};

/// Runs the filter over `input`, read straight into the run's buffer.
FileRun run_filter_over(const InputFile& input, const RunOptions& options) {
  FileRun run;
  const std::uint64_t size = input.size();
  const std::size_t input_size = size > SIZE_MAX ? SIZE_MAX : static_cast<std::size_t>(size);
  ProcessStreams streams = memory_streams(
      input_size,
      [&](std::uint8_t* into) { run.read_error = input.read_exactly(into, input_size); },
      [&](ByteView bytes) {
        try {
          run.output.insert(run.output.end(), bytes.begin(), bytes.end());
        } catch (const std::bad_alloc&) {
          // The one place this program's own memory runs out: the run then
          // stops, and frees what it holds.
          run.output_out_of_memory = true;
          return NO_MEMORY_FOR_OUTPUT;
        }
        return 0;
      },
      [](ByteView) { return 0; });
  RunOptions with_notes = options;
  with_notes.on_notes = [&run](const CreatureNotes& notes) { run.creatures.push_back(notes); };
  run.result = run_filter(streams, with_notes);
  return run;
}

}  // namespace

Placement place_revived(const SystemPath& input, std::uint32_t permissions, ByteView output) {
  NewFile file(input, permissions);
  Placement placed;
  placed.error = file.error();
  if (placed.error == 0) placed.error = file.write(output);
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

Reviver::Reviver(RunOptions options, const Catalog& texts,
                 std::function<void(std::string_view)> print)
    : options_(std::move(options)), texts_(texts), print_(std::move(print)) {}

void Reviver::print_line(const SystemPath& path, std::string_view text,
                         std::string_view details) {
  std::string line =
      filled(texts_[Text::NameLine], {{"name", visible(shown_name(path))}, {"text", text}});
  line.append("\n");
  if (!details.empty()) {
    line.append(INDENT)
        .append(filled(texts_[Text::DetailsLine], {{"details", visible(details)}}))
        .append("\n");
  }
  print_(line);
}

void Reviver::revive_path(const SystemPath& path) {
  if (look_at(path).kind != EntryKind::Folder) {
    revive_file(path);
    return;
  }
  std::vector<SystemPath> entries;
  if (const int error = list_folder(path, entries); error != 0) {
    print_line(path, texts_[words_for(CANNOT_LIST, error)], describe_os_error(error));
    ++counts_.failed;
    return;
  }
  if (entries.empty()) print_line(path, texts_[Text::EmptyFolder]);
  for (const SystemPath& entry : entries) {
    if (look_at(entry).kind == EntryKind::Folder) {
      print_line(entry, texts_[Text::SkippedFolder]);
    } else {
      revive_file(entry);
    }
  }
}

void Reviver::revive_file(const SystemPath& path) {
  const auto fail = [&](std::string_view reason, std::string_view details = {}) {
    print_line(path, filled(texts_[Text::NotRevived], {{"reason", reason}}), details);
    ++counts_.failed;
  };
  const auto fail_for_code = [&](const ErrorTexts& texts, int code) {
    fail(texts_[words_for(texts, code)], describe_os_error(code));
  };

  // Read.
  InputFile input(path);
  if (input.error() == NOT_REGULAR_FILE) return fail(texts_[Text::NotAFile]);
  if (input.error() != 0) return fail_for_code(CANNOT_READ, input.error());
  if (written_.contains(input.identity())) return print_line(path, texts_[Text::SkippedOutput]);
  if (!read_.insert(input.identity()).second) {
    return print_line(path, texts_[Text::SkippedSameFile]);
  }

  // Run.
  const FileRun run = run_filter_over(input, options_);
  if (run.read_error == FILE_CHANGED) return fail(texts_[Text::ChangedWhileRead]);
  if (run.read_error != 0) return fail_for_code(CANNOT_READ, run.read_error);
  if (run.output_out_of_memory) return fail(player_reason(Failure::OutOfMemory, texts_));
  switch (verdict_of(run.result, run.creatures)) {
    case Verdict::Failed: {
      const Reason reason = reason_for(run.result.error(), texts_);
      return fail(reason.text, reason.details);
    }
    case Verdict::NothingToRevive:
      print_line(path, texts_[nothing_to_revive_text(run.creatures)]);
      if (any_old_age(run.creatures)) print_note(texts_[Text::AliveOldAge]);
      ++counts_.nothing_to_revive;
      return;
    case Verdict::Revived:
      break;
  }

  // Place.
  const Placement placed = place_revived(path, input.permissions(), run.output);
  if (placed.error != 0) return fail_for_code(CANNOT_WRITE, placed.error);
  written_.insert(placed.identity);

  // Report.
  const std::string file = visible(shown_name(placed.target.filename()));
  const std::string creature = visible(creature_name(run.output));
  print_line(path, creature.empty()
                       ? filled(texts_[Text::RevivedInto], {{"file", file}})
                       : filled(texts_[Text::RevivedIntoNamed], {{"file", file}, {"creature", creature}}));
  if (any_old_age(run.creatures)) print_note(texts_[Text::RevivedOldAge]);
  ++counts_.revived;
}

void Reviver::print_note(std::string_view note) {
  print_(std::string(INDENT).append(note).append("\n"));
}

void Reviver::print_summary() {
  if (counts_.revived + counts_.nothing_to_revive + counts_.failed <= 1) return;
  print_(filled(texts_[Text::Summary], {{"revived", std::to_string(counts_.revived)},
                                        {"unchanged", std::to_string(counts_.nothing_to_revive)},
                                        {"failed", std::to_string(counts_.failed)}})
             .append("\n"));
}

int revive_paths(std::span<const SystemPath> paths, const RunOptions& options,
                 const Catalog& texts, const std::function<void(std::string_view)>& print) {
  if (paths.empty()) {
    // In a window of its own it was started by a double-click, not typed.
    print(std::string(texts[console_is_own_window() ? Text::DropHint : Text::Usage]).append("\n"));
    return ERROR_EXIT_CODE;
  }
  Reviver reviver(options, texts, print);
  for (const SystemPath& path : paths) reviver.revive_path(path);
  reviver.print_summary();
  return reviver.counts().failed == 0 ? SUCCESS_EXIT_CODE : ERROR_EXIT_CODE;
}
