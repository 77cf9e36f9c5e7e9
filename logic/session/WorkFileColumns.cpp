#include "logic/session/WorkFileColumns.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>

#include "logic/session/WorkFileKeys.h"

namespace kinovia {
namespace {

constexpr std::string_view kTable = "Table";
constexpr std::string_view kSpans = "ModelSpans";
constexpr std::array<std::string_view, 2> kSuffixes = {knv::kGrid, knv::kLayer};
constexpr int kKeysPerColumn = 5;

std::optional<std::int32_t> ReadInt(const IniFile& ini, const std::string& key,
                                    std::string_view section = kTable) {
  const auto text = ini.ReadView(section, key);
  if (!text) return std::nullopt;
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
  return value;
}

void WriteSpan(IniFile& ini, std::string_view page, const std::optional<SavedSpan>& span) {
  if (!span) return;
  ini.Write(kSpans, std::string(page) + "First", std::to_string(span->first));
  ini.Write(kSpans, std::string(page) + "Last", std::to_string(span->last));
}

std::optional<SavedSpan> ReadSpan(const IniFile& ini, std::string_view page) {
  const auto first = ReadInt(ini, std::string(page) + "First", kSpans);
  const auto last = ReadInt(ini, std::string(page) + "Last", kSpans);
  if (!first || !last || *first < 0 || *first > *last) return std::nullopt;
  return SavedSpan{*first, *last};
}

}  // namespace

void WriteColumnChoices(IniFile& ini, const SavedColumns& columns) {
  if (columns[0].empty() && columns[1].empty()) return;
  for (std::size_t f = 0; f < kSuffixes.size(); ++f) {
    const std::string_view suffix = kSuffixes[f];
    ini.Write(kTable, knv::Key("ColumnChoicesNumber", suffix), std::to_string(columns[f].size()));
    for (std::size_t i = 0; i < columns[f].size(); ++i) {
      const SavedColumn& column = columns[f][i];
      ini.Write(kTable, knv::Key("ColumnKind", suffix, i), std::to_string(column.kind));
      ini.Write(kTable, knv::Key("ColumnObject", suffix, i), std::to_string(column.object));
      ini.Write(kTable, knv::Key("ColumnVariable", suffix, i), column.variable);
      ini.Write(kTable, knv::Key("ColumnPrecision", suffix, i), std::to_string(column.precision));
      ini.Write(kTable, knv::Key("ColumnHidden", suffix, i), column.hidden ? "1" : "0");
    }
  }
}

SavedColumns ReadColumnChoices(const IniFile& ini) {
  SavedColumns columns;
  if (!ini.HasSection(kTable)) return columns;
  // A count beyond the keys the section holds is not believed.
  const auto most = static_cast<std::int32_t>(ini.KeyCount(kTable) / kKeysPerColumn);
  for (std::size_t f = 0; f < kSuffixes.size(); ++f) {
    const std::string_view suffix = kSuffixes[f];
    const std::int32_t count =
        std::clamp(ReadInt(ini, knv::Key("ColumnChoicesNumber", suffix)).value_or(0), 0, most);
    for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
      const auto kind = ReadInt(ini, knv::Key("ColumnKind", suffix, i));
      const auto object = ReadInt(ini, knv::Key("ColumnObject", suffix, i));
      const auto precision = ReadInt(ini, knv::Key("ColumnPrecision", suffix, i));
      const auto hidden = ReadInt(ini, knv::Key("ColumnHidden", suffix, i));
      if (!kind || !object || !precision || !hidden || *object < 0) continue;
      columns[f].push_back({*kind, *object,
                            ini.Read(kTable, knv::Key("ColumnVariable", suffix, i)).value_or(""),
                            *precision, *hidden != 0});
    }
  }
  return columns;
}

void WriteModelSpans(IniFile& ini, const SavedSpans& spans) {
  WriteSpan(ini, "Time", spans.time);
  WriteSpan(ini, "Formula", spans.formula);
}

SavedSpans ReadModelSpans(const IniFile& ini) {
  if (!ini.HasSection(kSpans)) return {};
  return {ReadSpan(ini, "Time"), ReadSpan(ini, "Formula")};
}

}  // namespace kinovia
