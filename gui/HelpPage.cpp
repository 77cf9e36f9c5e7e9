#include "gui/HelpPage.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QStringList>
#include <QTextBrowser>
#include <QUrl>

#include "core/Language.h"
#include "gui/QtText.h"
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

void OpenHelpPage(QWidget* parent, const QString& section,
                  const std::function<int(const Message&)>& show) {
  const QString path = HelpPagePath();
  if (path.isEmpty()) {
    Message m;
    m.icon = MessageIcon::Warning;
    m.buttons = {txt::ButtonOk};
    show(m.Line(txt::HelpOpenFailed).Line(txt::HelpFolderMissing));
    return;
  }
  QUrl page = QUrl::fromLocalFile(path);
  page.setFragment(section);
  // A bare machine has no browser: the page then shows in a window of the program's own.
  QPointer<QWidget> owner(parent);
  OpenOnDesktop(page.toString().toStdString(), [owner, path, section] {
    if (owner) ShowHelpWindow(owner, path, section);
  });
}

QTextBrowser* ShowHelpWindow(QWidget* parent, const QString& path, const QString& section) {
  auto* browser = new QTextBrowser(parent);
  browser->setObjectName("HelpWindow");
  browser->setWindowFlag(Qt::Window);
  browser->setAttribute(Qt::WA_DeleteOnClose);
  browser->setWindowTitle(QTxt(txt::MenuAyuda).remove('&'));
  browser->setOpenExternalLinks(true);
  browser->resize(760, 600);
  browser->setSource(QUrl::fromLocalFile(path));
  browser->show();
  if (!section.isEmpty()) browser->scrollToAnchor(section);
  return browser;
}

}  // namespace kinovia
