// "开机自动启动" on the settings dialog's first page: a click writes or removes the XDG
// autostart entry, the entry passes desktop-file-validate, and the box shows a hand-made
// entry's state. XDG_CONFIG_HOME points at a temporary folder.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "db/SQLiteDB.h"
#include "model/Global.h"
#include "platform/Autostart.h"
#include "tests/ui/SysConfigAccess.h"
#include "ui/AutostartCheckBox.h"
#include "ui/FrmSysConfig.h"

namespace {

bool Exists(const std::string& path) {
  return std::ifstream(path).good();
}

void Write(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::trunc) << text;
}

// desktop-file-validate's verdict on a file: empty when it passes, else its output.
QString Validate(const std::string& path) {
  QProcess p;
  p.start(QStringLiteral("desktop-file-validate"), {QString::fromStdString(path)});
  if (!p.waitForFinished(20000)) return QStringLiteral("desktop-file-validate did not run");
  const QString out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
  return p.exitCode() == 0 && !out.contains(QLatin1String("error")) ? QString() : out;
}

}  // namespace

class TAutostartTest : public QObject {
  Q_OBJECT
 private slots:
  void init() {
    FDir = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CONFIG_HOME", FDir->path().toUtf8());
    FEntry = FDir->path().toStdString() + "/autostart/quovix.desktop";
  }

  void clicksWriteAndRemoveAValidEntry() {
    QCOMPARE(AutostartEntryPath(), FEntry);
    TAutostartCheckBox box;
    QCOMPARE(box.text(), QStringLiteral("开机自动启动"));
    QVERIFY(!box.isChecked());
    box.click();
    QVERIFY(box.isChecked());
    QVERIFY(Exists(FEntry));
    const QString verdict = Validate(FEntry);
    QVERIFY2(verdict.isEmpty(), qPrintable(verdict));
    std::ifstream in(FEntry);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    QVERIFY(text.find("Exec=" + QCoreApplication::applicationFilePath().toStdString()) !=
            std::string::npos);
    box.click();
    QVERIFY(!box.isChecked());
    QVERIFY(!Exists(FEntry));
  }

  void boxShowsAHandMadeEntry() {
    TAutostartCheckBox box;
    QVERIFY(!box.isChecked());
    QDir().mkpath(FDir->path() + QStringLiteral("/autostart"));
    Write(FEntry, "[Desktop Entry]\nType=Application\nName=Quovix\nExec=quovix\n");
    box.show();  // read again whenever shown
    QVERIFY(box.isChecked());
    box.hide();
    // Switched off inside the file, as the desktops' own settings do it.
    Write(FEntry, "[Desktop Entry]\nType=Application\nName=Quovix\nExec=quovix\nHidden=true\n");
    box.show();
    QVERIFY(!box.isChecked());
    box.hide();
    Write(FEntry,
          "[Desktop Entry]\nType=Application\nExec=quovix\nX-GNOME-Autostart-enabled=false\n");
    box.Reload();
    QVERIFY(!box.isChecked());
  }

  // A symbolic link planted where a fixed temporary name would go is never followed: its
  // target keeps its text, the entry is a file of its own, and the link is not ours to touch.
  void aLinkAtTheTemporaryFileIsNotFollowed() {
    QDir().mkpath(FDir->path() + QStringLiteral("/autostart"));
    const std::string victim = FDir->path().toStdString() + "/victim";
    Write(victim, "precious\n");
    QVERIFY(QFile::link(QString::fromStdString(victim), QString::fromStdString(FEntry + ".tmp")));
    TAutostartCheckBox box;
    box.click();
    QVERIFY(box.isChecked());
    std::ifstream in(victim);
    QCOMPARE(std::string((std::istreambuf_iterator<char>(in)), {}), std::string("precious\n"));
    QVERIFY(!QFileInfo(QString::fromStdString(FEntry)).isSymLink());
    QCOMPARE(QFileInfo(QString::fromStdString(FEntry + ".tmp")).symLinkTarget().toStdString(),
             victim);
  }

