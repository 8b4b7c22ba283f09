// The settings service against a real encrypted store in a temporary folder: the table's
// defaults and bounds, the stored names and texts earlier versions read, and the change
// notifications.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/DBConnection.h"
#include "db/SQLiteDB.h"
#include "model/AppSettings.h"
#include "model/ShowMode.h"
#include "tests/support/TempDir.h"

namespace {

constexpr char kPassword[] = "Test4Pass9";

class AppSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { Reopen(); }
  void TearDown() override {
    FSettings.reset();
    FDB.reset();
  }

  std::string Path() const { return TSQLiteDB::DefaultFilePath(FDir); }

  // Closes the store and reads it again from the file, as a new start does.
  TAppSettings& Reopen() {
    FSettings.reset();
    FDB.reset();
    FDB = std::make_unique<TSQLiteDB>(Path(), kPassword);
    FDB->Bootstrap();
    FDisplay = TAppSettings::StoredDisplay(*FDB);
    FSettings = std::make_unique<TAppSettings>(*FDB, FDisplay);
    FSettings->Load();
    return *FSettings;
  }

  std::string Stored(const char* key) { return FDB->GetSysConfigValueByKey(key, "<absent>"); }
  TShowMode StoredDisplay() { return TShowMode::LoadByJson(Stored(kShowModeKey)); }

  TTempDir FTemp{"quovix-settings"};
  std::string FDir = FTemp.Path();
  std::unique_ptr<TSQLiteDB> FDB;
  TShowMode FDisplay;
  std::unique_ptr<TAppSettings> FSettings;
};

// Sets a member of the record by its stored name, through the record's own JSON form.
void SetMemberForTest(TShowMode& m, const std::string& name, int value) {
  std::string json = m.toJson();
  const std::string key = "\"" + name + "\":";
  const size_t at = json.find(key) + key.size();
  json.replace(at, json.find_first_of(",}", at) - at, std::to_string(value));
  m = TShowMode::LoadByJson(json);
}

// One row per setting: its stored name, type and default, and a value of its own that goes
// into the store in the text earlier versions wrote and comes back on the next start.
struct TKeyCase {
  TSetting Id;
  const char* Name;
  TSettingType Type;
  int Default;
  int Other;               // Bool and Int: a value in bounds other than the default
  TKeyChord OtherChord;    // Chord
  const char* StoredText;  // own keys: the stored text of Other; display: nullptr
};

class AppSettingsKeys : public AppSettingsTest, public ::testing::WithParamInterface<TKeyCase> {};

TEST_P(AppSettingsKeys, DefaultThenRoundTripThroughTheStore) {
  const TKeyCase& c = GetParam();
  const TSettingDef& def = SettingDef(c.Id);
  EXPECT_STREQ(def.Name, c.Name);
  EXPECT_EQ(def.Type, c.Type);
  EXPECT_EQ(def.Default, c.Default);
  EXPECT_EQ(std::string(Stored(kShowModeKey)), "<absent>");

  TAppSettings& s = *FSettings;
  switch (c.Type) {
    case TSettingType::Bool:
      EXPECT_EQ(s.Bool(c.Id), c.Default == 1);
      EXPECT_TRUE(s.SetBool(c.Id, c.Other == 1));
      break;
    case TSettingType::Int:
      EXPECT_EQ(s.Int(c.Id), c.Default);
      EXPECT_TRUE(s.SetInt(c.Id, c.Other));
      break;
    case TSettingType::Chord:
      EXPECT_TRUE(s.Chord(c.Id).Empty());
      EXPECT_TRUE(s.SetChord(c.Id, c.OtherChord));
      break;
  }
  if (def.InShowMode) {
    // The whole record is stored, every other member at its default.
    TShowMode expected = TShowMode::Default();
    SetMemberForTest(expected, c.Name, c.Other);
    EXPECT_EQ(StoredDisplay().toJson(), expected.toJson());
    EXPECT_NE(
        Stored(kShowModeKey).find(std::string("\"") + c.Name + "\":" + std::to_string(c.Other)),
        std::string::npos)
        << Stored(kShowModeKey);
  } else {
    EXPECT_EQ(Stored(c.Name), c.StoredText);
  }

  TAppSettings& again = Reopen();
  switch (c.Type) {
    case TSettingType::Bool:
      EXPECT_EQ(again.Bool(c.Id), c.Other == 1);
      break;
    case TSettingType::Int:
      EXPECT_EQ(again.Int(c.Id), c.Other);
      break;
    case TSettingType::Chord:
      EXPECT_EQ(again.Chord(c.Id), c.OtherChord);
      break;
  }
}

