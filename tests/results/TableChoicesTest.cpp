// What the results table shows of each value: rounding noise as 0, and the precisions and hidden
// columns the user chose, found again after the table is laid out afresh and after the work file
// is saved and read back.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/IniFile.h"
#include "core/Numbers.h"
#include "logic/results/ResultsTable.h"
#include "logic/session/WorkFile.h"
#include "tests/table/TableFixtures.h"

namespace kinovia {
namespace {

using testing::MarksFrom;
using testing::Range;
constexpr double kT = 0.04;

TEST(DisplayedValue, NoiseBesideTheLargestIsZero) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double value, largest, shown;
  };
  const Case cases[] = {
      {-7.77e-16, 9.81, 0.0},  // a throw's horizontal acceleration beside g
      {-2e-11, 9.81, -2e-11},  // small, but above the noise
      {1e-15, 1e-14, 1e-15},   // the column itself is that small: a real value
      {0.25, 0.0, 0.25},       // nothing measured: shown as it is
  };
  for (const Case& c : cases) EXPECT_EQ(DisplayedValue(c.value, c.largest), c.shown) << c.value;
  EXPECT_TRUE(std::isnan(DisplayedValue(nan, 1.0)));
}

// A throw: uniform along x (one tenth of the picture a frame), falling along y; and a second
// object that hardly moves, whose tiny values are all it has.
class ThrowTable : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto ball = [](int k) -> std::optional<std::pair<double, double>> {
      const double t = k * kT;
      return std::pair{0.1 * k + 0.3, 2.0 * t - 4.905 * t * t};
    };
    const auto still = [](int k) -> std::optional<std::pair<double, double>> {
      return std::pair{1e-9 * k * k, 0.0};
    };
    results.Rebuild(MarksFrom(Range(12), kT, {ball, still}), {1, 1, 0, true, true, kT});
    results.ComputeDerivatives({});
    LayOut(grid, {});
  }
  // The table as a refresh lays it out afresh, with the user's choices.
  void LayOut(TableLayout& layout, const std::vector<SavedColumn>& choices) const {
    layout = TableLayout();
    layout.SizeColumns(2);
    layout.ApplyChoices(choices, results);
    layout.MeasureColumns(results);
    layout.UpdateSize(results.RowCount());
  }
  // The grid column whose header row shows `symbol`, -1 when none does.
  int ColumnOf(const TableLayout& layout, const std::string& symbol) const {
    for (int column = 1; column < layout.ColumnCount(); ++column)
      if (layout.CellText(results, names, options, column, 1, true) == symbol) return column;
    return -1;
  }
  std::string Cell(const TableLayout& layout, const std::string& symbol, int i) const {
    return layout.CellText(results, names, options, ColumnOf(layout, symbol), i + 4, true);
  }

  FrameResults results;
  TableLayout grid;
  TableOptions options;
  std::vector<std::string> names{"bola", "punto"};
};

TEST_F(ThrowTable, NoiseShowsAsZeroAndRealValuesStay) {
  // The fixture does hold noise: some horizontal accelerations are not exactly 0.
  int noisy = -1;
  for (int i = 1; i < results.RowCount() - 1; ++i) {
    const double ax = results.CellValue(Orientation::User, 0, QuantityKind::Ax, i);
    EXPECT_LT(std::abs(ax), 1e-12);
    if (ax != 0) noisy = i;
  }
  ASSERT_GE(noisy, 0);
  for (int i = 1; i < results.RowCount() - 1; ++i) {
    EXPECT_EQ(Cell(grid, "ax1", i), "0") << i;
    EXPECT_EQ(Cell(grid, "ay1", i), "-9.810") << i;
    // 2 nanometres per second squared: tiny, but the whole of what the still object does.
    EXPECT_EQ(Cell(grid, "ax2", i), "1.25E-6") << i;
  }
  // The export keeps every digit.
  const int ax = ColumnOf(grid, "ax1");
  EXPECT_NE(grid.CellText(results, names, options, ax, 4 + noisy, false), "0");
}

