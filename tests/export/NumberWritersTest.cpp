// Every writer of the exported table gives back the numbers it was given, over the whole range of
// doubles and under both decimal separators: each writer's text is parsed as its reader would.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <functional>
#include <iomanip>
#include <sstream>
#include <string_view>

#include "core/Numbers.h"
#include "logic/export/RegressiHandOver.h"
#include "logic/export/Spreadsheet.h"
#include "logic/export/TableText.h"
#include "media/export/OdsWriter.h"
#include "media/export/XlsxWriter.h"
#include "tests/results/WholeRangeReals.h"

namespace kinovia {
namespace {

constexpr std::size_t kColumns = 4;

struct Table {
  std::vector<std::string> lines;
  std::vector<std::vector<std::string>> matrix;
};

// The table as the results window hands it over: the six lines above the data and the four
// header rows of the matrix, then the values at full precision, four a row, and an undefined
// value closing each row.
Table TableOf(const std::vector<double>& values) {
  Table table;
  table.lines = {"Parabole.avi", "12/12/2026 12:00:00", "Ángulo : 0 rad",
                 "t\tx\ty\tv\t", "s\tm\tm\tm/s\t",      "tiempo\tx\ty\tv\tw"};
  table.matrix = {{"Ángulo (rad) : ", "0"}, {"t", "x", "y", "v"}, {"s", "m", "m", "m/s"}, {}};
  for (std::size_t i = 0; i < values.size(); i += kColumns) {
    std::string line;
    std::vector<std::string>& row = table.matrix.emplace_back();
    for (std::size_t c = i; c < i + kColumns && c < values.size(); ++c) {
      AppendFullPrecisionText(line, values[c]);
      line += '\t';
      row.push_back(FullPrecisionText(values[c]));
    }
    table.lines.push_back(line);
    row.emplace_back();
  }
  return table;
}

// The first four cells of each line from `first` on, read by `read`.
std::vector<double> CellsOfLines(const std::string& text, char separator, std::size_t first,
                                 const std::function<double(const std::string&)>& read) {
  std::vector<double> values;
  std::istringstream lines(text);
  std::size_t index = 0;
  for (std::string line; std::getline(lines, line); ++index) {
    if (index < first) continue;
    std::istringstream cells(line);
    std::string cell;
    for (std::size_t c = 0; c < kColumns && std::getline(cells, cell, separator); ++c)
      if (!cell.empty()) values.push_back(read(cell));
  }
  return values;
}

// The texts between every `before` and the next `after`.
std::vector<double> NumbersBetween(const std::string& xml, std::string_view before,
                                   std::string_view after) {
  std::vector<double> values;
  for (auto at = xml.find(before); at != std::string::npos; at = xml.find(before, at)) {
    at += before.size();
    const auto end = xml.find(after, at);
    double value = 0;
    const auto [stop, error] = std::from_chars(xml.data() + at, xml.data() + end, value);
    EXPECT_TRUE(error == std::errc() && stop == xml.data() + end) << xml.substr(at, end - at);
    values.push_back(value);
  }
  return values;
}

// The program's own reading, with the separator of the region that wrote the text.
double RegionalNumber(const std::string& text) {
  const auto value = TextToReal(text);
  EXPECT_TRUE(value) << text;
  return value.value_or(kUndefined);
}

double PointNumber(const std::string& text) {
  double value = kUndefined;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  EXPECT_TRUE(error == std::errc() && end == text.data() + text.size()) << text;
  return value;
}

std::vector<double> XlsxNumbers(const Spreadsheet& sheet) {
  return NumbersBetween(XlsxSheetXml(sheet), "<v>", "</v>");
}

std::vector<double> OdsNumbers(const Spreadsheet& sheet) {
  return NumbersBetween(OdsContentXml(sheet), "office:value=\"", "\"");
}

struct Writer {
  const char* name;
  std::function<std::vector<double>(const Table&)> readBack;
};

const Writer kTextWriters[] = {
    {"text file",
     [](const Table& t) {
       return CellsOfLines(TextFileContents(t.lines), '\t', kFirstDataLine, RegionalNumber);
     }},
    {"clipboard",
     [](const Table& t) {
       return CellsOfLines(ClipboardText(t.lines), '\t', kFirstDataLine, RegionalNumber);
     }},
    {"Regressi",
     [](const Table& t) {
       auto lines = t.lines;
       ResolveUndefinedValues(lines, [] { return UndefinedChoice::Replace; });
       return CellsOfLines(ClipboardText(lines), '\t', kFirstDataLine, RegionalNumber);
     }},
    {"csv", [](const Table& t) { return CellsOfLines(CsvContents(t.lines), ',', 1, PointNumber); }},
    {"xlsx", [](const Table& t) { return XlsxNumbers(SpreadsheetOf(t.matrix)); }},
    {"ods", [](const Table& t) { return OdsNumbers(SpreadsheetOf(t.matrix)); }},
};

class NumberWriters : public ::testing::TestWithParam<char> {
 protected:
  void SetUp() override { SetDecimalSeparator(GetParam()); }
  void TearDown() override { SetDecimalSeparator('.'); }
};

// The text forms carry fifteen significant digits: each reads back within them, with its sign,
// and every writer gives back the very same double as the text file.
TEST_P(NumberWriters, TheTextFormsGiveBackEveryValueToItsFifteenDigits) {
  const auto values = test::WholeRangeReals(20000);
  const Table table = TableOf(values);
  const auto reference = kTextWriters[0].readBack(table);
  for (const Writer& writer : kTextWriters) {
    SCOPED_TRACE(writer.name);
    const auto read = writer.readBack(table);
    ASSERT_EQ(read.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
      ASSERT_TRUE(test::WithinFifteenDigits(read[i], values[i]) &&
                  std::signbit(read[i]) == std::signbit(values[i]))
          << std::setprecision(17) << values[i] << " came back as " << read[i];
      ASSERT_EQ(read[i], reference[i]) << std::setprecision(17) << values[i];
    }
  }
}

// A number cell of a workbook holds the double itself, to the last bit.
TEST_P(NumberWriters, WorkbookNumberCellsGiveBackEveryValueExactly) {
  const auto values = test::WholeRangeReals(20000);
  Spreadsheet sheet;
  for (std::size_t i = 0; i < values.size(); i += kColumns) {
    auto& row = sheet.rows.emplace_back();
    for (std::size_t c = i; c < i + kColumns && c < values.size(); ++c)
      row.push_back({SheetCell::Kind::Number, {}, values[c]});
  }
  for (const auto& [name, read] :
       {std::pair{"xlsx", XlsxNumbers(sheet)}, {"ods", OdsNumbers(sheet)}}) {
    ASSERT_EQ(read.size(), values.size()) << name;
    for (std::size_t i = 0; i < values.size(); ++i)
      ASSERT_TRUE(read[i] == values[i] && std::signbit(read[i]) == std::signbit(values[i]))
          << name << ": " << std::setprecision(17) << values[i] << " came back as " << read[i];
  }
}

INSTANTIATE_TEST_SUITE_P(Separators, NumberWriters, ::testing::Values('.', ','),
                         [](const ::testing::TestParamInfo<char>& info) {
                           return std::string(info.param == '.' ? "point" : "comma");
                         });

}  // namespace
}  // namespace kinovia
