// Accuracy and time per frame of tracking the tests' thrown balls (blotchy and shaded
// backgrounds, a distractor of the ball's hue, H.264): our search, whole and sub-pixel, and where
// OpenCV is installed its cv::meanShift on a back-projection of the same model, from the same
// previous positions. Counters: the largest and RMS distance to the drawn centre, in pixels.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>

#include "logic/tracking/Tracker.h"
#include "tests/tracking/ThrownBallClips.h"

#ifdef KINOVIA_BENCH_OPENCV
#include <opencv2/imgproc.hpp>
#include <opencv2/video/tracking.hpp>
#endif

namespace kinovia {
namespace {

using Frames = std::vector<std::vector<std::uint8_t>>;
constexpr int kRadius = 40;

// Each scene encoded and decoded once for the whole run.
const Frames& Decoded(const test::ThrowScene& scene) {
  static std::map<std::string, Frames> decoded;
  auto& frames = decoded[scene.name];
  if (frames.empty()) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("kinovia_bench_" + std::to_string(getpid()) + scene.name + ".mp4");
    if (test::EncodeThrow(scene, file)) frames = test::DecodeThrow(file);
    std::filesystem::remove(file);
  }
  return frames;
}

RgbView View(const std::vector<std::uint8_t>& frame) {
  return {frame.data(), test::kThrowWidth, test::kThrowHeight};
}

struct Distances {
  double largest = 0;
  double squares = 0;
  int count = 0;
  void Add(const test::ThrowScene& scene, int frame, PointD found) {
    const PointD truth = test::ThrowCentre(scene, frame);
    const double d = std::hypot(found.x - truth.x, found.y - truth.y);
    largest = std::max(largest, d);
    squares += d * d;
    ++count;
  }
  void Report(benchmark::State& state) const {
    state.counters["max_px"] = largest;
    state.counters["rms_px"] = std::sqrt(squares / std::max(count, 1));
    // Seconds a frame.
    state.counters["per_frame"] = benchmark::Counter(
        count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  }
};

void BM_ThrowTracking(benchmark::State& state) {
  const test::ThrowScene& scene = test::ThrowScenes()[static_cast<std::size_t>(state.range(0))];
  const bool subpixel = state.range(1) != 0;
  const Frames& frames = Decoded(scene);
  if (frames.size() < 2) return state.SkipWithError("no clip");
  Distances distances;
  for (auto _ : state) {
    distances = {};
    Tracker tracker;
    tracker.Reset(1, static_cast<int>(frames.size()));
    tracker.SetSearchRadius(kRadius);
    tracker.SetSubpixel(subpixel);
    tracker.SetContour(test::ThrowContour(scene), 0, View(frames[0]));
    tracker.BeginRun(View(frames[0]), 0);
    for (int f = 1; f < static_cast<int>(frames.size()); ++f)
      tracker.TrackFrame(View(frames[static_cast<std::size_t>(f)]), f, f);
    for (const TrackedMark& m : tracker.Results())
      distances.Add(scene, m.frame,
                    {m.position.x * test::kThrowWidth, m.position.y * test::kThrowHeight});
  }
  distances.Report(state);
  state.SetLabel(std::string(scene.name) + (subpixel ? " sub-pixel" : " whole"));
}

#ifdef KINOVIA_BENCH_OPENCV
// OpenCV's 8-bit L*u*v*, 20 bins a channel, learnt inside the ball's circle on the first frame;
// each frame converted and back-projected over the search window, then meanShift from the previous
// window. The centre reported is the window's centre.
void BM_ThrowTrackingOpenCv(benchmark::State& state) {
  const test::ThrowScene& scene = test::ThrowScenes()[static_cast<std::size_t>(state.range(0))];
  const Frames& frames = Decoded(scene);
  if (frames.size() < 2) return state.SkipWithError("no clip");
  int channels[3] = {0, 1, 2};
  int bins[3] = {20, 20, 20};
  float range[2] = {0, 256};
  const float* ranges[3] = {range, range, range};
  const auto image = [&](std::size_t f) {
    return cv::Mat(test::kThrowHeight, test::kThrowWidth, CV_8UC3,
                   const_cast<std::uint8_t*>(frames[f].data()));
  };
  const int r = static_cast<int>(test::kThrowBallRadius);
  const cv::Point start(static_cast<int>(scene.start.x), static_cast<int>(scene.start.y));
  cv::Mat histogram;
  {
    const cv::Rect box(start.x - r, start.y - r, 2 * r + 1, 2 * r + 1);
    cv::Mat luv;
    cv::cvtColor(image(0)(box), luv, cv::COLOR_RGB2Luv);
    cv::Mat mask = cv::Mat::zeros(box.size(), CV_8U);
    cv::circle(mask, {r, r}, r, 255, -1);
    cv::calcHist(&luv, 1, channels, mask, histogram, 3, bins, ranges);
    cv::normalize(histogram, histogram, 0, 255, cv::NORM_MINMAX);
  }
  const cv::Rect picture(0, 0, test::kThrowWidth, test::kThrowHeight);
  Distances distances;
  for (auto _ : state) {
    distances = {};
    distances.Add(scene, 0, scene.start);
    cv::Rect window(start.x - r, start.y - r, 2 * r + 1, 2 * r + 1);
    for (std::size_t f = 1; f < frames.size(); ++f) {
      const cv::Rect area = cv::Rect(window.x - kRadius, window.y - kRadius,
                                     window.width + 2 * kRadius, window.height + 2 * kRadius) &
                            picture;
      cv::Mat luv, back;
      cv::cvtColor(image(f)(area), luv, cv::COLOR_RGB2Luv);
      cv::calcBackProject(&luv, 1, channels, histogram, back, ranges);
      cv::Rect local(window.x - area.x, window.y - area.y, window.width, window.height);
      cv::meanShift(back, local, {cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 10, 1});
      window = {local.x + area.x, local.y + area.y, local.width, local.height};
      distances.Add(scene, static_cast<int>(f),
                    {window.x + window.width / 2.0, window.y + window.height / 2.0});
    }
  }
  distances.Report(state);
  state.SetLabel(scene.name);
}
#endif

void Scenes(benchmark::internal::Benchmark* b, bool withSubpixel) {
  for (int scene = 0; scene < static_cast<int>(test::ThrowScenes().size()); ++scene)
    for (int subpixel : {0, 1})
      if (subpixel == 0 || withSubpixel) b->Args({scene, subpixel});
  b->ArgNames({"scene", "subpixel"});
}

BENCHMARK(BM_ThrowTracking)
    ->Apply([](benchmark::internal::Benchmark* b) { Scenes(b, true); })
    ->Unit(benchmark::kMillisecond);
#ifdef KINOVIA_BENCH_OPENCV
BENCHMARK(BM_ThrowTrackingOpenCv)
    ->Apply([](benchmark::internal::Benchmark* b) { Scenes(b, false); })
    ->Unit(benchmark::kMillisecond);
#endif

}  // namespace
}  // namespace kinovia
