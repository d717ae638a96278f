// The JSON texts the web page is told of runs and files.
#include "page/page_report.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

#include "main/failures.h"
#include "texts/texts.h"
#include "main/stream_io.h"
#include "page/json_object.h"

// Every kind of failure the page is told has its words in the catalogs.
static_assert(every_value_has_its_row<first_without_its_row(
                  PAGE_KINDS, &PageKindRow::kind, [](const PageKindRow& row) {
                    return std::find(std::begin(PAGE_FAILURE_KINDS), std::end(PAGE_FAILURE_KINDS),
                                     row.name) != std::end(PAGE_FAILURE_KINDS);
                  })>());

namespace {

/// The block that a file cut short ends inside.
JsonObject cut_short_json(const CutShortBlock& block) {
  // Up to the first NUL, as the report quotes them.
  const auto field = [](const auto& bytes) {
    const auto end = std::find(bytes.begin(), bytes.end(), 0);
    return utf8_from_cp1252(std::string(bytes.begin(), end));
  };
  return JsonObject()
      .number("place", block.place)
      .text("type", field(block.block_type))
      .text("name", field(block.name))
      .number("missing", block.missing);
}

/// The first `shown_size` bytes of the message of `error`. The whole message
/// is rendered, as the report is, and the rest dropped as it comes: a report
/// on a large file that is not PRAY lists every byte.
std::string shown_message(const RunError& error, std::size_t shown_size) {
  std::string message;
  BufferedOutput collected([&](ByteView bytes) {
    message.append(reinterpret_cast<const char*>(bytes.data()),
                   std::min(bytes.size(), shown_size - message.size()));
    return 0;
  });
  write_message(collected, error);
  (void)collected.flush();
  return message;
}

}  // namespace

std::string creature_json(const CreatureNotes& notes) {
  std::vector<JsonObject> handed;
  if (notes.not_dead) {
    handed.push_back(JsonObject()
                         .text("kind", "not-dead")
                         .number("state", notes.state)
                         .text("text", not_dead_note(notes.state)));
  }
  if (notes.locus_cleared) {
    handed.push_back(JsonObject().text("kind", "locus-cleared").text("text", LOCUS_NOTE));
  }
  if (notes.old_age) {
    handed.push_back(JsonObject()
                         .text("kind", "old-age")
                         .number("lifeStage", notes.life_stage)
                         .text("text", OLD_AGE_NOTE));
  }
  return JsonObject()
      .boolean("revived", notes.revived())
      .boolean("oldAge", notes.old_age)
      .objects("notes", handed)
      .str();
}

std::string failure_json(const RunError& error, std::size_t shown_size) {
  std::optional<JsonObject> block;
  if (error.row().payload == Payload::CutShort) block = cut_short_json(error.cut_short());
  return JsonObject()
      .text("kind", page_kind_row(error.row().page).name)
      .number("code", error.os_error_code_or_zero())
      .text("text", shown_message(error, shown_size))
      .object("block", block)
      .str();
}

std::string summary_json(const CreatureSummary& summary) {
  std::optional<JsonObject> photo;
  if (summary.photo) {
    photo = JsonObject().number("width", summary.photo->width).number("height", summary.photo->height);
  }
  return JsonObject()
      .boolean("hasInformation", summary.has_information)
      .cp1252_text("name", summary.name)
      .cp1252_text("world", summary.world)
      .number("genus", summary.genus)
      .number("gender", summary.gender)
      .number("lifeStage", summary.life_stage)
      .number("exportedAt", summary.exported_at)
      .number("recordLifeStage", summary.record_life_stage)
      .object("photo", photo)
      .boolean("holdsAgent", summary.holds_agent)
      .str();
}

const char* verdict_name(Verdict verdict) {
  switch (verdict) {
    case Verdict::Revived:
      return "revived";
    case Verdict::NothingToRevive:
      return "nothing-to-revive";
    case Verdict::Failed:
      break;
  }
  return "failed";
}
