// The operating-system part of the settings dialog's version line.
#include <QTemporaryDir>
#include <QtTest>
#include <fstream>

#include "ui/OsDescription.h"

class TOsDescriptionTest : public QObject {
  Q_OBJECT

 private slots:
  void releaseName_data() {
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("expected");
    QTest::newRow("pretty name in double quotes")
        << "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"
        << "Debian GNU/Linux 12 (bookworm)";
    QTest::newRow("name and version without a pretty name")
        << "# comment\nNAME=Fedora\nVERSION=\"39 (Workstation Edition)\"\n"
        << "Fedora 39 (Workstation Edition)";
    QTest::newRow("single quotes and escapes") << "PRETTY_NAME='Alpine Linux v3.19'\n"
                                               << "Alpine Linux v3.19";
    QTest::newRow("escaped quote") << "PRETTY_NAME=\"My \\\"Own\\\" Linux\"\n"
                                   << "My \"Own\" Linux";
    QTest::newRow("nothing usable") << "ID=debian\n"
                                    << "";
  }

  void releaseName() {
    QFETCH(QString, content);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const std::string path = dir.filePath("os-release").toStdString();
    std::ofstream(path) << content.toStdString();
    QCOMPARE(QString::fromStdString(OsReleaseName(path)), expected);
  }

  void missingFileAndEditions() {
    QCOMPARE(OsReleaseName("/nonexistent/os-release"), std::string());
    for (const char* m : {"x86_64", "aarch64", "ppc64le", "s390x", "riscv64"})
      QCOMPARE(OsEditionForMachine(m), std::string("64-bit Edition"));
    for (const char* m : {"i686", "i386", "armv7l", ""})
      QCOMPARE(OsEditionForMachine(m), std::string("32-bit Edition"));
    QCOMPARE(ComposeOsDescription("Debian GNU/Linux 12 (bookworm)", "6.1.0-18-amd64", "x86_64"),
             std::string("Debian GNU/Linux 12 (bookworm) (Kernel 6.1.0-18-amd64, 64-bit Edition)"));
    QCOMPARE(ComposeOsDescription("", "5.10.0", "armv7l"),
             std::string("Linux (Kernel 5.10.0, 32-bit Edition)"));
  }

  void runningSystem() {
    const QString d = QString::fromStdString(OsDescription());
    QVERIFY2(d.contains("-bit Edition)"), qPrintable(d));
#ifdef _WIN32
    QVERIFY2(d.startsWith("Windows ") && d.contains(" (Build "), qPrintable(d));
#else
    QVERIFY2(d.contains("Kernel "), qPrintable(d));
#endif
  }
};

QTEST_MAIN(TOsDescriptionTest)
#include "OsDescriptionTest.moc"
