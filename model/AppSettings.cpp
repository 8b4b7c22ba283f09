#include "model/AppSettings.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "db/SQLiteDB.h"
#include "model/ShowMode.h"

namespace {

using TMemberGet = int (*)(const TShowMode&);
using TMemberSet = void (*)(TShowMode&, int);

template <auto Member>
int GetMember(const TShowMode& m) {
  return static_cast<int>(m.*Member);
}

template <auto Member>
void SetMember(TShowMode& m, int v) {
  using TField = std::remove_reference_t<decltype(m.*Member)>;
  m.*Member = static_cast<TField>(v);
}

struct TRow {
  TSettingDef Def;
  TMemberGet Get = nullptr;  // display settings only
  TMemberSet Set = nullptr;
};

template <auto Member>
TRow Display(TSetting id, const char* name, TSettingType type, int def, int min, int max) {
  return {{id, name, true, type, def, min, max}, &GetMember<Member>, &SetMember<Member>};
}

TRow Own(TSetting id, const char* name, TSettingType type, int def, int min, int max) {
  return {{id, name, false, type, def, min, max}, nullptr, nullptr};
}

// The window's position may lie on any screen of a desktop; the window clamps it to the work
// area when it shows.
constexpr int kPositionBound = 1000000;
// The widest ticker: past any screen's width.
constexpr int kMaxTickerWidth = 8000;

// One row per setting, in the order of TSetting. The display settings' defaults and bounds are
// those of TShowMode::kDefaultJson and TShowMode::ApplyBounds.
const std::array<TRow, kSettingCount>& Table() {
  using B = TSettingType;
  using S = TSetting;
  static const std::array<TRow, kSettingCount> rows = {
      Own(S::CloseKey, kHotKeyConfigKey, B::Int, 113, 0, 254),
      Own(S::ShowHideKey, kShowHideKeyConfigKey, B::Chord, 0, 0, 0),
      Own(S::MoneyKey, kMoneyKeyConfigKey, B::Chord, 0, 0, 0),
      Own(S::GroupKey, kGroupKeyConfigKey, B::Chord, 0, 0, 0),
      Own(S::TrayIcon, kTrayIconConfigKey, B::Bool, 1, 0, 1),
      Own(S::BackgroundOnlyAlpha, kBackgroundOnlyAlphaKey, B::Bool, 0, 0, 1),
      Own(S::WindowLeft, kWindowLeftKey, B::Int, 10, -kPositionBound, kPositionBound),
      Own(S::WindowTop, kWindowTopKey, B::Int, 10, -kPositionBound, kPositionBound),
      Display<&TShowMode::ShowCode>(S::ShowCode, "ShowCode", B::Bool, 1, 0, 1),
      Display<&TShowMode::ShowName>(S::ShowName, "ShowName", B::Bool, 1, 0, 1),
      Display<&TShowMode::ShowPrice>(S::ShowPrice, "ShowPrice", B::Bool, 1, 0, 1),
      Display<&TShowMode::ShowZF>(S::ShowZF, "ShowZF", B::Bool, 1, 0, 1),
      Display<&TShowMode::ShowHead>(S::ShowHead, "ShowHead", B::Bool, 1, 0, 1),
      Display<&TShowMode::FontSize>(S::FontSize, "FontSize", B::Int, 15, 10, 30),
      Display<&TShowMode::AlphaBlendValue>(S::AlphaBlend, "AlphaBlendValue", B::Int, 255, 10, 255),
      Display<&TShowMode::RefreshTime>(S::RefreshTime, "RefreshTime", B::Int, 10, 3, 30),
      Display<&TShowMode::UpDownColor>(S::UpDownColor, "UpDownColor", B::Int, 0, 0, 2),
      Display<&TShowMode::ShowChange>(S::ShowChange, "ShowChange", B::Bool, 0, 0, 1),
      Display<&TShowMode::ShowQuantity>(S::ShowQuantity, "ShowQuantity", B::Bool, 0, 0, 1),
      Display<&TShowMode::ShowTodayGain>(S::ShowTodayGain, "ShowTodayGain", B::Bool, 0, 0, 1),
      Display<&TShowMode::ShowTotalGain>(S::ShowTotalGain, "ShowTotalGain", B::Bool, 0, 0, 1),
      Display<&TShowMode::ShowGainRate>(S::ShowGainRate, "ShowGainRate", B::Bool, 0, 0, 1),
      Display<&TShowMode::HideMoney>(S::HideMoney, "HideMoney", B::Bool, 0, 0, 1),
      Display<&TShowMode::ShowExtended>(S::ShowExtended, "ShowExtended", B::Bool, 0, 0, 1),
      Display<&TShowMode::ShowVolume>(S::ShowVolume, "ShowVolume", B::Bool, 0, 0, 1),
      Display<&TShowMode::ShowAmount>(S::ShowAmount, "ShowAmount", B::Bool, 0, 0, 1),
      Display<&TShowMode::ShowTurnover>(S::ShowTurnover, "ShowTurnover", B::Bool, 0, 0, 1),
      Display<&TShowMode::ShowAmplitude>(S::ShowAmplitude, "ShowAmplitude", B::Bool, 0, 0, 1),
      Own(S::HideOnFullScreen, kHideOnFullScreenKey, B::Bool, 1, 0, 1),
      Own(S::HideFromCapture, kHideFromCaptureKey, B::Bool, 1, 0, 1),
      Own(S::LowKey, kLowKeyKey, B::Bool, 0, 0, 1),
      Own(S::HideNames, kHideNamesKey, B::Bool, 0, 0, 1),
      Own(S::HideBySchedule, kHideByScheduleKey, B::Bool, 0, 0, 1),
      Own(S::HideFrom, kHideFromKey, B::Int, 12 * 60, 0, 24 * 60 - 1),
      Own(S::HideTo, kHideToKey, B::Int, 13 * 60, 0, 24 * 60 - 1),
      Own(S::Ticker, kTickerKey, B::Bool, 0, 0, 1),
      Own(S::TickerSeconds, kTickerSecondsKey, B::Int, 3, 1, 60),
      Own(S::TickerWidth, kTickerWidthKey, B::Int, 0, 0, kMaxTickerWidth),
  };
  return rows;
}

const TRow& RowOf(TSetting id) {
  const size_t i = static_cast<size_t>(id);
  if (i >= kSettingCount) throw std::out_of_range("unknown setting");
  return Table()[i];
}

void Expect(TSetting id, TSettingType type) {
  if (RowOf(id).Def.Type != type)
    throw std::logic_error(std::string("setting ") + RowOf(id).Def.Name + " is of another type");
}

// A whole decimal number of the text, or nothing.
bool ParseWhole(const std::string& text, int& value) {
  const char* b = text.data();
  const char* e = b + text.size();
  auto res = std::from_chars(b, e, value);
  return !text.empty() && res.ec == std::errc() && res.ptr == e;
}

}  // namespace