using B = TSettingType;
using S = TSetting;
INSTANTIATE_TEST_SUITE_P(
    Table, AppSettingsKeys,
    ::testing::Values(TKeyCase{S::CloseKey, "PX2024SYSHotKey1", B::Int, 113, 118, {}, "118"},
                      TKeyCase{S::ShowHideKey, "PX2024SYSHotKey2", B::Chord, 0, 0, {3, 81}, "3:81"},
                      TKeyCase{S::MoneyKey, "MoneyHideKey", B::Chord, 0, 0, {6, 77}, "6:77"},
                      TKeyCase{S::GroupKey, "NextGroupKey", B::Chord, 0, 0, {8, 254}, "8:254"},
                      TKeyCase{S::TrayIcon, "TrayIcon", B::Bool, 1, 0, {}, "0"},
                      TKeyCase{S::WindowLeft, "MainForm_Left", B::Int, 10, -1200, {}, "-1200"},
                      TKeyCase{S::WindowTop, "MainForm_Top", B::Int, 10, 2000, {}, "2000"},
                      TKeyCase{S::ShowCode, "ShowCode", B::Bool, 1, 0, {}, nullptr},
                      TKeyCase{S::ShowName, "ShowName", B::Bool, 1, 0, {}, nullptr},
                      TKeyCase{S::ShowPrice, "ShowPrice", B::Bool, 1, 0, {}, nullptr},
                      TKeyCase{S::ShowZF, "ShowZF", B::Bool, 1, 0, {}, nullptr},
                      TKeyCase{S::ShowHead, "ShowHead", B::Bool, 1, 0, {}, nullptr},
                      TKeyCase{S::FontSize, "FontSize", B::Int, 15, 22, {}, nullptr},
                      TKeyCase{S::AlphaBlend, "AlphaBlendValue", B::Int, 255, 90, {}, nullptr},
                      TKeyCase{S::RefreshTime, "RefreshTime", B::Int, 10, 3, {}, nullptr},
                      TKeyCase{S::UpDownColor, "UpDownColor", B::Int, 0, 2, {}, nullptr},
                      TKeyCase{S::ShowChange, "ShowChange", B::Bool, 0, 1, {}, nullptr},
                      TKeyCase{S::ShowQuantity, "ShowQuantity", B::Bool, 0, 1, {}, nullptr},
                      TKeyCase{S::ShowTodayGain, "ShowTodayGain", B::Bool, 0, 1, {}, nullptr},
                      TKeyCase{S::ShowTotalGain, "ShowTotalGain", B::Bool, 0, 1, {}, nullptr},
                      TKeyCase{S::ShowGainRate, "ShowGainRate", B::Bool, 0, 1, {}, nullptr},
                      TKeyCase{S::HideMoney, "HideMoney", B::Bool, 0, 1, {}, nullptr},
                      TKeyCase{S::ShowExtended, "ShowExtended", B::Bool, 0, 1, {}, nullptr},
                      TKeyCase{S::ShowVolume, "ShowVolume", B::Bool, 0, 1, {}, nullptr},
                      TKeyCase{S::ShowAmount, "ShowAmount", B::Bool, 0, 1, {}, nullptr},
                      TKeyCase{S::ShowTurnover, "ShowTurnover", B::Bool, 0, 1, {}, nullptr},
                      TKeyCase{S::ShowAmplitude, "ShowAmplitude", B::Bool, 0, 1, {}, nullptr},
                      TKeyCase{S::HideOnFullScreen, "HideOnFullScreen", B::Bool, 1, 0, {}, "0"},
                      TKeyCase{S::HideFromCapture, "HideFromCapture", B::Bool, 1, 0, {}, "0"},
                      TKeyCase{S::LowKey, "LowKeyLook", B::Bool, 0, 1, {}, "1"},
                      TKeyCase{S::HideNames, "HideNames", B::Bool, 0, 1, {}, "1"},
                      TKeyCase{S::HideBySchedule, "HideBySchedule", B::Bool, 0, 1, {}, "1"},
                      TKeyCase{S::HideFrom, "HideFrom", B::Int, 720, 0, {}, "0"},
                      TKeyCase{S::HideTo, "HideTo", B::Int, 780, 1439, {}, "1439"},
                      TKeyCase{S::Ticker, "TickerMode", B::Bool, 0, 1, {}, "1"},
                      TKeyCase{S::TickerSeconds, "TickerSeconds", B::Int, 3, 10, {}, "10"},
                      TKeyCase{S::TickerWidth, "TickerWidth", B::Int, 0, 600, {}, "600"}),
    [](const auto& testCase) { return std::string(testCase.param.Name); });

