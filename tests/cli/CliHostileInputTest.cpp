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

const char* const kContour = "0.4,0.4;0.6,0.4;0.6,0.6;0.4,0.6";

// Points far off the picture once made track and chrono abort on a mask of their size; frames
// that cannot be decoded once ended a run with success. Each now fails with its reason.
TEST(CliHostileInput, OutlinesOffThePictureAndDamagedFramesFail) {
  const auto folder = std::filesystem::path(KINOVIA_BINARY_DIR) / "test_cli_outlines";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string clip = DamagedClip(folder).string();
  const std::string out = (folder / "chrono.png").string();
  const struct {
    std::string arguments;
    const char* error;
    bool printsPositions;
  } cases[] = {
      {"track " + clip + " --first 0 --contour '0,0;1e6,0;1e6,1e6'", "Punto fuera de la imagen",
       false},
      {"track " + clip + " --first 0 --contour '" + kContour + "' --ban '0,0;1e5,0;0,1e5'",
       "Punto fuera de la imagen (fracciones de 0 a 1): 100000,0", false},
      {"chrono " + clip + " --contour '2:0,0;1e6,0;1e6,1e6' " + out, "Punto fuera de la imagen",
       false},
      {"track " + clip + " --first 0 --contour '" + kContour + "'",
       "Imágenes dañadas, que no se han podido leer: 10 … 12 (3)", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const auto run = test::RunKinoviaCli(c.arguments, "LC_ALL=C timeout 120");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
    // The positions found before and after the damage are printed all the same.
    EXPECT_EQ(test::TabRows(run.out).size(), c.printsPositions ? 17u : 0u) << run.out;
  }
  EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
}  // namespace kinovia
