// The settings dialog's show/hide key, up/down colours and aliases, against a real
// configuration store in a temporary folder, the real quote window (not shown), a fake
// Tencent quote service on 127.0.0.1 and a show/hide hotkey whose registration the test
// decides.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTime>
#include <QTimeEdit>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "db/SQLiteDB.h"
#include "db/StockListTable.h"
#include "model/Global.h"
#include "model/KeyChord.h"
#include "model/QuoteView.h"
#include "model/ShowMode.h"
#include "platform/GlobalHotkey.h"
#include "platform/WindowService.h"
#include "quotes/CurStockAPI.h"
#include "quotes/StockAPI_TX.h"
#include "tests/ui/SettingsFixture.h"
#include "tests/window/FrmMainTestAccess.h"
#include "ui/FrmAlias.h"
#include "ui/FrmDiscretion.h"
#include "ui/FrmSortStock.h"
#include "ui/FrmSysConfig.h"
#include "ui/KeyChordEdit.h"
#include "ui/StockListBox.h"
#include "window/FrmMain.h"
#include "window/QuoteLabel.h"
#include "window/TickerView.h"

namespace {

class TChoosableHotkey : public IGlobalHotkey {
 public:
  bool Available = true;
  std::vector<uint32_t> Registered;  // modifiers * 1000 + virtual-key code
  bool Register(uint32_t modifiers, uint32_t vk) override {
    Registered.push_back(modifiers * 1000 + vk);
    return Available;
  }
  void Unregister() override {}
  void SetHandler(Handler) override {}
};

// The settings page's tick of the column "盘前/盘后", found by its text.
QCheckBox* ExtendedColumnBox(QWidget& dialog) {
  for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
    if (box->text() == QStringLiteral("盘前/盘后")) return box;
  return nullptr;
}

}  // namespace

class TStealthSettingsTest : public QObject, TSettingsFixture {
  Q_OBJECT

  TChoosableHotkey* FKey = nullptr;

  // The quote window (not shown, its show/hide key failing when keyAvailable is false) and
  // the dialog.
  TFrm_SysConfig& Open(bool keyAvailable = true) {
    NewWindow();
    auto key = std::make_unique<TChoosableHotkey>();
    FKey = key.get();
    FKey->Available = keyAvailable;
    FWindow->SetShowHideHotkey(std::move(key));
    const TKeyChord stored =
        ParseKeyChord(G().SQLiteDB().GetSysConfigValueByKey(kShowHideKeyConfigKey, ""));
    TFrmMainTestAccess::G_RegisterShowHideKey(*FWindow, stored.Modifiers,
                                              stored.Vk);  // as the first show does
    return ShowDialog();
  }

  void Restart() {
    CloseWindows();
    NewGlobal();
  }

  TStockInfo& Entry(const char* code) { return *G().ShowStockList().GetStockInfoItem(code); }
  std::string StoredAlias(const char* code) {
    TShowStockList list;
    LoadFromDB(list, G().SQLiteDB());
    return list.GetStockInfoItem(code)->StockCustomName;
  }
  QStringList NameColumn() { return ColumnLines(Col_Name); }

 private slots:
  void initTestCase() { StartAll(); }
  void init() { StartCase(); }
  void cleanup() { EndCase(); }
  void cleanupTestCase() { EndAll(); }

