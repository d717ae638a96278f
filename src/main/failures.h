// Every way a run can fail, one row each, with every rendering of it: the
// filter's report, pray-revive's reason and what the web page says, the
// last two by their keys in the catalogs of texts/, which hold them in each
// language. A row without one of them does not build; the lists of messages
// in doc/ and the manual pages list every report and reason, and a test
// holds them to it.
#ifndef PRAY_RESURRECT_MAIN_FAILURES_H_
#define PRAY_RESURRECT_MAIN_FAILURES_H_

#include <cstdint>
#include <string_view>

#include "parsers/enum_table.h"

enum class Failure : std::uint8_t {
  NotPrayFile,
  /// An empty input, which the PRAY reader refuses as it does any other
  /// that is not PRAY.
  EmptyFile,
  /// Files that are no PRAY file, which the filter reports as any other,
  /// and its readers tell for what they are.
  ZipFile,
  OldGameExport,
  Genome,
  NotCreatureArchive,
  MissingRecord,
  CutShortRecord,
  CutShortFile,
  /// The file ends inside a block whose header is no block's: random bytes
  /// after the magic, read as a header, claim any size at all. The filter
  /// reports it as a file cut short; its readers say it is damaged.
  BlockHeaderDamaged,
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
  /// The number of failures: stays last.
  Count,
};

