// kinovia-cli export on the Parabole sample clip pointed at the ball's true positions: each file
// holds the table the results command prints.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

#include "logic/export/TableText.h"
#include "logic/session/WorkFile.h"
#include "media/samples/SampleGenerator.h"
#include "resources/TxtExport.h"
#include "tests/export/LibreOfficeCsv.h"
#include "tests/support/CliRun.h"
#include "tests/support/PointedSample.h"

namespace kinovia {
namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& path) {
  std::stringstream text;
  text << std::ifstream(path).rdbuf();
  return text.str();
}

class CliExport : public ::testing::Test {
 protected:
  void SetUp() override {
    // ctest runs the tests of this file side by side: each has a folder of its own.
    folder_ = fs::path(::testing::TempDir()) /
              ("cli_export_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    work_ = WriteWork("parabole.knv", RulerOf(SampleClip::Parabole).length);
    microscope_ = WriteWork("microscope.knv", kMicroscopeRuler);
  }

  // The Parabole clip pointed at the truth, its ruler said to be `rulerLength` metres long.
  std::string WriteWork(const std::string& name, double rulerLength) {
    WorkFileContent work = PointedAtTheTruth(KINOVIA_BINARY_DIR "/generated/samples/Parabole.avi",
                                             SampleTruth(SampleClip::Parabole));
    work.scale[0].length = rulerLength;
    IniFile ini;
    WriteWorkFile(ini, work);
    const std::string path = (folder_ / name).string();
    EXPECT_TRUE(ini.Save(path));
    return path;
  }

  void ExpectTextFormsHoldTheTable(const std::string& work, const std::string& stem,
                                   const std::vector<std::vector<std::string>>& table);

  test::CliResult Run(const std::string& arguments) {
    return test::RunKinoviaCli(arguments, "LC_ALL=C TMP=" + folder_.string());
  }

  // Under a microscope: a 2 µm ruler puts every length, speed and acceleration near 1e-5.
  static constexpr double kMicroscopeRuler = 2e-6;
  fs::path folder_;
  std::string work_, microscope_;
};

// The exports of both works, the ordinary one and the one under a microscope, whose numbers all
// carry an exponent.
TEST_F(CliExport, EveryFormatHoldsTheTableOfTheResultsCommand) {
  std::vector<std::string> workbooks;
  std::vector<std::vector<std::vector<std::string>>> tables;
  for (const auto& [work, stem] :
       {std::pair{work_, std::string("tabla")}, {microscope_, std::string("micro")}}) {
    SCOPED_TRACE(stem);
    const auto printed = Run("results " + work);
    ASSERT_EQ(printed.status, 0) << printed.err;
    tables.push_back(test::TabRows(printed.out));
    ExpectTextFormsHoldTheTable(work, stem, tables.back());
    for (const char* format : {"xlsx", "ods"})
      workbooks.push_back((folder_ / stem).string() + "." + format);
  }

  // The workbooks: numbers as numbers, at the precision the table shows.
  if (!test::HaveLibreOffice()) GTEST_SKIP() << "soffice is not installed";
  const auto sheets = test::ConvertWithLibreOffice(workbooks, folder_);
  for (std::size_t s = 0; s < sheets.size(); ++s) {
    SCOPED_TRACE(workbooks[s]);
    const auto& sheet = sheets[s];
    const auto& table = tables[s / 2];
    ASSERT_EQ(sheet.size(), table.size() - 2);  // no title nor date; a row-number column
    EXPECT_EQ(sheet[1][1].text, "t");
    EXPECT_EQ(sheet[3][2].text, "Abscisa bola");
    for (std::size_t r = 4; r < sheet.size(); ++r) {
      EXPECT_EQ(sheet[r][0].text, std::to_string(r - 3));
      for (std::size_t c = 1; c < sheet[r].size(); ++c) {
        const double expected = test::NumberOf(table[r + 2][c - 1]);
        ASSERT_FALSE(sheet[r][c].quoted) << r << "," << c;
        EXPECT_NEAR(test::NumberOf(sheet[r][c].text), expected, 5e-3 * std::abs(expected) + 1e-12)
            << r << "," << c;
      }
    }
  }
}

void CliExport::ExpectTextFormsHoldTheTable(const std::string& work, const std::string& stem,
                                            const std::vector<std::vector<std::string>>& table) {
  for (const char* format : {"txt", "csv", "xlsx", "ods"}) {
    const auto run = Run(std::string("export --format ") + format + " " + work + " " +
                         (folder_ / stem).string() + "." + format);
    ASSERT_EQ(run.status, 0) << format << ": " << run.err;
    EXPECT_EQ(run.out, "");
  }

  // The text file is the printed table; only the date line may differ by a second.
  auto text = test::TabRows(Contents(folder_ / (stem + ".txt")));
  ASSERT_EQ(text.size(), table.size());
  text[1] = table[1];
  EXPECT_EQ(text, table);

  // The CSV: one header row of symbols with units, then the same values.
  std::istringstream csv(Contents(folder_ / (stem + ".csv")));
  std::string header;
  std::getline(csv, header);
  EXPECT_EQ(header,
            "t (s),x (m),y (m),vx (m/s),vy (m/s),v (m/s),ax (m/s²),ay (m/s²),a (m/s²),"
            "O (rad),R (m),w (rad/s)");
  std::size_t row = 6;
  for (std::string line; std::getline(csv, line); ++row) {
    ASSERT_LT(row, table.size());
    const auto cells = test::ParseCsv(line + "\n").front();
    ASSERT_EQ(cells.size(), table[row].size());
    for (std::size_t c = 0; c < cells.size(); ++c)
      EXPECT_DOUBLE_EQ(test::NumberOf(cells[c].text), test::NumberOf(table[row][c]))
          << row << "," << c;
  }
  EXPECT_EQ(row, table.size());
}

// The table of the microscope is the ordinary one with every length, and so every speed and
// acceleration, scaled by the ratio of the rulers; times and angles stay as they are.
TEST_F(CliExport, TheMicroscopeTableIsTheOrdinaryTableScaled) {
  const auto ordinary = test::TabRows(Run("results " + work_).out);
  const auto microscope = test::TabRows(Run("results " + microscope_).out);
  ASSERT_GT(ordinary.size(), kFirstDataLine + 10);
  ASSERT_EQ(microscope.size(), ordinary.size());
  const double ratio = kMicroscopeRuler / RulerOf(SampleClip::Parabole).length;
  const auto& units = ordinary[kUnitLine];
  for (std::size_t c = 0; c < units.size(); ++c) {
    SCOPED_TRACE(ordinary[kSymbolLine][c]);
    const double factor = units[c].starts_with("m") ? ratio : 1;
    double largest = 0;
    for (std::size_t r = kFirstDataLine; r < ordinary.size(); ++r)
      largest = std::max(largest, std::abs(test::NumberOf(ordinary[r][c])));
    for (std::size_t r = kFirstDataLine; r < ordinary.size(); ++r) {
      const double micro = test::NumberOf(microscope[r][c]);
      EXPECT_NEAR(micro, test::NumberOf(ordinary[r][c]) * factor, 1e-9 * largest * factor)
          << r << ": " << microscope[r][c];
      // Every length, speed and acceleration is written with an exponent.
      if (factor != 1 && micro != 0) {
        EXPECT_LT(std::abs(micro), 1e-4) << r;
        EXPECT_NE(microscope[r][c].find("E-"), std::string::npos) << r;
      }
    }
  }
}

// An export that runs out of room names that reason, not the access rights, and fails: a file
// size limit (the system's limit on the files of a process) in every case, and a full filesystem
// where a small one can be mounted for the command alone.
TEST_F(CliExport, ADiskWithoutRoomIsNamedAsTheReason) {
  const fs::path full = folder_ / "full";
  fs::create_directories(full);
  const std::string mountFull = "unshare -rm sh -c 'mount -t tmpfs -o size=4k tmpfs " +
                                full.string() + " && head -c 4096 /dev/zero > " + full.string() +
                                "/filler; exec \"$0\" \"$@\"'";
  const bool canMount = std::system((mountFull + " true 2>/dev/null").c_str()) == 0;
  const std::string environment = "LC_ALL=C TMP=" + folder_.string();
  struct Room {
    const char* name;
    std::string environment;  // the shell text before the command
    TxtId reason;
  };
  std::vector<Room> rooms = {
      {"file size limit", "ulimit -f 2; trap '' XFSZ; " + environment, txt::ExportFileTooLarge}};
  if (canMount)
    rooms.push_back({"full filesystem", environment + " " + mountFull, txt::ExportFileNoSpace});
  for (const Room& room : rooms) {
    for (const char* format : {"txt", "csv", "xlsx", "ods"}) {
      SCOPED_TRACE(std::string(room.name) + " " + format);
      const auto run = test::RunKinoviaCli("export --format " + std::string(format) + " " + work_ +
                                               " " + (full / "tabla.").string() + format,
                                           room.environment);
      EXPECT_EQ(run.status, 1) << run.err;
      EXPECT_NE(run.err.find(Txt(txt::ExportFileFailed)), std::string::npos) << run.err;
      EXPECT_NE(run.err.find(Txt(room.reason)), std::string::npos) << run.err;
      EXPECT_EQ(run.err.find(Txt(txt::ExportFileRights)), std::string::npos) << run.err;
    }
  }
  EXPECT_TRUE(fs::is_empty(full)) << "a failed export leaves nothing";
  if (!canMount) GTEST_SKIP() << "no small filesystem could be mounted: the file size limit alone";
}

// A kill while an export is written leaves its temporary beside the file: ours, or ours with a
// second suffix when the package library wrote one of its own into it. The next export of the
// file removes those whose writer no longer runs, and nothing else.
TEST_F(CliExport, TemporariesOfKilledExportsGoAtTheNextExport) {
  const pid_t dead = fork();
  if (dead == 0) _exit(0);
  ASSERT_GT(dead, 0);
  ::waitpid(dead, nullptr, 0);
  for (const std::string format : {"txt", "csv", "xlsx", "ods"}) {
    SCOPED_TRACE(format);
    const std::string ours = ".tabla." + format + ".kinovia-";
    const std::string deadWriter = ours + std::to_string(dead) + ".a1B2c3";
    const std::string gone[] = {deadWriter, deadWriter + ".Zq9xW0"};
    const std::string kept[] = {ours + std::to_string(getpid()) + ".a1B2c3.Zq9xW0",
                                deadWriter + ".Zq9xW", deadWriter + ".Zq9xW0.b",
                                ".tabla." + format + ".a1B2c3"};
    for (const auto& name : gone) std::ofstream(folder_ / name) << "half a workbook";
    for (const auto& name : kept) std::ofstream(folder_ / name) << "x";
    const auto run = Run("export --format " + format + " " + work_ + " " +
                         (folder_ / "tabla.").string() + format);
    ASSERT_EQ(run.status, 0) << run.err;
    for (const auto& name : gone) EXPECT_FALSE(fs::exists(folder_ / name)) << name;
    for (const auto& name : kept) EXPECT_TRUE(fs::exists(folder_ / name)) << name;
  }
}

// Exports killed at random moments of their run leave, after the next export of the same file,
// nothing but the file itself.
TEST_F(CliExport, ExportsKilledAtRandomMomentsLeaveNothingBehind) {
  const std::string formats[] = {"txt", "csv", "xlsx", "ods"};
  const auto command = [&](const std::string& format) {
    return "export --format " + format + " " + work_ + " " + (folder_ / "tabla.").string() + format;
  };
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(Run(command("xlsx")).status, 0);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::mt19937 random(37);
  std::uniform_real_distribution<double> moment(0, seconds);
  for (int kill = 0; kill < 12; ++kill) {
    const std::string& format = formats[kill % 4];
    test::RunKinoviaCli(command(format), "LC_ALL=C TMP=" + folder_.string() + " timeout -s KILL " +
                                             std::to_string(moment(random)));
  }
  for (const auto& format : formats) ASSERT_EQ(Run(command(format)).status, 0) << format;
  std::set<std::string> left;
  for (const auto& entry : fs::directory_iterator(folder_)) left.insert(entry.path().filename());
  EXPECT_EQ(left, (std::set<std::string>{"microscope.knv", "parabole.knv", "tabla.csv", "tabla.ods",
                                         "tabla.txt", "tabla.xlsx"}));
}

TEST_F(CliExport, FailuresAndBadCommandLines) {
  const auto unwritable =
      Run("export --format xlsx " + work_ + " " + (folder_ / "missing" / "t.xlsx").string());
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_NE(unwritable.err.find(Txt(txt::ExportFileFailed)), std::string::npos);
  EXPECT_FALSE(fs::exists(folder_ / "missing"));
  for (const std::string& arguments :
       {"export --format pdf " + work_ + " out.pdf", "export " + work_ + " out.txt",
        "export --format txt " + work_})
    EXPECT_EQ(Run(arguments).status, 2) << arguments;
  EXPECT_EQ(Run("export --format txt /nonexistent/work.knv out.txt").status, 1);
}

}  // namespace
}  // namespace kinovia
