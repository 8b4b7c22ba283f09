// The settings dialog against a real configuration store in a temporary folder, the real
// quote window (not shown) and a fake Tencent quote service on 127.0.0.1.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest>
#include <memory>

#include "db/SQLiteDB.h"
#include "db/StockListTable.h"
#include "model/Global.h"
#include "model/Holdings.h"
#include "model/PriceAlerts.h"
#include "model/QuoteView.h"
#include "model/RemoteInfo.h"
#include "model/ShowMode.h"
#include "model/WarningInfo.h"
#include "model/WatchListStore.h"
#include "platform/GlobalHotkey.h"
#include "platform/WindowService.h"
#include "quotes/CurStockAPI.h"
#include "quotes/StockAPI_TX.h"
#include "rt/RTDate.h"
#include "tests/ui/SettingsFixture.h"
#include "ui/FrmHolding.h"
#include "ui/FrmPriceAlert.h"
#include "ui/FrmSortStock.h"
#include "ui/FrmSysConfig.h"
#include "ui/OsDescription.h"
#include "ui/StockListBox.h"
#include "window/FrmMain.h"
#include "window/QuoteLabel.h"

namespace {

// The refusal test compares this with the recorded message in full, so a change of wording or of
// the number ten in the dialog has to be repeated here.
const std::string kLimitMessage = "需显示股票数量不能超过【10】个";

}  // namespace

// Each test prepares stored values, opens the dialog with Open(), works its widgets and then
// compares what the action should have touched: the widgets, the list and settings in memory, the
// stored values, and the fixture's records. FLink->Refreshes holds the refreshes asked of the
// window, FWindowLog the opacities set, FHotkeyLog the keys taken and released, FMessages the
// message boxes with their preset answer. Stored values must be in place before Open(), since the
// dialog fills itself from them. QObject has to stay the first base class, as moc requires.
class TSysConfigTest : public QObject, TSettingsFixture {
  Q_OBJECT

 private:
  // Parses what the store holds now instead of asking G().ShowMode(), so a check through it proves
  // that a setting was written and not just changed in memory. With nothing stored it parses an
  // empty JSON object.
  TShowMode StoredShowMode() {
    return TShowMode::FromStoredJson(G().SQLiteDB().GetSysConfigValueByKey(kShowModeKey, "{}"));
  }

  // The user ticks or unticks a row with the space key.
  static void ToggleRow(TFrm_SysConfig& dlg, int row) {
    // The key acts on the current row, so the row is chosen before the key is sent. The tick is
    // flipped, not set: a second call on the same row brings back the first state.
    WatchListPage(dlg).StockListBox()->setCurrentRow(row);
    WatchListPage(dlg).StockListBox()->setFocus();
    QTest::keyClick(WatchListPage(dlg).StockListBox(), Qt::Key_Space);
  }

 private slots:
  // QtTest calls initTestCase and cleanupTestCase once for the class, but init and cleanup around
  // each test function and each data row, so a row does not inherit the changes of the row before
  // it.
  void initTestCase() { StartAll(); }
  void init() { StartCase(); }
  void cleanup() { EndCase(); }
  void cleanupTestCase() { EndAll(); }

