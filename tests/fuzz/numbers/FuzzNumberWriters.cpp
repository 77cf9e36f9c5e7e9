// Any doubles under either separator, and any bytes as a name: every writer of the exported table
// gives the numbers back (to their fifteen digits in the text forms, to the bit in the workbooks'
// number cells), the display text reads back, and the workbooks' parts are well-formed XML.
#include <libxml/parser.h>

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "core/Numbers.h"
#include "logic/export/Spreadsheet.h"
#include "logic/export/TableText.h"
#include "media/export/OdsWriter.h"
#include "media/export/XlsxWriter.h"
#include "tests/results/WholeRangeReals.h"

namespace {

using namespace kinovia;

void Require(bool condition) {
  if (!condition) std::abort();
}

double PointNumber(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  Require(error == std::errc() && end == text.data() + text.size());
  return value;
}

void CheckFullPrecision(double x) {
  const auto read = TextToReal(FullPrecisionText(x));
  Require(read && test::WithinFifteenDigits(*read, x) && std::signbit(*read) == std::signbit(x));
}

// The display rounds, but its text is always a number the program reads back.
void CheckDisplay(int extraDigits, double x) {
  if (std::fabs(x) > 1e308) return;
  Require(TextToReal(FormatValue(extraDigits, x)).has_value());
}

// One CSV data row holding the values, read back with ".".
void CheckCsv(const std::vector<double>& values, const std::string& name) {
  std::vector<std::string> lines = {"", "", "", name, name, name, ""};
  for (const double x : values) {
    AppendFullPrecisionText(lines.back(), x);
    lines.back() += '\t';
  }
  std::istringstream csv(CsvContents(lines));
  std::string row;
  std::getline(csv, row);
  if (values.empty()) return;
  // The header may hold line breaks of the name, quoted: the data row is the last line.
  for (std::string line; std::getline(csv, line);) row = line;
  std::istringstream cells(row);
  std::string cell;
  for (const double x : values) {
    Require(static_cast<bool>(std::getline(cells, cell, ',')));
    const double read = PointNumber(cell);
    Require(test::WithinFifteenDigits(read, x) && std::signbit(read) == std::signbit(x));
  }
}

void CheckWellFormed(const std::string& xml) {
  xmlDocPtr document = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "part.xml", nullptr,
                                     XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  Require(document != nullptr);
  xmlFreeDoc(document);
}

void CheckNumbersBetween(const std::string& xml, std::string_view before, std::string_view after,
                         const std::vector<double>& values) {
  std::size_t at = 0;
  for (const double x : values) {
    at = xml.find(before, at);
    Require(at != std::string::npos);
    at += before.size();
    const double read = PointNumber(std::string_view(xml).substr(at, xml.find(after, at) - at));
    Require(read == x && std::signbit(read) == std::signbit(x));
  }
}

void CheckWorkbooks(const std::vector<double>& values, const std::string& name) {
  Spreadsheet sheet;
  sheet.headerRows = 1;
  sheet.rows.push_back({{SheetCell::Kind::Text, name, 0}});
  sheet.columnWidths = {8};
  auto& row = sheet.rows.emplace_back();
  for (const double x : values) row.push_back({SheetCell::Kind::Number, {}, x});
  const std::string xlsx = XlsxSheetXml(sheet), ods = OdsContentXml(sheet);
  CheckWellFormed(xlsx);
  CheckWellFormed(ods);
  CheckNumbersBetween(xlsx, "<v>", "</v>", values);
  CheckNumbersBetween(ods, "office:value=\"", "\"", values);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  SetDecimalSeparator((data[0] & 1) != 0 ? ',' : '.');
  const int extraDigits = (data[0] >> 1) % 12 - 2;
  ++data, --size;
  std::vector<double> values;
  for (; size >= sizeof(double) && values.size() < 64;
       data += sizeof(double), size -= sizeof(double)) {
    double x = 0;
    std::memcpy(&x, data, sizeof x);
    if (std::isfinite(x)) values.push_back(x);
  }
  const std::string name(reinterpret_cast<const char*>(data), size);
  for (const double x : values) {
    CheckFullPrecision(x);
    CheckDisplay(extraDigits, x);
  }
  CheckCsv(values, name);
  CheckWorkbooks(values, name);
  return 0;
}
