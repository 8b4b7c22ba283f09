// The dialog frame, the message box with its shared object and nested requests, the fading
// tip, the image/style module and the application-wide error hook.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <stdexcept>
#include <vector>

#include "rt/Clock.h"
#include "rt/RTCore.h"
#include "rt/ScopeGuard.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/TestClock.h"
#include "ui/BaseStyleForm.h"
#include "ui/DM_Image.h"
#include "ui/OKTips.h"
#include "ui/QtMessageHandler.h"
#include "ui/QuovixApplication.h"
#include "ui/UserMsg.h"

namespace {

// A screen at 150 % (installed before anything measures the scale).
class TScale150 : public IRTScreenService {
 public:
  int MeasureScreenScale() override { return 150; }
  void ShowFlashFrame(TWindowHandle) override {}
  void HideFlashFrame() override {}
};

// Runs action once the event loop runs (that is, inside the modal box's loop). When a check
// in it fails, every open dialog is closed so that the test goes on instead of hanging.
void Soon(std::function<void()> action, int ms = 20) {
  QTimer::singleShot(ms, [action] {
    action();
    if (!QTest::currentTestFailed()) return;
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* d = qobject_cast<QDialog*>(w); d != nullptr && d->isVisible()) d->reject();
    }
  });
}

TFrm_UserMsg* OpenNestedBox(TFrm_UserMsg* shared) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<TFrm_UserMsg*>(w);
    if (box != nullptr && box != shared && box->isVisible()) return box;
  }
  return nullptr;
}

int HalfScreenWidth() {
  return qRound(QGuiApplication::primaryScreen()->geometry().width() / 2.0);
}

}  // namespace

class DialogFrameTest : public QObject {
  Q_OBJECT
  TScale150 FScale;
  TQtMessageHandler* FHandler = nullptr;

 private slots:
  void initTestCase() {
    TRTCore::SetScreenService(&FScale);
    FHandler = &TQtMessageHandler::Install();
  }

  void frameIsInvisibleUntilFirstShownThenOpaque() {
    TFrm_BaseStyleForm form;
    form.setWindowTitle(QStringLiteral("系统设置"));
    QVERIFY(form.FirstShow());
    QCOMPARE(form.windowOpacity(), 0.0);
    form.show();
    QCOMPARE(form.Caption()->text(), QStringLiteral("系统设置"));
    QTRY_VERIFY(!form.FirstShow());
    QCOMPARE(form.windowOpacity(), 1.0);
    QCOMPARE(form.TitleBar()->height(), TFrm_BaseStyleForm::kTitleHeight);
    QCOMPARE(form.ButtonBar()->height(), TFrm_BaseStyleForm::kButtonBarHeight);
    QVERIFY(form.ContentArea()->width() >= 100 && form.ContentArea()->height() >= 50);
    // Later shows leave it opaque and the step does not run again.
    form.hide();
    form.show();
    QTest::qWait(30);
    QCOMPARE(form.windowOpacity(), 1.0);
    // A caption set by the dialog itself is kept.
    TFrm_BaseStyleForm other;
    other.setWindowTitle(QStringLiteral("拖动排序"));
    other.Caption()->setText(QStringLiteral("自己的标题"));
    other.show();
    QCOMPARE(other.Caption()->text(), QStringLiteral("自己的标题"));
  }

  void closeButtonEndsAModalDialogWithCancel() {
    TFrm_BaseStyleForm form;
    Soon([&] { form.CloseBtn()->click(); });
    QCOMPARE(form.exec(), int(QDialog::Rejected));
  }

  void hintBoxShowsOnlyAFocusedOkButton() {
    bool result = false;
    Soon([&] {
      TFrm_UserMsg* box = FHandler->SharedBox();
      QVERIFY(box != nullptr);
      QCOMPARE(box->windowTitle(), QStringLiteral(" 提示"));
      QVERIFY(box->width() >= TFrm_UserMsg::kMinWidth);
      QVERIFY(box->OkButton()->isVisible());
      QVERIFY(!box->CancelButton()->isVisible());
      QCOMPARE(box->OkButton()->text(), QStringLiteral("确 定"));
      // On a real window system the focus follows the activation, which may come later.
      QTRY_VERIFY(box->OkButton()->hasFocus());
      QVERIFY(!box->MemoShown());
      QTest::keyClick(box, Qt::Key_Return);
    });
    result = TRTCore::ShowMsg("好", MES_HINT);
    QVERIFY(result);
  }