  // Apart from the announcement nothing is stored here, so the values checked are the defaults:
  // hotkey F2, refresh time 10, font size 15, opacity 255, five columns ticked and two index
  // entries in the list.
  void creationState() {
    // A known announcement fills the contact fields of the terms text.
    TRemoteInfo info;
    info.QQNum = "12345678";
    info.QQGroupNum = "87654321";
    info.Email = "me@example.org";
    // The announcement is stored together with today's date and before Open(), because the text of
    // the about page is compared with these contact values further down.
    G().SQLiteDB().UpdateSysValue(kRemoteInfoDateKey, TRTDate::GetCurDate());
    G().SQLiteDB().UpdateSysValue(kRemoteInfoKey, info.toJson());

    TFrm_SysConfig& dlg = Open();
    QVERIFY(!dlg.FirstShow());
    QCOMPARE(dlg.windowTitle(), QStringLiteral("系统设置"));
    QCOMPARE(dlg.Caption()->text(), QStringLiteral("系统设置"));
    QCOMPARE(dlg.ButtonBar()->height(), 40);
    QCOMPARE(dlg.ButtonBar()->minimumHeight(), 40);
    // The system description differs between machines, so it is taken from OsDescription() and not
    // written out. The leading space belongs to the label's text.
    QCOMPARE(VersionLabel(dlg)->text(),
             QStringLiteral(" 版本：1.0 发布日期：2024-03-20 操作系统：") +
                 QString::fromStdString(OsDescription()));
    QStringList tabs;
    for (int i = 0; i < PageTabs(dlg)->count(); ++i) tabs << PageTabs(dlg)->item(i)->text();
    // The two leading spaces are part of the captions and are compared too.
    QCOMPARE(tabs, (QStringList{"  基础参数", "  自选设置", "  关于", "  赞助作者"}));
    QCOMPARE(PageControl(dlg)->currentIndex(), TFrm_SysConfig::kPageBasic);

    QStringList hotkeys;
    for (int i = 0; i < BasicPage(dlg).HotkeyBox()->count(); ++i)
      hotkeys << BasicPage(dlg).HotkeyBox()->itemText(i) + "=" +
                     BasicPage(dlg).HotkeyBox()->itemData(i).toString();
    // "无" plus F1 to F12 makes 13 items, so the index of a function key equals its number. Label
    // and key code are joined with "=" so that one comparison covers both; the codes run from 112
    // for F1 to 123 for F12.
    QCOMPARE(hotkeys.size(), 13);
    QCOMPARE(hotkeys.first(), QStringLiteral("无=0"));
    QCOMPARE(hotkeys[1], QStringLiteral("F1=112"));
    QCOMPARE(hotkeys.last(), QStringLiteral("F12=123"));
    QCOMPARE(BasicPage(dlg).HotkeyBox()->currentText(), QStringLiteral("F2"));

    QStringList refresh;
    for (int i = 0; i < BasicPage(dlg).RefreshTimeBox()->count(); ++i)
      refresh << BasicPage(dlg).RefreshTimeBox()->itemText(i);
    QCOMPARE(refresh, (QStringList{"5", "10", "20", "30"}));
    QCOMPARE(BasicPage(dlg).RefreshTimeBox()->currentText(), QStringLiteral("10"));
    QCOMPARE(BasicPage(dlg).FontSizeBar()->value(), 15);
    QCOMPARE(BasicPage(dlg).FontSizeBar()->minimum(), 10);
    QCOMPARE(BasicPage(dlg).FontSizeBar()->maximum(), 30);
    QCOMPARE(BasicPage(dlg).AlphaBar()->value(), 255);
    QCOMPARE(BasicPage(dlg).AlphaBar()->minimum(), 10);
    QCOMPARE(BasicPage(dlg).SampleLabel()->font().pointSize(), 15);
    for (QCheckBox* c :
         {BasicPage(dlg).ShowHeadBox(), BasicPage(dlg).ShowCodeBox(), BasicPage(dlg).ShowNameBox(),
          BasicPage(dlg).ShowPriceBox(), BasicPage(dlg).ShowZFBox()})
      QVERIFY(c->isChecked());

    // Rows() gives the bare code for a ticked row and puts "-" in front of an unticked one; the
    // tests below write their lists in the same form.
    QCOMPARE(Rows(dlg), (QStringList{"sh000001", "sz399001"}));
    QCOMPARE(WatchListPage(dlg).StockListBox()->Caption(0), QStringLiteral("上证指数"));
    QCOMPARE(WatchListPage(dlg).CodeHint()->text(), kInvalidHint);
    QCOMPARE(WatchListPage(dlg).LimitLabel()->text(),
             QStringLiteral("<font color=orange>勾选表示正常显示<br>最多可显示10个</font>"));
    QCOMPARE(AboutPage(dlg).ProductNameLabel()->text(), QStringLiteral("产品名称：  Quovix"));
    QCOMPARE(AboutPage(dlg).ProductVersionLabel()->text(), QStringLiteral("产品版本：  1.0"));
    const QString remark = AboutPage(dlg).RemarkMemo()->toPlainText();
    // The log file's path closes the memo, for a bug report.
    QVERIFY(!G().LogFilePath().empty());
    // The comparison covers just the end of the memo, so the product text above may change freely,
    // but nothing may follow the log path, not even a line break.
    QVERIFY(remark.endsWith(
        QStringLiteral(
            "\n\n如有意见或建议，请与我联系。\nQQ：12345678\n"
            "QQ群：87654321\nEmail：me@example.org\n\n日志文件（报告问题时请附上）：\n") +
        QString::fromStdString(G().LogFilePath())));
    QVERIFY(AboutPage(dlg).RemarkMemo()->isReadOnly());
    QCOMPARE(SponsorPage(dlg).SponsorLabel()->text(),
             QStringLiteral("<font color=orange>您的支持将为作者提供持续改进的动力</font>"));
    QVERIFY(!SponsorPage(dlg).SponsorPicture(0)->pixmap().isNull());
    QVERIFY(!SponsorPage(dlg).SponsorPicture(1)->pixmap().isNull());

    // Filling the sliders and check boxes raised their change events before the first show;
    // none of them reached the window or the store.
    QVERIFY(FLink->Refreshes.empty());
    QCOMPARE(FWindowLog.Opacity, std::vector<int>{255});  // the window's own, at its creation
    QCOMPARE(FHotkeyLog.Registered, std::vector<uint32_t>{});
    // The fallback "absent" comes back when there is no value under the key. This tells a setting
    // that was never written from one written with its default values.
    QCOMPARE(G().SQLiteDB().GetSysConfigValueByKey(kShowModeKey, "absent"), std::string("absent"));
    QVERIFY(FMessages.Shown.empty());
  }

  // The first two columns are what is stored before the dialog opens, the other four what it must
  // show. The hotkey is stored as the key code in decimal text.
  void creationFromStoredValues_data() {
    QTest::addColumn<QString>("hotkey");  // stored value, "-" for none
    QTest::addColumn<QString>("showMode");
    QTest::addColumn<QString>("hotkeyText");
    QTest::addColumn<QString>("refreshText");
    QTest::addColumn<int>("font");
    QTest::addColumn<QStringList>("ticked");

    QTest::newRow("nothing stored")
        << "-"
        << ""
        << "F2"
        << "10" << 15 << QStringList{"head", "code", "name", "price", "zf"};
    // 3 is not among the offered times 5, 10, 20 and 30, yet the box must show it and not fall
    // back to a neighbour. Code 0 selects "无".
    QTest::newRow("hotkey 0, refresh 3, font 30")
        << "0"
        << R"({"ShowCode":0,"ShowName":1,"ShowPrice":0,"ShowZF":1,"ShowHead":0,"FontSize":30,)"
           R"("AlphaBlendValue":90,"RefreshTime":3})"
        << "无"
        << "3" << 30 << QStringList{"name", "zf"};
    QTest::newRow("refresh 15, between the offered times")
        << "-"
        << R"({"ShowCode":1,"ShowName":1,"ShowPrice":1,"ShowZF":1,"ShowHead":1,"FontSize":15,)"
           R"("AlphaBlendValue":255,"RefreshTime":15})"
        << "F2"
        << "15" << 15 << QStringList{"head", "code", "name", "price", "zf"};
    QTest::newRow("F12, refresh 20")
        << "123"
        << R"({"ShowCode":1,"ShowName":0,"ShowPrice":1,"ShowZF":0,"ShowHead":1,"FontSize":12,)"
           R"("AlphaBlendValue":200,"RefreshTime":20})"
        << "F12"
        << "20" << 12 << QStringList{"head", "code", "price"};
    // No item carries the code 65, so the box has no current item and its text is empty. It must
    // not fall back to the default F2.
    QTest::newRow("unknown hotkey selects nothing")
        << "65"
        << ""
        << ""
        << "10" << 15 << QStringList{"head", "code", "name", "price", "zf"};
  }