  void aliasSetClearAndTooLong() {
    StoreList({"sh000001", "sz399001", "sh600519"});
    TFrm_SysConfig& dlg = Open();
    WatchListPage(dlg).SetAlias(2, QStringLiteral("  茅子  "));
    QCOMPARE(Entry("sh600519").StockCustomName, std::string("茅子"));
    QCOMPARE(StoredAlias("sh600519"), std::string("茅子"));
    QCOMPARE(WatchListPage(dlg).StockListBox()->Caption(2), QStringLiteral("贵州茅台 (茅子)"));
    QTRY_COMPARE(NameColumn(), (QStringList{"名称", "上证指数", "深证成指", "茅子"}));

    const QString twenty = QString(20, QChar(0x6bdb));  // 20 Chinese characters
    WatchListPage(dlg).SetAlias(2, twenty + QStringLiteral("多"));
    QCOMPARE(FMessages.Shown.size(), size_t(1));
    QCOMPARE(Entry("sh600519").StockCustomName, std::string("茅子"));
    WatchListPage(dlg).SetAlias(2, QStringLiteral("茅<br>子"));  // would break the window's lines
    QCOMPARE(FMessages.Shown.size(), size_t(2));
    QCOMPARE(Entry("sh600519").StockCustomName, std::string("茅子"));
    WatchListPage(dlg).SetAlias(2, twenty);
    QCOMPARE(StoredAlias("sh600519"), twenty.toStdString());

    WatchListPage(dlg).SetAlias(2, QStringLiteral("   "));  // clears
    QCOMPARE(StoredAlias("sh600519"), std::string());
    QCOMPARE(WatchListPage(dlg).StockListBox()->Caption(2), QStringLiteral("贵州茅台"));
    QTRY_COMPARE(NameColumn().last(), QStringLiteral("贵州茅台"));
  }

  // An alias written to the settings file by hand or by another build is shown cleaned in the
  // dialog's list, as in the window's name column (QuoteViewTest).
  void storedAliasWithMarkupAndControlsIsShownClean() {
    StoreList({"sh000001", "sz399001", "sh600519"});
    TShowStockList list;
    LoadFromDB(list, G().SQLiteDB());
    list.GetStockInfoItem("sh600519")->StockCustomName = "茅<br>子\x1b[7m" + std::string(5000, 'x');
    SaveToDB(list, G().SQLiteDB());
    Restart();
    TFrm_SysConfig& dlg = Open();
    const QString shown =
        QStringLiteral("茅子[7m") + QString(14, QLatin1Char('x')) + QStringLiteral("…");
    QCOMPARE(WatchListPage(dlg).StockListBox()->Caption(2),
             QStringLiteral("贵州茅台 (") + shown + ")");
  }

  // Reorder, untick and tick, a lookup of the same code and a restart leave the alias alone.
  void aliasSurvivesReorderTicksLookupAndRestart() {
    StoreList({"sh000001", "sz399001", "sh600519"});
    TFrm_SysConfig& dlg = Open();
    WatchListPage(dlg).SetAlias(0, QStringLiteral("大盘"));
    ReorderWhenShown(this, 0, 2);
    WatchListPage(dlg).N2Click();
    QCOMPARE(WatchListPage(dlg).StockListBox()->Detail(2), QStringLiteral("sh000001"));
    QCOMPARE(WatchListPage(dlg).StockListBox()->Caption(2), QStringLiteral("上证指数 (大盘)"));
    WatchListPage(dlg).StockListBox()->SetChecked(2, false);
    WatchListPage(dlg).scGPListBox1ItemCheckClick(2);
    WatchListPage(dlg).StockListBox()->SetChecked(2, true);
    WatchListPage(dlg).scGPListBox1ItemCheckClick(2);
    WatchListPage(dlg).CodeEdit()->setText(QStringLiteral("000001"));  // looks sh000001 up again
    QTRY_VERIFY(!WatchListPage(dlg).CodeLookupBusy());
    QCOMPARE(StoredAlias("sh000001"), std::string("大盘"));

    Restart();
    TFrm_SysConfig& again = Open();
    QCOMPARE(Entry("sh000001").StockCustomName, std::string("大盘"));
    QCOMPARE(WatchListPage(again).StockListBox()->Caption(2), QStringLiteral("上证指数 (大盘)"));
    FWindow->RefreshStock(false);
    QTRY_VERIFY(NameColumn().contains(QStringLiteral("大盘")));
  }

