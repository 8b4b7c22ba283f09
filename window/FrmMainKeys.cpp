// The quote window's global keys: the close key, the show/hide key, the money key and the
// key that shows the next watch group, each with its own hotkey object, taken from its setting
// when the window first shows and again whenever the setting changes, and their suspension
// while a key field of the settings dialog records a chord. Also how the window follows the
// other settings.
#include <cstdio>

#include "model/AppSettings.h"
#include "model/Global.h"
#include "model/KeyChord.h"
#include "model/ShowMode.h"
#include "model/WatchGroups.h"
#include "platform/GlobalHotkey.h"
#include "quotes/StockInfo.h"
#include "ui/FrmTodayAlerts.h"
#include "window/FrmMain.h"

void TFrmMain::SubscribeSettings() {
  auto on = [this](TSetting id, std::function<void()> step) {
    FSettingSubscriptions.push_back(FSettings->Subscribe(id, std::move(step)));
  };
  // The columns and the font change the layout; the colours only the texts' colours.
  for (TSetting id : {TSetting::ShowCode, TSetting::ShowName, TSetting::ShowPrice, TSetting::ShowZF,
                      TSetting::ShowHead, TSetting::FontSize, TSetting::ShowChange,
                      TSetting::ShowQuantity, TSetting::ShowTodayGain, TSetting::ShowTotalGain,
                      TSetting::ShowGainRate, TSetting::ShowExtended, TSetting::ShowVolume,
                      TSetting::ShowAmount, TSetting::ShowTurnover, TSetting::ShowAmplitude})
    on(id, [this] { RefreshStock(true); });
  on(TSetting::UpDownColor, [this] { RefreshStock(false); });
  on(TSetting::RefreshTime, [this] { ScheduleTimer1(); });  // the next refresh moves
  for (TSetting id : {TSetting::AlphaBlend, TSetting::BackgroundOnlyAlpha})
    on(id, [this] { ApplyOpacity(); });
  on(TSetting::HideMoney, [this] {
    ShowQuotesAgain();
    TFrm_TodayAlerts::RefillOpen();  // its amounts follow the mask too
  });
  on(TSetting::CloseKey,
     [this] { G_RegisterHotKey(0, static_cast<uint32_t>(FSettings->Int(TSetting::CloseKey))); });
  on(TSetting::ShowHideKey, [this] {
    const TKeyChord k = FSettings->Chord(TSetting::ShowHideKey);
    G_RegisterShowHideKey(k.Modifiers, k.Vk);
  });
  on(TSetting::MoneyKey, [this] {
    const TKeyChord k = FSettings->Chord(TSetting::MoneyKey);
    G_RegisterMoneyKey(k.Modifiers, k.Vk);
  });
  on(TSetting::GroupKey, [this] {
    const TKeyChord k = FSettings->Chord(TSetting::GroupKey);
    G_RegisterGroupKey(k.Modifiers, k.Vk);
  });
  on(TSetting::TrayIcon, [this] {
    if (FTray) FTray->SetShown(FSettings->Bool(TSetting::TrayIcon));
  });
}

bool TFrmMain::KeyTaken(TSetting key) const {
  switch (key) {
    case TSetting::ShowHideKey:
      return !FShowHideKeyFailed;
    case TSetting::MoneyKey:
      return !FMoneyKeyFailed;
    case TSetting::GroupKey:
      return !FGroupKeyFailed;
    default:
      return true;
  }
}

void TFrmMain::RegisterStoredKeys() {
  G_RegisterHotKey(0, StoredHotKey());
  const TKeyChord showHide = FSettings->Chord(TSetting::ShowHideKey);
  G_RegisterShowHideKey(showHide.Modifiers, showHide.Vk);
  const TKeyChord money = FSettings->Chord(TSetting::MoneyKey);
  G_RegisterMoneyKey(money.Modifiers, money.Vk);
  const TKeyChord group = FSettings->Chord(TSetting::GroupKey);
  G_RegisterGroupKey(group.Modifiers, group.Vk);
}