  void choiceBoxAnswers_data() {
    QTest::addColumn<int>("action");
    QTest::addColumn<bool>("expected");
    QTest::newRow("Enter answers no") << 0 << false;
    QTest::newRow("close button answers no") << 1 << false;
    QTest::newRow("Y key answers yes") << 2 << true;
    QTest::newRow("click on yes") << 3 << true;
    QTest::newRow("Escape answers no") << 4 << false;
  }
  void choiceBoxAnswers() {
    QFETCH(int, action);
    QFETCH(bool, expected);
    Soon([&] {
      TFrm_UserMsg* box = FHandler->SharedBox();
      QCOMPARE(box->windowTitle(), QStringLiteral(" 选择"));
      QCOMPARE(box->OkButton()->text(), QStringLiteral("是(&Y)"));
      QCOMPARE(box->CancelButton()->text(), QStringLiteral("否(&N)"));
      QVERIFY(box->CancelButton()->isVisible());
      QVERIFY(box->OkButton()->x() < box->CancelButton()->x());
      QVERIFY(box->CancelButton()->isDefault());
      switch (action) {
        case 0:
          QTest::keyClick(box, Qt::Key_Return);
          break;
        case 1:
          box->CloseBtn()->click();
          break;
        case 2:
          QTest::keyClick(box, Qt::Key_Y);
          break;
        case 3:
          box->OkButton()->click();
          break;
        default:
          QTest::keyClick(box, Qt::Key_Escape);
          break;
      }
    });
    QCOMPARE(TRTCore::ShowMsgSelect("删除这一项？"), expected);
  }

  void secondMessageReusesTheBoxWithNoneOfTheFirstsLook() {
    TFrm_UserMsg* first = nullptr;
    Soon([&] {
      first = FHandler->SharedBox();
      first->reject();
    });
    TRTCore::ShowMsgSelect("问题");
    Soon([&] {
      TFrm_UserMsg* box = FHandler->SharedBox();
      QCOMPARE(box, first);
      QCOMPARE(box->windowTitle(), QStringLiteral(" 错误"));
      QVERIFY(!box->CancelButton()->isVisible());
      QCOMPARE(box->OkButton()->text(), QStringLiteral("确 定"));
      QCOMPARE(box->MessageLabel()->text(), QStringLiteral("出错了"));
      box->accept();
    });
    TRTCore::ShowMsgError("出错了");
  }

  void longMessageWrapsAtHalfTheScreenWidth() {
    QString text;
    for (int i = 0; i < 40; ++i) text += QStringLiteral("行情");
    Soon([&] {
      TFrm_UserMsg* box = FHandler->SharedBox();
      QLabel* label = box->MessageLabel();
      QVERIFY(label->width() <= HalfScreenWidth());
      QVERIFY(label->width() > HalfScreenWidth() - 60);
      QVERIFY(label->height() >= 2 * label->fontMetrics().height());
      box->accept();
    });
    TRTCore::ShowMsg(text.toStdString(), MES_HINT);
  }

  void tallMessageScrollsInTheMemoAndCopiesUntrimmed() {
    std::string text = "  ";
    for (int i = 0; i < 40; ++i) text += "第" + std::to_string(i) + "行\n";
    text += "  ";
    Soon([&] {
      TFrm_UserMsg* box = FHandler->SharedBox();
      QVERIFY(box->MemoShown());
      QVERIFY(box->height() <= box->MaxBoxHeight());
      QCOMPARE(box->Memo()->toPlainText(), QString::fromStdString(text).trimmed());
      box->CopyContent();
      QCOMPARE(QApplication::clipboard()->text(), QString::fromStdString(text));
      box->accept();
    });
    TRTCore::ShowMsg(text, MES_WARNING);
    // The next short message goes back to the label.
    Soon([&] {
      QVERIFY(!FHandler->SharedBox()->MemoShown());
      FHandler->SharedBox()->accept();
    });
    TRTCore::ShowMsg("短", MES_HINT);
  }

  // A message requested while the box is open gets a box of its own in front; the open box
  // keeps its text, and both callers get their own answers.
  void messageWhileTheBoxIsOpenIsNeitherLostNorMixedUp() {
    bool nestedAnswer = false;
    bool nestedShown = false;
    Soon([&] {
      TFrm_UserMsg* shared = FHandler->SharedBox();
      QCOMPARE(shared->MessageLabel()->text(), QStringLiteral("第一条"));
      // From a timer, as the quote window's would: a question while the box is open.
      Soon([&, shared] {
        TFrm_UserMsg* nested = OpenNestedBox(shared);
        QVERIFY(nested != nullptr);
        nestedShown = true;
        QCOMPARE(nested->MessageLabel()->text(), QStringLiteral("第二条"));
        QCOMPARE(nested->windowTitle(), QStringLiteral(" 选择"));
        QCOMPARE(shared->MessageLabel()->text(), QStringLiteral("第一条"));
        QCOMPARE(FHandler->OpenBoxes(), 2);
        nested->OkButton()->click();
      });
      nestedAnswer = TRTCore::ShowMsgSelect("第二条");
      QCOMPARE(shared->MessageLabel()->text(), QStringLiteral("第一条"));
      QVERIFY(shared->isVisible());
      shared->reject();
    });
    bool firstAnswer = TRTCore::ShowMsg("第一条", MES_HINT);
    QVERIFY(nestedShown);
    QVERIFY(nestedAnswer);
    QVERIFY(!firstAnswer);
    QCOMPARE(FHandler->OpenBoxes(), 0);
  }