  // "别名" in the list's menu opens the alias box on the selected entry.
  void aliasMenuItemOpensTheAliasBox() {
    StoreList({"sh000001", "sz399001"});
    TFrm_SysConfig& dlg = Open();
    WatchListPage(dlg).StockListBox()->setCurrentRow(1);
    QAction* alias = nullptr;
    for (QAction* a : WatchListPage(dlg).PopupMenu()->actions())
      if (a->text() == QStringLiteral("别名")) alias = a;
    QVERIFY(alias != nullptr);
    int maxLength = 0;
    QTimer::singleShot(0, this, [&maxLength] {
      auto* box = qobject_cast<TFrm_Alias*>(QApplication::activeModalWidget());
      QVERIFY(box != nullptr);
      maxLength = box->AliasEdit()->maxLength();
      box->AliasEdit()->setText(QStringLiteral(" 深成 "));
      box->OkButton()->click();
    });
    alias->trigger();
    QCOMPARE(maxLength, TFrm_Alias::kMaxAliasLength);
    QCOMPARE(StoredAlias("sz399001"), std::string("深成"));
  }

  void upDownColorsAreStoredAndShown() {
    TFrm_SysConfig& dlg = Open();
    QCOMPARE(BasicPage(dlg).UpDownColorBox()->currentText(), QStringLiteral("不显示"));
    QStringList choices;
    for (int i = 0; i < BasicPage(dlg).UpDownColorBox()->count(); ++i)
      choices << BasicPage(dlg).UpDownColorBox()->itemText(i);
    QCOMPARE(choices, (QStringList{"不显示", "红涨绿跌", "绿涨红跌"}));
    BasicPage(dlg).cmUpDownColorSelect(1);
    QCOMPARE(TShowMode::FromStoredJson(G().SQLiteDB().GetSysConfigValueByKey(kShowModeKey, ""))
                 .UpDownColor,
             1);
    // The fake service gives every code a change of +1.15: red under "红涨绿跌".
    QTRY_COMPARE(FWindow->ColumnLabel(Col_ZF)->LineColors(),
                 (std::vector<uint32_t>{0, kUpDownRed, kUpDownRed}));
    Restart();
    QCOMPARE(BasicPage(Open()).UpDownColorBox()->currentText(), QStringLiteral("红涨绿跌"));
  }

  // 低调与隐藏: each box and the hide hours are stored under their keys at once, the window
  // follows, and the next start shows them again.
  void discretionIsStoredAndFollowed() {
    Open();
    auto row = std::make_unique<TFrm_Discretion>(FWindow->Settings());
    QVERIFY(!row->LowKeyBox()->isChecked());
    QVERIFY(row->FullScreenBox()->isChecked());
    QVERIFY(row->CaptureBox()->isChecked());
    QCOMPARE(row->FromEdit()->time(), QTime(12, 0));
    QCOMPARE(row->ToEdit()->time(), QTime(13, 0));
    auto stored = [this](const char* key) {
      return G().SQLiteDB().GetSysConfigValueByKey(key, "-");
    };
    row->LowKeyBox()->setChecked(true);
    QCOMPARE(stored(kLowKeyKey), std::string("1"));
    QCOMPARE(FWindow->UpDownChoice(), int(UpDown_None));
    row->HideNamesBox()->setChecked(true);
    QCOMPARE(stored(kHideNamesKey), std::string("1"));
    row->FullScreenBox()->setChecked(false);
    QCOMPARE(stored(kHideOnFullScreenKey), std::string("0"));
    row->FromEdit()->setTime(QTime(11, 30));
    row->ToEdit()->setTime(QTime(13, 5));
    row->ScheduleBox()->setChecked(true);
    QCOMPARE(stored(kHideFromKey), std::string("690"));
    QCOMPARE(stored(kHideToKey), std::string("785"));
    QCOMPARE(stored(kHideByScheduleKey), std::string("1"));
    // The ticker: its seconds and width, then the box; the window becomes one line at once.
    QVERIFY(!row->TickerBox()->isChecked());
    QCOMPARE(row->TickerSecondsEdit()->value(), 3);
    QCOMPARE(row->TickerWidthEdit()->value(), 0);
    row->TickerSecondsEdit()->setValue(5);
    row->TickerWidthEdit()->setValue(400);
    row->TickerBox()->setChecked(true);
    QCOMPARE(stored(kTickerSecondsKey), std::string("5"));
    QCOMPARE(stored(kTickerWidthKey), std::string("400"));
    QCOMPARE(stored(kTickerKey), std::string("1"));
    QVERIFY(FWindow->Compact());
    QCOMPARE(FWindow->TickerView()->width(), 400);
    row.reset();
    Restart();
    Open();
    TFrm_Discretion again(FWindow->Settings());
    QVERIFY(again.LowKeyBox()->isChecked());
    QVERIFY(again.HideNamesBox()->isChecked());
    QVERIFY(!again.FullScreenBox()->isChecked());
    QVERIFY(again.ScheduleBox()->isChecked());
    QCOMPARE(again.FromEdit()->time(), QTime(11, 30));
    QVERIFY(again.TickerBox()->isChecked());
    QCOMPARE(again.TickerSecondsEdit()->value(), 5);
    QCOMPARE(again.TickerWidthEdit()->value(), 400);
    QVERIFY(FWindow->Compact());
  }

