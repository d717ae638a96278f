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

/// Before a note, and the details, under a file's line; and before the
/// rows a console breaks a line into, under its first.
constexpr std::string_view INDENT = "  ";
/// Before the rows a console breaks a note or the details into.
constexpr std::string_view NOTE_INDENT = "    ";

/// `line` (without its line end) as shown: for a console `columns` wide,
/// broken at words but for its first `unbroken` bytes, rows after the first
/// beginning with `indent`; elsewhere whole, on one line.
std::string shown_line(std::string_view line, std::optional<std::size_t> columns,
                       std::string_view indent, std::size_t unbroken = 0) {
  if (columns) return wrapped(line, *columns, indent, unbroken);
  return std::string(line).append("\n");
}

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

/// The words for one kind of error where a file is read, written or listed.
struct ErrorWords {
  ErrorKind kind;
  Text read;
  Text write;
  Text list;
};

/// Every kind of error, in the order of ErrorKind.
constexpr ErrorWords ERROR_WORDS[] = {
    {ErrorKind::InUse, Text::ReadInUse, Text::WriteOther, Text::ListInUse},
    {ErrorKind::NotAllowed, Text::ReadNotAllowed, Text::WriteNotAllowed, Text::ListNotAllowed},
    {ErrorKind::Missing, Text::ReadMissing, Text::WriteMissing, Text::ListMissing},
    {ErrorKind::DiskFull, Text::ReadOther, Text::WriteDiskFull, Text::ListOther},
    {ErrorKind::NameTooLong, Text::ReadOther, Text::WriteNameTooLong, Text::ListOther},
    {ErrorKind::Other, Text::ReadOther, Text::WriteOther, Text::ListOther},
};
static_assert(every_value_has_its_row<first_without_its_row(ERROR_WORDS, &ErrorWords::kind,
                                                            [](const ErrorWords&) { return true; })>());

/// Where an error came: which of a row's words say it.
using ErrorTexts = Text ErrorWords::*;
constexpr ErrorTexts CANNOT_READ = &ErrorWords::read;
constexpr ErrorTexts CANNOT_WRITE = &ErrorWords::write;
constexpr ErrorTexts CANNOT_LIST = &ErrorWords::list;

Text words_for(ErrorTexts texts, int code) { return row_of(ERROR_WORDS, kind_of_error(code)).*texts; }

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

/// Whether the creatures alive already are one or several, or that there
/// is none: in an agent file, or in another.
Text nothing_to_revive_text(const FileRun& run) {
  if (run.creatures.empty()) return holds_agent(run.output) ? Text::AgentFile : Text::NoCreature;
  return run.creatures.size() == 1 ? Text::AliveOne : Text::AliveAll;
}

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
                 std::function<void(std::string_view)> print,
                 std::optional<std::size_t> console_columns)
    : options_(std::move(options)),
      texts_(texts),
      print_(std::move(print)),
      console_columns_(console_columns) {}

void Reviver::print_wrapped(std::string_view line, std::string_view indent, std::size_t unbroken) {
  print_(shown_line(line, console_columns_, indent, unbroken));
}

void Reviver::print_line(const SystemPath& path, std::string_view text,
                         std::string_view details) {
  SystemPath name = path;
  if (console_columns_) {
    // Explorer passes whole paths: the folder once, where it changes.
    const SystemPath folder = path.parent_path();
    if (!folder.empty() && folder != shown_folder_) {
      if (shown_folder_) print_("\n");
      print_wrapped(visible(shown_name(folder / SystemPath())), INDENT);
    }
    shown_folder_ = folder;
    name = path.filename().empty() ? path : path.filename();
  }
  // A name is not broken at its spaces: each line begins with it.
  const std::string shown = visible(shown_name(name));
  print_wrapped(filled(texts_[Text::NameLine], {{"name", shown}, {"text", text}}), INDENT, shown.size());
  if (!details.empty()) {
    print_wrapped(std::string(INDENT).append(filled(texts_[Text::DetailsLine], {{"details", visible(details)}})),
                  NOTE_INDENT);
  }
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

  // Run, on bytes of one version of the file: a writer during the read
  // would leave a mix of two, and the revived file would be neither.
  const FileRun run = run_filter_over(input, options_);
  if (after_read_) after_read_(path);
  const int read_error = run.read_error != 0 ? run.read_error : input.unchanged_since_opened();
  if (read_error == FILE_CHANGED) return fail(texts_[Text::ChangedWhileRead]);
  if (read_error != 0) return fail_for_code(CANNOT_READ, read_error);
  if (run.output_out_of_memory) return fail(player_reason(Failure::OutOfMemory, texts_));
  switch (verdict_of(run.result, run.creatures)) {
    case Verdict::Failed: {
      const Reason reason = reason_for(run.result.error(), texts_);
      return fail(reason.text, reason.details);
    }
    case Verdict::NothingToRevive:
      print_line(path, texts_[nothing_to_revive_text(run)]);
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
  print_wrapped(std::string(INDENT).append(note), NOTE_INDENT);
}

void Reviver::print_summary() {
  if (counts_.revived + counts_.nothing_to_revive + counts_.failed <= 1) return;
  const auto part = [this](Text text, std::size_t count) {
    return filled(counted(text, count, texts_), {{"count", std::to_string(count)}});
  };
  if (console_columns_) print_("\n");
  print_wrapped(filled(texts_[Text::Summary], {{"revived", part(Text::SummaryRevived, counts_.revived)},
                                               {"unchanged", part(Text::SummaryUnchanged, counts_.nothing_to_revive)},
                                               {"failed", part(Text::SummaryFailed, counts_.failed)}}),
                INDENT);
}

int revive_paths(std::span<const SystemPath> paths, const RunOptions& options,
                 const Catalog& texts, const std::function<void(std::string_view)>& print,
                 std::optional<std::size_t> console_columns) {
  if (paths.empty()) {
    // In a window of its own it was started by a double-click, not typed.
    const std::string_view hint = texts[console_is_own_window() ? Text::DropHint : Text::Usage];
    print(shown_line(hint, console_columns, INDENT));
    return ERROR_EXIT_CODE;
  }
  Reviver reviver(options, texts, print, console_columns);
  for (const SystemPath& path : paths) reviver.revive_path(path);
  reviver.print_summary();
  return reviver.counts().failed == 0 ? SUCCESS_EXIT_CODE : ERROR_EXIT_CODE;
}