  void creationFromStoredValues() {
    QFETCH(QString, hotkey);
    QFETCH(QString, showMode);
    QFETCH(QString, hotkeyText);
    QFETCH(QString, refreshText);
    QFETCH(int, font);
    QFETCH(QStringList, ticked);
    // The two inputs mark "nothing stored" differently: the hotkey with "-", the display settings
    // with an empty string.
    if (hotkey != "-") G().SQLiteDB().UpdateSysValue(kHotKeyConfigKey, hotkey.toStdString());
    if (!showMode.isEmpty()) {
      G().SQLiteDB().UpdateSysValue(kShowModeKey, showMode.toStdString());
      NewGlobal();  // the display settings are read when the store opens
    }
    TFrm_SysConfig& dlg = Open();
    QCOMPARE(BasicPage(dlg).HotkeyBox()->currentText(), hotkeyText);
    QCOMPARE(BasicPage(dlg).RefreshTimeBox()->currentText(), refreshText);
    QCOMPARE(BasicPage(dlg).FontSizeBar()->value(), font);
    QCOMPARE(BasicPage(dlg).SampleLabel()->font().pointSize(), font);
    QStringList on;
    // The order of this table is the order in which the ticked names are collected, so the
    // expected lists in the data rows have to follow it: head, code, name, price, zf.
    const std::pair<const char*, QCheckBox*> boxes[] = {{"head", BasicPage(dlg).ShowHeadBox()},
                                                        {"code", BasicPage(dlg).ShowCodeBox()},
                                                        {"name", BasicPage(dlg).ShowNameBox()},
                                                        {"price", BasicPage(dlg).ShowPriceBox()},
                                                        {"zf", BasicPage(dlg).ShowZFBox()}};
    for (const auto& [name, box] : boxes)
      if (box->isChecked()) on << name;
    QCOMPARE(on, ticked);
    // Setting the widgets to stored values that differ from the defaults must not pass for a
    // change made by the user.
    QVERIFY(FLink->Refreshes.empty());
  }

  void eleventhTickIsRefused() {
    // Ten ticked entries and an eleventh, unticked one: the longest visible list allowed, with one
    // more row ready to be ticked.
    StoreList({"sh000001", "sz399001", "sh600519", "sh000016", "sz000016", "sh600000", "sh600036",
               "sh601318", "sz000002", "sz000858", "-sh601398"});
    TFrm_SysConfig& dlg = Open();
    // Taken before the refused tick. It holds all eleven entries as stored, the last one still as
    // "-sh601398".
    const QStringList ten = StoredList();

    ToggleRow(dlg, 10);
    QCOMPARE(FMessages.Shown.size(), size_t(1));
    QCOMPARE(FMessages.Shown[0].first, kLimitMessage);
    QCOMPARE(FMessages.Shown[0].second, MES_ERROR);
    // The refusal concerns saving alone: the row stays ticked and its entry visible in memory,
    // while the store keeps the earlier state. Memory and store therefore differ until the count
    // is back at ten.
    QVERIFY(WatchListPage(dlg).StockListBox()->IsChecked(10));
    QVERIFY(List().StockList[10]->bVisible);
    QCOMPARE(StoredList(), ten);
    QVERIFY(FLink->Refreshes.empty());

    // A reorder while eleven are ticked is refused as well; rows and entries stay aligned.
    ReorderWhenShown(this, 10, 0);
    // The move from row 10 to row 0 was queued beforehand, because btnSortClick() does not return
    // until the modal reorder dialog has closed.
    WatchListPage(dlg).btnSortClick();
    QCOMPARE(FMessages.Shown.size(), size_t(2));
    QCOMPARE(FMessages.Shown[1].first, kLimitMessage);
    QCOMPARE(Rows(dlg), Describe(List()));
    QCOMPARE(Rows(dlg).first(), QStringLiteral("sh601398"));
    QCOMPARE(StoredList(), ten);

    // Unticking another entry saves again.
    ToggleRow(dlg, 1);
    // After the move sh601398 is in row 0 and sh000001 in row 1, so this unticks sh000001. Eleven
    // ticks become ten, and the save that now succeeds also carries the reorder that was refused
    // before.
    QCOMPARE(FMessages.Shown.size(), size_t(2));
    QStringList expected = Rows(dlg);
    QCOMPARE(StoredList(), expected);
    // The pattern matches rows that do not begin with "-", which are the ticked ones: eleven rows
    // less the one just unticked.
    QCOMPARE(expected.filter(QRegularExpression("^[^-]")).size(), 10);
    // The record was not cleared since the dialog opened, so the single item also shows that
    // neither refused save asked for a refresh.
    QCOMPARE(FLink->Refreshes, std::vector<bool>{true});
  }

