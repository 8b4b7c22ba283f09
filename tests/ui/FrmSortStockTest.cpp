// The reorder dialog: the drop rule (the moved line takes the place of the line it is
// dropped on), drags with the mouse, and when OK becomes available.
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "ui/FrmSortStock.h"

namespace {
// Four lines are enough to move one down, up, to either end or nowhere, with neighbours on both
// sides to show how the rest close up.
const QStringList kABCD = {"A", "B", "C", "D"};
constexpr int kBelow = -1;  // the empty area below the last line
}  // namespace

// Each test builds its own dialogs, drives them through the drag handlers or synthetic mouse
// events, and reads the outcome from Lines() and the state of the OK button.
class TSortStockTest : public QObject {
  Q_OBJECT

 private:
  // The centre of a line, or a point below the last line.
  static QPoint LinePoint(const TFrm_SortStock& dlg, int row) {
    QListWidget* list = dlg.ListBox();
    // Needs at least one line, since the last item's rectangle is the reference. Two line heights
    // under its bottom edge there is no item to hit.
    if (row == kBelow) {
      QRect last = list->visualItemRect(list->item(list->count() - 1));
      return {last.center().x(), last.bottom() + 2 * TFrm_SortStock::kLineHeight};
    }
    return list->visualItemRect(list->item(row)).center();
  }

  // Lines go in before the dialog is shown, and the wait lets the list lay itself out, because
  // LinePoint() reads the item rectangles.
  static void ShowDialog(TFrm_SortStock& dlg, const QStringList& lines) {
    dlg.SetLines(lines);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
  }

 private slots:
  // Both indexes count in the order before the drop. The moved line ends at the index its target
  // had, whichever way it travels.
  void dropRule_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("okEnabled");

    // Downwards: without A the list is B C D, and A goes in at index 2, so it lands after C.
    QTest::newRow("A on C") << kABCD << 0 << 2 << QStringList{"B", "C", "A", "D"} << true;
    // Upwards: without D the list is A B C, and D goes in at index 1, so it lands before B.
    QTest::newRow("D on B") << kABCD << 3 << 1 << QStringList{"A", "D", "B", "C"} << true;
    // No line lies under the drop, so the moved line goes to the end.
    QTest::newRow("B below the last line")
        << kABCD << 1 << kBelow << QStringList{"A", "C", "D", "B"} << true;
    QTest::newRow("first on last") << kABCD << 0 << 3 << QStringList{"B", "C", "D", "A"} << true;
    QTest::newRow("last on first") << kABCD << 3 << 0 << QStringList{"D", "A", "B", "C"} << true;
    // A line dropped on itself keeps the order but still counts as a drop, so OK becomes
    // available.
    QTest::newRow("click on a line") << kABCD << 2 << 2 << kABCD << true;
    // The press picks up no line, so the drop has nothing to move and OK stays disabled.
    QTest::newRow("drag from below the last line") << kABCD << kBelow << 1 << kABCD << false;
    QTest::newRow("single line onto itself")
        << QStringList{"A"} << 0 << 0 << QStringList{"A"} << true;
    QTest::newRow("single line below")
        << QStringList{"A"} << 0 << kBelow << QStringList{"A"} << true;
  }

  // Each case is played twice: through the handlers, and as a real drag with the mouse.
  void dropRule() {
    QFETCH(QStringList, lines);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QStringList, expected);
    QFETCH(bool, okEnabled);

    {
      TFrm_SortStock dlg;
      ShowDialog(dlg, lines);
      QVERIFY(!dlg.OkButton()->isEnabled());
      dlg.ListBox_StockMouseDown(LinePoint(dlg, from));
      QVERIFY(dlg.ListBox_StockDragOver(dlg.ListBox()));
      dlg.ListBox_StockDragDrop(dlg.ListBox(), LinePoint(dlg, to));
      QCOMPARE(dlg.Lines(), expected);
      QCOMPARE(dlg.OkButton()->isEnabled(), okEnabled);
    }
    {
      TFrm_SortStock dlg;
      ShowDialog(dlg, lines);
      QWidget* vp = dlg.ListBox()->viewport();
      // Mouse events go to the viewport and not to the list, because visualItemRect() gives
      // viewport coordinates.
      QTest::mousePress(vp, Qt::LeftButton, {}, LinePoint(dlg, from));
      QTest::mouseMove(vp, LinePoint(dlg, to));
      QTest::mouseRelease(vp, Qt::LeftButton, {}, LinePoint(dlg, to));
      QCOMPARE(dlg.Lines(), expected);
      QCOMPARE(dlg.OkButton()->isEnabled(), okEnabled);
    }
  }

  void dropOutsideTheListMovesNothing() {
    TFrm_SortStock dlg;
    ShowDialog(dlg, kABCD);
    QWidget* vp = dlg.ListBox()->viewport();
    QTest::mousePress(vp, Qt::LeftButton, {}, LinePoint(dlg, 0));
    // The negative point lies outside the viewport. The line was picked up by the press, but the
    // release over no part of the list counts as no drop.
    QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(-20, -20));
    QCOMPARE(dlg.Lines(), kABCD);
    QVERIFY(!dlg.OkButton()->isEnabled());

    // Only the list itself may be dropped on the list.
    QVERIFY(!dlg.ListBox_StockDragOver(&dlg));
    QVERIFY(!dlg.ListBox_StockDragOver(nullptr));
    // A line is really picked up here, so only the foreign source of the drop can be the reason
    // that nothing moves.
    dlg.ListBox_StockMouseDown(LinePoint(dlg, 0));
    dlg.ListBox_StockDragDrop(&dlg, LinePoint(dlg, 2));
    QCOMPARE(dlg.Lines(), kABCD);
  }

  void okAfterDropEndsWithOk() {
    TFrm_SortStock dlg;
    dlg.SetLines(kABCD);
    QCOMPARE(dlg.windowTitle(), QStringLiteral("拖动排序"));
    QCOMPARE(dlg.OkButton()->text(), QStringLiteral("确  定"));
    // exec() blocks until the dialog ends, so the steps are queued first and run inside its event
    // loop. The final click is what lets exec() return.
    QTimer::singleShot(0, &dlg, [&dlg] {
      QCOMPARE(dlg.Caption()->text(), QStringLiteral("拖动排序"));
      QVERIFY(!dlg.OkButton()->isEnabled());
      QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);  // disabled: nothing happens
      QVERIFY(dlg.isVisible());
      dlg.ListBox_StockMouseDown(LinePoint(dlg, 0));
      dlg.ListBox_StockDragDrop(dlg.ListBox(), LinePoint(dlg, 0));
      // Enabled also when the drops leave the first order.
      QVERIFY(dlg.OkButton()->isEnabled());
      QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    });
    QCOMPARE(dlg.exec(), int(QDialog::Accepted));
    QCOMPARE(dlg.Lines(), kABCD);
  }

  void closeButtonEndsWithCancel() {
    TFrm_SortStock dlg;
    dlg.SetLines(kABCD);
    QTimer::singleShot(0, &dlg, [&dlg] {
      dlg.ListBox_StockMouseDown(LinePoint(dlg, 0));
      // A drop comes first, so the dialog is closed with a changed order and an available OK, and
      // the result must still be Rejected.
      dlg.ListBox_StockDragDrop(dlg.ListBox(), LinePoint(dlg, 3));
      dlg.CloseBtn()->click();
    });
    QCOMPARE(dlg.exec(), int(QDialog::Rejected));
  }
};

QTEST_MAIN(TSortStockTest)
#include "FrmSortStockTest.moc"