/// What a failure carries besides its texts, which every rendering writes
/// after them in its own way.
enum class Payload : std::uint8_t {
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

/// The kinds of failure the web page tells apart.
enum class PageKind : std::uint8_t {
  NotPrayFile,
  Empty,
  Zip,
  OldGame,
  Genome,
  NotCreatureArchive,
  NoLifeFaculty,
  LifeFacultyCutShort,
  CutShort,
  DamagedOrNotCreature,
  DamagedStream,
  OutOfMemory,
  TooLarge,
  OsError,
  Compressor,
  /// A failure that only the command line can meet.
  Other,
  /// The number of page kinds: stays last.
  Count,
};

struct PageKindRow {
  PageKind kind;
  /// The name the page is told: its words are the text of that name in
  /// the "failures" of each catalog's page texts (texts/), with the
  /// failure's fields in braces: {text}, its message; for a file cut short
  /// {missing}, the least it lacks, a size.
  std::string_view name;
};

/// Every page kind, in the order of PageKind.
inline constexpr PageKindRow PAGE_KINDS[] = {
    {.kind = PageKind::NotPrayFile, .name = "not-pray-file"},
    {.kind = PageKind::Empty, .name = "empty"},
    {.kind = PageKind::Zip, .name = "zip"},
    {.kind = PageKind::OldGame, .name = "old-game"},
    {.kind = PageKind::Genome, .name = "genome"},
    {.kind = PageKind::NotCreatureArchive, .name = "not-creature-archive"},
    {.kind = PageKind::NoLifeFaculty, .name = "no-life-faculty"},
    {.kind = PageKind::LifeFacultyCutShort, .name = "life-faculty-cut-short"},
    {.kind = PageKind::CutShort, .name = "cut-short"},
    {.kind = PageKind::DamagedOrNotCreature, .name = "damaged-or-not-creature"},
    {.kind = PageKind::DamagedStream, .name = "damaged-stream"},
    {.kind = PageKind::OutOfMemory, .name = "out-of-memory"},
    {.kind = PageKind::TooLarge, .name = "too-large"},
    {.kind = PageKind::OsError, .name = "os-error"},
    {.kind = PageKind::Compressor, .name = "compressor"},
    {.kind = PageKind::Other, .name = "other"},
};

/// One failure and every rendering of it.
struct FailureRow {
  Failure failure;
  Payload payload;
  /// Whether the run ends in the fatal stop, exit code 101, instead of the
  /// "Error: " report.
  bool fatal;
  PageKind page;
  /// The filter's message, followed by the payload.
  std::string_view report;
  /// The key of pray-revive's reason in the catalogs of texts/: what
  /// happened and what to do, in a player's words, with {missing} for a
  /// file cut short. Where the payload adds to the words (a block, a
  /// codec's detail, a system error), the filter's report goes on a line of
  /// its own, for a helper; never the bytes of a wrong tag.
  std::string_view player;
};

/// Every failure, in the order of Failure: the one table to add a failure
/// to.
inline constexpr FailureRow FAILURES[] = {
    {.failure = Failure::NotPrayFile,
     .payload = Payload::ByteList,
     .fatal = false,
     .page = PageKind::NotPrayFile,
     .report = "error Tag at: ",
     .player = "NotCreatureFile"},
    {.failure = Failure::EmptyFile,
     .payload = Payload::ByteList,
     .fatal = false,
     .page = PageKind::Empty,
     .report = "error Tag at: ",
     .player = "EmptyFile"},
    {.failure = Failure::ZipFile,
     .payload = Payload::ByteList,
     .fatal = false,
     .page = PageKind::Zip,
     .report = "error Tag at: ",
     .player = "IsZip"},
    {.failure = Failure::OldGameExport,
     .payload = Payload::ByteList,
     .fatal = false,
     .page = PageKind::OldGame,
     .report = "error Tag at: ",
     .player = "OldGameExport"},
    {.failure = Failure::Genome,
     .payload = Payload::ByteList,
     .fatal = false,
     .page = PageKind::Genome,
     .report = "error Tag at: ",
     .player = "IsGenome"},
    {.failure = Failure::NotCreatureArchive,
     .payload = Payload::ByteList,
     .fatal = false,
     .page = PageKind::NotCreatureArchive,
     .report = "error Tag at: ",
     .player = "CreatureDamaged"},
    {.failure = Failure::MissingRecord,
     .payload = Payload::None,
     .fatal = false,
     .page = PageKind::NoLifeFaculty,
     .report = "Unable to locate LifeFaculty",
     .player = "LifeDamaged"},
    {.failure = Failure::CutShortRecord,
     .payload = Payload::None,
     .fatal = false,
     .page = PageKind::LifeFacultyCutShort,
     .report = "LifeFaculty record is cut short",
     .player = "LifeDamaged"},
    {.failure = Failure::CutShortFile,
     .payload = Payload::CutShort,
     .fatal = false,
     .page = PageKind::CutShort,
     .report = "the file is cut short (incomplete): it ends inside its ",
     .player = "Incomplete"},
    {.failure = Failure::BlockHeaderDamaged,
     .payload = Payload::CutShort,
     .fatal = false,
     .page = PageKind::DamagedOrNotCreature,
     .report = "the file is cut short (incomplete): it ends inside its ",
     .player = "DamagedOrNotCreature"},
    // A terminal on standard input means the file was not given with <; read,
    // the run would wait for typing.
    {.failure = Failure::InputTerminal,
     .payload = Payload::None,
     .fatal = false,
     .page = PageKind::Other,
     .report = "standard input is a terminal; give the file with <: "
               "pray-resurrect < dead.creature > alive.creature",
     .player = "Unexpected"},
    // A terminal on standard output would show the file as text, and turn
    // every LF it holds into CR LF for whoever captures it.
    {.failure = Failure::OutputTerminal,
     .payload = Payload::None,
     .fatal = false,
     .page = PageKind::Other,
     .report = "standard output is a terminal; send it to a file: "
               "pray-resurrect < dead.creature > alive.creature",
     .player = "Unexpected"},
    // With >>, the output would be appended to the input.
    {.failure = Failure::SameFile,
     .payload = Payload::None,
     .fatal = false,
     .page = PageKind::Other,
     .report = "standard input and standard output are the same file; send the output to a new "
               "file: pray-resurrect < dead.creature > alive.creature",
     .player = "Unexpected"},
    // With >, the shell emptied the file before the program started: the
    // creature in it is already lost.
    {.failure = Failure::SameFileEmptied,
     .payload = Payload::None,
     .fatal = false,
     .page = PageKind::Other,
     .report = "standard input and standard output are the same file, which the shell emptied "
               "for > before this program could read it: the creature in it is gone; restore "
               "the file from a copy, then send the output to a new file: "
               "pray-resurrect < dead.creature > alive.creature",
     .player = "Unexpected"},
    {.failure = Failure::OutOfMemory,
     .payload = Payload::None,
     .fatal = false,
     .page = PageKind::OutOfMemory,
     .report = "out of memory",
     .player = "NotEnoughMemory"},
    {.failure = Failure::DecodedTooLarge,
     .payload = Payload::None,
     .fatal = false,
     .page = PageKind::TooLarge,
     .report = "decoded data is too large for a 32-bit size field",
     .player = "DamagedOrNotCreature"},
    {.failure = Failure::DataTooLarge,
     .payload = Payload::None,
     .fatal = false,
     .page = PageKind::TooLarge,
     .report = "block data is too large for a 32-bit size field",
     .player = "DamagedOrNotCreature"},
    {.failure = Failure::StreamTooLarge,
     .payload = Payload::None,
     .fatal = false,
     .page = PageKind::TooLarge,
     .report = "compressed block is too large for a 32-bit size field",
     .player = "DamagedOrNotCreature"},
    {.failure = Failure::CompressorSetup,
     .payload = Payload::None,
     .fatal = false,
     .page = PageKind::Compressor,
     .report = "compressor could not be set up",
     .player = "Unexpected"},
    {.failure = Failure::CompressionFailed,
     .payload = Payload::CodecDetail,
     .fatal = false,
     .page = PageKind::Compressor,
     .report = "compression failed: ",
     .player = "Unexpected"},
    // The system's description of the error is the whole report.
    {.failure = Failure::OsError,
     .payload = Payload::SystemError,
     .fatal = false,
     .page = PageKind::OsError,
     .report = "",
     .player = "Unexpected"},
    {.failure = Failure::DamagedStream,
     .payload = Payload::None,
     .fatal = true,
     .page = PageKind::DamagedStream,
     .report = "Unable to decompress data!: corrupt deflate stream",
     .player = "DoesNotUnpack"},
    {.failure = Failure::FailedPrinting,
     .payload = Payload::SystemError,
     .fatal = true,
     .page = PageKind::Other,
     .report = "failed printing to stderr: ",
     .player = "Unexpected"},
};

static_assert(every_value_has_its_row<first_without_its_row(
                  PAGE_KINDS, &PageKindRow::kind, [](const PageKindRow& row) { return !row.name.empty(); })>());
// A text may be empty only where the payload is the whole message.
static_assert(every_value_has_its_row<first_without_its_row(
                  FAILURES, &FailureRow::failure, [](const FailureRow& row) {
                    return row.payload != Payload::None || (!row.report.empty() && !row.player.empty());
                  })>());

constexpr const FailureRow& failure_row(Failure failure) { return row_of(FAILURES, failure); }

constexpr const PageKindRow& page_kind_row(PageKind kind) { return row_of(PAGE_KINDS, kind); }

#endif  // PRAY_RESURRECT_MAIN_FAILURES_H_