  // The list's menu opens the price-alert and holding dialogs; what they store reaches the
  // window through the store's notice (once), what they drop does not.
  void listMenuAlertAndHoldingReachTheWindowOnlyWhenStored() {
    StoreList({"sh000001", "sz399001"});
    TFrm_SysConfig& dlg = Open();
    // The menu's actions work on the selected row, so sz399001 must be selected before they are
    // triggered.
    WatchListPage(dlg).StockListBox()->setCurrentRow(1);
    // The actions are looked up by object name, not by their caption, so the names set in the
    // dialog have to stay "PriceAlert" and "Holding".
    auto action = [&dlg](const char* name) {
      return WatchListPage(dlg).PopupMenu()->findChild<QAction*>(QString::fromLatin1(name));
    };
    // trigger() blocks while the modal dialog runs. The input is therefore queued first; the zero
    // timer fires inside the dialog's own event loop. Queued after trigger(), it would never run
    // and the test would hang.
    QTimer::singleShot(0, this, [] {
      auto* box = qobject_cast<TFrm_PriceAlert*>(QApplication::activeModalWidget());
      QVERIFY(box != nullptr);
      box->UpperEdit()->setText(QStringLiteral("12"));
      QTest::mouseClick(box->OkButton(), Qt::LeftButton);
    });
    action("PriceAlert")->trigger();
    QVERIFY(G().PriceAlerts().Find("sz399001") != nullptr);
    QVERIFY(
        WatchListPage(dlg).StockListBox()->Caption(1).endsWith(QString::fromUtf8(kAlertRowMark)));
    QCOMPARE(FLink->Refreshes, std::vector<bool>{false});  // drawn from memory

    QTimer::singleShot(0, this, [] {
      auto* box = qobject_cast<TFrm_Holding*>(QApplication::activeModalWidget());
      QVERIFY(box != nullptr);
      QTest::mouseClick(box->CancelButton(), Qt::LeftButton);
    });
    action("Holding")->trigger();
    // Still the one refresh from the alert. The record is deliberately not cleared, so a refresh
    // caused by the cancelled dialog would show up as a second item.
    QCOMPARE(FLink->Refreshes, std::vector<bool>{false});
  }

  void deleteRemovesTheSelectedEntry() {
    StoreList({"sh000001", "sz399001", "sh600519", "sh000016"});
    TFrm_SysConfig& dlg = Open();
    // With no row selected the delete must do nothing: four rows stay and the window is not
    // refreshed.
    WatchListPage(dlg).StockListBox()->clearSelection();
    WatchListPage(dlg).btnDelClick();
    QCOMPARE(Rows(dlg).size(), 4);
    QVERIFY(FLink->Refreshes.empty());

    WatchListPage(dlg).StockListBox()->setCurrentRow(2);
    QTest::mouseClick(WatchListPage(dlg).DeleteButton(), Qt::LeftButton);
    const QStringList left{"sh000001", "sz399001", "sh000016"};
    // The rows of the list box, the entries in memory and the stored list are compared separately,
    // as a delete has to keep the three in step.
    QCOMPARE(Rows(dlg), left);
    QCOMPARE(Describe(List()), left);
    QCOMPARE(StoredList(), left);
    QCOMPARE(FLink->Refreshes, std::vector<bool>{true});
    // Nothing is selected after a delete: the second click of a double click deletes nothing.
    QCOMPARE(WatchListPage(dlg).StockListBox()->SelectedRow(), -1);
    QTest::mouseDClick(WatchListPage(dlg).DeleteButton(), Qt::LeftButton);
    QTest::mouseClick(WatchListPage(dlg).DeleteButton(), Qt::LeftButton);
    QCOMPARE(Rows(dlg), left);
    QCOMPARE(StoredList(), left);

    // An entry added after a delete reads back in its place.
    WatchListPage(dlg).StockListBox()->setCurrentRow(0);
    // Row 0 is sh000001, so sz399001 and sh000016 remain. The lookup turns the bare 600519 into
    // sh600519 and appends it, giving the order checked below.
    WatchListPage(dlg).N1Click();
    LookUpCode(dlg, "600519");
    QCOMPARE(StoredList(), (QStringList{"sz399001", "sh000016", "sh600519"}));
  }

