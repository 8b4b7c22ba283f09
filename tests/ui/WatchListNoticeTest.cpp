// The quote window follows the watch list's changes through the store's notices, against the
// fake Tencent service on 127.0.0.1: an alias, a price alert, a holding or a new order, made
// through the window's menu or the settings dialog, is drawn from the quotes at hand without a
// request; a change of the codes shown (a new or ticked entry, another group) asks for them
// once.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "model/Holdings.h"
#include "model/PriceAlerts.h"
#include "model/WatchGroups.h"
#include "model/WatchListStore.h"
#include "tests/ui/SettingsFixture.h"
#include "tests/window/FrmMainTestAccess.h"
#include "ui/FrmAlias.h"
#include "ui/FrmHolding.h"
#include "ui/FrmPriceAlert.h"
#include "ui/SysConfigWatchListPage.h"

class TWatchListNoticeTest : public QObject, TSettingsFixture {
  Q_OBJECT

 private:
  size_t Requests() const { return FTencent->Server().Requests().size(); }

  // The window with the stored list, its first quotes in; the dialog open on it.
  TSysConfigWatchListPage& Start() {
    StoreList({"sh000001", "sz399001", "sh600519", "-sh600036"});
    NewWindow();
    FWindow->RefreshStock(true);
    if (!QTest::qWaitFor([this] { return !FWindow->Refreshing(); }, 10000))
      qWarning("the first refresh did not end");
    return WatchListPage(ShowDialog());
  }

  // Answers the next modal dialog of type Box with fill.
  template <class Box>
  void Answer(std::function<void(Box*)> fill) {
    QTimer::singleShot(0, this, [fill = std::move(fill)] {
      auto* box = qobject_cast<Box*>(QApplication::activeModalWidget());
      QVERIFY(box != nullptr);
      fill(box);
    });
  }

  // The window's menu item for the row of code.
  QAction* MenuItem(const std::string& code, const QString& text) {
    TFrmMainTestAccess::Menu(*FWindow).Prepare(code);
    for (QAction* a : TFrmMainTestAccess::PopupMenu(*FWindow)->actions())
      if (a->text() == text && a->isVisible()) return a;
    return nullptr;
  }

  static QAction* ListItem(TSysConfigWatchListPage& page, int row, const char* name) {
    page.StockListBox()->setCurrentRow(row);
    return page.PopupMenu()->findChild<QAction*>(QString::fromLatin1(name));
  }

 private slots:
  void initTestCase() { StartAll(); }
  void init() { StartCase(); }
  void cleanup() { EndCase(); }
  void cleanupTestCase() { EndAll(); }