TEST_F(AppSettingsTest, TheTableHasOneRowPerSettingInOrder) {
  for (size_t i = 0; i < kSettingCount; ++i)
    EXPECT_EQ(static_cast<size_t>(SettingDef(static_cast<TSetting>(i)).Id), i);
  // The display defaults are those of the default record, which an empty store loads.
  const TShowMode def = TShowMode::Default();
  for (size_t i = 0; i < kSettingCount; ++i) {
    const TSettingDef& d = SettingDef(static_cast<TSetting>(i));
    if (!d.InShowMode) continue;
    const int value = d.Type == B::Bool ? FSettings->Bool(d.Id) : FSettings->Int(d.Id);
    EXPECT_EQ(value, d.Default) << d.Name;
  }
  EXPECT_EQ(FDisplay.toJson(), def.toJson());
}

// A value out of bounds is brought to the nearest bound, stored as such and read back so.
TEST_F(AppSettingsTest, IntsOutOfBoundsAreClamped) {
  struct TCase {
    TSetting Id;
    int Set;
    int Expected;
  };
  const TCase cases[] = {
      {S::FontSize, 9, 10},       {S::FontSize, 31, 30},
      {S::AlphaBlend, 0, 10},     {S::AlphaBlend, 300, 255},
      {S::RefreshTime, 1, 3},     {S::RefreshTime, 99, 30},
      {S::UpDownColor, 3, 2},     {S::TickerSeconds, 0, 1},
      {S::TickerSeconds, 61, 60}, {S::TickerWidth, -1, 0},
      {S::UpDownColor, -1, 0},    {S::CloseKey, 300, 254},
      {S::CloseKey, -5, 0},       {S::WindowLeft, -2000000, -1000000},
  };
  for (const TCase& c : cases) {
    FSettings->SetInt(c.Id, c.Set);
    EXPECT_EQ(FSettings->Int(c.Id), c.Expected) << SettingDef(c.Id).Name << " " << c.Set;
    EXPECT_EQ(Reopen().Int(c.Id), c.Expected) << SettingDef(c.Id).Name << " " << c.Set;
  }
}

// Texts earlier versions or a hand edit left in the store: a text that is not a value in
// bounds gives the default; the display record is bounded as it always was.
TEST_F(AppSettingsTest, StoredTextsLoadAsEarlierVersionsReadThem) {
  struct TCase {
    const char* Key;
    const char* Text;
    TSetting Id;
    int Expected;  // Bool and Int
  };
  const TCase cases[] = {
      {"PX2024SYSHotKey1", "F2", S::CloseKey, 113},
      {"PX2024SYSHotKey1", "65", S::CloseKey, 65},
      {"PX2024SYSHotKey1", "999", S::CloseKey, 113},
      {"PX2024SYSHotKey1", "0", S::CloseKey, 0},
      {"PX2024SYSHotKey1", " 114", S::CloseKey, 113},
      {"TrayIcon", "0", S::TrayIcon, 0},
      {"TrayIcon", "yes", S::TrayIcon, 1},
      {"MainForm_Left", "-500", S::WindowLeft, -500},
      {"MainForm_Top", "abc", S::WindowTop, 10},
      {"MainForm_Top", "", S::WindowTop, 10},
      {"ShowMode_Json", "{\"FontSize\":5}", S::FontSize, 10},
      {"ShowMode_Json", "{\"AlphaBlendValue\":0}", S::AlphaBlend, 255},
      {"ShowMode_Json", "not json", S::FontSize, 15},
      {"ShowMode_Json", "{\"ShowHead\":2}", S::ShowHead, 0},
  };
  for (const TCase& c : cases) {
    FDB->UpdateSysValue(c.Key, c.Text);
    TAppSettings& s = Reopen();
    const int got = SettingDef(c.Id).Type == B::Bool ? s.Bool(c.Id) : s.Int(c.Id);
    EXPECT_EQ(got, c.Expected) << c.Key << "=" << c.Text;
    EXPECT_EQ(Stored(c.Key), c.Text) << "loading changes nothing stored";
    FDB->DeleteSysConfigByKey(c.Key);
  }
  const std::pair<const char*, TKeyChord> chords[] = {
      {"3:81", {3, 81}}, {"16:81", {}}, {"3:0", {}}, {"x", {}}, {"", {}}};
  for (const auto& [text, key] : chords) {
    FDB->UpdateSysValue(kShowHideKeyConfigKey, text);
    EXPECT_EQ(Reopen().Chord(S::ShowHideKey), key) << text;
  }
}

