// The watch-list groups in the settings dialog (the selector's rules, new codes into the
// selected group, moving an entry) and in the quote window's menu (switching the shown group),
// against a real store, the fake Tencent service and the real quote window.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>
#include <functional>

#include "db/SQLiteDB.h"
#include "model/KeyChord.h"
#include "model/ShowMode.h"
#include "model/WatchGroups.h"
#include "model/WatchListTransfer.h"
#include "platform/GlobalHotkey.h"
#include "platform/WindowService.h"
#include "tests/ui/SettingsFixture.h"
#include "tests/window/FrmMainTestAccess.h"
#include "tests/window/QuoteWindowFakes.h"
#include "ui/KeyChordEdit.h"
#include "ui/StockListBox.h"

class TWatchGroupsDialogTest : public QObject, TSettingsFixture {
  Q_OBJECT

 private:
  static QStringList Rows(TFrm_SysConfig& dlg) {
    QStringList out;
    for (int i = 0; i < WatchListPage(dlg).StockListBox()->count(); ++i)
      out << WatchListPage(dlg).StockListBox()->Detail(i);
    return out;
  }
  static QStringList GroupNames(TFrm_SysConfig& dlg) {
    QStringList out;
    for (int i = 0; i < WatchListPage(dlg).GroupBox()->count(); ++i)
      out << WatchListPage(dlg).GroupBox()->itemText(i);
    return out;
  }
  // "code:group" of every stored entry, as a new start reads them.
  QStringList Stored() {
    TShowStockList list;
    TWatchGroups groups;
    groups.Load(G().SQLiteDB(), list);
    QStringList out;
    for (const auto& e : list.StockList)
      out << QString::fromStdString(e->StockNum + ":" + groups.FindById(e->GroupId)->Name);
    return out;
  }
  size_t ErrorCount() {
    size_t n = 0;
    for (const auto& m : FMessages.Shown) n += m.second == MES_ERROR ? 1 : 0;
    return n;
  }
  QStringList CodeColumn() {
    QStringList lines = FWindow->ColumnLabel(Col_Code)->Lines();
    for (QString& l : lines) l = l.trimmed();
    return lines;
  }

 private slots:
  void initTestCase() { StartAll(); }
  void init() { StartCase(); }
  void cleanup() { EndCase(); }
  void cleanupTestCase() { EndAll(); }

  void groupSelectorRules() {
    StoreList({"sh600519", "sz000002"});
    NewWindow();
    TFrm_SysConfig& dlg = ShowDialog();
    QCOMPARE(GroupNames(dlg), QStringList{QStringLiteral("自选")});
    QVERIFY(!WatchListPage(dlg).GroupDeleteButton()->isEnabled());  // the last group stays

    WatchListPage(dlg).NewGroup(QStringLiteral(" 港股 "));
    QCOMPARE(GroupNames(dlg), (QStringList{QStringLiteral("自选"), QStringLiteral("港股")}));
    QCOMPARE(WatchListPage(dlg).GroupBox()->currentText(), QStringLiteral("港股"));
    QVERIFY(Rows(dlg).isEmpty());
    QVERIFY(WatchListPage(dlg).GroupDeleteButton()->isEnabled());
    WatchListPage(dlg).NewGroup(QStringLiteral("自选"));  // taken: refused with a message
    QCOMPARE(ErrorCount(), size_t{1});
    QCOMPARE(WatchListPage(dlg).GroupBox()->count(), 2);

    // A new code goes into the selected group; the window still shows its own group.
    WatchListPage(dlg).CodeEdit()->setText(QStringLiteral("600036"));
    QTRY_VERIFY(!WatchListPage(dlg).CodeLookupBusy());  // the lookup runs off this thread
    QCOMPARE(Rows(dlg), QStringList{QStringLiteral("sh600036")});
    QCOMPARE(Stored(), (QStringList{"sh600519:自选", "sz000002:自选", "sh600036:港股"}));

    // 移到分组: the entry leaves the list of its group.
    WatchListPage(dlg).SelectGroup(1);
    QCOMPARE(Rows(dlg), (QStringList{QStringLiteral("sh600519"), QStringLiteral("sz000002")}));
    WatchListPage(dlg).StockListBox()->setCurrentRow(0);
    emit WatchListPage(dlg).MoveMenu()->aboutToShow();
    QCOMPARE(WatchListPage(dlg).MoveMenu()->actions().size(), 1);
    WatchListPage(dlg).MoveMenu()->actions().first()->trigger();
    QCOMPARE(Rows(dlg), QStringList{QStringLiteral("sz000002")});
    QCOMPARE(Stored(), (QStringList{"sz000002:自选", "sh600036:港股", "sh600519:港股"}));

    // Rename; a group that holds entries is deleted only when the user agrees, with them.
    const int64_t hk = G().WatchGroups().FindByName("港股")->Id;
    WatchListPage(dlg).SelectGroup(hk);
    WatchListPage(dlg).RenameGroup(QStringLiteral("港美"));
    QCOMPARE(GroupNames(dlg), (QStringList{QStringLiteral("自选"), QStringLiteral("港美")}));
    WatchListPage(dlg).DeleteGroup(false);
    QCOMPARE(WatchListPage(dlg).GroupBox()->count(), 2);
    FMessages.Shown.clear();
    WatchListPage(dlg).GroupDeleteButton()->click();  // asks; the recorder agrees
    QCOMPARE(FMessages.Shown.size(), size_t{1});
    QCOMPARE(FMessages.Shown[0].second, MES_SELECT);
    QCOMPARE(GroupNames(dlg), QStringList{QStringLiteral("自选")});
    QCOMPARE(Stored(), QStringList{"sz000002:自选"});
    QVERIFY(!WatchListPage(dlg).GroupDeleteButton()->isEnabled());
    WatchListPage(dlg).DeleteGroup(true);
    QCOMPARE(ErrorCount(), size_t{1});  // "不能删除最后一个分组"
    QCOMPARE(FMessages.Shown.back().first, std::string("不能删除最后一个分组"));
  }

