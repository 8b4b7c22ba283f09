// Every picture the program shows is in the program: the resource pictures themselves, and
// each dialog and message-box kind shown with its pictures drawn (the close button's glyph,
// the message glyphs, the button pictures, the help icon, the sponsor pictures).
#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/ui/SettingsFixture.h"
#include "ui/DM_Image.h"
#include "ui/FrmAlias.h"
#include "ui/FrmDayGainAlert.h"
#include "ui/FrmHolding.h"
#include "ui/FrmMinuteChart.h"
#include "ui/FrmPriceAlert.h"
#include "ui/FrmSortStock.h"
#include "ui/FrmTodayAlerts.h"
#include "ui/QuovixApplication.h"
#include "ui/UserMsg.h"

namespace {

// Whether the picture has anything drawn (a picture that did not load is empty or clear).
bool Drawn(const QPixmap& pm) {
  if (pm.isNull()) return false;
  const QImage img = pm.toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (qAlpha(img.pixel(x, y)) > 0) return true;
  return false;
}

bool Drawn(const QIcon& icon) {
  return !icon.isNull() && Drawn(icon.pixmap(16, 16));
}

bool Drawn(const QLabel* label) {
  return label != nullptr && Drawn(label->pixmap());
}

// One dialog as the user opens it, and the pictures it must show besides its close button.
struct TDialogCase {
  const char* Name;
  std::function<std::unique_ptr<TFrm_BaseStyleForm>()> Make;
  std::function<std::vector<std::pair<const char*, bool>>(TFrm_BaseStyleForm&)> Pictures;
};

std::unique_ptr<TFrm_BaseStyleForm> MessageBox(TRT_MessageBox_Type kind) {
  auto box = std::make_unique<TFrm_UserMsg>();
  box->initializa(QString(), QStringLiteral("已保存"), kind);
  return box;
}

std::vector<std::pair<const char*, bool>> BoxPictures(TFrm_BaseStyleForm& f) {
  auto& box = static_cast<TFrm_UserMsg&>(f);
  std::vector<std::pair<const char*, bool>> p = {{"glyph", Drawn(box.MessageImage())},
                                                 {"OK button", Drawn(box.OkButton()->icon())}};
  if (box.CancelButton()->isVisible())
    p.emplace_back("no button", Drawn(box.CancelButton()->icon()));
  return p;
}

}  // namespace

class TPicturesTest : public QObject, TSettingsFixture {
  Q_OBJECT
 private slots:
  void initTestCase() {
    StartAll();
    new TDM_Image(this);
  }
  void init() { StartCase(); }
  void cleanup() { EndCase(); }
  void cleanupTestCase() { EndAll(); }

  void everyResourcePictureLoads() {
    for (const QString& name : TDM_Image::ImageNames())
      QVERIFY2(Drawn(TDM_Image::Instance()->Pixmap(name)), qPrintable(name));
    for (const char* glyph : {"hint", "question", "error", "close"})
      QVERIFY2(Drawn(TDM_Image::Glyph(QString::fromLatin1(glyph), Qt::red, 16)), glyph);
    for (const char* sponsor : {":/sponsor/coffee.svg", ":/sponsor/thanks.svg"})
      QVERIFY2(Drawn(TDM_Image::RenderSvg(QString::fromLatin1(sponsor), 100)), sponsor);
    QVERIFY(Drawn(ProgramIcon()));
    QVERIFY(Drawn(QGuiApplication::windowIcon()));
  }

  void everyDialogShowsItsPictures() {
    TStockInfo moutai;
    moutai.StockNum = "sh600519";
    moutai.StockName = "贵州茅台";
    moutai.CurPrice = "1342.25";
    const std::vector<TDialogCase> cases = {
        {"hint box", [] { return MessageBox(MES_HINT); }, BoxPictures},
        {"error box", [] { return MessageBox(MES_ERROR); }, BoxPictures},
        {"warning box", [] { return MessageBox(MES_WARNING); }, BoxPictures},
        {"choice box", [] { return MessageBox(MES_SELECT); }, BoxPictures},
        {"reorder dialog",
         [] {
           auto d = std::make_unique<TFrm_SortStock>();
           d->SetLines({QStringLiteral("上证指数"), QStringLiteral("深证成指")});
           return d;
         },
         [](TFrm_BaseStyleForm& f) {
           return std::vector<std::pair<const char*, bool>>{
               {"OK button", Drawn(static_cast<TFrm_SortStock&>(f).OkButton()->icon())}};
         }},
        {"price alert",
         [] {
           return std::make_unique<TFrm_PriceAlert>("sh600519", "贵州茅台", "1342.25", nullptr,
                                                    nullptr);
         },
         {}},
        {"holding",
         [&moutai] { return std::make_unique<TFrm_Holding>(moutai, nullptr, false, nullptr); },
         {}},
        {"alias",
         [] {
           return std::make_unique<TFrm_Alias>(QStringLiteral("贵州茅台"), QStringLiteral("茅台"));
         },
         {}},
        {"day-gain alert",
         [] { return std::make_unique<TFrm_DayGainAlert>(TFrm_DayGainAlert::TRules{}, nullptr); },
         {}},
        {"today's alerts", [this] { return std::make_unique<TFrm_TodayAlerts>(G()); }, {}},
        {"chart", [] { return std::make_unique<TFrm_MinuteChart>(); }, {}},
    };
    for (const TDialogCase& c : cases) {
      std::unique_ptr<TFrm_BaseStyleForm> dlg = c.Make();
      dlg->show();
      QVERIFY2(QTest::qWaitForWindowExposed(dlg.get()), c.Name);
      QVERIFY2(Drawn(dlg->CloseBtn()->icon()), c.Name);
      if (c.Pictures)
        for (const auto& [what, drawn] : c.Pictures(*dlg))
          QVERIFY2(drawn, qPrintable(QStringLiteral("%1: %2").arg(c.Name, what)));
    }
  }

  void theSettingsDialogShowsItsPictures() {
    TFrm_SysConfig& dlg = Open();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QVERIFY(Drawn(dlg.CloseBtn()->icon()));
    QVERIFY(Drawn(BasicPage(dlg).HintButton()->icon()));
    for (int i = 0; i < 2; ++i)
      QVERIFY2(Drawn(SponsorPage(dlg).SponsorPicture(i)), qPrintable(QString::number(i)));
  }
};

int main(int argc, char** argv) {
  TQuovixApplication app(argc, argv);
  TPicturesTest t;
  return QTest::qExec(&t, argc, argv);
}

#include "PicturesTest.moc"
