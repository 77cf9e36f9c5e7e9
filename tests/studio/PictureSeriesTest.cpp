// Clip to pictures and pictures to clip: the suffixes, kinovia-cli split then join giving back
// the very frames, read by the real ffmpeg, and the user's files safe whenever either is killed.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "logic/montage/Montage.h"
#include "logic/studio/PictureSeries.h"
#include "media/studio/PictureSeries.h"
#include "media/video/VideoControl.h"
#include "tests/support/CliKill.h"
#include "tests/support/CliRun.h"
#include "tests/workshop/FfmpegProbe.h"

namespace kinovia {
namespace {

TEST(PictureSeries, SuffixesArePaddedToTheDigitsOfTheCount) {
  const struct {
    std::int64_t index, count;
    const char* suffix;
  } cases[] = {{0, 1, "0"},   {8, 9, "8"},     {0, 10, "00"},
               {9, 10, "09"}, {5, 150, "005"}, {149, 150, "149"}};
  for (const auto& c : cases) EXPECT_EQ(PictureSuffix(c.index, c.count), c.suffix) << c.count;
  EXPECT_EQ(SeriesPictureName("/d/Film", 3, 12), "/d/Film_03.bmp");
  EXPECT_EQ(WithoutExtension("/d/Film.bmp"), "/d/Film");
}

std::string Bytes(const std::filesystem::path& file) {
  std::ostringstream bytes;
  bytes << std::ifstream(file, std::ios::binary).rdbuf();
  return bytes.str();
}

class SplitAndJoin : public ::testing::Test {
 protected:
  void SetUp() override {
    clip_ = folder_.Path() / "clip.avi";
    // Eleven frames, each a picture of its own: two-digit suffixes.
    test::CommandOutput(
        "ffmpeg -v error -f lavfi -i 'testsrc=s=64x48:r=25:d=0.44' -c:v rawvideo "
        "-pix_fmt bgr24 '" +
        clip_.string() + "'");
    ASSERT_TRUE(std::filesystem::exists(clip_));
  }
  std::string Picture(int n) const {
    return (folder_.Path() / ("p_" + PictureSuffix(n, 11) + ".bmp")).string();
  }

  test::ScratchFolder folder_{"pictures"};
  std::filesystem::path clip_;
};

TEST_F(SplitAndJoin, JoiningTheSplitPicturesGivesBackTheFrames) {
  const auto split =
      test::RunKinoviaCli("split " + clip_.string() + " " + (folder_.Path() / "p").string());
  ASSERT_EQ(split.status, 0) << split.err;
  EXPECT_EQ(split.out, "pictures\t11\n");
  EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "p_0.bmp"));
  // Given out of order: the clip follows the names.
  std::string pictures;
  for (int n = 10; n >= 0; --n) pictures += " " + Picture(n);
  const auto back = folder_.Path() / "back.avi";
  const auto join = test::RunKinoviaCli("join --rate 10 " + back.string() + pictures);
  ASSERT_EQ(join.status, 0) << join.err;
  EXPECT_EQ(join.out, "frames\t11\n");
  EXPECT_EQ(test::ProbeClip(back)["r_frame_rate"], "10/1");
  for (int n = 0; n < 11; ++n) {
    const auto original = test::DecodeFrame(clip_, n);
    ASSERT_FALSE(original.empty());
    EXPECT_EQ(test::DecodeFrame(Picture(n), 0), original) << n;
    EXPECT_EQ(test::DecodeFrame(back, n), original) << n;
  }
}

// Every file of the folder with its bytes.
std::map<std::string, std::string> Contents(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    files[entry.path().filename().string()] = Bytes(entry.path());
  return files;
}

