// kinovia-cli record and codecs, run as a script runs them, on a work file with a montage.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <random>

#include "FfmpegProbe.h"
#include "core/IniFile.h"
#include "logic/session/WorkFile.h"
#include "media/recording/AviWriter.h"
#include "tests/support/CliKill.h"
#include "tests/support/CliRun.h"

namespace kinovia {
namespace {

using test::ProbeClip;
using test::RunKinoviaCli;

class CliRecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AviWriter writer;
    AviFormat format;
    format.width = 64;
    format.height = 48;
    format.rate = 5;
    ASSERT_TRUE(writer.Open(clip_, format));
    std::vector<std::uint8_t> pixels(64 * 48 * 3);
    for (int n = 0; n < 5; ++n) {
      std::fill(pixels.begin(), pixels.end(), std::uint8_t(40 * n));
      ASSERT_TRUE(writer.AddFrame({pixels, 64, 48, 64 * 3, PixelLayout::Rgb24}));
    }
    ASSERT_TRUE(writer.Finish());
    // Time indices 0, 1, 3, 4 and 7: three missing frames.
    Montage montage;
    montage.ResetMontage(5);
    ASSERT_TRUE(montage.ShiftFromCurrentFrame(2, +1));
    ASSERT_TRUE(montage.ShiftFromCurrentFrame(4, +2));
    WorkFileContent content;
    content.videoFileName = clip_.string();
    content.duration = 0.2;
    content.montage = CaptureMontage(montage);
    IniFile ini;
    WriteWorkFile(ini, content);
    ASSERT_TRUE(ini.Save(work_.string()));
  }

  // A work file on the same clip with another montage.
  void SaveWork(const std::filesystem::path& work, const SavedMontage& montage,
                const std::filesystem::path& clip) const {
    WorkFileContent content;
    content.videoFileName = clip.string();
    content.duration = 0.2;
    content.montage = montage;
    IniFile ini;
    WriteWorkFile(ini, content);
    ASSERT_TRUE(ini.Save(work.string()));
  }

  std::string Paths(const std::string& out) const {
    return "'" + work_.string() + "' '" + (folder_.Path() / out).string() + "'";
  }

  test::ScratchFolder folder_{"cli_record"};
  std::filesystem::path clip_ = folder_.Path() / "clip.avi";
  std::filesystem::path work_ = folder_.Path() / "work.knv";
};

TEST_F(CliRecordTest, RecordsTheSavedMontageThroughEachFramework) {
  const struct {
    const char* options;
    const char* frames;
    const char* rate;
    const char* width;
  } cases[] = {
      {"--blanks --rate 10", "8", "10/1", "64"},
      {"--framework ffmpeg --quality 80 --keyframes 3 --blanks", "8", "5/1", "64"},
      {"--framework gstreamer --codec jpegenc --resize 32x32", "5", "5/1", "32"},
      {"--framework avi --codec Motion-JPEG --crop 2,2,4,4", "5", "5/1", "56"},
  };
  for (const auto& c : cases) {
    const auto run = RunKinoviaCli(std::string("record ") + c.options + " " + Paths("out.avi"));
    ASSERT_EQ(run.status, 0) << c.options << ": " << run.err;
    EXPECT_EQ(run.out, std::string("frames\t") + c.frames + "\n") << c.options;
    EXPECT_EQ(run.err, "") << "no progress when standard error is not a terminal";
    auto probed = ProbeClip(folder_.Path() / "out.avi");
    EXPECT_EQ(probed["nb_read_frames"], c.frames) << c.options;
    EXPECT_EQ(probed["r_frame_rate"], c.rate) << c.options;
    EXPECT_EQ(probed["width"], c.width) << c.options;
  }
}

TEST_F(CliRecordTest, RefusesBadSettingsWithTheProgramsWordsAndBadLinesWithTheUsage) {
  const struct {
    const char* options;
    int status;
    const char* error;
  } cases[] = {
      {"--crop 20,20,0,0", 1, "Los márgenes de reencuadre dejan una imagen demasiado pequeña."},
      {"--quality 5", 1,
       "La calidad de compresión o el intervalo entre imágenes clave es incorrecto."},
      {"--codec DIVX", 1, "El códec no existe o no está disponible"},
      {"--resize 10x10 --crop 1,1,1,1", 2, "uso: kinovia-cli"},
      {"--framework vfw", 2, "uso: kinovia-cli"},
      {"--resize 10", 2, "uso: kinovia-cli"},
  };
  for (const auto& c : cases) {
    const auto run = RunKinoviaCli(std::string("record ") + c.options + " " + Paths("bad.avi"));
    EXPECT_EQ(run.status, c.status) << c.options;
    EXPECT_NE(run.err.find(c.error), std::string::npos) << c.options << ": " << run.err;
    EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "bad.avi")) << c.options;
  }
}

