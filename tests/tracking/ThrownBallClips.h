#pragma once
// Clips of a ball thrown across busy backgrounds, rendered with their exact truth and encoded
// with H.264 by the ffmpeg tool: the textures, the gradient, a distractor of the ball's hue and
// the encoder's artefacts are what a classroom clip puts in the tracker's way.
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "core/Geometry.h"

namespace kinovia::test {

inline constexpr int kThrowWidth = 640;
inline constexpr int kThrowHeight = 480;
inline constexpr int kThrowFrames = 45;
inline constexpr int kThrowFramesPerSecond = 30;
inline constexpr double kThrowBallRadius = 10;

enum class ThrowBackground { Blotchy, Gradient };

struct ThrowScene {
  const char* name;
  ThrowBackground background;
  PointD start;       // the ball's centre on the first frame, picture coordinates
  PointD speed;       // pixels a frame at the start
  double gravity;     // pixels a frame², downwards
  PointD distractor;  // a disc of nearly the ball's hue, far from its path
  std::uint32_t seed;
};

// The scenes the tests and the benchmark track: each moves the ball 12 to 16 pixels a frame.
std::span<const ThrowScene> ThrowScenes();

// Where the ball's centre is drawn on that frame (its centroid, exactly).
PointD ThrowCentre(const ThrowScene& scene, int frame);

// A circle on the ball's rim on the first frame, in frame fractions.
std::vector<PointD> ThrowContour(const ThrowScene& scene);

// Every frame as 8-bit RGB rows top down, with sensor noise.
std::vector<std::vector<std::uint8_t>> RenderThrow(const ThrowScene& scene);

// Encodes the frames with libx264 into `file` (an .mp4) through the ffmpeg tool.
bool EncodeThrow(const ThrowScene& scene, const std::filesystem::path& file);

// The ffmpeg tool's decoding of a clip of the scenes' size, frame by frame (RGB rows top down).
std::vector<std::vector<std::uint8_t>> DecodeThrow(const std::filesystem::path& file);

}  // namespace kinovia::test
