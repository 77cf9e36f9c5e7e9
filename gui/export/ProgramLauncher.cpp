#include "gui/export/ProgramLauncher.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <memory>

#include "core/TempFolder.h"

namespace kinovia {
namespace {

QString Executable(const std::string& program) {
  const QString name = QString::fromStdString(program);
  if (name.contains('/')) return QFileInfo(name).isExecutable() ? name : QString();
  return QStandardPaths::findExecutable(name);
}

}  // namespace

bool StartProgram(const ProgramCall& call) {
  const QString executable = Executable(call.program);
  if (executable.isEmpty()) return false;
  QStringList arguments;
  for (const auto& argument : call.arguments) arguments << QString::fromStdString(argument);
  return QProcess::startDetached(executable, arguments);
}

void OpenOnDesktop(const std::string& target, std::function<void()> failed) {
  static int calls = 0;
  // xdg-open may wait for the application it starts: it runs detached, and only its failure
  // leaves a word in a file of ours. The target is an argument of the shell, never its text.
  const QString mark =
      QString::fromStdString(TemporaryFolder()) +
      QString("/Kinovia-open-%1-%2.failed").arg(QCoreApplication::applicationPid()).arg(++calls);
  const bool started = !Executable("xdg-open").isEmpty() &&
                       StartProgram({"/bin/sh",
                                     {"-c", "xdg-open \"$1\" >/dev/null 2>&1 || : > \"$2\"", "sh",
                                      target, mark.toStdString()}});
  if (!started) {
    failed();
    return;
  }
  constexpr int kPollMs = 100;
  constexpr int kPolls = 100;  // xdg-open fails within a second or two when nothing can open
  auto* poll = new QTimer(qApp);
  auto left = std::make_shared<int>(kPolls);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, left, mark, failed = std::move(failed)] {
    const bool failedNow = QFile::exists(mark);
    if (!failedNow && --*left > 0) return;
    poll->stop();
    poll->deleteLater();
    if (!failedNow) return;
    QFile::remove(mark);
    failed();
  });
  poll->start(kPollMs);
}

void OpenWorkbook(const std::string& path, ExportFormat format, std::function<void()> failed) {
  const ProgramCall calc{"soffice", {"--calc", path}};
  if (format == ExportFormat::Ods) {
    if (!StartProgram(calc)) OpenOnDesktop(path, std::move(failed));
    return;
  }
  OpenOnDesktop(path, [calc, failed = std::move(failed)] {
    if (!StartProgram(calc)) failed();
  });
}

}  // namespace kinovia
