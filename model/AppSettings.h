// The program's settings: one table of every setting the user changes (its stored name, type,
// default and bounds), typed reads and writes that keep the bounds, loading from and storing
// into the encrypted configuration table, and change notifications for the parts that follow a
// setting (the quote window, its tray icon, its global keys).
//
// The stored names and texts are those earlier versions wrote, so existing files read the same:
// the display settings are members of the JSON record under ShowMode_Json (TShowMode), the
// others have a key of their own. The display record itself stays where the window reads it
// (TGlobal::ShowMode()); this service is its one writer.
//
//   TAppSettings settings(global.SQLiteDB(), *global.ShowMode());
//   settings.Load();
//   auto sub = settings.Subscribe(TSetting::FontSize, [&] { Relayout(); });
//   settings.SetInt(TSetting::FontSize, 18);  // stored at once; Relayout runs once
//
// Used on one thread (the user-interface thread).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "model/KeyChord.h"
#include "rt/Subscription.h"

class TSQLiteDB;
class TShowMode;

// The stored names. Own keys of the configuration table:
inline constexpr const char* kHotKeyConfigKey = "PX2024SYSHotKey1";  // close key, vk as decimal
inline constexpr const char* kHotKeyDefault = "113";                 // F2
inline constexpr const char* kShowHideKeyConfigKey = "PX2024SYSHotKey2";  // "<mods>:<vk>"
inline constexpr const char* kMoneyKeyConfigKey = "MoneyHideKey";         // "<mods>:<vk>"
inline constexpr const char* kGroupKeyConfigKey = "NextGroupKey";         // "<mods>:<vk>"
// "托盘图标": "0" keeps the icon out of the tray, anything else puts it there.
inline constexpr const char* kTrayIconConfigKey = "TrayIcon";
inline constexpr const char* kTrayIconDefault = "1";
// "仅背景透明": "1" fades only the quote window's background by 界面透明度, its text stays whole.
inline constexpr const char* kBackgroundOnlyAlphaKey = "BackgroundOnlyAlpha";
inline constexpr const char* kWindowLeftKey = "MainForm_Left";  // the quote window's position
inline constexpr const char* kWindowTopKey = "MainForm_Top";
// The display settings' JSON record (TShowMode).
inline constexpr const char* kShowModeKey = "ShowMode_Json";
// The update notice's own state, kept by TWarningInfo (not settings the user changes).
inline constexpr const char* kRemoteInfoDateKey = "RemoteInfoDate";  // day of the last read
inline constexpr const char* kRemoteInfoKey = "RemoteInfo";          // JSON of that read
// Time and version the newest page taken names ("2027-01-04T06:45:56Z 1.1").
inline constexpr const char* kRemoteInfoStampKey = "RemoteInfoStamp";
inline constexpr const char* kLastDBVKey = "LastDBV";  // version set by others
// Discretion: the window hides while a full-screen window is in front, stays out of screen
// captures (Windows), looks low-key (grey, no flash), shows codes without names, and hides
// during the hours from HideFrom to HideTo (minutes of the day, the A-shares' clock).
inline constexpr const char* kHideOnFullScreenKey = "HideOnFullScreen";
inline constexpr const char* kHideFromCaptureKey = "HideFromCapture";
inline constexpr const char* kLowKeyKey = "LowKeyLook";
inline constexpr const char* kHideNamesKey = "HideNames";
inline constexpr const char* kHideByScheduleKey = "HideBySchedule";
inline constexpr const char* kHideFromKey = "HideFrom";
inline constexpr const char* kHideToKey = "HideTo";
// The one-line ticker (精简模式): on or off, the seconds each page of it stays, and the width
// it fills with as many entries as fit (pixels; 0 one entry at a time).
inline constexpr const char* kTickerKey = "TickerMode";
inline constexpr const char* kTickerSecondsKey = "TickerSeconds";
inline constexpr const char* kTickerWidthKey = "TickerWidth";

inline bool TrayIconSettingOn(const std::string& stored) {
  return stored != "0";
}

