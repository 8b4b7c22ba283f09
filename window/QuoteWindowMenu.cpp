/*
 * Builds the quote window's context menu once and adjusts it at each opening. Exec hands the
 * clicked row's code to Prepare, which keeps it in FRowCode, shows or hides the row items and
 * brings the show/hide and compact items in line with the window. The row items read FRowCode when
 * chosen, while the other items call the window directly. The group submenu is filled afresh each
 * time it is about to open.
 */
#include "window/QuoteWindowMenu.h"

#include <QAction>
#include <QMenu>
#include <cstdio>
#include <exception>

#include "model/Global.h"
#include "model/WatchGroups.h"
#include "quotes/StockInfo.h"
#include "rt/RTCore.h"
#include "ui/FrmAlias.h"
#include "ui/FrmHolding.h"
#include "ui/FrmPriceAlert.h"
#include "window/FrmMain.h"

TQuoteWindowMenu::TQuoteWindowMenu(TFrmMain& window, TGlobal& global)
    : QObject(&window), FWindow(window), FGlobal(global) {
  // The window is the menu's parent and deletes it.
  FMenu = new QMenu(&window);

  // The window follows what the dialogs store through the store's notices.
  AddRowItem(QStringLiteral("别名…"),
             [this](const std::string& code) { ShowAliasDialog(FGlobal, code, &FWindow); });
  AddRowItem(QStringLiteral("价格提醒…"),
             [this](const std::string& code) { ShowPriceAlertDialog(FGlobal, code, &FWindow); });
  AddRowItem(QStringLiteral("持仓…"), [this](const std::string& code) {
    // Caught here because an exception must not leave a slot and pass through Qt's event loop.
    try {
      ShowHoldingDialog(FGlobal, code, &FWindow);
    } catch (const std::exception& e) {
      TRTCore::ShowMsgError(e);  // the holdings could not be read
    }
  });
  // The separator counts as a row item, so it disappears with them when no row was clicked.
  FRowItems.push_back(FMenu->addSeparator());

  // Qt flips a checkable item before it emits triggered, so isChecked is already the new state.
  FTopmost = AddItem(QStringLiteral("置顶"), [this] { FWindow.SetTopmost(FTopmost->isChecked()); });
  FTopmost->setCheckable(true);
  FTopmost->setChecked(true);
  FShowHide = AddItem(QStringLiteral("隐藏"), [this] { FWindow.ToggleQuotesHidden(); });
  FCompact =
      AddItem(QStringLiteral("精简模式"), [this] { FWindow.SetCompact(FCompact->isChecked()); });
  FCompact->setCheckable(true);
  FGroupMenu = FMenu->addMenu(QStringLiteral("分组"));
  connect(FGroupMenu, &QMenu::aboutToShow, this, &TQuoteWindowMenu::FillGroupMenu);
  AddItem(QStringLiteral("今日提醒"), [this] { FWindow.ShowTodayAlerts(); });
  AddItem(QStringLiteral("设置"), [this] { FWindow.ShowConfig(); });
  AddItem(QStringLiteral("关闭"), [this] { FWindow.close(); });
  // Starts without a row, so the row items are hidden until Exec brings a code.
  Prepare("");
}

QAction* TQuoteWindowMenu::AddItem(const QString& text, std::function<void()> handler) {
  QAction* item = FMenu->addAction(text);
  connect(item, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
  return item;
}

QAction* TQuoteWindowMenu::AddRowItem(const QString& text,
                                      std::function<void(const std::string&)> handler) {
  QAction* item = FMenu->addAction(text);
  // The code is read when the item is chosen: the row of the click that opened the menu.
  connect(item, &QAction::triggered, this, [this, handler = std::move(handler)] {
    // The handler gets its own copy, so a later Prepare cannot change the code while a dialog is
    // still using it.
    if (!FRowCode.empty()) handler(std::string(FRowCode));
  });
  FRowItems.push_back(item);
  return item;
}

void TQuoteWindowMenu::Prepare(const std::string& code) {
  FRowCode = code;
  for (QAction* item : FRowItems) item->setVisible(!code.empty());
  FShowHide->setText(FWindow.QuotesHidden() ? QStringLiteral("显示") : QStringLiteral("隐藏"));
  // setChecked does not emit triggered, so this does not call SetCompact.
  FCompact->setChecked(FWindow.Compact());
}

void TQuoteWindowMenu::Exec(const QPoint& globalPos, const std::string& code) {
  Prepare(code);
  FMenu->exec(globalPos);
}

void TQuoteWindowMenu::FillGroupMenu() {
  FGroupMenu->clear();
  const int64_t shown = FGlobal.ShowStockList().ShownGroup;
  for (const TWatchGroup& g : FGlobal.WatchGroups().Groups()) {
    // A single & in a menu text marks a shortcut letter, so "R&D" is passed as "R&&D" to show as
    // written.
    QAction* item = FGroupMenu->addAction(
        QString::fromStdString(g.Name).replace(QLatin1Char('&'), QStringLiteral("&&")));
    item->setCheckable(true);
    item->setChecked(g.Id == shown);
    // The id is copied, since g is gone by the time the item is chosen.
    const int64_t id = g.Id;
    connect(item, &QAction::triggered, this, [this, id] { FWindow.ShowGroup(id); });
  }
}