  void tipWidthAndFade() {
    QCOMPARE(TFrm_OKTips::WidthForTextWidth(10), 240);
    QCOMPARE(TFrm_OKTips::WidthForTextWidth(300), 380);
    TFrm_OKTips tip;
    tip.SetTips(QStringLiteral("好"));
    QCOMPARE(tip.width(), 240);
    QCOMPARE(tip.height(), TFrm_OKTips::kHeight);

    QElapsedTimer t;
    t.start();
    TRTCore::ShowOKFormTips("保存成功");
    // 600 ms hold, then 36 steps of 10 ms: about a second.
    QVERIFY(t.elapsed() >= 600);
    QVERIFY(t.elapsed() < 5000);
  }

  // The alert tip stays at full opacity for 8 s on the process clock (driven here by a manual
  // clock, the tip's own timer stopped), then fades and closes; a click closes it at once.
  void alertTipStaysUntilClickedOrEightSecondsPass() {
    auto clock = std::make_shared<TManualClock>();
    clock->Ticks = 5000;
    TClockOverride installed(clock);

    QPointer<TFrm_OKTips> clicked = TFrm_OKTips::ShowAlertTip(QStringLiteral("贵州茅台 突破上限"));
    QVERIFY(QTest::qWaitForWindowExposed(clicked.data()));
    QTest::mouseClick(clicked.data(), Qt::LeftButton);
    QTRY_VERIFY(clicked.isNull());

    QPointer<TFrm_OKTips> tip = TFrm_OKTips::ShowAlertTip(QStringLiteral("合计 CNY 今日盈亏"));
    tip->FadeTimer()->stop();
    QCOMPARE(tip->HoldMs(), 8000);
    clock->Ticks += 7999;
    for (int i = 0; i < 100; ++i) tip->Timer1Timer();
    QCOMPARE(tip->Alpha(), 255);
    QVERIFY(tip->isVisible());
    clock->Ticks += 2;
    for (int i = 0; i < 100 && !tip.isNull() && tip->isVisible(); ++i) tip->Timer1Timer();
    QTRY_VERIFY(tip.isNull() || !tip->isVisible());

    // The plain confirmation tip keeps its short hold and takes no click.
    QPointer<TFrm_OKTips> plain = TFrm_OKTips::ShowFadingTip(QStringLiteral("保存成功"));
    plain->FadeTimer()->stop();
    QCOMPARE(plain->HoldMs(), TFrm_OKTips::kHoldMs);
    QTest::mouseClick(plain.data(), Qt::LeftButton);
    QVERIFY(!plain.isNull() && plain->isVisible());
    plain->close();
  }

  void imagesAreSizedToTheScreenScale() {
    QCOMPARE(TDM_Image::ImageSizeForScale(100), 30);
    QCOMPARE(TDM_Image::ImageSizeForScale(125), 37);
    QCOMPARE(TDM_Image::ImageSizeForScale(200), 60);
    TDM_Image dm;
    QCOMPARE(TDM_Image::Instance(), &dm);
    QCOMPARE(dm.ImageSize(), 45);
    QCOMPARE(TDM_Image::ImageNames().size(), 9);
    for (const QString& name : TDM_Image::ImageNames()) {
      QPixmap pm = dm.Pixmap(name);
      QVERIFY2(!pm.isNull(), qPrintable(name));
      QCOMPARE(pm.size(), QSize(45, 45));
    }
    QVERIFY(dm.Pixmap(QStringLiteral("nonexistent")).isNull());
    // The style was loaded from the resources.
    QVERIFY(qApp->styleSheet().contains(QStringLiteral("QPushButton")));
    QVERIFY(!ApplyVisualStyle(QStringLiteral("No_Such_Style")));
    QVERIFY(qApp->styleSheet().contains(QStringLiteral("QPushButton")));
  }

  void escapingExceptionsGoToTheErrorBoxAndTheProgramGoesOn() {
    TRecordingMessages rec;
    rec.Answer = false;
    TRTCore::SetMessageHandler(&rec);
    TScopeGuard restore([this] { TRTCore::SetMessageHandler(FHandler); });
    auto* app = static_cast<TQuovixApplication*>(qApp);
    const int before = app->CaughtErrors();
    bool later = false;
    QTimer::singleShot(0, [] { throw std::runtime_error("执行失败"); });
    QTimer::singleShot(5, [] { throw 42; });
    QTimer::singleShot(20, [&] { later = true; });
    QTRY_VERIFY(later);
    QCOMPARE(app->CaughtErrors(), before + 2);
    QCOMPARE(rec.Shown.size(), size_t(2));
    QCOMPARE(rec.Shown[0].first, std::string("执行失败"));
    QCOMPARE(rec.Shown[0].second, MES_ERROR);
    QCOMPARE(rec.Shown[1].second, MES_ERROR);
  }
};

int main(int argc, char** argv) {
  TQuovixApplication app(argc, argv);
  DialogFrameTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "DialogFrameTest.moc"
