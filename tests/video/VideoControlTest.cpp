// The video control: framework choice and fallbacks, numbering through the montage, stepping,
// playback and the interval dialog's rules, on real clips.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "core/TextFill.h"
#include "logic/montage/Montage.h"
#include "logic/video/IntervalChoice.h"
#include "media/video/VideoControl.h"
#include "resources/TxtCommon.h"
#include "resources/TxtNumbers.h"
#include "resources/TxtVideo.h"
#include "tests/video/ClipFixture.h"

namespace kinovia {
namespace {

using test::ClipPath;

TEST(Video, ExtensionChoosesTheFramework) {
  const struct {
    const char* name;
    VideoFramework expected;
  } cases[] = {
      {"a.avi", VideoFramework::Avi},       {"b.AVI", VideoFramework::Avi},
      {"c.mpg", VideoFramework::GStreamer}, {"d.MPEG", VideoFramework::GStreamer},
      {"e.wmv", VideoFramework::GStreamer}, {"f.mov", VideoFramework::FFmpeg},
      {"g.Mp4", VideoFramework::FFmpeg},    {"h.mkv", VideoFramework::Avi},
      {"noextension", VideoFramework::Avi}, {"dir.mp4/clip.avi", VideoFramework::Avi},
  };
  for (const auto& c : cases) EXPECT_EQ(FrameworkForExtension(c.name), c.expected) << c.name;
}

void WaitForPlaybackEnd(VideoControl& video) {
  for (int i = 0; i < 300 && video.Playing(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

struct VideoFixture : ::testing::Test {
  Montage montage;
  VideoControl video{montage};
};

TEST_F(VideoFixture, FallsBackUntilAFrameworkServesTheClip) {
  const struct {
    const char* clip;
    VideoFramework expected;
  } cases[] = {
      {"mjpeg.avi", VideoFramework::Avi},
      {"mpeg4.avi", VideoFramework::FFmpeg},  // not ours to decode, and GStreamer's seeks miss
      {"h264.mov", VideoFramework::FFmpeg},
      {"mpeg2.mpg", VideoFramework::FFmpeg},
      {"comment.avi", VideoFramework::FFmpeg},  // our own recorder's clips go straight to FFmpeg
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(video.Open(ClipPath(c.clip))) << c.clip;
    EXPECT_EQ(video.Framework(), c.expected) << c.clip;
    EXPECT_EQ(video.FileName(), ClipPath(c.clip));
    EXPECT_TRUE(video.LastErrorText().empty());
  }
}

// Some GStreamer versions count a Windows Media clip one frame short of FFmpeg and are refused,
// others agree with it and serve the clip; either way the chain serves it (its frames are
// checked against ffmpeg's in the clip corpus), and our AVI reader never does.
TEST_F(VideoFixture, WindowsMediaGoesToGStreamerWhenItAgreesWithFfmpeg) {
  ASSERT_TRUE(video.Open(ClipPath("wmv2.wmv")));
  EXPECT_NE(video.Framework(), VideoFramework::Avi);
  EXPECT_EQ(video.FrameCount(), 12);
  GStreamerSource gstreamer;
  const bool gstreamerServes =
      gstreamer.Open(ClipPath("wmv2.wmv")) && gstreamer.ServesItsOwnFrames();
  EXPECT_EQ(video.Framework(),
            gstreamerServes ? VideoFramework::GStreamer : VideoFramework::FFmpeg);
}

TEST_F(VideoFixture, UpperCaseAviOurReaderCannotDecodeIsTriedWithTheOthers) {
  ASSERT_TRUE(video.Open(ClipPath("upper.AVI")));
  EXPECT_NE(video.Framework(), VideoFramework::Avi);
  EXPECT_EQ(video.FrameCount(), 6);
}

TEST_F(VideoFixture, OpeningGivesTheClipsIntervalAndResetsTheMontage) {
  double interval = 0;
  int opened = 0;
  video.onClipInterval = [&](double t) { interval = t; };
  video.onClipOpened = [&] { ++opened; };
  ASSERT_TRUE(video.Open(ClipPath("mjpeg.avi")));
  EXPECT_DOUBLE_EQ(interval, 0.04);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(montage.FrameCount(), 12);
  EXPECT_EQ(video.SourceRect(), (PictureRect{0, 0, 96, 64}));
  EXPECT_EQ(video.PictureWidth(), 96);
}

// Each kind of file that is no clip gives its own reason, whichever framework its name names; a
// picture beyond the budget is refused before anything decodes it.
TEST_F(VideoFixture, EachFileThatIsNoClipSaysWhy) {
  const struct {
    const char* file;
    std::string reason;
  } cases[] = {
      {"notes.mp4", Txt(txt::VideoUnknownFormat)},
      {"garbage.avi", Txt(txt::VideoUnknownFormat)},
      {"audio.mp4", Txt(txt::VideoNoPictureTrack)},
      {"cut-description.mp4", Txt(txt::VideoDamaged)},
      {"empty.avi", Txt(txt::VideoNoFrames)},
      {"huge.mkv", FillNumbers(txt::VideoTooLarge, {8192, 8192, kMaxPicturePixels})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_FALSE(video.Open(ClipPath(c.file)));
    const Message message = video.OpenFailureMessage(ClipPath(c.file));
    ASSERT_EQ(message.lines.size(), 4u);
    EXPECT_EQ(message.lines[3].text, c.reason);
  }
}

// A GStreamer the user chose says why it refuses a clip rather than asking for packages.
TEST_F(VideoFixture, GStreamerChosenForAClipItRefusesSaysWhy) {
  const struct {
    const char* file;
    TxtId reason;
  } cases[] = {
      {"vfr.mp4", txt::VideoGStreamerUnevenFrames},
      {"h263.3gp", txt::VideoGStreamerFalseKeyframes},
      {"notes.mp4", txt::VideoGStreamerCannotRead},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_FALSE(video.OpenWith(VideoFramework::GStreamer, ClipPath(c.file)));
    const Message message = video.OpenFailureMessage(ClipPath(c.file));
    ASSERT_EQ(message.lines.size(), 4u);
    EXPECT_EQ(message.lines[3].text, Txt(c.reason));
  }
}

TEST_F(VideoFixture, FailedOpeningLeavesNoClipAndExplainsWhy) {
  ASSERT_TRUE(video.Open(ClipPath("mjpeg.avi")));
  EXPECT_FALSE(video.Open(ClipPath("garbage.avi")));
  EXPECT_FALSE(video.IsOpen());
  EXPECT_EQ(video.FrameCount(), 0);
  EXPECT_EQ(video.PictureWidth(), -1);
  const Message damaged = video.OpenFailureMessage(ClipPath("garbage.avi"));
  EXPECT_EQ(damaged.icon, MessageIcon::Warning);
  ASSERT_EQ(damaged.lines.size(), 4u);
  EXPECT_EQ(damaged.lines[0].colour, kColourBlue);
  EXPECT_EQ(damaged.lines[2].text, Txt(txt::VideoCannotOpenSuggestions));
  EXPECT_EQ(damaged.lines[3].text, Txt(txt::VideoUnknownFormat));

  EXPECT_FALSE(video.Open(ClipPath("nowhere.avi")));
  const Message missing = video.OpenFailureMessage(ClipPath("nowhere.avi"));
  ASSERT_EQ(missing.lines.size(), 3u);
  EXPECT_EQ(missing.lines[1].text, Txt(txt::VideoCannotOpen));
  EXPECT_EQ(missing.lines[2].text, Txt(txt::VideoCheckNotMoved));
}

TEST_F(VideoFixture, OneFrameClipStaysOnItsFrame) {
  ASSERT_TRUE(video.Open(ClipPath("one.avi")));
  EXPECT_FALSE(video.GoNext());
  EXPECT_FALSE(video.GoPrevious());
  EXPECT_FALSE(video.GoLast());
  EXPECT_FALSE(video.GoFirst());
  EXPECT_EQ(video.CurrentSourceFrame(), 0);
  int repaints = 0;
  video.onRepaintRequest = [&] { ++repaints; };
  video.PlayToEnd();
  WaitForPlaybackEnd(video);
  EXPECT_FALSE(video.Playing());
  EXPECT_EQ(repaints, 0);
}

TEST_F(VideoFixture, HiddenFramesAreSkippedOutsideTheMontageMode) {
  ASSERT_TRUE(video.Open(ClipPath("mjpeg.avi")));
  montage.SetFrameVisible(3, false);
  montage.SetFrameVisible(4, false);
  EXPECT_EQ(video.FrameCount(), 10);
  video.GoToMontageIndex(2);
  EXPECT_TRUE(video.GoNext());  // from the frame numbered 3 on screen
  EXPECT_EQ(video.CurrentSourceFrame(), 5);
  EXPECT_EQ(video.CurrentMontageIndex(), 3);  // shown as frame 4 of 10
  EXPECT_TRUE(video.GoLast());
  EXPECT_EQ(video.CurrentSourceFrame(), 11);
  EXPECT_FALSE(video.GoNext());

  video.SetWorkMode(WorkingMode::Montage);  // the montage mode works in source frames
  EXPECT_EQ(video.FrameCount(), 12);
  video.GoToMontageIndex(3);
  EXPECT_EQ(video.CurrentSourceFrame(), 3);
  EXPECT_EQ(video.CurrentMontageIndex(), 3);
  Bitmap picture;
  picture.Resize(96, 64);
  ASSERT_TRUE(video.Draw(picture));
  EXPECT_EQ(video.Source()->RasterOp(), RasterOperation::Invert);
}

TEST_F(VideoFixture, PlaybackVisitsEveryFrameOfTheRangeThenStops) {
  ASSERT_TRUE(video.Open(ClipPath("mjpeg.avi")));
  montage.SetFrameVisible(5, false);
  std::vector<int> shown;
  video.onRepaintRequest = [&] { shown.push_back(video.CurrentSourceFrame()); };
  video.Play(2, 6);  // montage indexes: source frames 2 to 7 without 5
  WaitForPlaybackEnd(video);
  EXPECT_FALSE(video.Playing());
  EXPECT_EQ(shown, (std::vector<int>{3, 4, 6, 7}));
  EXPECT_EQ(video.CurrentSourceFrame(), 7);
}

TEST_F(VideoFixture, GoingToAFrameStopsPlayback) {
  ASSERT_TRUE(video.Open(ClipPath("mjpeg.avi")));
  video.PlayToEnd();
  EXPECT_TRUE(video.Playing());
  video.GoToMontageIndex(1);
  EXPECT_FALSE(video.Playing());
  EXPECT_EQ(video.CurrentSourceFrame(), 1);
}

// Plays to the end, holding the first tick until `edit` has run on this (the interface) thread;
// answers the source frames the ticks went to.
std::vector<int> FramesPlayedAroundAnEdit(VideoControl& video, const std::function<void()>& edit) {
  std::vector<int> shown;
  std::promise<void> ticked;
  std::promise<void> edited;
  auto firstTick = ticked.get_future();
  auto editDone = edited.get_future();
  FrameSource* source = video.Source();
  video.onRepaintRequest = [&] {
    shown.push_back(source->CurrentFrame());
    if (shown.size() > 1) return;
    ticked.set_value();
    editDone.wait();
  };
  video.PlayToEnd();
  if (firstTick.wait_for(std::chrono::seconds(10)) == std::future_status::ready) edit();
  edited.set_value();
  WaitForPlaybackEnd(video);
  video.Stop();  // joins the timer's thread: `shown` is complete
  video.onRepaintRequest = nullptr;
  return shown;
}

TEST_F(VideoFixture, PlaybackFollowsMontageAndModeChangesMadeWhilePlaying) {
  const struct {
    const char* name;
    std::vector<int> hiddenBeforePlay;
    std::vector<int> hiddenWhilePlaying;
    WorkingMode modeWhilePlaying;
    std::vector<int> expected;
  } cases[] = {
      {"hiding frames ahead", {}, {3, 4}, WorkingMode::None, {1, 2, 5, 6, 7, 8, 9, 10, 11}},
      {"hiding the frame shown: it counts as the next visible one",
       {},
       {1, 2},
       WorkingMode::None,
       {1, 4, 5, 6, 7, 8, 9, 10, 11}},
      {"entering the montage mode plays the hidden frames",
       {3, 4},
       {},
       WorkingMode::Montage,
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(video.Open(ClipPath("mjpeg.avi")));
    video.SetWorkMode(WorkingMode::None);
    for (int frame : c.hiddenBeforePlay) montage.SetFrameVisible(frame, false);
    const auto edit = [&] {
      for (int frame : c.hiddenWhilePlaying) montage.SetFrameVisible(frame, false);
      video.MontageChanged();
      video.SetWorkMode(c.modeWhilePlaying);
    };
    EXPECT_EQ(FramesPlayedAroundAnEdit(video, edit), c.expected) << c.name;
  }
}

// Under ThreadSanitizer this is the check that the tick shares nothing unguarded with the
// interface thread; elsewhere it checks that playback survives the edits and still ends right.
TEST_F(VideoFixture, EditsOfTheMontageModeAndRangeDuringPlaybackLeaveItIntact) {
  ASSERT_TRUE(video.Open(ClipPath("mjpeg.avi")));
  FrameSource* source = video.Source();
  std::vector<int> shown;
  video.onRepaintRequest = [&] { shown.push_back(source->CurrentFrame()); };
  Bitmap picture;
  picture.Resize(48, 32);
  for (int round = 0; round < 4; ++round) {
    video.Play(round, 11 - round);
    for (int i = 0; i < 150; ++i) {
      const int frame = (round + i) % 12;
      montage.SetFrameVisible(frame, !montage.Visible(frame));
      video.MontageChanged();
      if (i % 50 == 25)
        video.SetWorkMode(video.WorkMode() == WorkingMode::Montage ? WorkingMode::None
                                                                   : WorkingMode::Montage);
      video.Draw(picture);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  video.Stop();
  EXPECT_FALSE(shown.empty());  // the ticks did run among the edits

  montage.ResetMontage(12);
  montage.SetFrameVisible(10, false);
  video.SetWorkMode(WorkingMode::None);
  video.GoToMontageIndex(8);
  shown.clear();
  video.PlayToEnd();
  WaitForPlaybackEnd(video);
  video.Stop();
  EXPECT_EQ(shown, (std::vector<int>{9, 11}));
}

TEST(IntervalChoice, AcceptsRealsInsideTheRangeOnly) {
  const struct {
    const char* text;
    double accepted;  // 0: refused
    MessageIcon icon;
  } cases[] = {
      {"0,04", 0.04, {}},
      {"0.04", 0.04, {}},
      {"2e-6", 2e-6, {}},
      {"2e9", 0, MessageIcon::Information},
      {"1e9", 0, MessageIcon::Information},
      {"1e-6", 0, MessageIcon::Information},
      {"-3", 0, MessageIcon::Information},
      {"abc", 0, MessageIcon::Warning},
      {"", 0, MessageIcon::Warning},
  };
  for (const auto& c : cases) {
    const auto result = ParseIntervalText(c.text);
    if (c.accepted > 0) {
      ASSERT_TRUE(result.Ok()) << c.text;
      EXPECT_DOUBLE_EQ(result.Value(), c.accepted);
      continue;
    }
    ASSERT_FALSE(result.Ok()) << c.text;
    EXPECT_EQ(result.Failure().icon, c.icon) << c.text;
  }
  const auto range = ParseIntervalText("2e9").Failure();
  EXPECT_EQ(PlainText(range), Txt(txt::NumberRejectedValue) + " 2e9 s\n\n" +
                                  Txt(txt::VideoIntervalRangeAsk) + "\n\n" +
                                  Txt(txt::VideoIntervalRange));
}

}  // namespace
}  // namespace kinovia