  // Another program (a command-line import) stores entries while the dialog is open: the
  // window's reload shows them in the dialog's list too, and a change the dialog made on the
  // list it read before is refused with the reason and shows the stored list.
  void anImportElsewhereReachesTheOpenDialog() {
    StoreList({"sh600519", "sz000002"});
    NewWindow();
    TFrm_SysConfig& dlg = ShowDialog();
    QCOMPARE(Rows(dlg), (QStringList{QStringLiteral("sh600519"), QStringLiteral("sz000002")}));
    const auto importElsewhere = [this](const char* codes) {
      TSQLiteDB other(G().DatabasePath(), G().Options().DbPassword);
      other.Bootstrap();
      ImportWatchList(other, ParseWatchListFile(codes), 1);
    };
    importElsewhere("sh600036\n");
    FWindow->ReloadWatchList();  // as the command "reload" does
    QCOMPARE(Rows(dlg), (QStringList{QStringLiteral("sh600519"), QStringLiteral("sz000002"),
                                     QStringLiteral("sh600036")}));

    // Changes made on the list read before another import (its "reload" has not arrived).
    const struct {
      const char* what;
      const char* imported;
      std::function<void()> change;
    } changes[] = {
        {"a delete", "sh601318\n", [&] { WatchListPage(dlg).btnDelClick(); }},
        {"an alias", "sh601398\n", [&] { WatchListPage(dlg).SetAlias(0, QStringLiteral("别名")); }},
        {"a tick", "sh601988\n", [&] { WatchListPage(dlg).scGPListBox1ItemCheckClick(0); }},
    };
    QStringList stored = Stored();
    for (const auto& c : changes) {
      importElsewhere(c.imported);
      stored << QStringLiteral("%1:自选").arg(QString::fromLatin1(c.imported).trimmed());
      FMessages.Shown.clear();
      WatchListPage(dlg).StockListBox()->setCurrentRow(0);
      c.change();
      QCOMPARE(ErrorCount(), size_t{1});
      QVERIFY2(FMessages.Shown[0].first.find("已被另一个程序") != std::string::npos, c.what);
      QCOMPARE(Rows(dlg).size(), stored.size());  // the stored list, the import's entry with it
      QCOMPARE(Stored(), stored);
    }
  }

  void windowMenuSwitchesTheShownGroup() {
    StoreList({"sh600519", "sz000002"});
    G().ShowMode()->ShowHead = 0;
    TFrmMain& frm = NewWindow();
    const int64_t other = G().WatchGroups().Add(G().SQLiteDB(), G().ShowStockList(), "其他");
    G().WatchGroups().MoveEntry(G().SQLiteDB(), G().ShowStockList(), "sz000002", other);
    frm.RefreshStock(true);
    QTRY_COMPARE(CodeColumn(), QStringList{QStringLiteral("600519")});

    emit TFrmMainTestAccess::GroupMenu(frm)->aboutToShow();
    const QList<QAction*> items = TFrmMainTestAccess::GroupMenu(frm)->actions();
    QCOMPARE(items.size(), 2);
    QVERIFY(items[0]->isChecked());
    items[1]->trigger();
    QTRY_COMPARE(CodeColumn(), QStringList{QStringLiteral("000002")});
    QCOMPARE(G().SQLiteDB().GetSysConfigValueByKey(kShownGroupKey, ""), std::to_string(other));
    QVERIFY(!frm.ShowGroup(999));  // unknown: nothing changes
    QCOMPARE(G().ShowStockList().ShownGroup, other);
  }

