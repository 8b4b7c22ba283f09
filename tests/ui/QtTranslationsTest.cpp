// Qt's own texts come out in Chinese, from the translation compiled in or Qt's folder.
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QPushButton>
#include <QtTest>

#include "ui/QtTranslations.h"

class TQtTranslationsTest : public QObject {
  Q_OBJECT

 private slots:
  void standardButtonsSpeakChinese() {
    const QString file = InstallQtTranslations(*QCoreApplication::instance());
    QVERIFY2(QFileInfo(file).fileName() == QLatin1String("qtbase_zh_CN.qm"), qPrintable(file));
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QString::fromUtf8("取消"));
    QCOMPARE(box.button(QDialogButtonBox::Save)->text(), QString::fromUtf8("保存"));
    // The file dialog's own labels come from the same file.
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Open"), QString::fromUtf8("打开"));
  }
};

QTEST_MAIN(TQtTranslationsTest)
#include "QtTranslationsTest.moc"
