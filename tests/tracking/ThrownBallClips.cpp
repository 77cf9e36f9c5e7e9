#include "tests/tracking/ThrownBallClips.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "media/samples/SampleRaster.h"

namespace kinovia::test {
namespace {

constexpr SampleRgb kBallOrange{232, 112, 34};
constexpr SampleRgb kDistractorOrange{214, 100, 44};
constexpr double kDistractorRadius = 12;
constexpr double kSensorNoise = 2.5;

constexpr std::array<ThrowScene, 4> kScenes{{
    {"blotchy", ThrowBackground::Blotchy, {60, 400}, {12.5, -9}, 0.4, {560, 90}, 1},
    {"blotchy_flat", ThrowBackground::Blotchy, {40, 380}, {13, -7.5}, 0.35, {120, 70}, 2},
    {"gradient", ThrowBackground::Gradient, {60, 390}, {12.5, -9}, 0.4, {580, 120}, 3},
    {"gradient_fast", ThrowBackground::Gradient, {40, 450}, {12, -10.5}, 0.48, {600, 60}, 4},
}};

SampleRgb Mix(SampleRgb a, SampleRgb b, double t) {
  const auto f = [t](float x, float y) { return static_cast<float>(x + (y - x) * t); };
  return {f(a.r, b.r), f(a.g, b.g), f(a.b, b.b)};
}

// Blotches of olive, dark brown and grey with a fine grain: ground, leaves and stones.
SampleRgb Blotchy(int x, int y, std::uint32_t seed) {
  constexpr SampleRgb kOlive{118, 122, 76}, kBrown{92, 66, 48}, kGrey{150, 146, 136};
  const double blotch = FractalNoise(x, y, 40, 4, seed);
  const double stones = FractalNoise(x, y, 18, 3, seed + 50);
  SampleRgb c = Mix(kOlive, kBrown, std::clamp((blotch - 0.35) * 4, 0.0, 1.0));
  c = Mix(c, kGrey, std::clamp((stones - 0.62) * 6, 0.0, 1.0));
  const auto grain = static_cast<float>(
      24 * (HashUnit(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), seed) - 0.5));
  return {c.r + grain, c.g + grain, c.b + grain};
}

// A wall lit from one side: light beige to shadowed brown across the picture, with a faint grain.
SampleRgb Gradient(int x, int y, std::uint32_t seed) {
  constexpr SampleRgb kLit{236, 214, 176}, kShade{96, 70, 52};
  const double t = std::clamp(0.15 + 0.7 * x / kThrowWidth + 0.25 * y / kThrowHeight, 0.0, 1.0);
  const SampleRgb c = Mix(kLit, kShade, t);
  const auto grain = static_cast<float>(
      10 * (FractalNoise(x, y, 6, 2, seed) - 0.5) +
      8 * (HashUnit(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), seed) - 0.5));
  return {c.r + grain, c.g + grain, c.b + grain};
}

SampleRaster Background(const ThrowScene& scene) {
  SampleRaster raster(kThrowWidth, kThrowHeight);
  for (int y = 0; y < kThrowHeight; ++y)
    for (int x = 0; x < kThrowWidth; ++x)
      raster.Set(x, y,
                 scene.background == ThrowBackground::Blotchy ? Blotchy(x, y, scene.seed)
                                                              : Gradient(x, y, scene.seed));
  raster.FillDisc(scene.distractor, kDistractorRadius, kDistractorOrange);
  return raster;
}

}  // namespace

std::span<const ThrowScene> ThrowScenes() { return kScenes; }

PointD ThrowCentre(const ThrowScene& scene, int frame) {
  const double n = frame;
  return {scene.start.x + scene.speed.x * n,
          scene.start.y + scene.speed.y * n + scene.gravity * n * n / 2};
}

std::vector<PointD> ThrowContour(const ThrowScene& scene) {
  std::vector<PointD> contour;
  for (int i = 0; i < 24; ++i) {
    const double a = 2 * std::numbers::pi * i / 24;
    contour.push_back({(scene.start.x + kThrowBallRadius * std::cos(a)) / kThrowWidth,
                       (scene.start.y + kThrowBallRadius * std::sin(a)) / kThrowHeight});
  }
  return contour;
}

std::vector<std::vector<std::uint8_t>> RenderThrow(const ThrowScene& scene) {
  const SampleRaster background = Background(scene);
  std::vector<std::vector<std::uint8_t>> frames;
  for (int n = 0; n < kThrowFrames; ++n) {
    SampleRaster frame = background;
    frame.FillDisc(ThrowCentre(scene, n), kThrowBallRadius, kBallOrange);
    frames.push_back(
        frame.ToRgb24(scene.seed * 1000 + static_cast<std::uint32_t>(n), kSensorNoise));
  }
  return frames;
}

bool EncodeThrow(const ThrowScene& scene, const std::filesystem::path& file) {
  const std::string command =
      "ffmpeg -loglevel error -y -f rawvideo -pix_fmt rgb24 -s " + std::to_string(kThrowWidth) +
      "x" + std::to_string(kThrowHeight) + " -r " + std::to_string(kThrowFramesPerSecond) +
      " -i - -c:v libx264 -preset medium -crf 23 -pix_fmt yuv420p '" + file.string() + "'";
  FILE* pipe = popen(command.c_str(), "w");
  if (pipe == nullptr) return false;
  bool written = true;
  for (const auto& frame : RenderThrow(scene))
    written = written && std::fwrite(frame.data(), 1, frame.size(), pipe) == frame.size();
  return pclose(pipe) == 0 && written;
}

std::vector<std::vector<std::uint8_t>> DecodeThrow(const std::filesystem::path& file) {
  const std::string command =
      "ffmpeg -loglevel error -i '" + file.string() + "' -f rawvideo -pix_fmt rgb24 -";
  std::vector<std::vector<std::uint8_t>> frames;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return frames;
  std::vector<std::uint8_t> frame(std::size_t{kThrowWidth} * kThrowHeight * 3);
  while (std::fread(frame.data(), 1, frame.size(), pipe) == frame.size()) frames.push_back(frame);
  pclose(pipe);
  return frames;
}

}  // namespace kinovia::test
