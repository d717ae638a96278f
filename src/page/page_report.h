// What the web page is told, as JSON text: the notes on each creature a run
// revived or found alive, the failure that ended a run, and what a file says
// about its creature. Made here, where a native build compiles and tests it;
// the web entry only hands it over.
#ifndef PRAY_RESURRECT_PAGE_PAGE_REPORT_H_
#define PRAY_RESURRECT_PAGE_PAGE_REPORT_H_

#include <cstddef>
#include <string>

#include "main/resurrection.h"
#include "main/run_outcome.h"
#include "page/creature_summary.h"

/// One creature's notes: whether reviving changed it, whether it is of old
/// age, and each note with its kind ("not-dead", "locus-cleared",
/// "old-age"), the number it names where it names one, and its exact text.
std::string creature_json(const CreatureNotes& notes);

/// The failure `error`: its page kind's name (PageKindRow), its error code
/// (0 where there is none), the first `shown_size` bytes of its
/// message, and for a file cut short the block it ends inside (null
/// otherwise), whose type and name are read up to the first NUL as code page
/// 1252 and whose count of missing bytes is the least.
std::string failure_json(const RunError& error, std::size_t shown_size);

/// What `summary` says, every part that is missing as null; of the
/// photograph only its size, since its pixels go beside the JSON.
std::string summary_json(const CreatureSummary& summary);

/// The page's name for `verdict`: "revived", "nothing-to-revive" or
/// "failed".
const char* verdict_name(Verdict verdict);

#endif  // PRAY_RESURRECT_PAGE_PAGE_REPORT_H_
