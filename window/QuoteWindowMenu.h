// The quote window's right-click menu. Its items, in order: for a click on a row 别名…,
// 价格提醒… and 持仓… of that row's entry (the dialogs of the settings dialog's watch list,
// storing the same way); then 置顶, 隐藏 (or 显示 while hidden, as the show/hide key does),
// 精简模式 (the one-line ticker, ticked while it shows), 分组 (the groups, filled when it opens),
// 设置 and 关闭. Every item is added in the constructor, in that order, so a new item is one line
// there.
#pragma once
#include <QObject>
#include <QPoint>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QMenu;
class TFrmMain;
class TGlobal;

class TQuoteWindowMenu : public QObject {
  Q_OBJECT
 public:
  TQuoteWindowMenu(TFrmMain& window, TGlobal& global);

  QMenu* Menu() const { return FMenu; }
  QAction* TopmostItem() const { return FTopmost; }
  QAction* CompactItem() const { return FCompact; }
  QMenu* GroupMenu() const { return FGroupMenu; }
  // Shows the row items for the entry of code (empty: a click off the rows, they are hidden)
  // and names the show/hide item by the window's state.
  void Prepare(const std::string& code);
  // The entry the row items act on (empty off the rows).
  const std::string& RowCode() const { return FRowCode; }
  // Prepare, then the menu at globalPos until an item is chosen or it closes.
  void Exec(const QPoint& globalPos, const std::string& code);

 private:
  QAction* AddItem(const QString& text, std::function<void()> handler);
  // An item shown only for a click on a row; handler gets the row's code.
  QAction* AddRowItem(const QString& text, std::function<void(const std::string&)> handler);
  void FillGroupMenu();

  TFrmMain& FWindow;
  TGlobal& FGlobal;
  QMenu* FMenu = nullptr;
  QAction* FTopmost = nullptr;
  QAction* FShowHide = nullptr;
  QAction* FCompact = nullptr;
  QMenu* FGroupMenu = nullptr;
  std::vector<QAction*> FRowItems;  // with the separator after them
  std::string FRowCode;
};