  void localEditsAreDrawnWithoutARequest() {
    TSysConfigWatchListPage& page = Start();
    const QStringList prices = ColumnLines(Col_Price);
    QCOMPARE(prices.size(), 4);  // the header and three quotes

    const struct {
      const char* what;
      std::function<void()> edit;
      std::function<bool()> shown;  // the window shows the edit
    } edits[] = {
        {"an alias from the window's menu",
         [&] {
           Answer<TFrm_Alias>([](TFrm_Alias* box) {
             box->AliasEdit()->setText(QStringLiteral("深成"));
             box->OkButton()->click();
           });
           MenuItem("sz399001", QStringLiteral("别名…"))->trigger();
         },
         [&] { return ColumnLines(Col_Name).contains(QStringLiteral("深成")); }},
        {"a price alert from the window's menu",
         [&] {
           Answer<TFrm_PriceAlert>([](TFrm_PriceAlert* box) {
             box->UpperEdit()->setText(QStringLiteral("5000"));
             box->btnOKClick();
           });
           MenuItem("sh000001", QStringLiteral("价格提醒…"))->trigger();
         },
         [&] { return G().PriceAlerts().Find("sh000001") != nullptr; }},
        {"a holding from the window's menu",
         [&] {
           Answer<TFrm_Holding>([](TFrm_Holding* box) {
             box->QuantityEdit()->setText(QStringLiteral("100"));
             box->btnOKClick();
           });
           MenuItem("sh600519", QStringLiteral("持仓…"))->trigger();
         },
         [&] { return FWindow->toolTip().contains(QStringLiteral("持仓盈亏")); }},
        {"an alias from the dialog", [&] { page.SetAlias(2, QStringLiteral("茅台")); },
         [&] { return ColumnLines(Col_Name).contains(QStringLiteral("茅台")); }},
        {"a price alert from the dialog",
         [&] {
           Answer<TFrm_PriceAlert>([](TFrm_PriceAlert* box) {
             box->UpperEdit()->setText(QStringLiteral("20"));
             box->btnOKClick();
           });
           ListItem(page, 1, "PriceAlert")->trigger();
         },
         [&] { return G().PriceAlerts().Find("sz399001") != nullptr; }},
        {"a holding from the dialog",
         [&] {
           Answer<TFrm_Holding>([](TFrm_Holding* box) {
             box->QuantityEdit()->setText(QStringLiteral("200"));
             box->btnOKClick();
           });
           ListItem(page, 0, "Holding")->trigger();
         },
         [&] { return G().Holdings().Find("sh000001") != nullptr; }},
        {"a new order from the dialog",
         [&] {
           ReorderWhenShown(this, 0, 2);
           page.btnSortClick();
         },
         // The quotes stay with their entries in the new order.
         [&] {
           return CodeColumnLines().mid(1) == QStringList({"399001", "600519", "000001"}) &&
                  ColumnLines(Col_Price).mid(1) == QStringList({prices[2], prices[3], prices[1]});
         }},
    };
    for (const auto& e : edits) {
      const size_t before = Requests();
      e.edit();
      QVERIFY2(!FWindow->Refreshing(), e.what);
      QVERIFY2(e.shown(), e.what);
      QTest::qWait(50);
      QCOMPARE(Requests(), before);
    }
    QVERIFY(FMessages.Shown.empty());
  }

  void changesOfTheShownCodesAskForThemOnce() {
    TSysConfigWatchListPage& page = Start();
    const int64_t other = TWatchListStore(G()).AddGroup("其他");
    QVERIFY(!FWindow->Refreshing());  // an empty group: nothing shown changed

    const struct {
      const char* what;
      std::function<void()> change;
      QStringList codes;  // the window's codes after it
    } changes[] = {
        {"a new entry from the dialog",
         [&] {
           TShowStockList found;
           auto entry = std::make_unique<TStockInfo>();
           entry->StockNum = "sz000002";
           entry->StockName = "万科A";
           entry->GetResult = true;
           found.StockList.push_back(std::move(entry));
           page.AddFoundCodes(found);
         },
         {"000001", "399001", "600519", "000002"}},
        {"a ticked entry in the dialog",
         [&] {
           page.StockListBox()->setCurrentRow(3);
           page.StockListBox()->setFocus();
           QTest::keyClick(page.StockListBox(), Qt::Key_Space);
         },
         {"000001", "399001", "600519", "600036", "000002"}},
        {"a shown entry moved into another group",
         [&] { TWatchListStore(G()).MoveEntry("sz000002", other); },
         {"000001", "399001", "600519", "600036"}},
        {"the other group from the window's menu",
         [&] {
           emit TFrmMainTestAccess::GroupMenu(*FWindow)->aboutToShow();
           TFrmMainTestAccess::GroupMenu(*FWindow)->actions().at(1)->trigger();
         },
         {"000002"}},
    };
    for (const auto& c : changes) {
      const size_t before = Requests();
      c.change();
      QVERIFY2(FWindow->Refreshing(), c.what);
      QTRY_VERIFY(!FWindow->Refreshing());
      QTest::qWait(50);
      QCOMPARE(Requests(), before + 1);
      QCOMPARE(CodeColumnLines().mid(1), c.codes);
    }
    QVERIFY(FMessages.Shown.empty());
  }
};

QTEST_MAIN(TWatchListNoticeTest)
#include "WatchListNoticeTest.moc"
