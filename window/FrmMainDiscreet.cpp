// The quote window's discretion: it hides by itself while a full-screen window is in front
// and during the user's hide hours (TAutoHide), and keeps itself, its chart and its tips out
// of screen captures where the desktop can (TCaptureGuard).
#include <QPalette>
#include <QTimer>
#include <QToolTip>

#include "model/Global.h"
#include "model/QuoteView.h"
#include "model/ShowMode.h"
#include "platform/ScreenPrivacy.h"
#include "rt/Clock.h"
#include "rt/MarketTime.h"
#include "window/CaptureGuard.h"
#include "window/FrmMain.h"
#include "window/PriceAlertPresenter.h"
#include "window/QuoteLabel.h"
#include "window/TickerView.h"

namespace {
// A full-screen window is asked for once a second while it could matter (FullScreenPolled): two
// small X requests (or one shell query) each time.
constexpr int kAutoHideIntervalMs = 1000;
}  // namespace

void TFrmMain::SetScreenPrivacy(std::unique_ptr<IScreenPrivacy> privacy) {
  FCaptureGuard.reset();
  FPrivacy = std::move(privacy);
  FFullScreenWatched = false;
  if (!FPrivacy) return;
  FCaptureGuard = std::make_unique<TCaptureGuard>(*FPrivacy);
  FCaptureGuard->SetOn(FSettings->Bool(TSetting::HideFromCapture));
  FSettingSubscriptions.push_back(FSettings->Subscribe(TSetting::HideFromCapture, [this] {
    if (FCaptureGuard) FCaptureGuard->SetOn(FSettings->Bool(TSetting::HideFromCapture));
  }));
}

void TFrmMain::WatchFullScreen() {
  if (!FPrivacy || FFullScreenWatched) return;
  // Where the desktop tells of a full screen itself, nothing is asked every second.
  FFullScreenWatched = FPrivacy->WatchFullScreen([this] {
    if (FAutoHideTimer != nullptr) CheckAutoHide();
  });
  if (FFullScreenWatched && FAutoHideTimer != nullptr) CheckAutoHide();  // stops the poll
}

void TFrmMain::StartAutoHide() {
  if (FAutoHideTimer != nullptr) return;
  FAutoHideTimer = new QTimer(this);
  FAutoHideTimer->setInterval(kAutoHideIntervalMs);
  connect(FAutoHideTimer, &QTimer::timeout, this, &TFrmMain::CheckAutoHide);
  CheckAutoHide();
}

void TFrmMain::CheckAutoHide() {
  ApplyAutoHide(true);
}

void TFrmMain::ApplyAutoHide(bool askFullScreen) {
  // Without asking, the full-screen reason stays as last found (while the setting is on).
  const bool fullScreen = FPrivacy && FSettings->Bool(TSetting::HideOnFullScreen) &&
                          (askFullScreen ? FPrivacy->FullScreenInFront()
                                         : (FAutoHide.Reasons() & TAutoHide::FullScreen) != 0);
  bool scheduled = false;
  if (FSettings->Bool(TSetting::HideBySchedule)) {
    const THideHours hours{FSettings->Int(TSetting::HideFrom), FSettings->Int(TSetting::HideTo)};
    scheduled = InHideHours(hours, MarketTime(TMarket::AShare, TRTClock::Instance().UnixMs()));
  }
  FAutoHide.SetReason(TAutoHide::FullScreen, fullScreen);
  FAutoHide.SetReason(TAutoHide::Schedule, scheduled);
  if (FAutoHide.Hidden() != FQuotesHidden) {
    if (FAutoHide.Hidden() && QToolTip::isVisible()) QToolTip::hideText();
    MapQuotes(FAutoHide.Hidden());
  }
  UpdateFullScreenPoll();
}

int TFrmMain::UpDownChoice() const {
  return FSettings->Bool(TSetting::LowKey) ? UpDown_None : FGlobal.ShowMode()->UpDownColor;
}

void TFrmMain::SubscribeDiscretion() {
  auto on = [this](TSetting id, std::function<void()> step) {
    FSettingSubscriptions.push_back(FSettings->Subscribe(id, std::move(step)));
  };
  on(TSetting::LowKey, [this] {
    ApplyLowKeyLook();
    ShowQuotesAgain();
  });
  on(TSetting::HideNames, [this] { RefreshStock(true); });
  // A change of the hiding settings is followed at once; the hide hours' next start or end
  // is what Timer1 waits for.
  for (TSetting s :
       {TSetting::HideOnFullScreen, TSetting::HideBySchedule, TSetting::HideFrom, TSetting::HideTo})
    on(s, [this] {
      if (FAutoHideTimer != nullptr) CheckAutoHide();
      ScheduleTimer1();
    });
  ApplyLowKeyLook();
}

void TFrmMain::ApplyLowKeyLook() {
  const bool lowKey = FSettings->Bool(TSetting::LowKey);
  FPriceAlerts->SetFlashing(!lowKey);
  // Grey: the window's text colour faded toward its background as far as a closed market's
  // lines are, so it stays readable (DimmedColor).
  const QPalette window = palette();
  const uint32_t grey = DimmedColor(static_cast<uint32_t>(window.color(QPalette::WindowText).rgb()),
                                    static_cast<uint32_t>(window.color(backgroundRole()).rgb()));
  std::vector<QWidget*> texts(FArrayLable.begin(), FArrayLable.end());
  texts.push_back(FTicker);
  for (QWidget* text : texts) {
    if (!lowKey) {
      text->setPalette(QPalette());
      continue;
    }
    QPalette p = window;
    p.setColor(QPalette::WindowText, QColor::fromRgb(static_cast<QRgb>(grey)));
    text->setPalette(p);
  }
}