  // Another program's file at the entry's path (or a link there) is shown as not ours,
  // unticked with a tooltip that says so, and neither replaced nor removed.
  void anotherProgramsEntryIsShownAsSuch() {
    QDir().mkpath(FDir->path() + QStringLiteral("/autostart"));
    const std::string other =
        "[Desktop Entry]\nType=Application\nName=Other\nExec=/usr/bin/other --x\n";
    Write(FEntry, other);
    TAutostartCheckBox box;
    QVERIFY(!box.isChecked());
    QVERIFY2(box.toolTip().contains(QStringLiteral("其他程序")), qPrintable(box.toolTip()));
    std::string error;
    QVERIFY(!SetAutostartEnabled(true, "/usr/bin/quovix", error));
    QVERIFY(SetAutostartEnabled(false, "/usr/bin/quovix", error));  // left alone
    std::ifstream in(FEntry);
    QCOMPARE(std::string((std::istreambuf_iterator<char>(in)), {}), other);
    // Our own entry, written for another path of the program, is still ours.
    Write(FEntry, AutostartEntryText("/opt/my apps/quovix"));
    box.Reload();
    QVERIFY(box.isChecked());
    // A link at the entry's path is not ours either.
    QFile::remove(QString::fromStdString(FEntry));
    QVERIFY(QFile::link(QStringLiteral("/etc/hostname"), QString::fromStdString(FEntry)));
    box.Reload();
    QVERIFY(!box.isChecked());
  }

  void programPathsWithReservedCharactersAreQuoted() {
    // A program path with blanks, quotes, dollars, backslashes and percents still gives an
    // entry desktop-file-validate accepts, with the Exec rules' quoting.
    const std::string odd = "/opt/my apps/quo\"vix$1\\x%y/quovix";
    std::string error;
    QVERIFY2(SetAutostartEnabled(true, odd, error), error.c_str());
    const QString verdict = Validate(FEntry);
    QVERIFY2(verdict.isEmpty(), qPrintable(verdict));
    QVERIFY(AutostartEntryText(odd).find(
                "Exec=\"/opt/my apps/quo\\\\\"vix\\\\$1\\\\\\\\x%%y/quovix\"\n") !=
            std::string::npos);
    QVERIFY(AutostartEntryText("/usr/bin/quovix").find("Exec=/usr/bin/quovix\n") !=
            std::string::npos);
  }

  // The help beside the setting names the folder the entry goes in on this system.
  void theManualHintNamesThisSystemsFolder() {
    const std::string hint = AutostartManualHint();
#ifdef _WIN32
    QVERIFY(hint.find("\\Start Menu\\Programs\\StartUp\\") != std::string::npos);
#else
    QVERIFY2(hint.find("【" + FDir->path().toStdString() + "/autostart/】") != std::string::npos,
             hint.c_str());
    QVERIFY(hint.find("C:\\") == std::string::npos);
#endif
  }

  void theBoxIsOnTheFirstSettingsPage() {
    qputenv("QUOVIX_DATA_DIR", FDir->path().toUtf8());
    qputenv("QUOVIX_REMOTE_INFO_URL", "");
    TGlobal& g = GetGlobal();
    TSQLiteDB& db = g.SQLiteDB();  // opens the store, which loads the display record
    TAppSettings settings(db, *g.ShowMode());
    settings.Load();
    TFrm_SysConfig dialog(g, settings, nullptr);
    QVERIFY(BasicPage(dialog).AutostartBox() != nullptr);
    QVERIFY(PageControl(dialog)
                ->widget(TFrm_SysConfig::kPageBasic)
                ->isAncestorOf(BasicPage(dialog).AutostartBox()));
  }

 private:
  std::unique_ptr<QTemporaryDir> FDir;
  std::string FEntry;
};

QTEST_MAIN(TAutostartTest)
#include "AutostartTest.moc"
