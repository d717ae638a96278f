// Every way a run can fail, one row each, with every rendering of it: the
// filter's report, pray-revive's line and what the web page says. A row
// without one of them does not build; the README and the manual pages list
// every report and line, and a test holds them to it.
#ifndef PRAY_RESURRECT_MAIN_FAILURES_H_
#define PRAY_RESURRECT_MAIN_FAILURES_H_

#include <cstddef>
#include <iterator>
#include <string_view>

enum class Failure {
  NotPrayFile,
  NotCreatureArchive,
  MissingRecord,
  CutShortRecord,
  CutShortFile,
  InputTerminal,
  OutputTerminal,
  SameFile,
  SameFileEmptied,
  OutOfMemory,
  DecodedTooLarge,
  DataTooLarge,
  StreamTooLarge,
  CompressorSetup,
  CompressionFailed,
  OsError,
  DamagedStream,
  FailedPrinting,
};

/// What a failure carries besides its texts, which every rendering writes
/// after them in its own way.
enum class Payload {
  None,
  /// The bytes a wrong tag was found in: the whole input of the reader.
  ByteList,
  /// The block a file ends inside (CutShortBlock).
  CutShort,
  /// The codec's own description, a static text.
  CodecDetail,
  /// An errno value, on Windows a Win32 error code.
  SystemError,
};

/// The kinds of failure the web page tells apart, each with its plain
/// words.
enum class PageKind {
  NotPrayFile,
  NotCreatureArchive,
  NoLifeFaculty,
  LifeFacultyCutShort,
  CutShort,
  DamagedStream,
  OutOfMemory,
  TooLarge,
  OsError,
  Compressor,
  /// A failure that only the command line can meet.
  Other,
};

struct PageKindRow {
  PageKind kind;
  /// The name the page is told, and its tests look for.
  std::string_view name;
  /// What the page says, with the failure's fields in braces: {text}, its
  /// message; for a file cut short {place} (the block's, an ordinal),
  /// {type}, {name} and {missing} (a count of bytes).
  std::string_view meaning;
};

/// Every page kind, in the order of PageKind.
inline constexpr PageKindRow PAGE_KINDS[] = {
    {.kind = PageKind::NotPrayFile,
     .name = "not-pray-file",
     .meaning = "This is not a creature file: it does not begin as a PRAY file does. Check that "
                "you picked the exported creature file itself."},
    {.kind = PageKind::NotCreatureArchive,
     .name = "not-creature-archive",
     .meaning = "A creature in the file is not stored as a creature archive: the file is damaged "
                "or is not a creature file. Try another copy of it."},
    {.kind = PageKind::NoLifeFaculty,
     .name = "no-life-faculty",
     .meaning = "A creature in the file has no life record, so there is nothing to bring back to "
                "life: the file is damaged or holds no real creature. Try another copy of it."},
    {.kind = PageKind::LifeFacultyCutShort,
     .name = "life-faculty-cut-short",
     .meaning = "A creature's data ends in the middle of its life record: the file is damaged. "
                "Try another copy of it."},
    {.kind = PageKind::CutShort,
     .name = "cut-short",
     .meaning = "This file is cut short: it ends inside its {place} block (type \"{type}\", name "
                "\"{name}\"), with at least {missing} bytes missing. A complete copy of the file "
                "is needed: copy it again from where you got it."},
    {.kind = PageKind::DamagedStream,
     .name = "damaged-stream",
     .meaning = "Part of the file is damaged: its packed data does not unpack. Try another copy "
                "of the file."},
    {.kind = PageKind::OutOfMemory,
     .name = "out-of-memory",
     .meaning = "The file does not fit in the memory your browser gives this page. Close other "
                "tabs and try again, or use the pray-resurrect program, which can use all of "
                "your computer's memory."},
    {.kind = PageKind::TooLarge,
     .name = "too-large",
     .meaning = "Part of the file is 4 GiB or more, which a creature file cannot hold: it is "
                "damaged or not a creature file."},
    {.kind = PageKind::OsError,
     .name = "os-error",
     .meaning = "Reading the file or writing the revived one failed ({text}). Check that the file "
                "can be opened, then try again."},
    {.kind = PageKind::Compressor,
     .name = "compressor",
     .meaning = "The revived file could not be packed ({text}). Reload the page and try again."},
    {.kind = PageKind::Other, .name = "other", .meaning = "The run failed: {text}"},
};

