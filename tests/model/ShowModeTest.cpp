// Display settings: the stored JSON form and how a stored text loads through the context.
#include <optional>

#include "db/SQLiteDB.h"
#include "model/ShowMode.h"
#include "tests/model/AppFixture.h"

namespace {

// Checks the display settings along two paths: TShowMode converted to and from JSON directly, and
// a text stored in the database that a new context loads when its store is opened. The direct
// tests cover members that older texts lack. The table at the end gives a stored text and the
// values expected in memory once defaults and bounds have been applied.
TEST(ShowModeJson, DefaultRecordWritesTheDefaultTextExactly) {
  EXPECT_EQ(TShowMode::Default().toJson(), TShowMode::kDefaultJson);
  // A plainly constructed record is all zeros, unlike Default(). toJson() writes members as they
  // are: FontSize 0 goes out as 0, although loading through the context would raise it to 10.
  EXPECT_EQ(TShowMode().toJson(),
            "{\"ShowCode\":0,\"ShowName\":0,\"ShowPrice\":0,\"ShowZF\":0,\"ShowHead\":0,"
            "\"FontSize\":0,\"AlphaBlendValue\":0,\"RefreshTime\":0,\"UpDownColor\":0,"
            "\"ShowChange\":0,\"ShowQuantity\":0,\"ShowTodayGain\":0,\"ShowTotalGain\":0,"
            "\"ShowGainRate\":0,\"HideMoney\":0,\"ShowExtended\":0,\"ShowVolume\":0,"
            "\"ShowAmount\":0,\"ShowTurnover\":0,\"ShowAmplitude\":0}");
}

// The up/down colour choice: stored texts from before it existed load "不显示"; a stored
// choice loads back; values out of range fall back to "不显示".
TEST(ShowModeJson, UpDownColorMember) {
  const std::string before =
      "{\"ShowCode\":1,\"ShowName\":1,\"ShowPrice\":1,\"ShowZF\":1,\"ShowHead\":1,"
      "\"FontSize\":15,\"AlphaBlendValue\":255,\"RefreshTime\":10}";
  const std::pair<std::string, int32_t> cases[] = {
      {before, 0},
      {"{\"UpDownColor\":1}", 1},
      {"{\"UpDownColor\":2}", 2},
      {"{\"UpDownColor\":3}", 0},
      {"{\"UpDownColor\":-1}", 0},
  };
  // A value out of range is not clamped to the nearest choice: 3 gives 0, not 2.
  for (const auto& [stored, expected] : cases)
    EXPECT_EQ(TShowMode::FromStoredJson(stored).UpDownColor, expected) << stored;
  TShowMode m = TShowMode::FromStoredJson(before);
  m.UpDownColor = 2;
  EXPECT_EQ(TShowMode::FromStoredJson(m.toJson()).UpDownColor, 2);
  EXPECT_EQ(TShowMode::FromStoredJson(before).FontSize, 15) << "the other members are unchanged";
}

// The holding's columns and the money mask: off in texts stored before them, kept once set.
TEST(ShowModeJson, MoneyMembersDefaultOffAndRoundTrip) {
  const TShowMode before = TShowMode::FromStoredJson(
      "{\"ShowCode\":1,\"ShowName\":1,\"ShowPrice\":1,\"ShowZF\":1,\"ShowHead\":1,"
      "\"FontSize\":15,\"AlphaBlendValue\":255,\"RefreshTime\":10,\"UpDownColor\":1}");
  for (int32_t v :
       {before.ShowChange, before.ShowQuantity, before.ShowTodayGain, before.ShowTotalGain,
        before.ShowGainRate, before.HideMoney, before.ShowExtended})
    EXPECT_EQ(v, 0);
  // Only some of the members are switched on, so the checks on ShowTotalGain and UpDownColor below
  // would catch a value written to or read from the wrong key.
  TShowMode m = before;
  m.ShowTodayGain = 1;
  m.HideMoney = 1;
  m.ShowExtended = 1;
  const TShowMode back = TShowMode::FromStoredJson(m.toJson());
  EXPECT_EQ(back.ShowTodayGain, 1);
  EXPECT_EQ(back.HideMoney, 1);
  EXPECT_EQ(back.ShowExtended, 1);
  EXPECT_EQ(back.ShowTotalGain, 0);
  EXPECT_EQ(back.UpDownColor, 1);
}

// The day's figures: off in texts stored before them; any one of them asks for the full records.
TEST(ShowModeJson, DayFigureMembersDefaultOffAndAskForTheFullRecords) {
  // ShowCode and HideMoney are on here, yet neither counts as a day figure.
  TShowMode m = TShowMode::FromStoredJson("{\"ShowCode\":1,\"HideMoney\":1}");
  EXPECT_FALSE(m.AnyDayFigureShown());
  // Pointers to members let one body test each figure. Each pass copies m, where all four are off,
  // so a true answer can come only from the member just set. A new day figure has to be added to
  // this list to be covered.
  for (int32_t TShowMode::*member : {&TShowMode::ShowVolume, &TShowMode::ShowAmount,
                                     &TShowMode::ShowTurnover, &TShowMode::ShowAmplitude}) {
    TShowMode one = m;
    one.*member = 1;
    const TShowMode back = TShowMode::FromStoredJson(one.toJson());
    EXPECT_TRUE(back.AnyDayFigureShown());
    EXPECT_EQ(back.*member, 1);
  }
}

// One stored text and the values expected after loading. Name becomes part of the test's name, so
// it must be unique and hold only letters and digits; the expected ShowName is therefore called
// Name_.
struct TLoadCase {
  const char* Name;
  std::optional<std::string> Stored;  // nullopt: no ShowMode_Json row
  int32_t Code, Name_, Price, ZF, Head;
  int FontSize, Alpha, Refresh;
};

class ShowModeLoad : public AppTest, public ::testing::WithParamInterface<TLoadCase> {};

TEST_P(ShowModeLoad, StoredTextLoadsBounded) {
  const TLoadCase& c = GetParam();
  // One context writes the row and a second one, created below, reads it, so the values come from
  // the store and not from memory. Without a text no row is written, which leads to the defaults.
  if (c.Stored) NewGlobal().SQLiteDB().UpdateSysValue(kShowModeKey, *c.Stored);

  TGlobal& g = NewGlobal();
  ASSERT_EQ(g.ShowMode(), nullptr) << "no display settings before the store is opened";
  // Called for its side effect: opening the store is what loads the settings. Without this call
  // ShowMode() would still be null.
  g.SQLiteDB();
  const TShowMode* m = g.ShowMode();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->ShowCode, c.Code);
  EXPECT_EQ(m->ShowName, c.Name_);
  EXPECT_EQ(m->ShowPrice, c.Price);
  EXPECT_EQ(m->ShowZF, c.ZF);
  // The Show members are not reduced to 0 or 1: a stored ShowHead of 2 stays 2.
  EXPECT_EQ(m->ShowHead, c.Head);
  // Held within 10 to 30: 5 loads as 10 and 31 as 30.
  EXPECT_EQ(m->FontSize, c.FontSize);
  // Zero means fully opaque here and loads as 255, while a small value such as 9 is raised to 10.
  EXPECT_EQ(m->AlphaBlendValue, c.Alpha);
  // Held within 3 to 30: 2 loads as 3 and 31 as 30. A missing key counts as 0 and so also gives 3.
  EXPECT_EQ(m->RefreshTime, c.Refresh);
  // Bounds apply in memory only: the stored text is left as it was.
  if (c.Stored) {
    // Fails if loading writes the bounded record back: the UpperBounds text must still say
    // FontSize 31.
    EXPECT_EQ(g.SQLiteDB().GetSysConfigValueByKey(kShowModeKey, ""), *c.Stored);
  }
}

