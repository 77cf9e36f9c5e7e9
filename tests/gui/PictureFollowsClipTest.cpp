// The user's eye on the main window: after every action that moves the clip, the picture on the
// screen must be the frame the frame counter names. The clip's frames are decoded independently
// by the ffmpeg tool, and the window's canvas is grabbed as the screen shows it, marks and axes
// included; the frame it resembles most must be the one the counter names.
#include <QAction>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <algorithm>
#include <vector>

#include "core/IniFile.h"
#include "gui/MainWindow.h"
#include "gui/QtText.h"
#include "gui/VideoView.h"
#include "logic/session/Session.h"
#include "logic/session/WorkFile.h"
#include "logic/settings/Options.h"
#include "resources/TxtApp.h"

using namespace kinovia;

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr int kFrames = 24;

// Every frame differs from its neighbours over the whole picture, so that no overlay can make one
// frame pass for another.
bool MakeClip(const QString& path) {
  const QString pattern = QString(
                              "nullsrc=s=%1x%2:r=25:d=%3,format=rgb24,"
                              "geq=r='128+100*sin(N*0.9+X/25)':g='128+100*sin(N*1.7+Y/20)':"
                              "b='128+100*cos(N*0.5+(X+Y)/40)'")
                              .arg(kWidth)
                              .arg(kHeight)
                              .arg(kFrames / 25.0);
  return QProcess::execute("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", pattern, "-c:v",
                                      "rawvideo", "-pix_fmt", "bgr24", path}) == 0;
}