// Pictures whose names run with gaps, beside a picture of the user's named "~0.bmp" (the name the
// join once gave pictures for its build), are read under their own names: nothing is renamed.
TEST_F(SplitAndJoin, PicturesAreReadUnderTheirOwnNames) {
  ASSERT_EQ(
      test::RunKinoviaCli("split " + clip_.string() + " " + (folder_.Path() / "p").string()).status,
      0);
  std::ofstream(folder_.Path() / "~0.bmp") << "the user's own";
  const auto before = Contents(folder_.Path());
  const auto out = folder_.Path() / "gap.avi";
  const auto run = test::RunKinoviaCli("join " + out.string() + " " + Picture(5) + " " +
                                       Picture(3) + " " + Picture(9));
  ASSERT_EQ(run.status, 0) << run.err;
  const int frames[] = {3, 5, 9};
  for (int n = 0; n < 3; ++n)
    EXPECT_EQ(test::DecodeFrame(out, n), test::DecodeFrame(clip_, frames[n]));
  auto after = Contents(folder_.Path());
  after.erase("gap.avi");
  EXPECT_EQ(after, before);
}

// A join killed at any moment leaves every picture under its name with its bytes, and no clip
// under OUT but a whole one; the next join clears the temporaries the killed ones left. Forty
// pictures with a gap between each (the names once renamed for the build) make the work long
// enough for kills to land inside it.
TEST_F(SplitAndJoin, AKilledJoinLeavesThePicturesAsTheyWere) {
  test::CommandOutput(
      "ffmpeg -v error -f lavfi -i 'testsrc=s=320x240:r=25:d=3.2' -start_number 0 '" +
      (folder_.Path() / "img%03d.bmp").string() + "'");
  const auto out = folder_.Path() / "joined.avi";
  std::vector<std::string> join = {"join", out.string()};
  std::string line = "join " + out.string();
  for (int n = 0; n < 80; n += 2) {
    const auto picture = folder_.Path() / ("img" + PictureSuffix(n, 100) + ".bmp");
    join.push_back(picture.string());
    line += " " + picture.string();
  }
  const auto pictures = Contents(folder_.Path());
  ASSERT_EQ(pictures.size(), 81u);
  const auto whole = test::RunKinoviaCliKilledAfter(join, std::chrono::minutes(1));
  std::filesystem::remove(out);
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<std::int64_t> moment(0, whole.count());
  for (int kill = 0; kill < 20; ++kill) {
    test::RunKinoviaCliKilledAfter(join, std::chrono::microseconds(moment(random)));
    auto left = Contents(folder_.Path());
    for (const auto& [name, bytes] : pictures) EXPECT_TRUE(left[name] == bytes) << name;
    if (std::filesystem::exists(out)) {
      EXPECT_EQ(test::ProbeClip(out)["nb_read_frames"], "40");
    }
    std::filesystem::remove(out);
  }
  const auto last = test::RunKinoviaCli(line);
  ASSERT_EQ(last.status, 0) << last.err;
  auto left = Contents(folder_.Path());
  left.erase("joined.avi");
  EXPECT_TRUE(left == pictures) << "files left beside the pictures: " << left.size() - 81;
}

// A split killed at any moment leaves only whole pictures; the next split clears the rest.
TEST_F(SplitAndJoin, AKilledSplitLeavesOnlyWholePictures) {
  const std::string base = (folder_.Path() / "p").string();
  const auto whole =
      test::RunKinoviaCliKilledAfter({"split", clip_.string(), base}, std::chrono::minutes(1));
  const auto pictures = Contents(folder_.Path());
  for (int n = 0; n < 11; ++n) std::filesystem::remove(Picture(n));
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<std::int64_t> moment(0, whole.count());
  for (int kill = 0; kill < 10; ++kill) {
    test::RunKinoviaCliKilledAfter({"split", clip_.string(), base},
                                   std::chrono::microseconds(moment(random)));
    for (int n = 0; n < 11; ++n) {
      if (std::filesystem::exists(Picture(n))) {
        EXPECT_EQ(Bytes(Picture(n)), pictures.at("p_" + PictureSuffix(n, 11) + ".bmp")) << n;
      }
    }
  }
  ASSERT_EQ(test::RunKinoviaCli("split " + clip_.string() + " " + base).status, 0);
  EXPECT_EQ(Contents(folder_.Path()), pictures);
}

