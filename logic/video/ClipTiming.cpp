#include "logic/video/ClipTiming.h"

#include <algorithm>
#include <cmath>

namespace kinovia {
namespace {

// Within a quarter of a duration a frame still sits on its slot: the container's clock rounds
// times to its ticks, and a camera's clock jitters.
constexpr double kSlotTolerance = 0.25;
// Gaps this close to the median one are the usual duration, whatever the clock's rounding.
constexpr double kUsualSpread = 0.2;

// A declared rate this close to the usual gaps may be the clip's own (29.97 rounded to ticks).
constexpr double kDeclaredAgreement = 0.01;

bool Usable(double seconds) { return std::isfinite(seconds) && seconds > 0; }

// The duration most frames have: the mean of the gaps near the median gap (times rounded to
// milliseconds give 33 and 34 ms for 29.97 frames per second), 0 when there is none.
double UsualDuration(const std::vector<double>& times) {
  std::vector<double> gaps;
  for (std::size_t n = 1; n < times.size(); ++n) gaps.push_back(times[n] - times[n - 1]);
  if (gaps.empty()) return 0;
  std::vector<double> sorted = gaps;
  std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
  const double median = sorted[sorted.size() / 2];
  if (!Usable(median)) return 0;
  double sum = 0;
  int usual = 0;
  for (const double gap : gaps) {
    if (std::abs(gap / median - 1) > kUsualSpread) continue;
    sum += gap;
    ++usual;
  }
  return sum / usual;
}

// The slot of each frame on the grid of `duration`; empty when a frame is off the grid or the
// slots do not grow.
std::vector<double> Slots(const std::vector<double>& times, double duration) {
  std::vector<double> slots;
  for (const double t : times) {
    const double exact = (t - times.front()) / duration;
    const double slot = std::round(exact);
    if (std::abs(exact - slot) > kSlotTolerance || (!slots.empty() && slot <= slots.back()))
      return {};
    slots.push_back(slot);
  }
  return slots;
}

// Pictures missing where a gap is a whole number of durations, give or take the tolerance.
std::int64_t WholeHoles(const std::vector<double>& times, double duration) {
  std::int64_t holes = 0;
  for (std::size_t n = 1; n < times.size(); ++n) {
    const double gap = (times[n] - times[n - 1]) / duration;
    const double slots = std::round(gap);
    if (slots >= 2 && std::abs(gap - slots) <= kSlotTolerance)
      holes += static_cast<std::int64_t>(slots) - 1;
  }
  return holes;
}

}  // namespace

ClipTiming::ClipTiming(double declaredRate) : framesPerSecond_(declaredRate) {}

ClipTiming::ClipTiming(const std::vector<double>& times, const std::vector<double>& declaredRates)
    : framesPerSecond_(declaredRates.empty() ? 0 : declaredRates.front()) {
  const double usual = UsualDuration(times);
  if (!Usable(usual)) return;
  // A declared rate stays where the frames keep to it, so evenly spaced clips keep exactly the
  // interval they always had.
  std::vector<double> slots;
  double agreed = 0;  // the first declared rate near the usual duration
  for (const double rate : declaredRates) {
    if (!Usable(rate) || std::abs(usual * rate - 1) >= kDeclaredAgreement) continue;
    if (agreed == 0) agreed = rate;
    slots = Slots(times, 1 / rate);
    framesPerSecond_ = rate;
    if (!slots.empty()) break;
  }
  if (slots.empty()) {
    framesPerSecond_ = 1 / usual;
    slots = Slots(times, usual);
    // The grid's duration measured from the first frame to the last is closer than the mean
    // of the usual gaps, each rounded to the container's ticks.
    if (!slots.empty() && slots.back() > 0) {
      const double fitted = (times.back() - times.front()) / slots.back();
      if (Slots(times, fitted) == slots) framesPerSecond_ = 1 / fitted;
    }
    if (slots.empty() && agreed > 0) framesPerSecond_ = agreed;
  }
  regular_ = !slots.empty();
  holes_ = regular_ ? static_cast<std::int64_t>(slots.back()) -
                          static_cast<std::int64_t>(slots.size() - 1)
                    : WholeHoles(times, 1 / framesPerSecond_);
  // Frames on the grid without a hole keep exactly the positions they always had; the others
  // keep their own times, jitter included.
  if (regular_ && holes_ == 0) return;
  for (const double t : times) positions_.push_back((t - times.front()) * framesPerSecond_);
}

double ClipTiming::Position(std::int32_t n) const {
  if (n >= 0 && static_cast<std::size_t>(n) < positions_.size())
    return positions_[static_cast<std::size_t>(n)];
  // Outside the listed frames, the last one's rhythm goes on.
  if (positions_.empty()) return n;
  return positions_.back() + (n - static_cast<double>(positions_.size() - 1));
}

std::int32_t ClipTiming::HolesBefore(std::int32_t n) const {
  return static_cast<std::int32_t>(std::max(0.0, std::round(Position(n)) - n));
}

}  // namespace kinovia
