// The quote window's global keys: the close key, the show/hide key, the money key and the
// key that shows the next watch group, each with its own hotkey object, taken from its stored
// setting when the window first shows and again whenever the settings dialog changes it, and
// their suspension while a key field of the settings dialog records a chord.
#include <cstdio>

#include "app/FrmMain.h"
#include "app/Global.h"
#include "app/ShowHideKey.h"
#include "app/WatchGroups.h"
#include "db/SQLiteDB.h"
#include "platform/GlobalHotkey.h"
#include "quotes/StockInfo.h"
#include "rt/RTText.h"

namespace {

constexpr int kHotKeyFallback = 113;

}  // namespace

void TFrmMain::RegisterStoredKeys() {
  G_RegisterHotKey(0, StoredHotKey());
  const TShowHideKey showHide =
      ParseShowHideKey(FGlobal.SQLiteDB().GetSysConfigValueByKey(kShowHideKeyConfigKey, ""));
  G_RegisterShowHideKey(showHide.Modifiers, showHide.Vk);
  const TShowHideKey money =
      ParseShowHideKey(FGlobal.SQLiteDB().GetSysConfigValueByKey(kMoneyKeyConfigKey, ""));
  G_RegisterMoneyKey(money.Modifiers, money.Vk);
  const TShowHideKey group =
      ParseShowHideKey(FGlobal.SQLiteDB().GetSysConfigValueByKey(kGroupKeyConfigKey, ""));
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
  std::string v = FGlobal.SQLiteDB().GetSysConfigValueByKey(kHotKeyConfigKey, kHotKeyDefault);
  return static_cast<uint32_t>(ParseIntOr(v, kHotKeyFallback));
}

void TFrmMain::SetMoneyHotkey(std::unique_ptr<IGlobalHotkey> hotkey) {
  if (FMoneyHotkey) FMoneyHotkey->Unregister();
  FMoneyHotkey = std::move(hotkey);
  if (FMoneyHotkey) FMoneyHotkey->SetHandler([this](uint32_t) { ToggleMoneyHidden(); });
}

bool TFrmMain::G_RegisterMoneyKey(uint32_t fsModifiers, uint32_t vk) {
  if (FMoneyHotkey) FMoneyHotkey->Unregister();
  if (vk == 0) return true;
  if (FMoneyHotkey && FMoneyHotkey->Register(fsModifiers, vk)) return true;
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
  if (FGroupHotkey) FGroupHotkey->Unregister();
  if (vk == 0) return true;
  if (FGroupHotkey && FGroupHotkey->Register(fsModifiers, vk)) return true;
  std::fprintf(stderr, "quovix: the group key %u:%u could not be taken\n", fsModifiers, vk);
  return false;
}

bool TFrmMain::ShowNextGroup() {
  const int64_t next = FGlobal.WatchGroups().NextGroupId(FGlobal.ShowStockList().ShownGroup);
  return next != 0 && ShowGroup(next);
}