// A montage the clip cannot take, or blank frames beyond the clip's own count (a shift of a
// thousand million intervals once wrote 9 GB of grey), are refused before anything is written.
TEST_F(CliRecordTest, RefusesAMontageThatDoesNotFitAndBlanksBeyondTheClip) {
  Montage shifted;
  shifted.ResetMontage(5);
  ASSERT_TRUE(shifted.ShiftFromCurrentFrame(3, 1'000'000'000));
  Montage longer;
  longer.ResetMontage(7);
  const struct {
    SavedMontage montage;
    const char* options;
    int status;
    const char* error;
  } cases[] = {
      {CaptureMontage(shifted), "--blanks", 1,
       "El montaje declara 1000000000 imágenes que faltan, más que las 5 imágenes del vídeo"},
      {CaptureMontage(shifted), "", 0, ""},
      {CaptureMontage(longer), "", 1, "no se graba nada"},
  };
  const auto work = folder_.Path() / "other.knv";
  const auto out = folder_.Path() / "out.avi";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    SaveWork(work, c.montage, clip_);
    const auto run = RunKinoviaCli(
        std::string("record ") + c.options + " '" + work.string() + "' '" + out.string() + "'",
        "LC_ALL=C timeout 120");
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
    EXPECT_EQ(std::filesystem::exists(out), c.status == 0);
    std::filesystem::remove(out);
  }
}

// A recording that cannot be written names its reason, not another program; an existing clip under
// the name stays as it was.
TEST_F(CliRecordTest, AFailedRecordingNamesItsReason) {
  const auto readOnly = folder_.Path() / "ro";
  std::filesystem::create_directory(readOnly);
  std::filesystem::permissions(
      readOnly, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                    std::filesystem::perms::others_read | std::filesystem::perms::group_exec |
                    std::filesystem::perms::others_exec);
  std::filesystem::permissions(readOnly, std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  // Root writes anywhere: the refusal is seen as another user.
  const std::string asUser =
      ::getuid() == 0 ? "LC_ALL=C setpriv --reuid=65534 --regid=65534 --clear-groups" : "LC_ALL=C";
  const auto existing = folder_.Path() / "kept.avi";
  std::ofstream(existing) << "a clip of the user's";
  const std::string full = "trap '' XFSZ; ulimit -f 8; LC_ALL=C";
  const struct {
    const char* framework;
    std::filesystem::path out;
    std::string environment;
    const char* reason;
  } cases[] = {
      {"avi", folder_.Path() / "none" / "a.avi", "LC_ALL=C", "La carpeta no existe."},
      {"ffmpeg", folder_.Path() / "none" / "a.avi", "LC_ALL=C", "La carpeta no existe."},
      {"gstreamer", folder_.Path() / "none" / "a.avi", "LC_ALL=C", "La carpeta no existe."},
      {"avi", readOnly / "a.avi", asUser, "No tiene permiso para escribir en esta carpeta."},
      {"avi", existing, full, "El disco está lleno."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.framework) + " " + c.out.string());
    const auto run = RunKinoviaCli(std::string("record --framework ") + c.framework + " '" +
                                       work_.string() + "' '" + c.out.string() + "'",
                                   c.environment);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("otro programa"), std::string::npos) << run.err;
  }
  std::ifstream kept(existing);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "a clip of the user's");
  EXPECT_EQ(folder_.FileNames(),
            (std::vector<std::string>{"clip.avi", "kept.avi", "ro", "work.knv"}));
}

// A recording killed at any moment leaves no clip under its name but a whole one, and the next
// recording of the same name clears the temporaries the killed ones left. A clip of 150 frames
// enlarged four times makes the work long enough for kills to land inside it.
TEST_F(CliRecordTest, TemporariesOfKilledRecordingsAreClearedByTheNext) {
  const auto longClip = folder_.Path() / "long.avi";
  test::CommandOutput(
      "ffmpeg -v error -f lavfi -i 'testsrc=s=64x48:r=25:d=6' -c:v rawvideo "
      "-pix_fmt bgr24 '" +
      longClip.string() + "'");
  Montage whole;
  whole.ResetMontage(150);
  const auto work = folder_.Path() / "long.knv";
  SaveWork(work, CaptureMontage(whole), longClip);
  const auto out = folder_.Path() / "out.avi";
  const std::vector<std::string> record = {"record", "--resize", "256x192", work.string(),
                                           out.string()};
  const auto duration = test::RunKinoviaCliKilledAfter(record, std::chrono::minutes(1));
  ASSERT_EQ(ProbeClip(out)["nb_read_frames"], "150");
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<std::int64_t> moment(0, duration.count());
  for (int kill = 0; kill < 12; ++kill) {
    std::filesystem::remove(out);
    test::RunKinoviaCliKilledAfter(record, std::chrono::microseconds(moment(random)));
    if (std::filesystem::exists(out)) {
      EXPECT_EQ(ProbeClip(out)["nb_read_frames"], "150");
    }
  }
  const auto run =
      RunKinoviaCli("record --resize 256x192 '" + work.string() + "' '" + out.string() + "'");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(folder_.FileNames(),
            (std::vector<std::string>{"clip.avi", "long.avi", "long.knv", "out.avi", "work.knv"}));
}

TEST(CliCodecs, ListsEachFrameworksCodecs) {
  const auto run = RunKinoviaCli("codecs");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.rfind("avi\tsin compresión\navi\tMotion-JPEG\n", 0), 0u) << run.out;
  for (const char* line : {"gstreamer\tjpegenc\n", "gstreamer\tavenc_mpeg4\n",
                           "ffmpeg\tFFMpeg internal MPEG4 codec\n"})
    EXPECT_NE(run.out.find(line), std::string::npos) << line;
}

}  // namespace
}  // namespace kinovia