const TSettingDef& SettingDef(TSetting id) {
  return RowOf(id).Def;
}

TAppSettings::TAppSettings(TSQLiteDB& db, TShowMode& display) : FDB(db), FDisplay(display) {
  for (const TRow& row : Table())
    if (!row.Def.InShowMode) FValues[static_cast<size_t>(row.Def.Id)] = row.Def.Default;
}

TAppSettings::~TAppSettings() = default;

TShowMode TAppSettings::StoredDisplay(TSQLiteDB& db) {
  return TShowMode::FromStoredJson(
      db.GetSysConfigValueByKey(kShowModeKey, TShowMode::kDefaultJson));
}

void TAppSettings::Load() {
  for (const TRow& row : Table()) {
    if (row.Def.InShowMode) continue;
    const size_t i = static_cast<size_t>(row.Def.Id);
    const std::string text = FDB.GetSysConfigValueByKey(row.Def.Name, "");
    switch (row.Def.Type) {
      case TSettingType::Chord:
        FChords[i] = ParseKeyChord(text);
        break;
      case TSettingType::Bool:
        // "0" is off; any other stored text, as earlier versions read it, is on (the
        // default when absent).
        FValues[i] = text.empty() ? row.Def.Default : (text != "0" ? 1 : 0);
        break;
      case TSettingType::Int: {
        int v = 0;
        FValues[i] =
            ParseWhole(text, v) && v >= row.Def.Min && v <= row.Def.Max ? v : row.Def.Default;
        break;
      }
    }
  }
}

