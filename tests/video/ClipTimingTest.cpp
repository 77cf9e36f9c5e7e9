// The clip's own times counted in its usual frame duration: evenly spaced clips keep exactly the
// positions and rate they always had; holes, clock rounding and variable rates keep their times.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "logic/video/ClipTiming.h"

namespace kinovia {
namespace {

std::vector<double> TimesOf(std::vector<double> milliseconds) {
  for (double& t : milliseconds) t /= 1000;
  return milliseconds;
}

TEST(ClipTiming, ReadsTheUsualDurationHolesAndRegularityFromTheTimes) {
  const struct {
    const char* name;
    std::vector<double> times;  // seconds
    std::vector<double> declaredRates;
    double framesPerSecond;
    std::int64_t holes;
    bool regular;
  } cases[] = {
      // Evenly spaced: the declared rate stays, whatever the clock's rounding.
      {"25 fps", TimesOf({0, 40, 80, 120, 160}), {25}, 25, 0, true},
      {"29.97 in milliseconds",
       TimesOf({0, 33, 67, 100, 133, 167, 200, 234}),
       {30000.0 / 1001},
       30000.0 / 1001,
       0,
       true},
      // Dropped frames: the usual duration, not the mean, even when the mean is declared.
      {"holes, mean declared", TimesOf({0, 40, 80, 200, 240, 280, 360, 400}), {20}, 25, 3, true},
      {"holes, mean then exact rate declared",
       TimesOf({0, 40, 80, 200, 240}),
       {20.83, 25},
       25,
       2,
       true},
      {"a 0.8 s hole", TimesOf({100, 140, 180, 980, 1020, 1060}), {6.25}, 25, 19, true},
      {"edit list, short rate declared",
       TimesOf({0, 40, 80, 120, 160, 200, 240, 280, 320, 360, 400}),
       {24.52},
       25,
       0,
       true},
      // A webcam whose frames run 36 ms apart with a jitter of a millisecond and two holes.
      {"webcam",
       TimesOf({0, 36, 73, 108, 180, 216, 253, 288, 396, 432}),
       {20.45},
       1000.0 / 36,
       3,
       true},
      // Variable: each interval longer than the one before, or a delay of half an interval.
      {"accelerating", TimesOf({0, 32, 68, 108, 152, 200, 252, 308}), {20}, 0, 0, false},
      {"late by half", TimesOf({0, 40, 80, 140, 180, 220}), {25}, 25, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ClipTiming timing(c.times, c.declaredRates);
    // A declared rate the frames keep is kept exactly.
    if (c.framesPerSecond > 0) {
      EXPECT_NEAR(timing.FramesPerSecond(), c.framesPerSecond, 0.005);
    }
    for (const double rate : c.declaredRates) {
      if (std::abs(rate - c.framesPerSecond) < 0.005) {
        EXPECT_EQ(timing.FramesPerSecond(), rate);
      }
    }
    EXPECT_EQ(timing.Holes(), c.holes);
    EXPECT_EQ(timing.Regular(), c.regular);
    // Each frame's own time, within the clock's rounding.
    for (std::size_t n = 0; n < c.times.size(); ++n) {
      const double seconds =
          timing.Position(static_cast<std::int32_t>(n)) / timing.FramesPerSecond();
      EXPECT_NEAR(seconds, c.times[n] - c.times[0], 0.001) << "frame " << n;
    }
  }
}

TEST(ClipTiming, EvenlySpacedFramesKeepWholePositionsAndTheDeclaredRateExactly) {
  const ClipTiming listed(TimesOf({0, 33, 67, 100, 133, 167}), {30000.0 / 1001});
  const ClipTiming unlisted(30000.0 / 1001);
  for (std::int32_t n = 0; n < 8; ++n) {
    EXPECT_EQ(listed.Position(n), n);
    EXPECT_EQ(unlisted.Position(n), n);
    EXPECT_EQ(listed.HolesBefore(n), 0);
  }
  EXPECT_EQ(listed.FramesPerSecond(), 30000.0 / 1001);
}

TEST(ClipTiming, HolesBeforeAFrameAreTheSlotsItsTimeSkipped) {
  const ClipTiming timing(TimesOf({0, 40, 80, 200, 240, 320}), {25});
  const std::int32_t expected[] = {0, 0, 0, 2, 2, 3};
  for (std::int32_t n = 0; n < 6; ++n) EXPECT_EQ(timing.HolesBefore(n), expected[n]) << n;
  EXPECT_DOUBLE_EQ(timing.Position(3), 5);
}

TEST(ClipTiming, RepeatedOrTooFewTimesLeaveTheDeclaredRate) {
  EXPECT_EQ(ClipTiming(TimesOf({0}), {25}).FramesPerSecond(), 25);
  EXPECT_EQ(ClipTiming(TimesOf({0, 0, 0}), {25}).FramesPerSecond(), 25);
  const ClipTiming repeated(TimesOf({0, 40, 40, 80, 120}), {25});
  EXPECT_FALSE(repeated.Regular());
  EXPECT_TRUE(std::isfinite(repeated.Position(2)));
}

}  // namespace
}  // namespace kinovia
