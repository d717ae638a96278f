// The names of revived files: beside the original, and among the names a
// choice of files on the page takes.
#include "page/file_names.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The suffix goes before the last extension only, so "a.b.pray" keeps its "a.b". A name that
// merely starts with a dot has no extension, which is why ".creature" gets the suffix at its end.
// Number 1 is not written out.
TEST(RevivedName, ThePlainNameThenNumbersFromTwo) {
  const struct {
    const char* input;
    std::size_t number;
    const char* name;
  } cases[] = {
      {"Norn.creature", 1, "Norn-alive.creature"},
      {"Norn.creature", 2, "Norn-alive-2.creature"},
      {"Norn.creature", 10, "Norn-alive-10.creature"},
      {"Norn", 1, "Norn-alive"},
      {"a.b.pray", 1, "a.b-alive.pray"},
      {".creature", 1, ".creature-alive"},
  };
  for (const auto& test : cases) {
    // The folder is joined on both sides to show that the revived file stays beside the original.
    EXPECT_EQ(revived_name(fs::path("folder") / test.input, test.number),
              fs::path("folder") / test.name)
        << test.input;
  }
}

// Names are compared without regard to case but given in the original's own letters. In the third
// case "a.creature" takes "a-alive.creature"; "A.creature" would then get "A-alive.creature",
// which differs only in case, and so becomes "A-alive-2.creature". The multiplication and division
// signs lie as far apart as a Latin-1 capital and its small letter, yet are no such pair, and
// sharp s does not match "SS".
TEST(TakenNames, EachRevivedFileTheFirstNameNoFileHasInAnyCase) {
  const struct {
    const char* what;
    std::vector<std::string> taken;
    std::vector<std::string> revived;
    std::vector<std::string> names;
  } cases[] = {
      {"the same file three times", {"Norn.creature"},
       {"Norn.creature", "Norn.creature", "Norn.creature"},
       {"Norn-alive.creature", "Norn-alive-2.creature", "Norn-alive-3.creature"}},
      {"a file chosen has the revived name in other capitals",
       {"norn.creature", "NORN-ALIVE.creature"}, {"norn.creature"}, {"norn-alive-2.creature"}},
      {"a revived name taken by the revived file of another", {},
       {"a.creature", "a-alive.creature", "A.creature"},
       {"a-alive.creature", "a-alive-alive.creature", "A-alive-2.creature"}},
      {"Latin letters outside ASCII", {"\u00D1orn-alive.creature", "\u00C9T\u00C9-ALIVE.creature",
                                       "\u0174ARN-alive.creature", "\u0178VES-alive.pray"},
       {"\u00F1orn.creature", "\u00E9t\u00E9.creature", "\u0175arn.creature", "\u00FFves.pray"},
       {"\u00F1orn-alive-2.creature", "\u00E9t\u00E9-alive-2.creature", "\u0175arn-alive-2.creature",
        "\u00FFves-alive-2.pray"}},
      {"Greek and Cyrillic letters", {"\u039D\u038C\u03A1\u039D-alive.creature", "\u041D\u041E\u0420\u041D-alive.creature"},
       {"\u03BD\u03CC\u03C1\u03BD.creature", "\u043D\u043E\u0440\u043D.creature"},
       {"\u03BD\u03CC\u03C1\u03BD-alive-2.creature", "\u043D\u043E\u0440\u043D-alive-2.creature"}},
      {"characters that are only themselves", {"STRASSE-alive.creature", "\u00D7-alive.creature"},
       {"stra\u00DFe.creature", "\u00F7.creature", "\u8BFA\u6069.creature"},
       {"stra\u00DFe-alive.creature", "\u00F7-alive.creature", "\u8BFA\u6069-alive.creature"}},
      {"paths in the .zip: the last part's extension, each folder as it is",
       {"Old/norn.creature", "old/norn-alive.creature"},
       {"Old/norn.creature", "old.d/norn", "norn.creature"},
       {"Old/norn-alive-2.creature", "old.d/norn-alive", "norn-alive.creature"}},
  };
  for (const auto& test : cases) {
    // A fresh set for each case, so names taken in one do not push up the numbers in the next.
    TakenNames names;
    // The chosen files' names go in before any revived name is asked for; otherwise a revived file
    // could be given the name of a file that is also in the choice.
    for (const std::string& name : test.taken) names.take(name);
    std::vector<std::string> given;
    // Asking for a name also takes it, so the order matters: the same path asked for three times
    // gives the plain name, then 2, then 3.
    for (const std::string& path : test.revived) given.push_back(names.take_revived(path));
    EXPECT_EQ(given, test.names) << test.what;
  }
}

}  // namespace
