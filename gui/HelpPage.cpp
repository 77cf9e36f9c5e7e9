#include "gui/HelpPage.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

#include "core/Language.h"
#include "gui/export/ProgramLauncher.h"
#include "resources/TxtApp.h"
#include "resources/TxtCommon.h"

namespace kinovia {

QString HelpPagePath() {
  const QString here = QCoreApplication::applicationDirPath();
  const QStringList folders = {here + "/Help", here + "/../share/kinovia/Help"};
  // A page in the other language is better than none.
  const QStringList names = CurrentLanguage() == Language::English
                                ? QStringList{"Help_en.html", "Help_es.html", "Help.html"}
                                : QStringList{"Help_es.html", "Help_en.html", "Help.html"};
  for (const QString& folder : folders)
    for (const QString& name : names)
      if (QFileInfo::exists(folder + "/" + name)) return folder + "/" + name;
  return {};
}

void OpenHelpPage(const QString& section, const std::function<int(const Message&)>& show) {
  const QString path = HelpPagePath();
  Message m;
  m.icon = MessageIcon::Warning;
  m.buttons = {txt::ButtonOk};
  m.Line(txt::HelpOpenFailed);
  if (path.isEmpty()) {
    show(m.Line(txt::HelpFolderMissing));
    return;
  }
  QUrl page = QUrl::fromLocalFile(path);
  page.setFragment(section);
  OpenOnDesktop(page.toString().toStdString(),
                [show, m]() mutable { show(m.Line(txt::HelpNoBrowser)); });
}

}  // namespace kinovia