/// One failure and every rendering of it.
struct FailureRow {
  Failure failure;
  Payload payload;
  /// Whether the run ends in the fatal stop, exit code 101, instead of the
  /// "Error: " report.
  bool fatal;
  /// The filter's message, followed by the payload.
  std::string_view report;
  /// pray-revive's reason, after "not revived, no file written: ", followed
  /// by the payload where the player is shown it.
  std::string_view player;
  PageKind page;
};

/// Every failure, in the order of Failure: the one table to add a failure
/// to.
inline constexpr FailureRow FAILURES[] = {
    {.failure = Failure::NotPrayFile,
     .payload = Payload::ByteList,
     .fatal = false,
     .report = "error Tag at: ",
     .player = "it is not a creature file",
     .page = PageKind::NotPrayFile},
    {.failure = Failure::NotCreatureArchive,
     .payload = Payload::ByteList,
     .fatal = false,
     .report = "error Tag at: ",
     .player = "a creature in it is damaged (its data is not a creature archive)",
     .page = PageKind::NotCreatureArchive},
    {.failure = Failure::MissingRecord,
     .payload = Payload::None,
     .fatal = false,
     .report = "Unable to locate LifeFaculty",
     .player = "Unable to locate LifeFaculty",
     .page = PageKind::NoLifeFaculty},
    {.failure = Failure::CutShortRecord,
     .payload = Payload::None,
     .fatal = false,
     .report = "LifeFaculty record is cut short",
     .player = "LifeFaculty record is cut short",
     .page = PageKind::LifeFacultyCutShort},
    {.failure = Failure::CutShortFile,
     .payload = Payload::CutShort,
     .fatal = false,
     .report = "the file is cut short (incomplete): it ends inside its ",
     .player = "the file is cut short (incomplete): it ends inside its ",
     .page = PageKind::CutShort},
    // A terminal on standard input means the file was not given with <; read,
    // the run would wait for typing.
    {.failure = Failure::InputTerminal,
     .payload = Payload::None,
     .fatal = false,
     .report = "standard input is a terminal; give the file with <: "
               "pray-resurrect < dead.creature > alive.creature",
     .player = "standard input is a terminal; give the file with <: "
               "pray-resurrect < dead.creature > alive.creature",
     .page = PageKind::Other},
    // A terminal on standard output would show the file as text, and turn
    // every LF it holds into CR LF for whoever captures it.
    {.failure = Failure::OutputTerminal,
     .payload = Payload::None,
     .fatal = false,
     .report = "standard output is a terminal; send it to a file: "
               "pray-resurrect < dead.creature > alive.creature",
     .player = "standard output is a terminal; send it to a file: "
               "pray-resurrect < dead.creature > alive.creature",
     .page = PageKind::Other},
    // With >>, the output would be appended to the input.
    {.failure = Failure::SameFile,
     .payload = Payload::None,
     .fatal = false,
     .report = "standard input and standard output are the same file; send the output to a new "
               "file: pray-resurrect < dead.creature > alive.creature",
     .player = "standard input and standard output are the same file; send the output to a new "
               "file: pray-resurrect < dead.creature > alive.creature",
     .page = PageKind::Other},
    // With >, the shell emptied the file before the program started: the
    // creature in it is already lost.
    {.failure = Failure::SameFileEmptied,
     .payload = Payload::None,
     .fatal = false,
     .report = "standard input and standard output are the same file, which the shell emptied "
               "for > before this program could read it: the creature in it is gone; restore "
               "the file from a copy, then send the output to a new file: "
               "pray-resurrect < dead.creature > alive.creature",
     .player = "standard input and standard output are the same file, which the shell emptied "
               "for > before this program could read it: the creature in it is gone; restore "
               "the file from a copy, then send the output to a new file: "
               "pray-resurrect < dead.creature > alive.creature",
     .page = PageKind::Other},
    {.failure = Failure::OutOfMemory,
     .payload = Payload::None,
     .fatal = false,
     .report = "out of memory",
     .player = "out of memory",
     .page = PageKind::OutOfMemory},
    {.failure = Failure::DecodedTooLarge,
     .payload = Payload::None,
     .fatal = false,
     .report = "decoded data is too large for a 32-bit size field",
     .player = "decoded data is too large for a 32-bit size field",
     .page = PageKind::TooLarge},
    {.failure = Failure::DataTooLarge,
     .payload = Payload::None,
     .fatal = false,
     .report = "block data is too large for a 32-bit size field",
     .player = "block data is too large for a 32-bit size field",
     .page = PageKind::TooLarge},
    {.failure = Failure::StreamTooLarge,
     .payload = Payload::None,
     .fatal = false,
     .report = "compressed block is too large for a 32-bit size field",
     .player = "compressed block is too large for a 32-bit size field",
     .page = PageKind::TooLarge},
    {.failure = Failure::CompressorSetup,
     .payload = Payload::None,
     .fatal = false,
     .report = "compressor could not be set up",
     .player = "compressor could not be set up",
     .page = PageKind::Compressor},
    {.failure = Failure::CompressionFailed,
     .payload = Payload::CodecDetail,
     .fatal = false,
     .report = "compression failed: ",
     .player = "compression failed: ",
     .page = PageKind::Compressor},
    // The system's description of the error is the whole message.
    {.failure = Failure::OsError,
     .payload = Payload::SystemError,
     .fatal = false,
     .report = "",
     .player = "",
     .page = PageKind::OsError},
    {.failure = Failure::DamagedStream,
     .payload = Payload::None,
     .fatal = true,
     .report = "Unable to decompress data!: corrupt deflate stream",
     .player = "it is damaged: Unable to decompress data!: corrupt deflate stream",
     .page = PageKind::DamagedStream},
    {.failure = Failure::FailedPrinting,
     .payload = Payload::SystemError,
     .fatal = true,
     .report = "failed printing to stderr: ",
     .player = "failed printing to stderr: ",
     .page = PageKind::Other},
};