void TFrmMain::SuspendHotkeys(bool suspended) {
  if (suspended == FHotkeysSuspended) return;
  FHotkeysSuspended = suspended;
  if (suspended) {
    for (IGlobalHotkey* key :
         {FHotkey.get(), FShowHideHotkey.get(), FMoneyHotkey.get(), FGroupHotkey.get()})
      if (key != nullptr) key->Unregister();
    return;
  }
  // The keys as stored now (the field may just have stored a new one); before the first show
  // the show steps take them.
  if (FTag == 1) RegisterStoredKeys();
}

uint32_t TFrmMain::StoredHotKey() {
  return static_cast<uint32_t>(FSettings->Int(TSetting::CloseKey));
}

void TFrmMain::SetMoneyHotkey(std::unique_ptr<IGlobalHotkey> hotkey) {
  if (FMoneyHotkey) FMoneyHotkey->Unregister();
  FMoneyHotkey = std::move(hotkey);
  if (FMoneyHotkey) FMoneyHotkey->SetHandler([this](uint32_t) { ToggleMoneyHidden(); });
}

bool TFrmMain::G_RegisterMoneyKey(uint32_t fsModifiers, uint32_t vk) {
  FMoneyKeyFailed = false;
  if (FMoneyHotkey) FMoneyHotkey->Unregister();
  if (vk == 0) return true;
  if (FMoneyHotkey && FMoneyHotkey->Register(fsModifiers, vk)) return true;
  FMoneyKeyFailed = true;
  std::fprintf(stderr, "quovix: the money key %u:%u could not be taken\n", fsModifiers, vk);
  return false;
}

void TFrmMain::G_RegisterHotKey(uint32_t fsModifiers, uint32_t vk) {
  if (!FHotkey) return;
  FHotkey->Unregister();
  if (fsModifiers + vk != 0) FHotkey->Register(fsModifiers, vk);
}

void TFrmMain::SetShowHideHotkey(std::unique_ptr<IGlobalHotkey> hotkey) {
  if (FShowHideHotkey) FShowHideHotkey->Unregister();
  FShowHideHotkey = std::move(hotkey);
  if (FShowHideHotkey) FShowHideHotkey->SetHandler([this](uint32_t) { ToggleQuotesHidden(); });
}

bool TFrmMain::G_RegisterShowHideKey(uint32_t fsModifiers, uint32_t vk) {
  FShowHideKeyFailed = false;
  if (FShowHideHotkey) FShowHideHotkey->Unregister();
  if (vk == 0) return true;
  if (FShowHideHotkey && FShowHideHotkey->Register(fsModifiers, vk)) return true;
  FShowHideKeyFailed = true;
  std::fprintf(stderr, "quovix: the show/hide key %u:%u could not be taken\n", fsModifiers, vk);
  return false;
}

void TFrmMain::WMHotKey(uint32_t vk) {
  if (StoredHotKey() == vk) close();
}

void TFrmMain::SetGroupHotkey(std::unique_ptr<IGlobalHotkey> hotkey) {
  if (FGroupHotkey) FGroupHotkey->Unregister();
  FGroupHotkey = std::move(hotkey);
  if (FGroupHotkey) FGroupHotkey->SetHandler([this](uint32_t) { ShowNextGroup(); });
}

bool TFrmMain::G_RegisterGroupKey(uint32_t fsModifiers, uint32_t vk) {
  FGroupKeyFailed = false;
  if (FGroupHotkey) FGroupHotkey->Unregister();
  if (vk == 0) return true;
  if (FGroupHotkey && FGroupHotkey->Register(fsModifiers, vk)) return true;
  FGroupKeyFailed = true;
  std::fprintf(stderr, "quovix: the group key %u:%u could not be taken\n", fsModifiers, vk);
  return false;
}

bool TFrmMain::ShowNextGroup() {
  const int64_t next = FGlobal.WatchGroups().NextGroupId(FGlobal.ShowStockList().ShownGroup);
  return next != 0 && ShowGroup(next);
}