TEST_F(ThrowTable, ChoicesFollowTheirColumnThroughAFreshLayout) {
  struct Step {
    const char* symbol;
    ColumnChange change;
    int times;
  };
  const Step steps[] = {
      {"y1", ColumnChange::MorePrecision, 10},  // stops at 8
      {"y1", ColumnChange::LessPrecision, 3},   // 5
      {"t", ColumnChange::MorePrecision, 1},    // the time has a precision too
      {"vx2", ColumnChange::Hide, 1},           // gone
      {"t", ColumnChange::Hide, 1},             // the time stays
      {"x2", ColumnChange::LessPrecision, 1},   // already 0: no choice
  };
  std::vector<SavedColumn> choices;
  TableLayout layout;
  LayOut(layout, choices);
  for (const Step& step : steps) {
    for (int n = 0; n < step.times; ++n) {
      choices =
          ChangedChoices(choices, layout, results, ColumnOf(layout, step.symbol), step.change);
      LayOut(layout, choices);
    }
  }
  ASSERT_EQ(choices.size(), 3u);
  EXPECT_EQ(layout.ColumnCount(), grid.ColumnCount() - 1);
  EXPECT_EQ(ColumnOf(layout, "vx2"), -1);
  EXPECT_EQ(layout.Precision(ColumnOf(layout, "y1")), 5);
  EXPECT_EQ(layout.Precision(ColumnOf(layout, "t")), 1);
  EXPECT_EQ(layout.Precision(ColumnOf(layout, "x2")), 0);
  // y at row 3 is 0.1759..., four significant digits by default, five more now.
  const double y3 = results.CellValue(Orientation::User, 0, QuantityKind::Y, 3);
  EXPECT_EQ(Cell(layout, "y1", 3), FormatValue(5, y3));
  EXPECT_EQ(Cell(layout, "y1", 3).size(), Cell(grid, "y1", 3).size() + 5);
  // The column next to the hidden one moved into its place; every other column is where it was.
  EXPECT_EQ(ColumnOf(layout, "vy2"), ColumnOf(grid, "vx2"));
  EXPECT_EQ(ColumnOf(layout, "ax1"), ColumnOf(grid, "ax1") - 1);

  choices = ShownAgain(choices);
  LayOut(layout, choices);
  EXPECT_EQ(layout.ColumnCount(), grid.ColumnCount());
  EXPECT_EQ(choices.size(), 2u);  // the precisions stay
}

TEST(WorkFileColumns, ChoicesAreSavedOnlyWhenThereAreAny) {
  WorkFileContent work;
  work.videoFileName = "/clips/lanzamiento.avi";
  IniFile before;
  WriteWorkFile(before, work);
  EXPECT_FALSE(before.HasSection("Table"));  // a work without choices is written as it was

  work.tableColumns[0] = {{6, 0, "", 3, false}, {3, 1, "", 0, true}};
  work.tableColumns[1] = {{0, 0, "energia", 2, true}};
  IniFile ini;
  WriteWorkFile(ini, work);
  IniFile again;
  ASSERT_TRUE(again.Parse(ini.Text()));
  auto read = ReadWorkFile(again, "lanzamiento.knv");
  ASSERT_TRUE(read);
  EXPECT_EQ(read.Value().tableColumns, work.tableColumns);
  EXPECT_EQ(read.Value().videoFileName, work.videoFileName);

  // A damaged entry is left out, the others kept; a count beyond the section is not believed.
  again.Write("Table", "ColumnPrecision_Grid_0", "tres");
  again.Write("Table", "ColumnChoicesNumber_Layer", "1000000");
  read = ReadWorkFile(again, "lanzamiento.knv");
  ASSERT_TRUE(read);
  EXPECT_EQ(read.Value().tableColumns[0], (std::vector<SavedColumn>{{3, 1, "", 0, true}}));
  EXPECT_EQ(read.Value().tableColumns[1].front(), work.tableColumns[1].front());
}

}  // namespace
}  // namespace kinovia