TEST_F(AppSettingsTest, ReadsAndWritesOfAnotherTypeAndBadChordsAreRefused) {
  EXPECT_THROW(FSettings->Int(S::TrayIcon), std::logic_error);
  EXPECT_THROW(FSettings->SetBool(S::FontSize, true), std::logic_error);
  EXPECT_THROW(FSettings->Chord(S::CloseKey), std::logic_error);
  for (TKeyChord bad : {TKeyChord{16, 81}, TKeyChord{1, 255}}) {
    EXPECT_THROW(FSettings->SetChord(S::MoneyKey, bad), std::out_of_range);
    EXPECT_TRUE(FSettings->Chord(S::MoneyKey).Empty());
  }
  EXPECT_EQ(Stored(kMoneyKeyConfigKey), "<absent>");
}

// Notifications: once for each real change, to the setting's own subscribers only; none for
// a value equal to the current one (also after clamping); none once the subscription is gone.
TEST_F(AppSettingsTest, NotifiesOncePerRealChange) {
  int font = 0, alpha = 0, key = 0;
  TSettingSubscription a = FSettings->Subscribe(S::FontSize, [&] { ++font; });
  TSettingSubscription b = FSettings->Subscribe(S::AlphaBlend, [&] { ++alpha; });
  TSettingSubscription c = FSettings->Subscribe(S::GroupKey, [&] { ++key; });

  EXPECT_FALSE(FSettings->SetInt(S::FontSize, 15));  // the default
  EXPECT_EQ(font, 0);
  EXPECT_EQ(Stored(kShowModeKey), "<absent>") << "a same-value set stores nothing";
  EXPECT_TRUE(FSettings->SetInt(S::FontSize, 30));
  EXPECT_FALSE(FSettings->SetInt(S::FontSize, 40));  // clamps to 30, the value it has
  EXPECT_EQ(font, 1);
  EXPECT_EQ(alpha, 0);
  EXPECT_TRUE(FSettings->SetChord(S::GroupKey, {2, 71}));
  EXPECT_FALSE(FSettings->SetChord(S::GroupKey, {2, 71}));
  EXPECT_TRUE(FSettings->SetChord(S::GroupKey, {}));
  EXPECT_EQ(key, 2);
  EXPECT_EQ(Stored(kGroupKeyConfigKey), "");

  // The value is in place when the callback runs.
  int seen = 0;
  TSettingSubscription d =
      FSettings->Subscribe(S::FontSize, [&] { seen = FSettings->Int(S::FontSize); });
  FSettings->SetInt(S::FontSize, 12);
  EXPECT_EQ(seen, 12);
  EXPECT_EQ(font, 2);

  a.Reset();
  {
    TSettingSubscription moved = std::move(b);
    FSettings->SetInt(S::AlphaBlend, 100);
    EXPECT_EQ(alpha, 1);
  }
  FSettings->SetInt(S::AlphaBlend, 120);
  FSettings->SetInt(S::FontSize, 13);
  EXPECT_EQ(alpha, 1) << "gone with the moved subscription";
  EXPECT_EQ(font, 2) << "reset";
}

TEST_F(AppSettingsTest, ACallbackMayEndSubscriptionsAndSubscriptionsMayOutliveTheService) {
  int first = 0, second = 0;
  TSettingSubscription later;
  TSettingSubscription self = FSettings->Subscribe(S::HideMoney, [&] {
    ++first;
    later.Reset();  // not called any more in this round
  });
  later = FSettings->Subscribe(S::HideMoney, [&] { ++second; });
  FSettings->SetBool(S::HideMoney, true);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  FSettings.reset();
  self.Reset();  // after the service: nothing to do, no fault
}

// A store that cannot be written: the value is taken and the subscribers are told (the window
// follows the choice), then the error reaches the caller.
TEST_F(AppSettingsTest, AFailedStoreStillChangesAndNotifiesThenRaises) {
  FSettings.reset();
  FDB.reset();
  auto conn = std::make_unique<TDBConnection>();
  conn->Params = {"Database=" + Path(), "Password=" + std::string(kPassword), "ReadOnly=True"};
  TSQLiteDB readOnly(conn.get());
  TShowMode display;
  TAppSettings s(readOnly, display);
  s.Load();
  int told = 0;
  TSettingSubscription sub = s.Subscribe(S::HideMoney, [&] { ++told; });
  EXPECT_THROW(s.SetBool(S::HideMoney, true), std::exception);
  EXPECT_TRUE(s.Bool(S::HideMoney));
  EXPECT_EQ(display.HideMoney, 1);
  EXPECT_EQ(told, 1);
  EXPECT_THROW(s.SetChord(S::ShowHideKey, {1, 65}), std::exception);
  EXPECT_EQ(s.Chord(S::ShowHideKey), (TKeyChord{1, 65}));
}

}  // namespace
