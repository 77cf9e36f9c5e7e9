// Tracking a ball thrown across textured and shaded backgrounds, through an H.264 clip decoded
// by the program's own video sources, against the centre the renderer drew.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "core/LeastSquares.h"
#include "logic/montage/Montage.h"
#include "media/tracking/ClipTracking.h"
#include "tests/tracking/ThrownBallClips.h"

namespace kinovia {
namespace {

using test::ThrowScene;

std::filesystem::path ThrowFile(const ThrowScene& scene) {
  static const std::filesystem::path folder = [] {
    auto path =
        std::filesystem::temp_directory_path() / ("kinovia_throws_" + std::to_string(getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  const auto file = folder / (std::string(scene.name) + ".mp4");
  if (!std::filesystem::exists(file)) {
    EXPECT_TRUE(test::EncodeThrow(scene, file)) << scene.name;
  }
  return file;
}

struct Errors {
  double largest = 0;  // pixels
  double rms = 0;
  double gravity = 0;  // pixels a frame², from the tracked heights' parabola
  int frames = 0;
};

Errors TrackThrow(const ThrowScene& scene, bool subpixel) {
  Errors errors;
  Montage montage;
  VideoControl video(montage);
  EXPECT_TRUE(video.Open(ThrowFile(scene).string()));
  Tracker tracker;
  tracker.Reset(1, video.FrameCount());
  tracker.SetSearchRadius(40);
  tracker.SetSubpixel(subpixel);
  Bitmap first;
  video.GoToMontageIndex(0);
  EXPECT_TRUE(DrawCurrentFrame(video, first));
  EXPECT_TRUE(tracker.SetContour(test::ThrowContour(scene), 0, ViewOf(first)));
  EXPECT_FALSE(tracker.StartProblem(true, false));
  EXPECT_TRUE(TrackThroughClip(tracker, video, 1, {}));
  double sum = 0;
  std::vector<double> frames, heights;
  for (const TrackedMark& m : tracker.Results()) {
    const PointD truth = test::ThrowCentre(scene, m.frame);
    const double error = std::hypot(m.position.x * test::kThrowWidth - truth.x,
                                    m.position.y * test::kThrowHeight - truth.y);
    errors.largest = std::max(errors.largest, error);
    sum += error * error;
    frames.push_back(m.frame);
    heights.push_back(m.position.y * test::kThrowHeight);
    ++errors.frames;
  }
  errors.rms = std::sqrt(sum / std::max(errors.frames, 1));
  std::vector<double> parabola;
  if (LeastSquaresFit(3, frames, heights, parabola) == LsqStatus::Ok)
    errors.gravity = 2 * parabola.at(2);
  return errors;
}

// Whole pixels may be half a pixel off on each axis by rounding alone: 2 px is a wrong place.
// The sub-pixel centroid must find the throw's gravity: measured 0.36 to 0.51 px RMS from the
// ball's centre (0.6 to 0.72 px whole), g within 0.15 %. The encoder alone leaves about 0.15 px
// RMS between the drawn centre and the centroid of the ball's colour in the decoded pictures.
TEST(ThrownBallTracking, BallOnBusyBackgroundsIsFollowedOnEveryFrame) {
  for (const ThrowScene& scene : test::ThrowScenes()) {
    for (const bool subpixel : {false, true}) {
      const Errors e = TrackThrow(scene, subpixel);
      const std::string what = std::string(scene.name) + (subpixel ? " sub-pixel" : " whole");
      ASSERT_EQ(e.frames, test::kThrowFrames) << what;
      EXPECT_LE(e.largest, 2.0) << what;
      EXPECT_LT(e.rms, subpixel ? 0.6 : 1.0) << what;
      if (subpixel) {
        EXPECT_NEAR(e.gravity, scene.gravity, 0.002 * scene.gravity) << what;
      }
      RecordProperty(std::string(scene.name) + (subpixel ? "_subpixel" : "") + "_max_rms",
                     std::to_string(e.largest) + " " + std::to_string(e.rms));
    }
  }
}

}  // namespace
}  // namespace kinovia
