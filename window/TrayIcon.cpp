#include "window/TrayIcon.h"

#include <QEvent>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

#include "model/AppSettings.h"
#include "model/Global.h"
#include "model/PrintCommand.h"
#include "ui/DM_Image.h"
#include "window/FrmMain.h"
#include "window/PriceAlertPresenter.h"

TTrayIcon::TTrayIcon(TFrmMain& window, TGlobal& global, bool available)
    : FWindow(window), FGlobal(global), FAvailable(available), FMenu(std::make_unique<QMenu>()) {
  FMenu->addAction(QStringLiteral("显示/隐藏"), this, [this] { FWindow.ToggleQuotesHidden(); });
  FMenu->addAction(QStringLiteral("今日提醒"), this, [this] { FWindow.ShowTodayAlerts(); });
  FMenu->addAction(QStringLiteral("设置"), this, [this] { FWindow.ShowConfig(); });
  FMenu->addAction(QStringLiteral("关闭"), this, [this] { FWindow.close(); });
  // The tray's tooltip follows the quotes the window shows.
  connect(&FWindow, &TFrmMain::QuotesShown, this, &TTrayIcon::ShowQuotes);
  FWindow.installEventFilter(this);
  ShowQuotes();
  SetShown(FWindow.Settings().Bool(TSetting::TrayIcon));
}

TTrayIcon::~TTrayIcon() = default;

void TTrayIcon::SetShown(bool shown) {
  if (!shown || !FAvailable) {
    FIcon.reset();  // leaves the tray; the notifier's balloons come from an icon of its own
    return;
  }
  if (FIcon) return;
  FIcon = std::make_unique<QSystemTrayIcon>(ProgramIcon());
  FIcon->setContextMenu(FMenu.get());
  FIcon->setToolTip(QString::fromStdString(FTip));
  // A click (Trigger; the middle button and the menu's button are not one) shows or hides.
  connect(FIcon.get(), &QSystemTrayIcon::activated, this,
          [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger) FWindow.ToggleQuotesHidden();
          });
  FIcon->show();
  FWindow.PriceAlertPresenter().SetTrayIcon(FIcon.get());  // the balloons come from here
}

void TTrayIcon::ShowQuotes() {
  std::string tip = FormatQuoteLines(FGlobal.ShowStockList(), kTipEntries);
  if (tip.empty()) tip = kIdleTip;
  if (tip == FTip) return;
  FTip = std::move(tip);
  if (FIcon) FIcon->setToolTip(QString::fromStdString(FTip));
}

bool TTrayIcon::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &FWindow && event->type() == QEvent::Close) FIcon.reset();
  return QObject::eventFilter(watched, event);
}