int TAppSettings::Raw(TSetting id) const {
  const TRow& row = RowOf(id);
  return row.Def.InShowMode ? row.Get(FDisplay) : FValues[static_cast<size_t>(id)];
}

bool TAppSettings::Bool(TSetting id) const {
  Expect(id, TSettingType::Bool);
  return Raw(id) == 1;
}

int TAppSettings::Int(TSetting id) const {
  Expect(id, TSettingType::Int);
  return Raw(id);
}

TKeyChord TAppSettings::Chord(TSetting id) const {
  Expect(id, TSettingType::Chord);
  return FChords[static_cast<size_t>(id)];
}

bool TAppSettings::SetBool(TSetting id, bool value) {
  Expect(id, TSettingType::Bool);
  return Change(id, value ? 1 : 0);
}

bool TAppSettings::SetInt(TSetting id, int value) {
  Expect(id, TSettingType::Int);
  const TSettingDef& def = SettingDef(id);
  return Change(id, std::clamp(value, def.Min, def.Max));
}

bool TAppSettings::SetChord(TSetting id, const TKeyChord& value) {
  Expect(id, TSettingType::Chord);
  if (!value.Empty() && ParseKeyChord(FormatKeyChord(value)) != value)
    throw std::out_of_range(std::string("not a key of setting ") + SettingDef(id).Name);
  const TKeyChord key = value.Empty() ? TKeyChord{} : value;
  TKeyChord& current = FChords[static_cast<size_t>(id)];
  if (current == key) return false;
  current = key;
  StoreAndNotify(id);
  return true;
}

bool TAppSettings::Change(TSetting id, int value) {
  if (Raw(id) == value) return false;
  const TRow& row = RowOf(id);
  if (row.Def.InShowMode)
    row.Set(FDisplay, value);
  else
    FValues[static_cast<size_t>(id)] = value;
  StoreAndNotify(id);
  return true;
}

// The value is taken and its subscribers told even when the store fails; the failure is
// raised afterwards.
void TAppSettings::StoreAndNotify(TSetting id) {
  std::exception_ptr failed;
  try {
    Store(id);
  } catch (...) {
    failed = std::current_exception();
  }
  Notify(id);
  if (failed) std::rethrow_exception(failed);
}

void TAppSettings::Store(TSetting id) {
  const TRow& row = RowOf(id);
  if (row.Def.InShowMode) {
    FDB.UpdateSysValue(kShowModeKey, FDisplay.toJson());
    return;
  }
  const size_t i = static_cast<size_t>(id);
  const std::string text =
      row.Def.Type == TSettingType::Chord ? FormatKeyChord(FChords[i]) : std::to_string(FValues[i]);
  FDB.UpdateSysValue(row.Def.Name, text);
}

void TAppSettings::Notify(TSetting id) {
  FListeners.ForEach([id](const std::pair<TSetting, std::function<void()>>& entry) {
    if (entry.first == id) entry.second();
  });
}

TSettingSubscription TAppSettings::Subscribe(TSetting id, std::function<void()> callback) {
  RowOf(id);
  return FListeners.Add(std::make_pair(id, std::move(callback)));
}