  // Deleting an entry that has a holding, a price alert or an alias asks first and names what
  // goes; a no keeps all of it, a yes takes it with the entry. A bare entry goes at once.
  void deleteAsksFirstNamingWhatGoes_data() {
    QTest::addColumn<bool>("holding");
    QTest::addColumn<bool>("alert");
    QTest::addColumn<QString>("alias");
    QTest::addColumn<bool>("hideMoney");
    QTest::addColumn<QString>("question");  // empty: none is asked
    QTest::newRow("bare") << false << false << QString() << false << QString();
    QTest::newRow("holding") << true << false << QString() << false
                             << "删除“腾讯控股”将一并删除它的持仓 500 股，成本 520.2。确定删除？";
    // With hidden money both the quantity and the cost are replaced by ****, but the question
    // still says that a holding will go.
    QTest::newRow("holding, money hidden")
        << true << false << QString() << true
        << "删除“腾讯控股”将一并删除它的持仓 **** 股，成本 ****。确定删除？";
    QTest::newRow("alert and alias")
        << false << true << QStringLiteral("鹅厂") << false
        << "删除“腾讯控股”将一并删除它的价格提醒、别名“鹅厂”。确定删除？";
  }
  void deleteAsksFirstNamingWhatGoes() {
    QFETCH(bool, holding);
    QFETCH(bool, alert);
    QFETCH(QString, alias);
    QFETCH(bool, hideMoney);
    QFETCH(QString, question);
    StoreList({"sh600519", "hk00700"});
    TFrm_SysConfig& dlg = Open();
    TWatchListStore store(G());
    // Quantity and cost are whole numbers in ten-thousandths: 5000000 stands for 500 shares and
    // 5202000 for a cost of 520.2, the figures the question shows.
    if (holding) store.SetHolding("hk00700", THolding{5000000, 5202000});
    TPriceAlert a;
    a.StockNum = "hk00700";
    a.Upper = 600;
    if (alert) store.SetPriceAlert(a);
    if (!alias.isEmpty()) WatchListPage(dlg).SetAlias(1, alias);
    G().ShowMode()->HideMoney = hideMoney ? 1 : 0;
    const QStringList both{"sh600519", "hk00700"};

    // The refusal has to come first: it must leave the entry, its holding and its alert in place,
    // and the agreeing round then needs them to be there.
    for (const bool agree : {false, true}) {
      FMessages.Shown.clear();
      FMessages.Answer = agree;
      WatchListPage(dlg).StockListBox()->setCurrentRow(1);
      WatchListPage(dlg).btnDelClick();
      // A bare entry goes in the first round although the preset answer is no, which shows that no
      // question was put. Nothing is left for a second round, so the test ends here.
      if (question.isEmpty()) {
        QVERIFY(FMessages.Shown.empty());
        QCOMPARE(StoredList(), QStringList{"sh600519"});
        return;
      }
      QCOMPARE(FMessages.Shown.size(), size_t{1});
      QCOMPARE(QString::fromStdString(FMessages.Shown[0].first), question);
      QCOMPARE(FMessages.Shown[0].second, MES_SELECT);
      QCOMPARE(StoredList(), agree ? QStringList{"sh600519"} : both);
      QCOMPARE(Rows(dlg).size(), agree ? 1 : 2);
      // The holding is expected when this data row set one and the answer was no. The alert
      // follows the same rule on the next line.
      QCOMPARE(G().Holdings().Find("hk00700") != nullptr, holding && !agree);
      QCOMPARE(G().PriceAlerts().Find("hk00700") != nullptr, alert && !agree);
    }
  }

  // An import that would replace an entry's alias, alert or holding names them and asks
  // first; one that only adds asks nothing.
  void importThatReplacesAsksFirst() {
    StoreList({"sh600519"});
    TFrm_SysConfig& dlg = Open();
    WatchListPage(dlg).SetAlias(0, QStringLiteral("茅台"));
    // 1000000 is 100 shares; nullopt leaves the cost unset.
    TWatchListStore(G()).SetHolding("sh600519", THolding{1000000, std::nullopt});
    // Returns the path after the local QFile has been destroyed, which closes the file, so the
    // text is fully on disk before ImportFile() reads it.
    const auto write = [this](const char* name, const std::string& text) {
      const QString path = FDir->filePath(QString::fromLatin1(name));
      QFile f(path);
      if (!f.open(QIODevice::WriteOnly)) qWarning("cannot write %s", name);
      f.write(text.data(), static_cast<qint64>(text.size()));
      return path;
    };
    // The file gives the existing sh600519 a new alias and holding and also adds sz000002. It
    // brings no alert, so the question names alias and holding alone.
    const QString replacing = write(
        "replacing.json",
        R"({"format":"quovix-watchlist","version":1,"groups":[{"name":"自选","entries":[)"
        R"({"code":"sh600519","name":"贵州茅台","visible":true,"alias":"酒",)"
        R"("holding":{"quantity":"200"}},{"code":"sz000002","name":"万科A","visible":true}]}]})");
    const QString adding = write("adding.txt", "600036\n");

    FMessages.Answer = false;
    WatchListPage(dlg).ImportFile(replacing);
    QCOMPARE(FMessages.Shown.size(), size_t{1});
    QCOMPARE(FMessages.Shown[0].second, MES_SELECT);
    QCOMPARE(
        FMessages.Shown[0].first,
        std::string("导入将替换这些条目已有的设置：\n贵州茅台 (sh600519)：别名、持仓\n确定导入？"));
    // A no drops the whole import: sz000002, which would have replaced nothing, is not added
    // either.
    QCOMPARE(StoredList(), QStringList{"sh600519"});
    QCOMPARE(G().ShowStockList().StockList[0]->StockCustomName, std::string("茅台"));

    FMessages.Shown.clear();
    FMessages.Answer = true;
    WatchListPage(dlg).ImportFile(replacing);
    QCOMPARE(FMessages.Shown.size(), size_t{2});  // the question, then the report
    QCOMPARE(StoredList(), (QStringList{"sh600519", "sz000002"}));
    QCOMPARE(G().ShowStockList().StockList[0]->StockCustomName, std::string("酒"));
    // The quantity "200" in the file becomes 200 × 10000 = 2000000, in place of the 1000000 set
    // above.
    QCOMPARE(G().Holdings().Find("sh600519")->Quantity, int64_t{2000000});

    FMessages.Shown.clear();
    // The answer is set to no on purpose: if this import did ask, it would be turned down and
    // sh600036 would be missing from the list below.
    FMessages.Answer = false;
    WatchListPage(dlg).ImportFile(adding);
    QCOMPARE(FMessages.Shown.size(), size_t{1});
    QCOMPARE(FMessages.Shown[0].second, MES_HINT);  // only the report
    QCOMPARE(StoredList(), (QStringList{"sh600519", "sz000002", "sh600036"}));
  }

