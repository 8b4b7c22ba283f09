// The quote window's right-click menu on the offscreen platform: its items off and on a row,
// what they do, and the row's dialogs (the alias set from the menu then names the entry in
// the columns, the alert's notification and tip).
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "db/SQLiteDB.h"
#include "db/StockListTable.h"
#include "model/Global.h"
#include "model/PriceAlerts.h"
#include "model/QuoteView.h"
#include "rt/Clock.h"
#include "tests/support/TestClock.h"
#include "tests/window/FrmMainTestAccess.h"
#include "tests/window/QuoteWindowFakes.h"
#include "tests/window/ScriptedQuoteSource.h"
#include "ui/FrmAlias.h"
#include "ui/FrmHolding.h"
#include "ui/FrmPriceAlert.h"
#include "ui/FrmTodayAlerts.h"
#include "window/FrmMain.h"
#include "window/PriceAlertPresenter.h"
#include "window/QuoteLabel.h"
#include "window/QuoteWindowMenu.h"

class QuoteWindowMenuTest : public QObject, TQuoteWindowFixture {
  Q_OBJECT

  TFrmMain& NewWindow() {
    TQuoteWindowFixture::NewWindow();
    return *FFrm;
  }

  // The middle of line `line` of the code column, in window coordinates.
  QPoint LinePoint(int line) {
    const TQuoteLabel* code = FFrm->ColumnLabel(Col_Code);
    const int spacing = QFontMetrics(code->font()).lineSpacing();
    return code->pos() + QPoint(4, line * spacing + spacing / 2);
  }

  // The texts of the items the menu shows after a right click at pos ("-" a separator).
  QStringList ItemsAt(const QPoint& pos) {
    QStringList shown;
    QTimer::singleShot(0, this, [&shown] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (menu == nullptr) return;
      for (QAction* a : menu->actions())
        if (a->isVisible()) shown << (a->isSeparator() ? QStringLiteral("-") : a->text());
      menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, FFrm->mapToGlobal(pos));
    QApplication::sendEvent(FFrm.get(), &event);
    return shown;
  }

  // The text of the first label of a dialog that holds part.
  static QString LabelWith(QWidget* dialog, const QString& part) {
    for (QLabel* l : dialog->findChildren<QLabel*>())
      if (l->text().contains(part)) return l->text();
    return {};
  }

  // The shown item of the menu with this text.
  QAction* Item(const QString& text) {
    for (QAction* a : TFrmMainTestAccess::PopupMenu(*FFrm)->actions())
      if (a->text() == text && a->isVisible()) return a;
    return nullptr;
  }

 private slots:
  void init() { StartCase(); }
  void cleanup() { EndCase(); }

  // Which entry a point is on: none on the header, each row its entry, none below the rows.
  void pointsFindTheirRows() {
    TFrmMain& frm = NewWindow();
    QCOMPARE(frm.StockNumAt(QPoint(4, 4)), std::string());  // before the first show
    frm.show();
    Settle();
    QCOMPARE(frm.StockNumAt(LinePoint(0)), std::string());
    QCOMPARE(frm.StockNumAt(LinePoint(1)), std::string("sh000001"));
    QCOMPARE(frm.StockNumAt(LinePoint(2)), std::string("sz399001"));
    QCOMPARE(frm.StockNumAt(LinePoint(3)), std::string());
    QCOMPARE(frm.StockNumAt(QPoint(4, -3)), std::string());
  }

  // Off a row the menu holds the window's items; on a row the row's dialogs come first.
  void itemsOffAndOnARow() {
    TFrmMain& frm = NewWindow();
    frm.show();
    Settle();
    const QStringList window{"置顶", "隐藏", "精简模式", "分组", "今日提醒", "设置", "关闭"};
    QCOMPARE(ItemsAt(LinePoint(0)), window);
    QCOMPARE(ItemsAt(LinePoint(2)), QStringList({"别名…", "价格提醒…", "持仓…", "-"}) + window);
    QCOMPARE(TFrmMainTestAccess::Menu(frm).RowCode(), std::string("sz399001"));
    QCOMPARE(ItemsAt(LinePoint(5)), window);
    QCOMPARE(TFrmMainTestAccess::Menu(frm).RowCode(), std::string());
  }

  // The window's items: 置顶 switches the window's state, 隐藏 hides it as the show/hide key
  // does (and reads 显示 then), 精简模式 switches to the ticker and back (ticked while it
  // shows), 今日提醒 opens today's alerts, 设置 opens the settings, 关闭
  // ends the program.
  void windowItemsAct() {
    TFrmMain& frm = NewWindow();
    frm.show();
    Settle();
    QVERIFY(TFrmMainTestAccess::TopmostItem(frm)->isChecked());
    Item(QStringLiteral("置顶"))->trigger();
    QVERIFY(!TFrmMainTestAccess::Topmost(frm));
    QCOMPARE(FWindows.Topmost.back(), false);

    Item(QStringLiteral("隐藏"))->trigger();
    QVERIFY(frm.QuotesHidden());
    QVERIFY(!frm.isVisible());
    TFrmMainTestAccess::Menu(frm).Prepare("");
    QVERIFY(Item(QStringLiteral("显示")) != nullptr);
    Item(QStringLiteral("显示"))->trigger();
    QVERIFY(!frm.QuotesHidden());
    QVERIFY(frm.isVisible());

    QVERIFY(!Item(QStringLiteral("精简模式"))->isChecked());
    Item(QStringLiteral("精简模式"))->trigger();
    QVERIFY(frm.Compact());
    TFrmMainTestAccess::Menu(frm).Prepare("");
    QVERIFY(Item(QStringLiteral("精简模式"))->isChecked());
    Item(QStringLiteral("精简模式"))->trigger();
    QVERIFY(!frm.Compact());

    Item(QStringLiteral("分组"))->menu()->aboutToShow();
    QCOMPARE(TFrmMainTestAccess::GroupMenu(frm)->actions().size(), 1);
    Item(QStringLiteral("今日提醒"))->trigger();
    QVERIFY(TFrm_TodayAlerts::Instance() != nullptr);
    TFrm_TodayAlerts::Instance()->close();
    Item(QStringLiteral("设置"))->trigger();
    QCOMPARE(FConfigShown, 1);
    Item(QStringLiteral("关闭"))->trigger();
    QCOMPARE(FTerminated, std::vector<int>{0});
  }