  // The ticks of the day's figures (beside the money columns): off at first, each stored under
  // its own member, its column shown at once, read back by the next start.
  void dayFigureTicksAreStoredAndShown() {
    TFrm_SysConfig& dlg = Open();
    for (size_t i = 0; i < 4; ++i) QVERIFY(!BasicPage(dlg).DayFigureBox(i)->isChecked());
    BasicPage(dlg).DayFigureBox(0)->setChecked(true);
    BasicPage(dlg).DayFigureBox(3)->setChecked(true);
    const TShowMode stored =
        TShowMode::FromStoredJson(G().SQLiteDB().GetSysConfigValueByKey(kShowModeKey, ""));
    QCOMPARE(stored.ShowVolume, 1);
    QCOMPARE(stored.ShowAmount, 0);
    QCOMPARE(stored.ShowTurnover, 0);
    QCOMPARE(stored.ShowAmplitude, 1);
    QVERIFY(!FWindow->ColumnLabel(Col_Volume)->isHidden());
    QVERIFY(FWindow->ColumnLabel(Col_Amount)->isHidden());
    QVERIFY(!FWindow->ColumnLabel(Col_Amplitude)->isHidden());
    Restart();
    TFrm_SysConfig& again = Open(false);
    QVERIFY(BasicPage(again).DayFigureBox(0)->isChecked());
    QVERIFY(!BasicPage(again).DayFigureBox(2)->isChecked());
  }

  // The holding's column ticks and 隐藏金额: stored, shown in the window at once, and read
  // back by the next start.
  void moneyTicksAndTheMaskAreStoredAndShown() {
    TFrm_SysConfig& dlg = Open();
    for (int c = Col_Change; c <= Col_GainRate; ++c)
      QVERIFY(!BasicPage(dlg).MoneyColumnBox(c)->isChecked());
    QVERIFY(!BasicPage(dlg).HideMoneyBox()->isChecked());
    BasicPage(dlg).MoneyColumnBox(Col_Change)->setChecked(true);
    BasicPage(dlg).MoneyColumnBox(Col_TodayGain)->setChecked(true);
    auto stored = [this] {
      return TShowMode::FromStoredJson(G().SQLiteDB().GetSysConfigValueByKey(kShowModeKey, ""));
    };
    QCOMPARE(stored().ShowChange, 1);
    QCOMPARE(stored().ShowTodayGain, 1);
    QCOMPARE(stored().ShowQuantity, 0);
    QVERIFY(!FWindow->ColumnLabel(Col_Change)->isHidden());
    QVERIFY(!FWindow->ColumnLabel(Col_TodayGain)->isHidden());
    QVERIFY(FWindow->ColumnLabel(Col_GainRate)->isHidden());
    // 盘前/盘后 beside them: off by default, stored in the display settings, shown at once.
    QCheckBox* extended = ExtendedColumnBox(dlg);
    QVERIFY(extended != nullptr && !extended->isChecked());
    QVERIFY(FWindow->ColumnLabel(Col_Extended)->isHidden());
    extended->setChecked(true);
    QCOMPARE(stored().ShowExtended, 1);
    QVERIFY(!FWindow->ColumnLabel(Col_Extended)->isHidden());
    extended->setChecked(false);
    QCOMPARE(stored().ShowExtended, 0);
    BasicPage(dlg).HideMoneyBox()->setChecked(true);
    QCOMPARE(stored().HideMoney, 1);
    QVERIFY(TFrmMainTestAccess::MoneyHidden(*FWindow));
    Restart();
    TFrm_SysConfig& again = Open(false);
    QVERIFY(BasicPage(again).MoneyColumnBox(Col_TodayGain)->isChecked());
    QVERIFY(!BasicPage(again).MoneyColumnBox(Col_TotalGain)->isChecked());
    QVERIFY(BasicPage(again).HideMoneyBox()->isChecked());
    QVERIFY(!ExtendedColumnBox(again)->isChecked());

    // Toggled from outside (the money key, --toggle-money) while the dialog is open: the tick
    // follows, so the next click changes what it shows.
    FWindow->ToggleMoneyHidden();
    QVERIFY(!TFrmMainTestAccess::MoneyHidden(*FWindow));
    QVERIFY(!BasicPage(again).HideMoneyBox()->isChecked());
    BasicPage(again).HideMoneyBox()->click();
    QVERIFY(TFrmMainTestAccess::MoneyHidden(*FWindow));
    QCOMPARE(stored().HideMoney, 1);
  }