enum class TSetting : uint8_t {
  CloseKey,     // the closing hotkey: a virtual-key code, 0 none
  ShowHideKey,  // chords (TKeyChord); none by default
  MoneyKey,
  GroupKey,
  TrayIcon,             // "托盘图标"
  BackgroundOnlyAlpha,  // "仅背景透明"
  WindowLeft,           // the quote window's position
  WindowTop,
  // Members of the display record.
  ShowCode,
  ShowName,
  ShowPrice,
  ShowZF,
  ShowHead,
  FontSize,
  AlphaBlend,
  RefreshTime,
  UpDownColor,
  ShowChange,
  ShowQuantity,
  ShowTodayGain,
  ShowTotalGain,
  ShowGainRate,
  HideMoney,
  ShowExtended,  // the column "盘前/盘后"
  ShowVolume,
  ShowAmount,
  ShowTurnover,
  ShowAmplitude,
  // Own keys again: discretion.
  HideOnFullScreen,
  HideFromCapture,
  LowKey,     // "低调模式"
  HideNames,  // codes (or aliases) without names
  HideBySchedule,
  HideFrom,  // minute of the day, 0..1439
  HideTo,
  Ticker,         // "精简模式"
  TickerSeconds,  // 1..60
  TickerWidth,    // pixels, 0: one entry at a time
  Count
};
inline constexpr size_t kSettingCount = static_cast<size_t>(TSetting::Count);

enum class TSettingType : uint8_t { Bool, Int, Chord };

struct TSettingDef {
  TSetting Id;
  // The key of the configuration table, or for a display setting its member of ShowMode_Json.
  const char* Name;
  bool InShowMode;
  TSettingType Type;
  int Default;  // Bool and Int; a chord's default is no key
  int Min;      // Int: values outside are brought to the nearest bound
  int Max;
};

// The row of a setting in the table.
const TSettingDef& SettingDef(TSetting id);

class TAppSettings;

// A change subscription: the callback runs until this object is destroyed or reset (also when
// the service is gone first).
using TSettingSubscription = TSubscription;

class TAppSettings {
 public:
  // Works on the store and on the display record (both outlive the service). Every setting
  // holds its default until Load.
  TAppSettings(TSQLiteDB& db, TShowMode& display);
  ~TAppSettings();
  TAppSettings(const TAppSettings&) = delete;
  TAppSettings& operator=(const TAppSettings&) = delete;

  // Reads the settings of their own keys from the store: a key that is absent, or whose text
  // is not a number in bounds, gives its default. The display record is taken as it is (the
  // context loads it when the store opens, StoredDisplay). Notifies nothing. Database errors
  // propagate.
  void Load();
  // The display record as stored, bounded (TShowMode::FromStoredJson; the default record when
  // the key is absent).
  static TShowMode StoredDisplay(TSQLiteDB& db);

  // Typed reads; asking for a setting of another type raises std::logic_error.
  bool Bool(TSetting id) const;
  int Int(TSetting id) const;
  TKeyChord Chord(TSetting id) const;

  // Typed writes. A value out of an Int's bounds is brought to the nearest bound; a chord
  // that is not of the stored form (modifiers 0..15, key 1..254) is refused with
  // std::out_of_range. A value equal to the current one changes, stores and notifies
  // nothing (false). Otherwise the value is taken, stored at once and the setting's
  // subscribers are told (true). A failed store still leaves the value taken and notified,
  // then raises its error.
  bool SetBool(TSetting id, bool value);
  bool SetInt(TSetting id, int value);
  bool SetChord(TSetting id, const TKeyChord& value);

  // Calls back after every real change of the setting.
  [[nodiscard]] TSettingSubscription Subscribe(TSetting id, std::function<void()> callback);

 private:
  int Raw(TSetting id) const;
  // Takes the value (Bool and Int), stores and notifies.
  bool Change(TSetting id, int value);
  void Store(TSetting id);
  // Stores, then notifies; a failed store is raised after the notification.
  void StoreAndNotify(TSetting id);
  void Notify(TSetting id);

  TSQLiteDB& FDB;
  TShowMode& FDisplay;
  std::array<int, kSettingCount> FValues{};  // own-key Bool and Int settings
  std::array<TKeyChord, kSettingCount> FChords{};
  TListenerTable<std::pair<TSetting, std::function<void()>>> FListeners;
};
