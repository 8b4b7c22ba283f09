// The dialogs keep their own light look under any desktop palette: every text drawn in the
// palette's colours (labels, check boxes, the page tabs) stands out from what lies behind it
// by at least 4.5:1, measured on the pixels the dialog draws, under a light and a dark desktop.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QScrollArea>
#include <QSlider>
#include <QStackedWidget>
#include <QStyle>
#include <QtTest>
#include <map>

#include "model/QuoteView.h"
#include "tests/ui/CutOff.h"
#include "tests/ui/SettingsFixture.h"
#include "ui/DM_Image.h"

namespace {

// A palette as a dark desktop theme hands it to Qt.
QPalette DarkDesktop() {
  QPalette p(QColor(0x35, 0x35, 0x35), QColor(0x2a, 0x2a, 0x2a));
  p.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
  p.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
  p.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
  p.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
  return p;
}

uint32_t Rgb(QRgb c) {
  return static_cast<uint32_t>(c) & 0xFFFFFF;
}

// The contrast of a widget's text in the picture of its whole window (so that what lies behind
// a see-through widget is there): the most frequent colour of its place is the background, the
// pixel that differs most from it is the text.
double TextContrast(const QImage& window, QWidget* w) {
  // The part the page's scroll area shows of it.
  const QRect shown = w->visibleRegion().boundingRect();
  const QRect place =
      QRect(w->mapTo(w->window(), shown.topLeft()), shown.size()).intersected(window.rect());
  if (place.isEmpty()) return 21;  // scrolled out of sight: nothing drawn to measure
  std::map<uint32_t, int> counts;
  for (int y = place.top(); y <= place.bottom(); ++y)
    for (int x = place.left(); x <= place.right(); ++x) ++counts[Rgb(window.pixel(x, y))];
  uint32_t background = 0;
  int most = -1;
  for (const auto& [c, n] : counts)
    if (n > most) most = n, background = c;
  double best = 1;
  for (const auto& [c, n] : counts) best = std::max(best, ContrastRatio(c, background));
  return best;
}

}  // namespace

class TDialogLookTest : public QObject, TSettingsFixture {
  Q_OBJECT

 private slots:
  void initTestCase() { StartAll(); }
  void init() { StartCase(); }
  void cleanup() {
    EndCase();
    QApplication::setPalette(QPalette());
  }
  void cleanupTestCase() { EndAll(); }

  void textStandsOutOnEveryPage_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light desktop") << false;
    QTest::newRow("dark desktop") << true;
  }

  void textStandsOutOnEveryPage() {
    QFETCH(bool, dark);
    if (dark) QApplication::setPalette(DarkDesktop());
    QVERIFY(ApplyVisualStyle(QStringLiteral("Windows11_Polar_Light")));
    StoreList({"sh600519", "-sz399001"});
    TFrm_SysConfig& dlg = ShowDialog();
    QStringList faint;
    for (int page = 0; page < PageControl(dlg)->count(); ++page) {
      PageTabs(dlg)->setCurrentRow(page);
      QCoreApplication::processEvents();
      QWidget* shown = PageControl(dlg)->currentWidget();
      auto* scroll = qobject_cast<QScrollArea*>(shown);
      QList<QWidget*> texts;
      for (QLabel* l : shown->findChildren<QLabel*>())
        // Texts in a colour of their own ("<font color=orange>") are the design's, not the
        // palette's.
        if (l->isVisible() && l->isEnabled() && !l->text().trimmed().isEmpty() &&
            !l->text().contains("<font"))
          texts << l;
      for (QAbstractButton* b : shown->findChildren<QAbstractButton*>())
        // (A disabled button's grey is meant to read as unavailable.)
        if (b->isVisible() && b->isEnabled() && !b->text().trimmed().isEmpty()) texts << b;
      for (QWidget* w : texts) {
        // Scrolled into sight where the page scrolls, then measured on the dialog's pixels.
        if (scroll != nullptr) scroll->ensureWidgetVisible(w);
        QCoreApplication::processEvents();
        const QImage window = dlg.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const double ratio = TextContrast(window, w);
        if (ratio < 4.5)
          faint << QStringLiteral("%1 %2: %3:1")
                       .arg(w->metaObject()->className(), w->property("text").toString().left(12))
                       .arg(ratio, 0, 'f', 2);
      }
      QVERIFY2(!texts.isEmpty() || page > 1, "a page without texts to measure");
    }
    const double tabs =
        TextContrast(dlg.grab().toImage().convertToFormat(QImage::Format_RGB32), PageTabs(dlg));
    QVERIFY2(tabs >= 4.5, qPrintable(QString::number(tabs)));
    QVERIFY2(faint.isEmpty(), qPrintable(faint.join(QStringLiteral("; "))));
  }

  // At the largest font of the quote window the font sample grows with it, and no text of
  // any page is cut off.
  void nothingCutOffAtTheLargestFont() {
    QVERIFY(ApplyVisualStyle(QStringLiteral("Windows11_Polar_Light")));
    StoreList({"sh600519"});
    TFrm_SysConfig& dlg = ShowDialog();
    BasicPage(dlg).FontSizeBar()->setValue(BasicPage(dlg).FontSizeBar()->maximum());
    for (int page = 0; page < PageControl(dlg)->count(); ++page) {
      PageTabs(dlg)->setCurrentRow(page);
      QCoreApplication::processEvents();
      const QStringList cut = CutOffTexts(PageControl(dlg)->currentWidget());
      QVERIFY2(cut.isEmpty(), qPrintable(QString::number(page) + ": " + cut.join("; ")));
    }
  }

  // Every drop-down draws its arrow: the right end of the box holds more than its
  // background.
  void dropDownsShowTheirArrow() {
    QVERIFY(ApplyVisualStyle(QStringLiteral("Windows11_Polar_Light")));
    TFrm_SysConfig& dlg = ShowDialog();
    const QList<QComboBox*> boxes = dlg.findChildren<QComboBox*>();
    QVERIFY(!boxes.isEmpty());
    for (QComboBox* box : boxes) {
      if (!box->isVisible()) continue;
      const QImage image = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
      // The arrow's place: the right end, inside the frame, away from the text.
      const QRect end(image.width() - 20, 4, 14, image.height() - 8);
      int dark = 0;
      for (int y = end.top(); y <= end.bottom(); ++y)
        for (int x = end.left(); x <= end.right(); ++x)
          if (qGray(image.pixel(x, y)) < 160) ++dark;
      QVERIFY2(dark >= 6, qPrintable(box->currentText() + ": " + QString::number(dark)));
    }
  }
};

QTEST_MAIN(TDialogLookTest)
#include "DialogLookTest.moc"
