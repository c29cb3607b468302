// SPDX-License-Identifier: MIT
// The three-way merge of a calendar's choices: rows added or removed on
// either side stay so, a change on one side is taken, and whatever both
// sides changed differently is a conflict that keeps all three sides.
#include "generate/choice_merge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace moonsheet {
namespace {

using Rows = std::vector<std::string>;
using Fields = std::vector<std::pair<std::string, std::string>>;

// A merged item written short: a settled row as itself, a row in conflict
// as "?base|mine|theirs" with "-" for a side that has none; a choice as
// "name=value", "name=-" when it is not given, "name?base|mine|theirs".
std::string Side(const std::optional<std::string>& value) { return value.value_or("-"); }

// Rows come with an empty name, so a row in conflict starts with the question mark itself, while a
// choice has its name before it. The remind choice with base "7,1", mine "1" and theirs "3" reads
// remind?"7,1"|"1"|"3", always in the order base, mine, theirs.
std::string Shown(const MergedItem& item) {
  std::string shown = item.name;
  if (item.conflict) {
    return shown + "?" + Side(item.base) + "|" + Side(item.mine) + "|" + Side(item.theirs);
  }
  // A settled choice can still have no value: when one side dropped remind and the other left it
  // alone, this gives "remind=-", so the dropped choice stays visible in the list and the expected
  // lists must name it.
  return item.name.empty() ? Side(item.value) : shown + "=" + Side(item.value);
}

// Keeps the order of the items, so comparing two of these lists checks where each row landed as
// well as what it holds.
std::vector<std::string> Shown(const std::vector<MergedItem>& items) {
  std::vector<std::string> shown;
  for (const MergedItem& item : items) {
    shown.push_back(Shown(item));
  }
  return shown;
}

// The rows are lines of an events file: a date, options after slashes, then a name. The variants
// of one row differ in chosen parts, because the cases need them matched to the same base row: the
// reminded and eve ones keep both date and name, kFatherSeventy keeps only the date, and
// kFatherMoved keeps only the name.
const std::string kFather = "3.15 아버지 생신";
const std::string kFatherReminded = "3.15/알림:7,1 아버지 생신";
const std::string kFatherOnEve = "3.15/전날 아버지 생신";
const std::string kFatherSeventy = "3.15 아버지 칠순";
const std::string kFatherMoved = "3.16 아버지 생신";
const std::string kGrandfather = "11.30/전날 할아버지 제사";
const std::string kGrandfatherYear = "11.30/전날/별세:2019 할아버지 제사";
const std::string kMother = "8.2 어머니 생신";
const std::string kMotherOtherDay = "8.3 어머니 생신";
const std::string kUncle = "1.30 삼촌 생일";
const std::string kLeap = "윤6.1 윤달 생일";

// One merge with its expected outcome. The table fills it by position, so the order of these
// members must match every entry: three row lists, three choice lists, then the expected rows and
// choices in the notation of Shown.
struct Case {
  const char* what;
  // In the case titles "here" means mine and "there" means theirs; each is read as a change from
  // base.
  Rows base, mine, theirs;
  Fields baseFields, mineFields, theirsFields;
  std::vector<std::string> rows;
  std::vector<std::string> fields;
};

// The rule behind the table is that a side equal to base yields to the side that differs, and two
// sides that differ from base alike settle as one change. Removal counts as a change like any
// other: a row dropped on one side and untouched on the other goes, but one dropped here and
// edited there becomes a conflict with "-" for the side that dropped it.
TEST(MergeChoices, KeepsBothSidesAndShowsWhatBothChanged) {
  // The dates run 3.15, 11.30, 8.2, deliberately usable as an unsorted list: the expected rows
  // keep this order, so a merge that sorted by date would fail.
  const Rows family = {kFather, kGrandfather, kMother};
  // The values are compared as written, quotes included, so a quoted "7,1" and a bare true each
  // have to come through unchanged.
  const Fields choices = {{"holidays", "true"}, {"remind", "\"7,1\""}};
  // Equal rows are counted, not folded into a set: base {father, father, mother} against mine
  // {father, mother} leaves one father, not none and not two. Rows are also matched across edits:
  // father renamed on one side and moved to 3.16 on the other gives a single conflict in father's
  // place, not two added rows. Cases that leave all choice lists empty expect an empty choice
  // list.
  const Case cases[] = {
      {"nothing changed",
       family,
       family,
       family,
       choices,
       choices,
       choices,
       family,
       {"holidays=true", "remind=\"7,1\""}},
      {"a row added here",
       family,
       {kFather, kGrandfather, kMother, kUncle},
       family,
       {},
       {},
       {},
       {kFather, kGrandfather, kMother, kUncle},
       {}},
      {"a row added there",
       family,
       family,
       {kUncle, kFather, kGrandfather, kMother},
       {},
       {},
       {},
       {kUncle, kFather, kGrandfather, kMother},
       {}},
      {"different rows added on both sides, each where its side put it",
       family,
       {kFather, kUncle, kGrandfather, kMother},
       {kFather, kGrandfather, kMother, kLeap},
       {},
       {},
       {},
       {kFather, kUncle, kGrandfather, kMother, kLeap},
       {}},
      {"rows added after the same row: the other side's first",
       family,
       {kFather, kUncle, kGrandfather, kMother},
       {kFather, kLeap, kGrandfather, kMother},
       {},
       {},
       {},
       {kFather, kLeap, kUncle, kGrandfather, kMother},
       {}},
      {"the same row added on both sides is one row",
       family,
       {kFather, kGrandfather, kMother, kUncle},
       {kUncle, kFather, kGrandfather, kMother},
       {},
       {},
       {},
       {kUncle, kFather, kGrandfather, kMother},
       {}},
      {"a row of one name added differently on both sides",
       {kFather},
       {kFather, kMother},
       {kFather, kMotherOtherDay},
       {},
       {},
       {},
       {kFather, "?-|" + kMother + "|" + kMotherOtherDay},
       {}},
      {"a row removed here",
       family,
       {kFather, kMother},
       family,
       {},
       {},
       {},
       {kFather, kMother},
       {}},
      {"a row removed there",
       family,
       family,
       {kGrandfather, kMother},
       {},
       {},
       {},
       {kGrandfather, kMother},
       {}},
      {"the same row removed on both sides",
       family,
       {kFather, kMother},
       {kFather, kMother},
       {},
       {},
       {},
       {kFather, kMother},
       {}},
      {"different rows removed on both sides",
       family,
       {kGrandfather, kMother},
       {kFather, kGrandfather},
       {},
       {},
       {},
       {kGrandfather},
       {}},
      {"a row changed here",
       family,
       {kFatherReminded, kGrandfather, kMother},
       family,
       {},
       {},
       {},
       {kFatherReminded, kGrandfather, kMother},
       {}},
      {"a row changed there",
       family,
       family,
       {kFather, kGrandfatherYear, kMother},
       {},
       {},
       {},
       {kFather, kGrandfatherYear, kMother},
       {}},
      {"different rows changed on both sides",
       family,
       {kFatherReminded, kGrandfather, kMother},
       {kFather, kGrandfatherYear, kMother},
       {},
       {},
       {},
       {kFatherReminded, kGrandfatherYear, kMother},
       {}},
      {"the same row changed alike on both sides",
       family,
       {kFatherReminded, kGrandfather, kMother},
       {kFatherReminded, kGrandfather, kMother},
       {},
       {},
       {},
       {kFatherReminded, kGrandfather, kMother},
       {}},
      {"the same row changed differently on both sides",
       family,
       {kFatherReminded, kGrandfather, kMother},
       {kFatherOnEve, kGrandfather, kMother},
       {},
       {},
       {},
       {"?" + kFather + "|" + kFatherReminded + "|" + kFatherOnEve, kGrandfather, kMother},
       {}},
      {"a row removed here that was changed there",
       family,
       {kGrandfather, kMother},
       {kFatherReminded, kGrandfather, kMother},
       {},
       {},
       {},
       {"?" + kFather + "|-|" + kFatherReminded, kGrandfather, kMother},
       {}},
      {"a row changed here that was removed there",
       family,
       {kFather, kGrandfatherYear, kMother},
       {kFather, kMother},
       {},
       {},
       {},
       {kFather, "?" + kGrandfather + "|" + kGrandfatherYear + "|-", kMother},
       {}},
      {"a row renamed on its date here, unchanged there",
       family,
       {kFatherSeventy, kGrandfather, kMother},
       family,
       {},
       {},
       {},
       {kFatherSeventy, kGrandfather, kMother},
       {}},
      {"one row renamed here and moved to another day there",
       family,
       {kFatherSeventy, kGrandfather, kMother},
       {kFatherMoved, kGrandfather, kMother},
       {},
       {},
       {},
       {"?" + kFather + "|" + kFatherSeventy + "|" + kFatherMoved, kGrandfather, kMother},
       {}},
      {"a row added here while another was removed there",
       family,
       {kFather, kGrandfather, kMother, kUncle},
       {kFather, kMother},
       {},
       {},
       {},
       {kFather, kMother, kUncle},
       {}},
      {"every row removed there while rows were added here",
       family,
       {kFather, kGrandfather, kMother, kUncle},
       {},
       {},
       {},
       {},
       {kUncle},
       {}},
      {"one of two equal rows removed here",
       {kFather, kFather, kMother},
       {kFather, kMother},
       {kFather, kFather, kMother},
       {},
       {},
       {},
       {kFather, kMother},
       {}},
      {"a choice changed on each side",
       family,
       family,
       family,
       choices,
       {{"holidays", "false"}, {"remind", "\"7,1\""}},
       {{"holidays", "true"}, {"remind", "\"3\""}},
       family,
       {"holidays=false", "remind=\"3\""}},
      {"the same choice changed differently on both sides",
       family,
       family,
       family,
       choices,
       {{"holidays", "true"}, {"remind", "\"1\""}},
       {{"holidays", "true"}, {"remind", "\"3\""}},
       family,
       {"holidays=true", "remind?\"7,1\"|\"1\"|\"3\""}},
      {"the same choice changed alike on both sides",
       family,
       family,
       family,
       choices,
       {{"holidays", "true"}, {"remind", "\"1\""}},
       {{"holidays", "true"}, {"remind", "\"1\""}},
       family,
       {"holidays=true", "remind=\"1\""}},
      {"a choice given here for the first time",
       family,
       family,
       family,
       choices,
       {{"holidays", "true"}, {"remind", "\"7,1\""}, {"name", "\"우리 집\""}},
       choices,
       family,
       {"holidays=true", "remind=\"7,1\"", "name=\"우리 집\""}},
      {"a choice no longer given there",
       family,
       family,
       family,
       choices,
       choices,
       {{"holidays", "true"}},
       family,
       {"holidays=true", "remind=-"}},
      {"a choice no longer given here that was changed there",
       family,
       family,
       family,
       choices,
       {{"holidays", "true"}},
       {{"holidays", "true"}, {"remind", "\"3\""}},
       family,
       {"holidays=true", "remind?\"7,1\"|-|\"3\""}},
      {"a choice given differently on both sides for the first time",
       {},
       {},
       {},
       {},
       {{"name", "\"우리 집\""}},
       {{"name", "\"김씨 집\""}},
       {},
       {"name?-|\"우리 집\"|\"김씨 집\""}},
      {"nothing on any side", {}, {}, {}, {}, {}, {}, {}, {}},
  };
  // The checks are EXPECT, not ASSERT, so one failing case does not hide those after it, and the
  // title tells which entry failed.
  for (const Case& c : cases) {
    // The sides go in as base, mine, theirs. Swapping the last two would turn round the conflict
    // texts and the order of rows added after the same row.
    const MergedChoices merged =
        MergeChoices({c.base, c.baseFields}, {c.mine, c.mineFields}, {c.theirs, c.theirsFields});
    EXPECT_EQ(Shown(merged.rows), c.rows) << c.what;
    EXPECT_EQ(Shown(merged.fields), c.fields) << c.what;
    // Whether a conflict is due is worked out from the expected texts, so a case needs no separate
    // flag. A row conflict starts with "?", but a choice has its name first, so there the mark is
    // looked for anywhere. A new case with a question mark inside a choice value would therefore
    // be taken for a conflict.
    const bool conflicts =
        std::any_of(c.rows.begin(), c.rows.end(),
                    [](const std::string& row) { return row.starts_with("?"); }) ||
        std::any_of(c.fields.begin(), c.fields.end(),
                    [](const std::string& f) { return f.find('?') != std::string::npos; });
    EXPECT_EQ(merged.HasConflicts(), conflicts) << c.what;
  }
}

// The merge does not depend on which side is which, but for the order of
// rows both added after one row and for which side a conflict calls mine:
// taking the two changes the other way round settles the same rows and
// choices.
TEST(MergeChoices, SettlesTheSameWhicheverSideSavedFirst) {
  // The two sides touch different things, so nothing can clash: first adds a reminder to father,
  // drops mother and adds the uncle, while second changes grandfather and adds the leap month row,
  // leaving mother as in base.
  const Rows base = {kFather, kGrandfather, kMother};
  const MergeSide first = {{kFatherReminded, kGrandfather, kUncle}, {{"terms", "true"}}};
  const MergeSide second = {{kFather, kGrandfatherYear, kMother, kLeap}, {{"holidays", "true"}}};
  // Base holds no choices, so terms and holidays are each given for the first time by one side
  // only, and both should survive.
  const MergedChoices one = MergeChoices({base, {}}, first, second);
  const MergedChoices other = MergeChoices({base, {}}, second, first);
  // Takes its list by value, so sorting works on a copy. Sorting removes the order of rows from
  // the comparison, which may differ between the two merges.
  auto sorted = [](std::vector<std::string> rows) {
    std::sort(rows.begin(), rows.end());
    return rows;
  };
  // The comparison below needs this: a conflict text lists mine before theirs, so the same
  // conflict would read differently in the two merges.
  EXPECT_FALSE(one.HasConflicts());
  EXPECT_EQ(sorted(Shown(one.rows)), sorted(Shown(other.rows)));
  // Equality alone would also hold for two merges wrong in the same way, so the result is pinned:
  // three base rows, less mother, plus the uncle and the leap month row, make four, with both
  // edits kept.
  EXPECT_EQ(sorted(Shown(one.rows)), sorted({kFatherReminded, kGrandfatherYear, kUncle, kLeap}));
  EXPECT_EQ(sorted(Shown(one.fields)), sorted(Shown(other.fields)));
}

}  // namespace
}  // namespace moonsheet