  void rightClickOpensTheMenu() {
    TFrm_SysConfig& dlg = Open();
    PageTabs(dlg)->setCurrentRow(TFrm_SysConfig::kPageWatchList);
    QWidget* vp = WatchListPage(dlg).StockListBox()->viewport();
    // A left click at the same point must not bring up the menu. It also selects the row there,
    // which is the first one, sh000001.
    QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(20, 20));
    QVERIFY(!WatchListPage(dlg).PopupMenu()->isVisible());
    QTest::mousePress(vp, Qt::RightButton, {}, QPoint(20, 20));
    // QTRY_VERIFY keeps processing events until the menu is visible, so the menu may appear some
    // time after the press.
    QTRY_VERIFY(WatchListPage(dlg).PopupMenu()->isVisible());
    QStringList items;
    for (QAction* a : WatchListPage(dlg).PopupMenu()->actions()) items << a->text();
    // The order matters beyond this check: the alert action is fetched further down by its index
    // 3, counted from 0.
    QCOMPARE(items, (QStringList{"删除", "拖动排序", "别名", "价格提醒…", "持仓…", "移到分组"}));
    WatchListPage(dlg).PopupMenu()->close();

    // "价格提醒…" opens the alert dialog of the selected entry; OK stores its alert.
    QTimer::singleShot(0, this, [] {
      auto* alert = qobject_cast<TFrm_PriceAlert*>(QApplication::activeModalWidget());
      QVERIFY(alert != nullptr);
      alert->UpperEdit()->setText(QStringLiteral("12.5"));
      QTest::mouseClick(alert->OkButton(), Qt::LeftButton);
    });
    WatchListPage(dlg).PopupMenu()->actions().at(3)->trigger();  // 价格提醒…
    const TPriceAlert* stored = GetGlobal().PriceAlerts().Find("sh000001");
    QVERIFY(stored != nullptr);
    QCOMPARE(stored->Upper, std::optional<double>(12.5));
    // The entry carries the alert's mark in the list, the others none, also in a dialog
    // opened afresh.
    auto marks = [](TFrm_SysConfig& d) {
      QStringList m;
      for (int i = 0; i < WatchListPage(d).StockListBox()->count(); ++i)
        m << (WatchListPage(d).StockListBox()->Caption(i).endsWith(QStringLiteral(" ⚑")) ? "⚑"
                                                                                         : "-");
      return m;
    };
    QCOMPARE(marks(dlg), (QStringList{"⚑", "-"}));
    dlg.close();
    // Waits until the closed dialog is no longer the current instance, so that ShowDialog() builds
    // a new one and its marks come from what was kept.
    QTRY_VERIFY(TFrm_SysConfig::Instance() == nullptr);
    QCOMPARE(marks(ShowDialog()), (QStringList{"⚑", "-"}));
  }

  void reorderIsAppliedBack() {
    StoreList({"sh000001", "-sz399001", "sh600519"});
    TFrm_SysConfig& dlg = Open();
    QStringList shown;
    // Capturing shown by reference works because the timer fires inside the modal dialog started
    // by the click below, while this function is still running.
    QTimer::singleShot(0, this, [&shown] {
      auto* sort = qobject_cast<TFrm_SortStock*>(QApplication::activeModalWidget());
      QVERIFY(sort != nullptr);
      // Read before the drag, so it holds the original order. The lines show code and name but not
      // the tick, which must survive the reorder all the same.
      shown = sort->Lines();
      QListWidget* lb = sort->ListBox();
      // Drag the first line onto the last one with the mouse, then OK.
      QTest::mousePress(lb->viewport(), Qt::LeftButton, {},
                        lb->visualItemRect(lb->item(0)).center());
      QTest::mouseRelease(lb->viewport(), Qt::LeftButton, {},
                          lb->visualItemRect(lb->item(2)).center());
      QTest::mouseClick(sort->OkButton(), Qt::LeftButton);
    });
    QTest::mouseClick(WatchListPage(dlg).SortButton(), Qt::LeftButton);

    QCOMPARE(shown, (QStringList{"sh000001 上证指数", "sz399001 深证成指", "sh600519 贵州茅台"}));
    // The "-" has moved along with sz399001, so the tick belongs to the entry and not to the row.
    const QStringList order{"-sz399001", "sh600519", "sh000001"};
    QCOMPARE(Rows(dlg), order);
    QCOMPARE(WatchListPage(dlg).StockListBox()->Caption(0), QStringLiteral("深证成指"));
    QCOMPARE(WatchListPage(dlg).StockListBox()->Caption(2), QStringLiteral("上证指数"));
    QCOMPARE(Describe(List()), order);
    QCOMPARE(StoredList(), order);
    QCOMPARE(FLink->Refreshes, std::vector<bool>{false});  // the same codes, in a new order
    // The column starts with its heading, shows codes without the market prefix and leaves out the
    // unticked sz399001.
    QCOMPARE(CodeColumnLines(), (QStringList{"代码", "600519", "000001"}));

    // Closing the reorder dialog without OK changes nothing.
    FLink->Clear();
    ReorderWhenShown(this, 0, 2, false);
    WatchListPage(dlg).N2Click();
    QCOMPARE(Rows(dlg), order);
    QCOMPARE(StoredList(), order);
    QVERIFY(FLink->Refreshes.empty());
  }

  // Hong Kong and US codes are shorter and longer than A-share ones: the reordered lines are
  // split at the code's end, so every entry keeps its name, tick and stored place.
  void reorderKeepsCodesOfEveryMarket() {
    StoreList({"hk00700", "-usAAPL", "sh600519"});
    TFrm_SysConfig& dlg = Open();
    // The captions are noted before the move, because afterwards each one is expected in another
    // row.
    const QStringList captions{WatchListPage(dlg).StockListBox()->Caption(0),
                               WatchListPage(dlg).StockListBox()->Caption(1),
                               WatchListPage(dlg).StockListBox()->Caption(2)};
    // Moving row 2 to row 0 pushes the old rows 0 and 1 down by one, hence the captions are
    // expected in the order 2, 0, 1.
    ReorderWhenShown(this, 2, 0);
    WatchListPage(dlg).btnSortClick();
    const QStringList order{"sh600519", "hk00700", "-usAAPL"};
    QCOMPARE(Rows(dlg), order);
    QCOMPARE(WatchListPage(dlg).StockListBox()->Caption(0), captions[2]);
    QCOMPARE(WatchListPage(dlg).StockListBox()->Caption(1), captions[0]);
    QCOMPARE(WatchListPage(dlg).StockListBox()->Caption(2), captions[1]);
    QCOMPARE(Describe(List()), order);
    QCOMPARE(StoredList(), order);
  }

  void columnSwitchesChangeTheWindowAtOnce() {
    TFrm_SysConfig& dlg = Open();
    QTest::mouseClick(BasicPage(dlg).ShowCodeBox(), Qt::LeftButton);
    QCOMPARE(G().ShowMode()->ShowCode, 0);
    // isHidden() reports the label's own state and does not depend on whether its window is on
    // screen, as isVisible() would.
    QVERIFY(FWindow->ColumnLabel(Col_Code)->isHidden());
    QVERIFY(!FWindow->ColumnLabel(Col_Name)->isHidden());
    QCOMPARE(StoredShowMode().ShowCode, 0);
    // The window followed the setting; the dialog did not call on it.
    QVERIFY(FLink->Refreshes.empty());

    BasicPage(dlg).ShowHeadBox()->click();
    BasicPage(dlg).ShowZFBox()->click();
    // Read once after both clicks. The columns are stored together as one JSON value, so a later
    // write must keep the earlier changes and leave name and price at 1.
    const TShowMode stored = StoredShowMode();
    QCOMPARE(stored.ShowHead, 0);
    QCOMPARE(stored.ShowZF, 0);
    QCOMPARE(stored.ShowName, 1);
    QCOMPARE(stored.ShowPrice, 1);
    QVERIFY(FWindow->ColumnLabel(Col_ZF)->isHidden());
    QVERIFY(!FWindow->ColumnLabel(Col_Name)->Text().empty());
    QVERIFY(!CodeColumnLines().contains("代码"));
  }

  void slidersChangeTheWindowAtOnce() {
    TFrm_SysConfig& dlg = Open();
    // The bar offers the sizes a start keeps (10..30), so the one picked is the one kept.
    QCOMPARE(BasicPage(dlg).FontSizeBar()->minimum(), 10);
    // The slider starts at 15 and clamps 9 to its minimum of 10, so the value still changes and
    // the change event reaches settings, store, sample text and window.
    BasicPage(dlg).FontSizeBar()->setValue(9);
    QCOMPARE(BasicPage(dlg).FontSizeBar()->value(), 10);
    QCOMPARE(G().ShowMode()->FontSize, 10);
    QCOMPARE(
        TShowMode::LoadByJson(G().SQLiteDB().GetSysConfigValueByKey(kShowModeKey, "")).FontSize,
        10);
    QCOMPARE(BasicPage(dlg).SampleLabel()->font().pointSize(), 10);
    QCOMPARE(FWindow->ColumnLabel(Col_Name)->font().pointSize(), 10);
    QCOMPARE(FWindowLog.Opacity, std::vector<int>{255});  // the font leaves the opacity alone

    BasicPage(dlg).AlphaBar()->setValue(100);
    QCOMPARE(FWindowLog.Opacity.back(), 100);
    QCOMPARE(StoredShowMode().AlphaBlendValue, 100);
    // One opacity from the window's creation and one from the slider, so a single change is
    // applied exactly once.
    QCOMPARE(FWindowLog.Opacity.size(), size_t(2));

    // One notch of the mouse wheel is one step, and it is stored like any other.
    QWheelEvent up(QPointF(5, 5), QPointF(BasicPage(dlg).FontSizeBar()->mapToGlobal(QPoint(5, 5))),
                   QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                   false);
    // An angle delta of 120 is one wheel notch. A plain QSlider at Qt's usual three lines a notch
    // would go from 10 to 13; this bar must stop at 11.
    QApplication::sendEvent(BasicPage(dlg).FontSizeBar(), &up);
    QCOMPARE(BasicPage(dlg).FontSizeBar()->value(), 11);
    QCOMPARE(StoredShowMode().FontSize, 11);
    // The same event object is sent again, this time to the opacity bar: 100 becomes 101.
    QApplication::sendEvent(BasicPage(dlg).AlphaBar(), &up);
    QCOMPARE(StoredShowMode().AlphaBlendValue, 101);
    QCOMPARE(FWindowLog.Opacity.back(), 101);
  }

  void hotkeyAndRefreshTimeAreStored() {
    TFrm_SysConfig& dlg = Open();
    BasicPage(dlg).HotkeyBox()->setFocus();
    QTest::keyClick(BasicPage(dlg).HotkeyBox(), Qt::Key_Down);  // F2 -> F3
    QCOMPARE(BasicPage(dlg).HotkeyBox()->currentText(), QStringLiteral("F3"));
    QCOMPARE(G().SQLiteDB().GetSysConfigValueByKey(kHotKeyConfigKey, ""), std::string("114"));
    // Opening the dialog registered nothing, so the record holds just the F3 picked here, with its
    // code 114.
    QCOMPARE(FHotkeyLog.Registered, std::vector<uint32_t>{114});
    // Picking F3 may already have released a key, so the count is noted here and the next check
    // looks only at the difference.
    const int released = FHotkeyLog.Unregistered;
    // The argument is the index in the hotkey box, and index 0 is "无". It is stored as "0", which
    // a later start can tell from no stored value, where F2 applies.
    BasicPage(dlg).cmbHotkey_CloseSelect(0);
    QCOMPARE(G().SQLiteDB().GetSysConfigValueByKey(kHotKeyConfigKey, ""), std::string("0"));
    QCOMPARE(FHotkeyLog.Registered, std::vector<uint32_t>{114});  // "无": released, none taken
    QCOMPARE(FHotkeyLog.Unregistered, released + 1);

    BasicPage(dlg).RefreshTimeBox()->setFocus();
    QTest::keyClick(BasicPage(dlg).RefreshTimeBox(), Qt::Key_Down);  // 10 -> 20
    QCOMPARE(G().ShowMode()->RefreshTime, 20);
    QCOMPARE(StoredShowMode().RefreshTime, 20);
    QVERIFY(FLink->Refreshes.empty());
  }

  // A closed dialog is destroyed; the next one is built from the store with every setting.
  void closingDestroysAndReopeningRebuildsFromTheStore() {
    TFrm_SysConfig& dlg = Open();
    BasicPage(dlg).AlphaBar()->setValue(180);
    ToggleRow(dlg, 1);
    // QPointer turns null when the object is destroyed, so the destruction can be observed without
    // touching the dialog. The reference dlg must not be used after that.
    QPointer<TFrm_SysConfig> first(&dlg);
    dlg.CloseBtn()->click();
    // Instance() is empty as soon as the dialog closes, while the object itself may be destroyed
    // later from the event loop; that is why the next check waits.
    QCOMPARE(TFrm_SysConfig::Instance(), nullptr);
    QTRY_VERIFY(first.isNull());

    ShowDialog();
    QVERIFY(TFrm_SysConfig::Instance() != nullptr);
    TFrm_SysConfig& again = *TFrm_SysConfig::Instance();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QCOMPARE(BasicPage(again).AlphaBar()->value(), 180);
    QCOMPARE(Rows(again), (QStringList{"sh000001", "-sz399001"}));
    QCOMPARE(PageControl(again)->currentIndex(), TFrm_SysConfig::kPageBasic);
  }

  void wheelOverThePicturesIsSwallowed() {
    TFrm_SysConfig& dlg = Open();
    PageTabs(dlg)->setCurrentRow(TFrm_SysConfig::kPageSponsor);
    // Returning false lets each event go on to its receiver, so the filter counts wheel events
    // without changing how they are handled.
    struct TCounter : QObject {
      int Wheels = 0;
      bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Wheel) ++Wheels;
        return false;
      }
    } counter;
    QWidget* page = SponsorPage(dlg).SponsorPicture(0)->parentWidget();
    // Qt passes a wheel event that a child ignores on to its parent. The filter therefore sits on
    // the pictures' parent, where an event that was let through would be counted.
    page->installEventFilter(&counter);
    for (int i = 0; i < 2; ++i) {
      QLabel* pic = SponsorPage(dlg).SponsorPicture(i);
      const QPixmap before = pic->pixmap();
      QWheelEvent wheel(QPointF(10, 10), QPointF(pic->mapToGlobal(QPoint(10, 10))), QPoint(),
                        QPoint(0, -120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase,
                        false);
      // Cleared first, so that an event nobody handled cannot pass for an accepted one.
      wheel.setAccepted(false);
      QApplication::sendEvent(pic, &wheel);
      QVERIFY(wheel.isAccepted());
      // Ctrl with the wheel is the usual zoom gesture, so the picture's size is compared as well
      // as the event's fate.
      QCOMPARE(pic->pixmap().size(), before.size());
    }
    QCOMPARE(counter.Wheels, 0);
    // The page itself still gets its wheel.
    QWheelEvent wheel(QPointF(1, 1), QPointF(page->mapToGlobal(QPoint(1, 1))), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(page, &wheel);
    // Proves that the filter does count, without which the zero above would say little.
    QCOMPARE(counter.Wheels, 1);
  }

  void changesPersistAcrossARestart() {
    {
      // The inner block ends the life of this reference before CloseWindows(), so the destroyed
      // dialog cannot be used by mistake later on.
      TFrm_SysConfig& dlg = Open();
      LookUpCode(dlg, "600519");
      ToggleRow(dlg, 0);
      BasicPage(dlg).ShowNameBox()->click();
      BasicPage(dlg).AlphaBar()->setValue(180);
      // Index 5 in the hotkey box is F5, as "无" takes index 0.
      BasicPage(dlg).cmbHotkey_CloseSelect(5);
    }
    // A new start on the same folder.
    CloseWindows();
    // The windows go first, then the global state is built anew, so the values read below come
    // from the stored data and not from memory left over.
    NewGlobal();

    TFrm_SysConfig& dlg = Open();
    // The looked-up entry was appended at the end and the untick of row 0 was kept, so both order
    // and ticks have survived.
    QCOMPARE(Rows(dlg), (QStringList{"-sh000001", "sz399001", "sh600519"}));
    QVERIFY(!BasicPage(dlg).ShowNameBox()->isChecked());
    QVERIFY(BasicPage(dlg).ShowCodeBox()->isChecked());
    QCOMPARE(BasicPage(dlg).AlphaBar()->value(), 180);
    QCOMPARE(BasicPage(dlg).HotkeyBox()->currentText(), QStringLiteral("F5"));
    QCOMPARE(G().ShowMode()->ShowName, 0);
  }
};

// Supplies main() with a QApplication and runs the private slots above. The .moc file has to be
// included after the class, because Q_OBJECT is used in a .cpp file and moc's code needs the full
// class definition.
QTEST_MAIN(TSysConfigTest)
#include "FrmSysConfigTest.moc"