// An object that lacks keys and a text that cannot be loaded end differently. Missing Show keys
// stay 0, but broken JSON, a wrong type or an array discards the whole text for the default
// record, so FontSize 12 in the cut-off text loads as 15.
INSTANTIATE_TEST_SUITE_P(
    Table, ShowModeLoad,
    ::testing::Values(
        TLoadCase{"MissingKey", std::nullopt, 1, 1, 1, 1, 1, 15, 255, 10},
        TLoadCase{"PartialKeysLeaveZero",
                  "{\"FontSize\":5,\"AlphaBlendValue\":0,\"RefreshTime\":0}", 0, 0, 0, 0, 0, 10,
                  255, 3},
        TLoadCase{"UpperBounds",
                  "{\"ShowCode\":1,\"ShowName\":0,\"ShowPrice\":1,\"ShowZF\":0,\"ShowHead\":2,"
                  "\"FontSize\":31,\"AlphaBlendValue\":9,\"RefreshTime\":31}",
                  1, 0, 1, 0, 2, 30, 10, 30},
        TLoadCase{"ValuesAtTheBoundsStay",
                  "{\"FontSize\":10,\"AlphaBlendValue\":10,\"RefreshTime\":2}", 0, 0, 0, 0, 0, 10,
                  10, 3},
        TLoadCase{"OtherLetterCase", "{\"fontsize\":20,\"SHOWCODE\":1,\"alphablendvalue\":200}", 1,
                  0, 0, 0, 0, 20, 200, 3},
        TLoadCase{"UnknownKeysIgnored",
                  "{\"ShowCode\":1,\"ShowName\":1,\"ShowPrice\":1,\"ShowZF\":1,\"ShowHead\":0,"
                  "\"FontSize\":12,\"AlphaBlendValue\":128,\"RefreshTime\":5,\"Colour\":\"red\"}",
                  1, 1, 1, 1, 0, 12, 128, 5},
        TLoadCase{"InvalidJsonGivesDefault", "{\"FontSize\":12,", 1, 1, 1, 1, 1, 15, 255, 10},
        TLoadCase{"WrongTypeGivesDefault", "{\"FontSize\":\"large\"}", 1, 1, 1, 1, 1, 15, 255, 10},
        TLoadCase{"NotAnObjectGivesDefault", "[12]", 1, 1, 1, 1, 1, 15, 255, 10}),
    [](const auto& testCase) { return std::string(testCase.param.Name); });

}  // namespace
