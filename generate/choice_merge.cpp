// SPDX-License-Identifier: MIT
#include "generate/choice_merge.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <utility>

namespace moonsheet {
namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A row's name: the text after its date and options, without the blanks
// around it; empty for a line without one.
std::string_view RowName(std::string_view line) {
  const auto blank = std::find_if(line.begin(), line.end(), IsBlank);
  std::string_view name = line.substr(static_cast<std::size_t>(blank - line.begin()));
  while (!name.empty() && IsBlank(name.front())) {
    name.remove_prefix(1);
  }
  while (!name.empty() && IsBlank(name.back())) {
    name.remove_suffix(1);
  }
  return name;
}

// A row's date: its text before the first option or blank ("윤6.1").
std::string_view RowDate(std::string_view line) {
  return line.substr(0, std::min(line.find('/'), line.find_first_of(" \t")));
}

// What one side did to the base's rows: for each base row the side's row
// it became (kNone: removed), and the side's rows that are no base row's.
struct SideRows {
  std::vector<std::size_t> sideOfBase;
  std::vector<std::size_t> baseOfSide;  // kNone: added by the side
};

// Matches the side's rows with the base's: the same text first, then
// among the rest the same name, then the same date, each in order.
SideRows MatchRows(const std::vector<std::string>& base, const std::vector<std::string>& side) {
  SideRows matched{std::vector<std::size_t>(base.size(), kNone),
                   std::vector<std::size_t>(side.size(), kNone)};
  using Key = std::string_view (*)(std::string_view);
  const Key keys[] = {[](std::string_view line) { return line; }, RowName, RowDate};
  for (const Key key : keys) {
    for (std::size_t i = 0; i < base.size(); ++i) {
      if (matched.sideOfBase[i] != kNone || key(base[i]).empty()) {
        continue;
      }
      for (std::size_t j = 0; j < side.size(); ++j) {
        if (matched.baseOfSide[j] == kNone && key(side[j]) == key(base[i])) {
          matched.sideOfBase[i] = j;
          matched.baseOfSide[j] = i;
          break;
        }
      }
    }
  }
  return matched;
}

// The rows a side added, by the place they go: after[k] holds those that
// follow base row k - 1 on that side (after[0]: those before every base row).
std::vector<std::vector<std::size_t>> AddedByPlace(const SideRows& matched, std::size_t baseRows) {
  std::vector<std::vector<std::size_t>> after(baseRows + 1);
  std::size_t place = 0;
  for (std::size_t j = 0; j < matched.baseOfSide.size(); ++j) {
    if (matched.baseOfSide[j] == kNone) {
      after[place].push_back(j);
    } else {
      place = matched.baseOfSide[j] + 1;
    }
  }
  return after;
}

MergedItem Settled(std::string name, std::optional<std::string> value) {
  MergedItem item;
  item.name = std::move(name);
  item.value = std::move(value);
  return item;
}

MergedItem Conflict(std::string name, std::optional<std::string> base,
                    std::optional<std::string> mine, std::optional<std::string> theirs) {
  MergedItem item;
  item.name = std::move(name);
  item.conflict = true;
  item.base = std::move(base);
  item.mine = std::move(mine);
  item.theirs = std::move(theirs);
  return item;
}

// The merge of one value that each side gives or not.
MergedItem MergeValue(std::string name, const std::optional<std::string>& base,
                      const std::optional<std::string>& mine,
                      const std::optional<std::string>& theirs) {
  if (mine == theirs || theirs == base) {
    return Settled(std::move(name), mine);
  }
  if (mine == base) {
    return Settled(std::move(name), theirs);
  }
  return Conflict(std::move(name), base, mine, theirs);
}

std::optional<std::string> RowOf(const std::vector<std::string>& rows, std::size_t index) {
  return index == kNone ? std::nullopt : std::optional<std::string>(rows[index]);
}

std::optional<std::string> FieldOf(const MergeSide& side, const std::string& name) {
  for (const auto& [field, value] : side.fields) {
    if (field == name) {
      return value;
    }
  }
  return std::nullopt;
}

}  // namespace

bool MergedChoices::HasConflicts() const {
  const auto inConflict = [](const MergedItem& item) { return item.conflict; };
  return std::any_of(rows.begin(), rows.end(), inConflict) ||
         std::any_of(fields.begin(), fields.end(), inConflict);
}

MergedChoices MergeChoices(const MergeSide& base, const MergeSide& mine, const MergeSide& theirs) {
  MergedChoices merged;
  const std::size_t baseRows = base.rows.size();
  const SideRows ours = MatchRows(base.rows, mine.rows);
  const SideRows other = MatchRows(base.rows, theirs.rows);
  const std::vector<std::vector<std::size_t>> oursAdded = AddedByPlace(ours, baseRows);
  const std::vector<std::vector<std::size_t>> otherAdded = AddedByPlace(other, baseRows);

  // A row both sides added is one row; a row of the same name that both
  // added differently is a conflict, in the place the other side gave it.
  std::vector<bool> oursTaken(mine.rows.size(), false);
  std::vector<std::optional<std::string>> otherRival(theirs.rows.size());
  const auto firstOurs = [&](auto same) -> std::size_t {
    for (const std::vector<std::size_t>& place : oursAdded) {
      for (const std::size_t k : place) {
        if (!oursTaken[k] && same(mine.rows[k])) {
          return k;
        }
      }
    }
    return kNone;
  };
  for (const std::vector<std::size_t>& place : otherAdded) {
    for (const std::size_t j : place) {
      const std::string& row = theirs.rows[j];
      std::size_t k = firstOurs([&](const std::string& ourRow) { return ourRow == row; });
      if (k == kNone && !RowName(row).empty()) {
        k = firstOurs([&](const std::string& ourRow) { return RowName(ourRow) == RowName(row); });
        if (k != kNone) {
          otherRival[j] = mine.rows[k];
        }
      }
      if (k != kNone) {
        oursTaken[k] = true;
      }
    }
  }

  for (std::size_t place = 0; place <= baseRows; ++place) {
    for (const std::size_t j : otherAdded[place]) {
      merged.rows.push_back(otherRival[j]
                                ? Conflict({}, std::nullopt, otherRival[j], theirs.rows[j])
                                : Settled({}, theirs.rows[j]));
    }
    for (const std::size_t k : oursAdded[place]) {
      if (!oursTaken[k]) {
        merged.rows.push_back(Settled({}, mine.rows[k]));
      }
    }
    if (place == baseRows) {
      break;
    }
    MergedItem row = MergeValue({}, base.rows[place], RowOf(mine.rows, ours.sideOfBase[place]),
                                RowOf(theirs.rows, other.sideOfBase[place]));
    // A row removed on both sides, or on one side and kept on the other, is gone.
    if (row.conflict || row.value) {
      merged.rows.push_back(std::move(row));
    }
  }

  std::vector<std::string> names;
  for (const MergeSide* side : {&base, &theirs, &mine}) {
    for (const auto& field : side->fields) {
      if (std::find(names.begin(), names.end(), field.first) == names.end()) {
        names.push_back(field.first);
      }
    }
  }
  for (const std::string& name : names) {
    merged.fields.push_back(
        MergeValue(name, FieldOf(base, name), FieldOf(mine, name), FieldOf(theirs, name)));
  }
  return merged;
}

}  // namespace moonsheet
