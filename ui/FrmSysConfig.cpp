#include "ui/FrmSysConfig.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <utility>
#include <vector>

#include "model/Global.h"
#include "platform/MemoryRelease.h"
#include "quotes/StockInfo.h"
#include "rt/BuildConfig.h"
#include "ui/OsDescription.h"
#include "ui/SysConfigPage.h"
#include "ui/UiFonts.h"

namespace {

constexpr char kReleaseDate[] = "2024-03-20";
constexpr int kVersionBarHeight = 40;

}  // namespace

void TFrm_SysConfig::ShowConfig(TGlobal& global, TAppSettings& settings, ISettingsHost* host) {
  TFrm_SysConfig* dlg = Instance();
  // Qt owns it from here on: closing deletes it. A new one opens on the shown group; an open
  // one turns to it.
  if (dlg == nullptr)
    dlg = new TFrm_SysConfig(global, settings, host);
  else
    dlg->FWatchList->SelectGroup(global.ShowStockList().ShownGroup);
  dlg->show();
  dlg->raise();
  dlg->activateWindow();
}

TFrm_SysConfig* TFrm_SysConfig::Instance() {
  // The dialog is a top-level window; a closed one is hidden until its deletion runs.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* dlg = qobject_cast<TFrm_SysConfig*>(w);
    if (dlg != nullptr && dlg->isVisible()) return dlg;
  }
  return nullptr;
}

void TFrm_SysConfig::DestroyInstance() {
  // Collected first: deleting a dialog deletes the windows it owns, which are in the list too.
  std::vector<QPointer<TFrm_SysConfig>> dialogs;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* dlg = qobject_cast<TFrm_SysConfig*>(w)) dialogs.emplace_back(dlg);
  for (const QPointer<TFrm_SysConfig>& dlg : dialogs) delete dlg.data();
}

TFrm_SysConfig::TFrm_SysConfig(TGlobal& global, TAppSettings& settings, ISettingsHost* host,
                               QWidget* parent)
    : TFrm_BaseStyleForm(parent), FGlobal(global) {
  setWindowTitle(QStringLiteral("系统设置"));
  // Closed is gone: the next ShowConfig builds the dialog again from the store, so a dialog
  // opened once (every first start opens it) keeps no memory for the rest of the run.
  setAttribute(Qt::WA_DeleteOnClose);

  // Button bar: 40 pixels, the version line on the left.
  pnlBottom->setFixedHeight(kVersionBarHeight);
  auto* bar = new QHBoxLayout(pnlBottom);
  bar->setContentsMargins(6, 0, 6, 0);
  lblVersion = new QLabel(pnlBottom);
  lblVersion->setObjectName(QStringLiteral("lblVersion"));
  lblVersion->setFont(SongFont(13));
  lblVersion->setTextFormat(Qt::PlainText);
  bar->addWidget(lblVersion, 1, Qt::AlignLeft | Qt::AlignVCenter);

  // Content: the page tabs on the left, the pages to their right.
  auto* content = new QHBoxLayout(pnlCenter);
  content->setContentsMargins(0, 0, 0, 0);
  content->setSpacing(0);
  tabPages = new QListWidget(pnlCenter);
  tabPages->setObjectName(QStringLiteral("tabPages"));
  tabPages->setFont(YaHeiFont(17));
  tabPages->setFixedWidth(140);
  tabPages->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  tabPages->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  tabPages->setStyleSheet(QStringLiteral(
      "#tabPages { border: none; border-right: 1px solid #d1d5db; background: #f0f0f0; }"
      "#tabPages::item { height: 46px; padding-left: 6px; }"
      "#tabPages::item:selected { background: #ffffff; color: #1f5f96;"
      " border-left: 3px solid #4581b4; }"));
  scGPPageControl1 = new QStackedWidget(pnlCenter);
  scGPPageControl1->setObjectName(QStringLiteral("scGPPageControl1"));
  content->addWidget(tabPages);
  content->addWidget(scGPPageControl1, 1);

  FBasic = new TSysConfigBasicPage(global, settings, host);
  FWatchList = new TSysConfigWatchListPage(global);
  FAbout = new TSysConfigAboutPage;
  FSponsor = new TSysConfigSponsorPage(FWatchList->PopupMenu());
  const std::pair<QString, QWidget*> pages[] = {
      {QStringLiteral("  基础参数"), FBasic},
      {QStringLiteral("  自选设置"), FWatchList},
      {QStringLiteral("  关于"), FAbout},
      {QStringLiteral("  赞助作者"), FSponsor},
  };
  for (const auto& [caption, page] : pages) {
    tabPages->addItem(caption);
    // A page scrolls when the dialog is smaller than the page needs (a small screen, a large
    // scale), so none of it is squeezed or cut off.
    auto* scroll = new QScrollArea(scGPPageControl1);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(page);
    scGPPageControl1->addWidget(scroll);
  }
  connect(tabPages, &QListWidget::currentRowChanged, scGPPageControl1,
          &QStackedWidget::setCurrentIndex);

  resize(999, 587);
  FormCreate();
}

TFrm_SysConfig::~TFrm_SysConfig() {
  // Once the controls below this body are gone too, what they held goes back to the system.
  QTimer::singleShot(0, [] { ReleaseFreedMemory(); });
}

void TFrm_SysConfig::FormCreate() {
  pnlBottom->setFixedHeight(kVersionBarHeight);
  lblVersion->setText(QStringLiteral(" 版本：%1 发布日期：%2 操作系统：%3")
                          .arg(QLatin1String(quovix_build::kVersion), QLatin1String(kReleaseDate),
                               Q(OsDescription())));
  tabPages->setCurrentRow(kPageBasic);
  FWatchList->Load();
  FBasic->Load();
  FAbout->Load(FGlobal);
}

void TFrm_SysConfig::showEvent(QShowEvent* event) {
  TFrm_BaseStyleForm::showEvent(event);
  FBasic->ShowSample();
  tabPages->setFocus();
}
