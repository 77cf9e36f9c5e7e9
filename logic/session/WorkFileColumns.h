#pragma once
// The user's choices for the columns of the results table, kept with the work in a section of
// their own that is written only when there is a choice: a work without any is written as before,
// and a reader that does not know the section passes over it.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/IniFile.h"

namespace kinovia {

// What the user gave one column of the results table. The column is found again by what it shows
// (a quantity of an object, or a user variable by its name), not by its place, which moves when
// objects, variables or shown families change.
struct SavedColumn {
  std::int32_t kind = 0;    // the quantity's code; unused for a user variable
  std::int32_t object = 0;  // from 0; unused for a user variable
  std::string variable;     // the user variable's name; empty for a computed quantity
  std::int32_t precision = 0;
  bool hidden = false;
  bool operator==(const SavedColumn&) const = default;
};

// The choices of the fixed frame's table [0] and of the transparent's [1].
using SavedColumns = std::array<std::vector<SavedColumn>, 2>;

void WriteColumnChoices(IniFile& ini, const SavedColumns& columns);
// An entry that is missing or does not read is left out: a choice of display never refuses a
// work file.
SavedColumns ReadColumnChoices(const IniFile& ini);

// The points first..last (from 0, inclusive) of the curve a page's model is fitted on.
struct SavedSpan {
  std::int32_t first = 0;
  std::int32_t last = 0;
  bool operator==(const SavedSpan&) const = default;
};

// The spans of the time page and of the formula page; none: the whole curve.
struct SavedSpans {
  std::optional<SavedSpan> time;
  std::optional<SavedSpan> formula;
  bool operator==(const SavedSpans&) const = default;
};

// In a section of their own, written only when a page has a span.
void WriteModelSpans(IniFile& ini, const SavedSpans& spans);
// A span whose keys are missing, do not read or do not make first <= last is left out.
SavedSpans ReadModelSpans(const IniFile& ini);

}  // namespace kinovia