/// Whether `rows` holds a row for each value of its enum, in order, and
/// `complete` holds of each: a table missing a row or a rendering does not
/// build.
template <typename Row, typename Enum, std::size_t COUNT, typename Check>
constexpr bool each_in_order(const Row (&rows)[COUNT], Enum Row::*key, Enum last, Check complete) {
  if (COUNT != static_cast<std::size_t>(last) + 1) return false;
  for (std::size_t i = 0; i < COUNT; ++i) {
    if (rows[i].*key != static_cast<Enum>(i) || !complete(rows[i])) return false;
  }
  return true;
}

static_assert(each_in_order(PAGE_KINDS, &PageKindRow::kind, PageKind::Other,
                            [](const PageKindRow& row) {
                              return !row.name.empty() && !row.meaning.empty();
                            }));
// A text may be empty only where the payload is the whole message.
static_assert(each_in_order(FAILURES, &FailureRow::failure, Failure::FailedPrinting,
                            [](const FailureRow& row) {
                              return row.payload != Payload::None ||
                                     (!row.report.empty() && !row.player.empty());
                            }));

constexpr const FailureRow& failure_row(Failure failure) {
  return FAILURES[static_cast<std::size_t>(failure)];
}

constexpr const PageKindRow& page_kind_row(PageKind kind) {
  return PAGE_KINDS[static_cast<std::size_t>(kind)];
}

#endif  // PRAY_RESURRECT_MAIN_FAILURES_H_
