// Files that are not regular files, outlines far off the picture and damaged clips, given to
// kinovia-cli as a script might.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/CliRun.h"

namespace kinovia {
namespace {

// A named pipe given as a clip used to block for ever; a folder is no clip either. Each is refused
// at once with exit status 1; `timeout` turns a block into a failure rather than a hung run.
TEST(CliHostileInput, APipeOrAFolderGivenAsAClipIsRefusedAtOnce) {
  const auto folder = std::filesystem::path(KINOVIA_BINARY_DIR) / "test_cli_hostile";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const auto pipe = folder / "f.avi";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  for (const auto& clip : {pipe, folder}) {
    SCOPED_TRACE(clip.string());
    const auto run = test::RunKinoviaCli("probe " + clip.string(), "LC_ALL=C timeout 30");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err, "");
  }
}

// A work file of one object pointed on four frames of the sample clip, with a scale.
std::filesystem::path PointedWork(const std::filesystem::path& folder) {
  EXPECT_EQ(test::RunKinoviaCli("samples " + folder.string()).status, 0);
  std::ofstream work(folder / "work.knv");
  work << "[Main]\nVersion=351000\nVideoFileName=" << (folder / "Parabole.avi").string()
       << "\n[Data]\nRequiredDuration=0.04\nMarkColorsNumber=1\nMarkColor_0=255\n"
          "MarkVisibiltiesNumber=1\nMarkVisibility_0=1\nScalePointsNumber=2\n"
          "ScalePoint1XCoordinate=0.1\nScalePoint1YCoordinate=0.5\nScalePoint2XCoordinate=0.9\n"
          "ScalePoint2YCoordinate=0.5\nScaleLength=1\nMarksNumberPerFrame_Grid=1\n"
          "MarksContainersNumber_Grid=4\n";
  for (int c = 0; c < 4; ++c) {
    const std::string container = "_Grid_" + std::to_string(c);
    work << "MarksContainerFrameNumber" << container << "=" << c << "\nMarksContainerMarksNumber"
         << container << "=1\nMarkOrderNumber" << container << "_0=0\nMarkXCoordinate" << container
         << "_0=0." << 2 + c << "\nMarkYCoordinate" << container << "_0=0.3\n";
  }
  work << "[Formules]\nFormulesNumber=0\nConstantesNumber=0\n";
  return folder / "work.knv";
}

// Outputs that are not regular files used to block (a pipe) or be removed (a folder): each
// writing command refuses them at once and leaves them as they are.
TEST(CliHostileInput, APipeOrAFolderGivenAsAPictureIsRefusedAndLeftAlone) {
  const auto folder = std::filesystem::path(KINOVIA_BINARY_DIR) / "test_cli_outputs";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder / "d.png");
  const auto pipe = folder / "p.png";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string work = PointedWork(folder).string();
  const std::string clip = (folder / "Parabole.avi").string();
  for (const auto& out : {pipe, folder / "d.png"}) {
    for (const std::string& command :
         {"graph " + work + " ", "frame " + clip + " 2 ",
          "chrono " + clip + " --contour '1:0.1,0.1;0.5,0.1;0.3,0.6' "}) {
      SCOPED_TRACE(command + out.string());
      const auto run = test::RunKinoviaCli(command + out.string(),
                                           "LC_ALL=C TMP=" + folder.string() + " timeout 60");
      EXPECT_EQ(run.status, 1);
      EXPECT_NE(run.err.find("no el de un archivo: se deja intacto."), std::string::npos)
          << run.err;
    }
  }
  EXPECT_TRUE(std::filesystem::is_fifo(pipe));
  EXPECT_TRUE(std::filesystem::is_directory(folder / "d.png"));
  // Written to a file, the same graph succeeds: the refusals were the outputs'.
  EXPECT_EQ(test::RunKinoviaCli("graph " + work + " " + (folder / "g.png").string(),
                                "LC_ALL=C TMP=" + folder.string())
                .status,
            0);
}

// A clip of 20 Motion-JPEG frames from ffmpeg's test pattern, frames 10 to 12 damaged by half of
// their picture data overwritten.
std::filesystem::path DamagedClip(const std::filesystem::path& folder) {
  const auto clip = folder / "damaged.avi";
  const std::string made =
      "ffmpeg -v error -y -f lavfi -i testsrc=s=64x48:r=25:d=0.8 -c:v mjpeg '" + clip.string() +
      "'";
  EXPECT_EQ(std::system(made.c_str()), 0);
  std::fstream file(clip, std::ios::in | std::ios::out | std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(file), {}};
  std::vector<std::size_t> starts;
  for (std::size_t at = bytes.find("\xff\xd8\xff"); at != std::string::npos;
       at = bytes.find("\xff\xd8\xff", at + 3))
    starts.push_back(at);
  EXPECT_EQ(starts.size(), 20u);
  for (std::size_t k = 10; k <= 12 && k + 1 < starts.size(); ++k)
    std::fill(bytes.begin() + starts[k], bytes.begin() + (starts[k] + starts[k + 1]) / 2, 'U');
  file.seekp(0);
  file.write(bytes.data(), std::streamsize(bytes.size()));
  return clip;
}

// Points far off the picture once made track and chrono abort on a mask of their size. Only the
// part of an outline on the picture counts: far points give what their cut outline gives.
TEST(CliHostileInput, OnlyThePartOfAnOutlineOnThePictureCounts) {
  const auto folder = std::filesystem::path(KINOVIA_BINARY_DIR) / "test_cli_outlines";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string clip = DamagedClip(folder).string();
  const std::string track = "track " + clip + " --first 0 --last 6 ";
  const struct {
    std::string far, cut;
  } cases[] = {
      {track + "--contour '0,0;1e6,0;1e6,1e6'", track + "--contour '0,0;1,0;1,1'"},
      {track + "--contour '0.2,0.2;0.6,0.2;0.6,1e5;0.2,1e5' --ban '0.7,0;1e5,0;1e5,1e5;0.7,1e5'",
       track + "--contour '0.2,0.2;0.6,0.2;0.6,1;0.2,1' --ban '0.7,0;1,0;1,1;0.7,1'"},
      {"chrono " + clip + " --contour '2:0,0;1e6,0;1e6,1e6' " + (folder / "far.png").string(),
       "chrono " + clip + " --contour '2:0,0;1,0;1,1' " + (folder / "cut.png").string()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.far);
    const auto far = test::RunKinoviaCli(c.far, "LC_ALL=C timeout 120");
    const auto cut = test::RunKinoviaCli(c.cut, "LC_ALL=C timeout 120");
    EXPECT_EQ(far.status, 0) << far.err;
    EXPECT_EQ(far.out, cut.out);
  }
  std::ifstream far(folder / "far.png", std::ios::binary),
      cut(folder / "cut.png", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(far), {}),
            std::string(std::istreambuf_iterator<char>(cut), {}));
}

// Frames that cannot be decoded once ended a run with success: the positions found are printed
// and the damaged frames named, with a failure.
TEST(CliHostileInput, DamagedFramesFailTheRun) {
  const auto folder = std::filesystem::path(KINOVIA_BINARY_DIR) / "test_cli_damaged";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const auto run = test::RunKinoviaCli(
      "track " + DamagedClip(folder).string() + " --first 0 --contour '0.4,0.4;0.6,0.4;0.6,0.6'",
      "LC_ALL=C timeout 120");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("Imágenes dañadas, que no se han podido leer: 10 … 12 (3)"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(test::TabRows(run.out).size(), 17u) << run.out;
}

}  // namespace
}  // namespace kinovia