// Pictures are written under a temporary name and put in place when whole: a folder or a pipe
// under the name is refused and left, a full disk or a missing folder keeps the picture that was
// there, each with its reason.
TEST_F(SplitAndJoin, APictureIsWrittenWholeOrNotAtAll) {
  const auto existing = folder_.Path() / "old.bmp";
  std::ofstream(existing) << "the picture that was there";
  const auto folder = folder_.Path() / "d.bmp";
  std::filesystem::create_directory(folder);
  std::ofstream(folder / "inside") << "kept";
  const auto pipe = folder_.Path() / "f.png";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string limited = "trap '' XFSZ; ulimit -f 4; LC_ALL=C timeout 60";
  const std::string chrono = "chrono " + clip_.string() + " --contour '2:0.1,0.1;0.5,0.1;0.3,0.6' ";
  const struct {
    std::string command, environment;
    std::filesystem::path out;
    const char* reason;
  } cases[] = {
      {"frame " + clip_.string() + " 3 ", "LC_ALL=C timeout 60", folder, "no el de un archivo"},
      {chrono, "LC_ALL=C timeout 60", pipe, "no el de un archivo"},
      {"frame " + clip_.string() + " 3 ", limited, existing, "El disco está lleno."},
      {chrono, limited, existing, "El disco está lleno."},
      {"frame " + clip_.string() + " 3 ", "LC_ALL=C", folder_.Path() / "none" / "a.bmp",
       "La carpeta no existe."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command + c.out.string());
    const auto run = test::RunKinoviaCli(c.command + c.out.string(), c.environment);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    EXPECT_EQ(Bytes(existing), "the picture that was there");
    EXPECT_EQ(Bytes(folder / "inside"), "kept");
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
  }
  // Nothing but what the test made: no temporary is left behind by the refusals.
  EXPECT_EQ(folder_.FileNames(),
            (std::vector<std::string>{"clip.avi", "d.bmp", "f.png", "old.bmp"}));
}

TEST_F(SplitAndJoin, RefusedInput) {
  const auto out = (folder_.Path() / "x.avi").string();
  const auto missing = test::RunKinoviaCli("join " + out + " " + Picture(0));
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find(Picture(0)), std::string::npos);
  std::ofstream(Picture(1)) << "not a picture";
  EXPECT_EQ(test::RunKinoviaCli("join " + out + " " + Picture(1)).status, 1);
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_EQ(test::RunKinoviaCli("join " + out).status, 2);
  EXPECT_EQ(test::RunKinoviaCli("join --rate x " + out + " " + Picture(1)).status, 2);
  EXPECT_EQ(test::RunKinoviaCli("split " + clip_.string()).status, 2);
}

// Hidden frames are not pictures: 9 visible frames of 11 give one-digit suffixes, cropped.
TEST_F(SplitAndJoin, OnlyVisibleFramesCroppedAsAsked) {
  Montage montage;
  VideoControl video(montage);
  ASSERT_TRUE(video.Open(clip_.string()));
  montage.SetFrameVisible(0, false);
  montage.SetFrameVisible(5, false);
  RecordSettings settings;
  settings.change = PictureChange::Crop;
  settings.crop = {8, 0, 0, 16};
  int last = 0;
  const auto written = SplitClip(*video.Source(), montage, settings,
                                 (folder_.Path() / "v").string(), [&](int percent) {
                                   last = percent;
                                   return true;
                                 });
  ASSERT_TRUE(written.Ok());
  EXPECT_EQ(written.Value(), 9);
  EXPECT_EQ(last, 100);
  EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "v_9.bmp"));
  auto info = test::ProbeClip(folder_.Path() / "v_4.bmp");
  EXPECT_EQ(info["width"], "48");
  EXPECT_EQ(info["height"], "40");
  // v_4 is source frame 6; its top-left pixel lies at (0, 8) of the frame.
  const auto frame = test::DecodeFrame(clip_, 6);
  const auto picture = test::DecodeFrame(folder_.Path() / "v_4.bmp", 0);
  ASSERT_FALSE(picture.empty());
  EXPECT_TRUE(std::equal(picture.begin(), picture.begin() + 3 * 48, frame.begin() + 8 * 3 * 64));
}

}  // namespace
}  // namespace kinovia