std::vector<QImage> DecodeWithFfmpeg(const QString& path) {
  QProcess ffmpeg;
  ffmpeg.start("ffmpeg", {"-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
  ffmpeg.waitForFinished(60000);
  const QByteArray raw = ffmpeg.readAllStandardOutput();
  const qsizetype size = qsizetype(kWidth) * kHeight * 3;
  std::vector<QImage> frames;
  for (qsizetype at = 0; at + size <= raw.size(); at += size)
    frames.push_back(QImage(reinterpret_cast<const uchar*>(raw.constData() + at), kWidth, kHeight,
                            kWidth * 3, QImage::Format_RGB888)
                         .copy());
  return frames;
}

// The median over the pixels of the summed channel differences: marks and axes cover few pixels.
int MedianDifference(const QImage& a, const QImage& b) {
  std::vector<int> differences;
  differences.reserve(std::size_t(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      differences.push_back(std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                            std::abs(qBlue(p) - qBlue(q)));
    }
  auto middle = differences.begin() + std::ptrdiff_t(differences.size() / 2);
  std::nth_element(differences.begin(), middle, differences.end());
  return *middle;
}

}  // namespace

class PictureFollowsClipTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(folder_.isValid());
    qputenv("TMP", folder_.path().toLocal8Bit());
    clip_ = folder_.filePath("frames.avi");
    QVERIFY2(MakeClip(clip_), "the ffmpeg tool could not make the clip");
    reference_ = DecodeWithFfmpeg(clip_);
    QCOMPARE(int(reference_.size()), kFrames);
  }

  void ThePictureIsTheFrameTheCounterNames() {
    MainWindow window;
    window.CurrentOptions().SetFlag(BoolOption::ShowDialogBoxForHideImage, false);
    Watch(window, clip_);
    ExpectShown("opened");

    Click("ButtonVideoSucc");
    Click("ButtonVideoSucc");
    ExpectShown("stepped twice");

    // Pointing advances the clip after each mark.
    window.ActionOfTool(ToolAction::Mark)->trigger();
    for (int i = 0; i < 3; ++i) {
      PointAt(QPoint(30 + 10 * i, 40));
      ExpectShown("a mark with automatic advance");
    }
    QCOMPARE(window.CurrentSession().LastPointedFrame(), 4);

    // The right button withdraws the last mark and goes back to its frame.
    QTest::mouseClick(window.View()->Canvas(), Qt::RightButton, {}, CanvasPoint(0.5, 0.5));
    ExpectShown("a mark withdrawn");
    QCOMPARE(Counter(), 4);

    // Undo puts the withdrawn mark back.
    QTest::keyClick(window.View()->Canvas(), Qt::Key_A, Qt::ControlModifier);
    ExpectShown("undo");

    Click("ButtonVideoAvance");
    ExpectShown("to the end");

    // Frames 1 and 6 hidden in the montage: the counter numbers the visible frames only.
    HideFrame(1);
    HideFrame(6);
    QVERIFY(window.SetMode(WorkingMode::FixedAxes));
    visible_.erase(
        std::remove_if(visible_.begin(), visible_.end(), [](int n) { return n == 1 || n == 6; }),
        visible_.end());
    ExpectShown("back from the montage");

    Click("ButtonVideoRetour");
    ExpectShown("to the start");
    Trigger(QTxt(txt::MenuIrUltimaPunteada));
    ExpectShown("to the last frame pointed");
    QCOMPARE(window.Video().CurrentSourceFrame(), 4);
    window_ = nullptr;
  }

  // A work file opens at the frame it was saved on, and the screen shows that frame.
  void AWorkOpensOnItsSavedFrame() {
    WorkFileContent work;
    work.videoFileName = clip_.toStdString();
    work.duration = 0.04;
    work.imageNumber = 17;
    IniFile ini;
    WriteWorkFile(ini, work);
    const QString path = folder_.filePath("saved.knv");
    QVERIFY(ini.Save(path.toStdString()));
    MainWindow window;
    Watch(window, path);
    ExpectShown("opening the work");
    QCOMPARE(NamedFrame(), 17);
    window_ = nullptr;
  }

 private:
  // The window shown with `file` open, every frame of the clip visible, watched by the checks.
  void Watch(MainWindow& window, const QString& file) {
    window.SetCloseWithoutAsking(true);
    window.resize(900, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.OpenFile(file));
    window_ = &window;
    visible_.clear();
    for (int n = 0; n < kFrames; ++n) visible_.push_back(n);
  }

  // The clip's frame the counter names: the counter numbers visible frames from 1.
  int Counter() const {
    const QString text = window_->findChild<QLineEdit*>("EditImage")->text().trimmed();
    return text.section('/', 0, 0).toInt() - 1;
  }

  QImage ShownPicture() const {
    return window_->View()
        ->Canvas()
        ->grab()
        .toImage()
        .convertToFormat(QImage::Format_RGB888)
        .scaled(kWidth, kHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }

  // The frame of the clip the screen resembles most, or -1 when it resembles none.
  int FrameOnScreen(bool inverted) const {
    const QImage shown = ShownPicture();
    int best = -1;
    int bestDifference = 24;  // a few levels per channel: scaling and rounding, not another frame
    for (int n = 0; n < kFrames; ++n) {
      QImage frame = reference_[std::size_t(n)];
      if (inverted) frame.invertPixels();
      const int difference = MedianDifference(shown, frame);
      if (difference < bestDifference) bestDifference = difference, best = n;
    }
    return best;
  }

  // The frame the counter names, among the visible ones; -1 when it names none.
  int NamedFrame() const {
    const int index = Counter();
    return index >= 0 && index < int(visible_.size()) ? visible_[std::size_t(index)] : -1;
  }

  void ExpectShown(const char* after, bool inverted = false) {
    // What the action posted is handled first, so that a counter and a picture both still on
    // the old frame cannot pass for agreeing; then the window may take its time to draw.
    QCoreApplication::processEvents();
    int named = -1;
    int shown = -1;
    const bool same = QTest::qWaitFor(
        [&] { return (named = NamedFrame()) >= 0 && (shown = FrameOnScreen(inverted)) == named; },
        3000);
    QVERIFY2(same, qPrintable(QString("after %1 the counter names frame %2, the screen shows %3")
                                  .arg(after)
                                  .arg(named)
                                  .arg(shown)));
  }

  QPoint CanvasPoint(double fx, double fy) const {
    const QWidget* canvas = window_->View()->Canvas();
    return QPoint(int(canvas->width() * fx), int(canvas->height() * fy));
  }

  void PointAt(QPoint at) { QTest::mouseClick(window_->View()->Canvas(), Qt::LeftButton, {}, at); }

  void Click(const char* name) {
    auto* button = window_->findChild<QToolButton*>(name);
    QVERIFY2(button, name);
    button->click();
  }

  void Trigger(const QString& caption) {
    for (QAction* action : window_->findChildren<QAction*>())
      if (action->text() == caption) return action->trigger();
    QFAIL(qPrintable("no command " + caption));
  }

  void HideFrame(int frame) {
    QVERIFY(window_->SetMode(WorkingMode::Montage));
    window_->Video().GoToSourceFrame(frame);
    ExpectShown("a frame chosen in the montage");
    QCOMPARE(NamedFrame(), frame);
    auto* toggle = window_->findChild<QAction*>("ButtonMontageBasculer");
    QVERIFY(toggle);
    toggle->trigger();
    QVERIFY(!window_->MontageState().Visible(frame));
    // The montage mode shows a hidden frame inverted.
    ExpectShown("a frame hidden", true);
  }

  QTemporaryDir folder_;
  QString clip_;
  std::vector<QImage> reference_;
  MainWindow* window_ = nullptr;
  std::vector<int> visible_;
};

QTEST_MAIN(PictureFollowsClipTest)
#include "PictureFollowsClipTest.moc"