  // The dialog opens on the group the window shows, also when it was open on another one;
  // the window's tooltip names the shown group once there is more than one.
  void dialogOpensOnTheShownGroupAndTheTooltipNamesIt() {
    StoreList({"sh600519", "sz000002"});
    TFrmMain& frm = NewWindow();
    frm.RefreshStock(true);
    QTRY_VERIFY(!frm.Refreshing());
    QVERIFY(!frm.toolTip().contains(QStringLiteral("分组")));  // one group: not named
    const int64_t first = G().ShowStockList().ShownGroup;
    const int64_t other = G().WatchGroups().Add(G().SQLiteDB(), G().ShowStockList(), "其他");
    QVERIFY(frm.ShowGroup(other));
    QTRY_VERIFY(!frm.Refreshing());
    frm.Timer1Timer();
    QVERIFY2(frm.toolTip().startsWith(QStringLiteral("分组：其他\n")), qPrintable(frm.toolTip()));

    TFrm_SysConfig& dlg = ShowDialog();
    QCOMPARE(WatchListPage(dlg).SelectedGroup(), other);
    QCOMPARE(WatchListPage(dlg).GroupBox()->currentText(), QStringLiteral("其他"));
    QVERIFY(frm.ShowGroup(first));  // the window turns; the open dialog stays on its group
    QCOMPARE(WatchListPage(dlg).SelectedGroup(), other);
    QCOMPARE(&ShowDialog(), &dlg);  // 设置 again, on the open dialog
    QCOMPARE(WatchListPage(dlg).SelectedGroup(), first);
    QCOMPARE(WatchListPage(dlg).GroupBox()->currentText(), QStringLiteral("自选"));
    frm.Timer1Timer();
    QVERIFY2(frm.toolTip().startsWith(QStringLiteral("分组：自选\n")), qPrintable(frm.toolTip()));
  }

  // The group key: chosen on the settings page, stored and taken at once; each press shows
  // the next group, remembered like a switch in the menu; read back by the next start.
  void groupKeyIsStoredAndShowsTheNextGroup() {
    StoreList({"sh600519", "sz000002"});
    G().ShowMode()->ShowHead = 0;
    TFrmMain& frm = NewWindow();
    auto key = std::make_unique<TPressableHotkey>();
    TPressableHotkey& hotkey = *key;
    frm.SetGroupHotkey(std::move(key));
    const int64_t first = G().ShowStockList().ShownGroup;
    const int64_t other = G().WatchGroups().Add(G().SQLiteDB(), G().ShowStockList(), "其他");
    G().WatchGroups().MoveEntry(G().SQLiteDB(), G().ShowStockList(), "sz000002", other);
    TFrm_SysConfig& dlg = ShowDialog();
    QVERIFY(BasicPage(dlg).GroupKeyEdit()->text().isEmpty());
    BasicPage(dlg).GroupKeyEdit()->setFocus();
    QTest::keyClick(BasicPage(dlg).GroupKeyEdit(), Qt::Key_G,
                    Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(G().SQLiteDB().GetSysConfigValueByKey(kGroupKeyConfigKey, "-"), std::string("3:71"));
    QCOMPARE(hotkey.Registered, std::vector<uint32_t>{3071});

    hotkey.Press(71);
    QCOMPARE(G().ShowStockList().ShownGroup, other);
    QTRY_COMPARE(CodeColumn(), QStringList{QStringLiteral("000002")});
    QCOMPARE(G().SQLiteDB().GetSysConfigValueByKey(kShownGroupKey, ""), std::to_string(other));
    hotkey.Press(71);  // wraps
    QCOMPARE(G().ShowStockList().ShownGroup, first);
    QTRY_COMPARE(CodeColumn(), QStringList{QStringLiteral("600519")});

    QTest::keyClick(BasicPage(dlg).GroupKeyEdit(), Qt::Key_Backspace);
    QCOMPARE(G().SQLiteDB().GetSysConfigValueByKey(kGroupKeyConfigKey, "-"), std::string());
    G().SQLiteDB().UpdateSysValue(kGroupKeyConfigKey, "6:78");
    CloseWindows();
    NewGlobal();
    NewWindow();
    QCOMPARE(BasicPage(ShowDialog()).GroupKeyEdit()->text(), QStringLiteral("Ctrl+Shift+N"));
  }
};

QTEST_MAIN(TWatchGroupsDialogTest)
#include "WatchGroupsDialogTest.moc"