  // 别名… on a row opens the alias box for that row's entry; OK stores the alias, which then
  // names the entry in the columns and in a price alert's notification and tip.
  void aliasFromARowNamesTheEntryEverywhere() {
    TFrmMain& frm = NewWindow();
    std::vector<std::string> sent;
    frm.PriceAlertPresenter().SetNotifier(std::make_unique<TRecordingNotifier>(sent));
    frm.show();
    Settle();
    TFrmMainTestAccess::Menu(frm).Prepare(frm.StockNumAt(LinePoint(2)));
    QString asked;
    QTimer::singleShot(0, this, [&asked] {
      auto* box = qobject_cast<TFrm_Alias*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      asked = LabelWith(box, QStringLiteral("的别名"));
      box->AliasEdit()->setText(QStringLiteral("深成"));
      QTest::mouseClick(box->OkButton(), Qt::LeftButton);
    });
    Item(QStringLiteral("别名…"))->trigger();
    QVERIFY2(asked.startsWith(QStringLiteral("深证成指 的别名")), qPrintable(asked));
    QCOMPARE(GetGlobal().ShowStockList().GetStockInfoItem("sz399001")->StockCustomName,
             std::string("深成"));
    Settle();
    QVERIFY(
        QString::fromStdString(frm.ColumnLabel(Col_Name)->Text()).contains(QStringLiteral("深成")));

    // Stored: a context read afresh has it too.
    TGlobal& g = GetGlobal();
    g.SQLiteDB().RemoveTableCache(TSQLiteDBCacheName::Table_ALL);
    TShowStockList reread;
    LoadFromDB(reread, g.SQLiteDB());
    QCOMPARE(reread.GetStockInfoItem("sz399001")->StockCustomName, std::string("深成"));

    TPriceAlert alert;
    alert.StockNum = "sz399001";
    alert.Upper = 9000;
    g.PriceAlerts().Set(g.SQLiteDB(), alert);
    frm.RefreshStock(false);
    Settle();
    QCOMPARE(sent, std::vector<std::string>{std::string(kPriceAlertSummary) +
                                            "|深成 9532.77 突破上限 9000.00"});
    QVERIFY(TipTexts().contains(QStringLiteral("深成 9532.77 突破上限 9000.00")));
  }

  // 价格提醒… and 持仓… open their dialogs for the row's entry, named by its alias.
  void alertAndHoldingFromARow() {
    TFrmMain& frm = NewWindow();
    frm.show();
    Settle();
    GetGlobal().ShowStockList().GetStockInfoItem("sh000001")->StockCustomName = "上证";
    TFrmMainTestAccess::Menu(frm).Prepare(frm.StockNumAt(LinePoint(1)));
    QString alertEntry, alertPrice;
    QTimer::singleShot(0, this, [&] {
      auto* dlg = qobject_cast<TFrm_PriceAlert*>(QApplication::activeModalWidget());
      if (dlg == nullptr) return;
      alertEntry = LabelWith(dlg, QStringLiteral("sh000001"));
      alertPrice = dlg->PriceLabel()->text();
      dlg->UpperEdit()->setText(QStringLiteral("5%"));
      dlg->btnOKClick();
    });
    Item(QStringLiteral("价格提醒…"))->trigger();
    QCOMPARE(alertEntry, QStringLiteral("上证  sh000001"));
    QCOMPARE(alertPrice, QStringLiteral("当前价 3050.12"));
    const TPriceAlert* stored = GetGlobal().PriceAlerts().Find("sh000001");
    QVERIFY(stored != nullptr);
    QCOMPARE(stored->Upper, std::optional<double>(3202.63));  // 3050.12 + 5%

    QString holdingEntry;
    QTimer::singleShot(0, this, [&] {
      auto* dlg = qobject_cast<TFrm_Holding*>(QApplication::activeModalWidget());
      if (dlg == nullptr) return;
      holdingEntry = LabelWith(dlg, QStringLiteral("sh000001"));
      dlg->QuantityEdit()->setText(QStringLiteral("１,０００"));
      dlg->btnOKClick();
    });
    Item(QStringLiteral("持仓…"))->trigger();
    QVERIFY2(holdingEntry.startsWith(QStringLiteral("上证  sh000001")), qPrintable(holdingEntry));
    QVERIFY(GetGlobal().Holdings().Find("sh000001") != nullptr);
  }
};

QTEST_MAIN(QuoteWindowMenuTest)
#include "QuoteWindowMenuTest.moc"
