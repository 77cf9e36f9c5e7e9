#pragma once
// When a clip shows each of its frames. Phones, webcams and screen recorders skip pictures when
// they are busy, run at a variable rate or are cut by an edit list: one interval for the whole clip
// would put every frame after a hole at the wrong time. The clip's own times are kept, counted in
// its usual frame duration so that an interval the user chooses scales them.
#include <cstdint>
#include <vector>

namespace kinovia {

class ClipTiming {
 public:
  // A clip of evenly spaced frames at `declaredRate` frames per second.
  explicit ClipTiming(double declaredRate = 25.0);
  // A clip whose frames are shown at `times` (seconds from any origin, ascending), which declares
  // `declaredRates` (the first one most trusted); a declared rate the frames keep is kept
  // exactly.
  ClipTiming(const std::vector<double>& times, const std::vector<double>& declaredRates);

  // The usual frame duration, as frames per second: that of most frames, never a mean over holes.
  double FramesPerSecond() const { return framesPerSecond_; }
  // Frames missing where the times jump by whole usual durations.
  std::int64_t Holes() const { return holes_; }
  // True when every frame falls on the grid of the usual duration (holes allowed).
  bool Regular() const { return regular_; }
  // When frame n is shown, in usual durations after the first frame: n for evenly spaced frames,
  // the whole slot of the grid for a regular clip with holes, the clip's own time otherwise.
  double Position(std::int32_t n) const;
  // The pictures missing before frame n where the clip's times leave holes.
  std::int32_t HolesBefore(std::int32_t n) const;

 private:
  double framesPerSecond_;
  std::int64_t holes_ = 0;
  bool regular_ = true;
  std::vector<double> positions_;  // empty when frame n is at n
};

}  // namespace kinovia
