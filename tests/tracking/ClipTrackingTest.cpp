// Tracking the sample clips through the real video sources, against the truth they were
// rendered from.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <sstream>

#include "core/LeastSquares.h"
#include "logic/montage/Montage.h"
#include "media/samples/SampleScenes.h"
#include "media/tracking/ClipTracking.h"
#include "tests/support/CliRun.h"
#include "tests/tracking/TrackingFixtures.h"

namespace kinovia {
namespace {

// The clips the program installs, written once for this process.
std::string ClipFile(SampleClip clip) {
  static const std::filesystem::path folder = [] {
    auto path =
        std::filesystem::temp_directory_path() / ("kinovia_tracking_" + std::to_string(getpid()));
    std::filesystem::create_directories(path);
    EXPECT_TRUE(WriteSampleClips(path));
    return path;
  }();
  return (folder / (std::string(SampleClipName(clip)) + ".avi")).string();
}

// A circle drawn on the object's rim on the first frame. The model learns whatever the contour
// holds: a contour one pixel outside the 8-pixel ball's rim takes in enough background to double
// the error (1.4 px whole, 1.0 px sub-pixel), so the rim is where a careful user draws.
std::vector<PointD> FirstFrameContour(SampleClip clip) {
  const PointD centre = SampleCentre(clip, 0);
  const double radius = GeometryOf(clip).objectRadius * GeometryOf(clip).pixelsPerMetre;
  return test::CircleContour(centre.x, centre.y, radius, kSampleWidth, kSampleHeight);
}

struct TrackedRun {
  Tracker tracker;
  int frames = 0;
};

void TrackSample(SampleClip clip, bool subpixel, TrackedRun& run,
                 const TrackingProgress& progress = {}) {
  Montage montage;
  VideoControl video(montage);
  ASSERT_TRUE(video.Open(ClipFile(clip)));
  run.frames = video.FrameCount();
  run.tracker.Reset(1, run.frames);
  run.tracker.SetSubpixel(subpixel);
  Bitmap first;
  video.GoToMontageIndex(0);
  ASSERT_TRUE(DrawCurrentFrame(video, first));
  ASSERT_TRUE(run.tracker.SetContour(FirstFrameContour(clip), 0, ViewOf(first)));
  ASSERT_FALSE(run.tracker.StartProblem(true, false));
  ASSERT_TRUE(TrackThroughClip(run.tracker, video, 1, progress));
}

// Where the renderer drew the object's centre on that frame, in picture coordinates.
PointD TrueCentre(SampleClip clip, int frame) {
  return SampleCentre(clip, double(frame) / kSampleFramesPerSecond);
}

// The distance in pixels between each tracked centre and the true one.
double RmsError(SampleClip clip, const std::vector<TrackedMark>& marks) {
  double sum = 0;
  for (const TrackedMark& m : marks) {
    const PointD truth = TrueCentre(clip, m.frame);
    sum += std::pow(m.position.x * kSampleWidth - truth.x, 2) +
           std::pow(m.position.y * kSampleHeight - truth.y, 2);
  }
  return std::sqrt(sum / static_cast<double>(marks.size()));
}

// g from the height's parabola in time, the tracked positions turned into metres by the ruler.
double GravityFrom(const std::vector<TrackedMark>& marks) {
  const SampleGeometry& g = GeometryOf(SampleClip::Parabole);
  std::vector<double> t;
  std::vector<double> y;
  for (const TrackedMark& m : marks) {
    t.push_back(double(m.frame) / kSampleFramesPerSecond);
    y.push_back((g.rulerStart.y - m.position.y * kSampleHeight) / g.pixelsPerMetre);
  }
  std::vector<double> p;
  EXPECT_EQ(LeastSquaresFit(3, t, y, p), LsqStatus::Ok);
  return -2 * p.at(2);
}

// Measured on the rendered clips: whole pixels give 0.48 px (Parabole) and 0.48 px (Cylindre),
// sub-pixel 0.24 px and 0.25 px (the cylinder's turning spoke moves colours inside the disc). The
// bounds leave room for a decoder's rounding, not for a half-pixel bias.
TEST(ClipTracking, SampleClipsAreTrackedWithinAPixelOfTheTruth) {
  struct Case {
    SampleClip clip;
    bool subpixel;
    double maxRms;
  };
  const Case cases[] = {
      {SampleClip::Parabole, false, 0.95},
      {SampleClip::Parabole, true, 0.3},
      {SampleClip::Cylindre, false, 0.95},
      {SampleClip::Cylindre, true, 0.45},
  };
  for (const Case& c : cases) {
    TrackedRun run;
    TrackSample(c.clip, c.subpixel, run);
    const auto marks = run.tracker.Results();
    ASSERT_EQ(static_cast<int>(marks.size()), run.frames);
    const double rms = RmsError(c.clip, marks);
    EXPECT_LT(rms, c.maxRms) << SampleClipName(c.clip) << (c.subpixel ? " sub-pixel" : "");
    RecordProperty(std::string(SampleClipName(c.clip)) + (c.subpixel ? "_subpixel" : "") + "_rms",
                   std::to_string(rms));
  }
}

TEST(ClipTracking, GravityFromTheTrackedBallIsWithinOnePercent) {
  for (const bool subpixel : {false, true}) {
    TrackedRun run;
    TrackSample(SampleClip::Parabole, subpixel, run);
    const double g = GravityFrom(run.tracker.Results());
    EXPECT_NEAR(g, kSampleGravity, 0.01 * kSampleGravity) << (subpixel ? "sub-pixel" : "whole");
  }
}

TEST(ClipTracking, StoppingKeepsThePositionsFoundSoFar) {
  TrackedRun run;
  int seen = 0;
  TrackSample(SampleClip::Cylindre, false, run, [&](int done, int total) {
    EXPECT_EQ(total, run.frames);
    seen = done;
    return done < 5;
  });
  EXPECT_EQ(seen, 5);
  EXPECT_EQ(run.tracker.Results().size(), 5u);
}

std::string PolygonText(const std::vector<PointD>& points) {
  std::ostringstream text;
  text.precision(9);
  for (std::size_t i = 0; i < points.size(); ++i)
    text << (i ? ";" : "") << points[i].x << ',' << points[i].y;
  return text.str();
}

TEST(ClipTracking, CommandLinePrintsTheFramesOfTheSequence) {
  const std::string contour = PolygonText(FirstFrameContour(SampleClip::Parabole));
  const auto run = test::RunKinoviaCli("track " + ClipFile(SampleClip::Parabole) + " --contour '" +
                                       contour + "' --first 0 --last 6 --step 2 --radius 80");
  ASSERT_EQ(run.status, 0) << run.err;
  std::istringstream lines(run.out);
  std::vector<int> frames;
  int frame = 0;
  double u = 0;
  double v = 0;
  while (lines >> frame >> u >> v) frames.push_back(frame);
  EXPECT_EQ(frames, (std::vector<int>{0, 2, 4, 6}));
  const PointD truth = TrueCentre(SampleClip::Parabole, 6);
  EXPECT_NEAR(u * kSampleWidth, truth.x, 1.5);
  EXPECT_NEAR(v * kSampleHeight, truth.y, 1.5);
}

TEST(ClipTracking, CommandLineRefusesAContourOnTheLastFrameAndBadArguments) {
  const std::string clip = ClipFile(SampleClip::Parabole);
  const std::string contour = PolygonText(FirstFrameContour(SampleClip::Parabole));
  const auto last =
      test::RunKinoviaCli("track " + clip + " --contour '" + contour + "' --first 49");
  EXPECT_EQ(last.status, 1);
  EXPECT_NE(last.err.find("seguimiento absurdo"), std::string::npos) << last.err;
  const auto nowhere = test::RunKinoviaCli("track " + clip + " --contour '2,2;3,3;2,3' --first 0");
  EXPECT_EQ(nowhere.status, 1);
  EXPECT_NE(nowhere.err.find("Dibujar, previamente"), std::string::npos) << nowhere.err;
  EXPECT_EQ(test::RunKinoviaCli("track " + clip + " --contour '0.1;0.2' --first 0").status, 2);
  EXPECT_EQ(test::RunKinoviaCli("track " + clip + " --first 0").status, 2);
}

}  // namespace
}  // namespace kinovia
