// SPDX-License-Identifier: MIT
// Two changes of one calendar's choices, made apart from the same version,
// merged three ways: the version both started from (base), this side's
// change (mine) and the other's, already saved (theirs). Whatever only one
// side changed takes that side's change; rows either side added or removed
// stay added or removed; a row or a choice both sides changed differently
// is a conflict that keeps all three, for the user to choose. Nothing is
// dropped without being in a conflict.
//
// The choices are those of the API and the page's subscription: the family
// rows as events-file lines, and the other choices by name, each value as
// opaque text (the page hands them over as JSON). A row is told from
// another by its name (the text after its date and options) and, failing
// that, by its date: a row whose name and date both changed is a row
// removed and a row added.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace moonsheet {

// One side's choices.
struct MergeSide {
  std::vector<std::string> rows;  // events-file lines, in the list's order
  // The other choices: (name, value), each name once; a choice not given is
  // not there.
  std::vector<std::pair<std::string, std::string>> fields;
};

// A row or a choice after the merge: settled (value; nothing for a choice
// not given), or a conflict with the three sides (nothing: absent there,
// a row removed or not yet added, a choice not given).
struct MergedItem {
  std::string name;  // a choice's name; empty for a row
  std::optional<std::string> value;
  bool conflict = false;
  std::optional<std::string> base;
  std::optional<std::string> mine;
  std::optional<std::string> theirs;
  friend bool operator==(const MergedItem&, const MergedItem&) = default;
};

struct MergedChoices {
  // The rows kept and the rows in conflict, in the list's order: the
  // base's, with what each side added after the row it followed there
  // (theirs first).
  std::vector<MergedItem> rows;
  // Every choice any side gives, by name in the order first met (base,
  // then theirs, then mine).
  std::vector<MergedItem> fields;
  bool HasConflicts() const;
};

MergedChoices MergeChoices(const MergeSide& base, const MergeSide& mine, const MergeSide& theirs);

}  // namespace moonsheet