  void showHideKeyIsChosenStoredAndReported() {
    TFrm_SysConfig& dlg = Open();
    TKeyChordEdit* edit = BasicPage(dlg).ShowHideKeyEdit();
    QVERIFY(edit->text().isEmpty());
    QVERIFY(!TFrmMainTestAccess::HotkeysSuspended(*FWindow));
    edit->setFocus();
    // While the field records, the window's own keys are let go.
    QTRY_VERIFY(TFrmMainTestAccess::HotkeysSuspended(*FWindow));
    QTest::keyClick(edit, Qt::Key_Q);  // a letter alone is not taken
    QVERIFY(FKey->Registered.empty());
    QTest::keyClick(edit, Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(G().SQLiteDB().GetSysConfigValueByKey(kShowHideKeyConfigKey, "-"),
             std::string("3:81"));
    QCOMPARE(FKey->Registered, std::vector<uint32_t>{3081});
    QCOMPARE(edit->text(), QStringLiteral("Ctrl+Alt+Q"));
    QVERIFY(!TFrmMainTestAccess::HotkeysSuspended(*FWindow));  // taken: recording ended
    QVERIFY(BasicPage(dlg).ShowHideKeyHint()->text().isEmpty());

    FKey->Available = false;  // held by another program
    QTest::keyClick(edit, Qt::Key_F9, Qt::ShiftModifier);
    QCOMPARE(FKey->Registered.back(), 4120u);
    QVERIFY(BasicPage(dlg).ShowHideKeyHint()->text().contains(QStringLiteral("color=red")));

    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(G().SQLiteDB().GetSysConfigValueByKey(kShowHideKeyConfigKey, "-"), std::string());
    QVERIFY(edit->text().isEmpty());
    QVERIFY(BasicPage(dlg).ShowHideKeyHint()->text().isEmpty());
    QCOMPARE(FKey->Registered.size(), size_t(2));  // clearing takes no key

    // The close key (F2) is not the show/hide key too: refused in red, the stored chord stays.
    QTest::keyClick(edit, Qt::Key_F2);
    QCOMPARE(G().SQLiteDB().GetSysConfigValueByKey(kShowHideKeyConfigKey, "-"), std::string());
    QVERIFY(edit->text().isEmpty());
    QVERIFY(BasicPage(dlg).ShowHideKeyHint()->text().contains(QStringLiteral("已用作关闭快捷键")));
    QCOMPARE(FKey->Registered.size(), size_t(2));

    // A start whose stored key is held elsewhere shows the failure when the page opens.
    G().SQLiteDB().UpdateSysValue(kShowHideKeyConfigKey, "3:87");
    Restart();
    TFrm_SysConfig& again = Open(false);
    QCOMPARE(BasicPage(again).ShowHideKeyEdit()->text(), QStringLiteral("Ctrl+Alt+W"));
    QVERIFY(BasicPage(again).ShowHideKeyHint()->text().contains(QStringLiteral("color=red")));
  }
};

QTEST_MAIN(TStealthSettingsTest)
#include "StealthSettingsTest.moc"
