// The command line, the platform choice and the --print output, without a window.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "model/Holdings.h"
#include "model/PlatformChoice.h"
#include "model/PrintCommand.h"
#include "model/ShowMode.h"
#include "quotes/StockInfo.h"
#include "rt/MarketTime.h"

namespace {

TCommandLine Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "quovix");
  return ParseCommandLine(static_cast<int>(args.size()), args.data());
}

}  // namespace

TEST(CommandLine, ActionsFormatsAndRefusals) {
  struct Case {
    std::vector<const char*> args;
    TCommandAction action;
    TPrintFormat format;
  };
  const Case cases[] = {
      {{}, TCommandAction::Run, TPrintFormat::Text},
      {{"--quit"}, TCommandAction::Quit, TPrintFormat::Text},
      {{"--toggle"}, TCommandAction::Toggle, TPrintFormat::Text},
      {{"--toggle-money"}, TCommandAction::ToggleMoney, TPrintFormat::Text},
      {{"--toggle-compact"}, TCommandAction::ToggleCompact, TPrintFormat::Text},
      {{"--show"}, TCommandAction::Show, TPrintFormat::Text},
      {{"--print"}, TCommandAction::Print, TPrintFormat::Text},
      {{"--print", "--format", "json"}, TCommandAction::Print, TPrintFormat::Json},
      {{"--format=json", "--print"}, TCommandAction::Print, TPrintFormat::Json},
      {{"--print", "--format", "text"}, TCommandAction::Print, TPrintFormat::Text},
      {{"--help"}, TCommandAction::Help, TPrintFormat::Text},
      {{"-h"}, TCommandAction::Help, TPrintFormat::Text},
      {{"--version"}, TCommandAction::Version, TPrintFormat::Text},
      {{"-platform", "xcb"}, TCommandAction::Run, TPrintFormat::Text},
      // Refused: unknown words, two actions, a format without --print or without a value,
      // an unknown format, toolkit options with a command.
      {{"--bogus"}, TCommandAction::Bad, TPrintFormat::Text},
      {{"quit"}, TCommandAction::Bad, TPrintFormat::Text},
      {{"--quit", "--show"}, TCommandAction::Bad, TPrintFormat::Text},
      {{"--format", "json"}, TCommandAction::Bad, TPrintFormat::Text},
      {{"--print", "--format"}, TCommandAction::Bad, TPrintFormat::Text},
      {{"--print", "--format", "xml"}, TCommandAction::Bad, TPrintFormat::Text},
      {{"--print", "--format", "json", "--format", "text"},
       TCommandAction::Bad,
       TPrintFormat::Json},
      {{"--quit", "-platform", "xcb"}, TCommandAction::Bad, TPrintFormat::Text},
      {{"-platform"}, TCommandAction::Bad, TPrintFormat::Text},
      // Groups, export and import: --group alone or with --print, a value for each.
      {{"--group", "港股"}, TCommandAction::Group, TPrintFormat::Text},
      {{"--group=港股"}, TCommandAction::Group, TPrintFormat::Text},
      {{"--group", "港股", "--print", "--format", "json"},
       TCommandAction::Print,
       TPrintFormat::Json},
      {{"--export", "-"}, TCommandAction::Export, TPrintFormat::Text},
      {{"--import=list.txt"}, TCommandAction::Import, TPrintFormat::Text},
      {{"--group"}, TCommandAction::Bad, TPrintFormat::Text},
      {{"--group="}, TCommandAction::Bad, TPrintFormat::Text},
      {{"--group", "a", "--group", "b"}, TCommandAction::Bad, TPrintFormat::Text},
      {{"--group", "a", "--quit"}, TCommandAction::Bad, TPrintFormat::Text},
      {{"--export"}, TCommandAction::Bad, TPrintFormat::Text},
      {{"--export", "a", "--import", "b"}, TCommandAction::Bad, TPrintFormat::Text},
      {{"--import", "a", "--format", "json"}, TCommandAction::Bad, TPrintFormat::Text},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const char* a : c.args) joined += std::string(a) + " ";
    SCOPED_TRACE(joined);
    TCommandLine cmd = Parse(c.args);
    EXPECT_EQ(cmd.Action, c.action);
    if (c.action == TCommandAction::Bad) {
      EXPECT_FALSE(cmd.Error.empty());
    } else {
      EXPECT_EQ(cmd.Format, c.format);
    }
  }
  EXPECT_EQ(Parse({"--print", "--group", " 港股"}).GroupName, " 港股");
  EXPECT_EQ(Parse({"--import", "-"}).File, "-");
  EXPECT_EQ(Parse({"-platform", "xcb", "-reverse"}).ToolkitArgs,
            (std::vector<std::string>{"-platform", "xcb", "-reverse"}));
  EXPECT_EQ(ChannelCommand(TCommandAction::Toggle), "toggle");
  EXPECT_EQ(ChannelCommand(TCommandAction::ToggleMoney), "toggle-money");
  EXPECT_EQ(ChannelCommand(TCommandAction::ToggleCompact), "toggle-compact");
  EXPECT_EQ(ChannelCommand(TCommandAction::Print), "");
}

TEST(PlatformChoice, XcbOnlyForAWaylandSessionWithXWaylandAndNoChoiceOfTheUser) {
  struct Case {
    std::map<std::string, std::string> env;
    std::string expected;
  };
  const Case cases[] = {
      {{{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}}, "xcb"},
      {{{"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":1"}}, "xcb"},
      {{{"WAYLAND_DISPLAY", "wayland-0"}}, ""},  // no X server to reach
      {{{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ""}}, ""},
      {{{"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "x11"}}, ""},  // X11 session: Qt's own choice
      {{{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "wayland"}}, ""},
      {{}, ""},
  };
  for (const Case& c : cases) {
    auto env = [&c](const char* name) -> const char* {
      auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(ChooseQtPlatform(env), c.expected) << c.env.size();
  }
}

class PrintFormat : public ::testing::Test {
 protected:
  void Add(const char* num, const char* name, const char* price, const char* change,
           bool visible = true, bool result = true) {
    auto item = std::make_unique<TStockInfo>();
    item->StockNum = num;
    item->StockName = name;
    item->CurPrice = price;
    item->CurOver = change;
    item->bVisible = visible;
    item->GetResult = result;
    FList.StockList.push_back(std::move(item));
  }
  TShowStockList FList;
  TShowMode FMode = TShowMode::Default();
};

TEST_F(PrintFormat, TextFollowsTheDisplaySettingsAndSkipsEntriesWithoutQuotes) {
  Add("sh000001", "上证指数", "3050.12", "-0.39");
  Add("sz000002", "万科A", "7.10", "0.00", false);  // hidden
  Add("sz000003", "无结果", "", "", true, false);   // not fetched
  Add("sh600519", "贵州茅台", "1342.25", "0.52");
  FMode.ShowCode = 0;
  EXPECT_EQ(FormatPrintText(FList, FMode), "上证指数 3050.12 -0.39% · 贵州茅台 1342.25 0.52%");
  FMode.ShowCode = 1;
  FMode.ShowPrice = 0;
  EXPECT_EQ(FormatPrintText(FList, FMode), "000001 上证指数 -0.39% · 600519 贵州茅台 0.52%");
  FMode.ShowCode = FMode.ShowName = FMode.ShowZF = 0;  // nothing on: the names
  EXPECT_EQ(FormatPrintText(FList, FMode), "上证指数 · 贵州茅台");
}

TEST_F(PrintFormat, JsonHasTextTooltipAndTheFirstEntrysClass) {
  for (auto [change, cls] :
       {std::pair{"1.05", "up"}, std::pair{"-0.39", "down"}, std::pair{"0.00", "flat"}}) {
    FList.StockList.clear();
    Add("sz399001", "深证\"成指\"", "9532.77", change);
    Add("sh000001", "上证指数", "3050.12", "-2.00");
    const auto j = nlohmann::json::parse(FormatPrintJson(FList, FMode));
    ASSERT_EQ(j.size(), 3u);
    EXPECT_EQ(j.at("class"), cls);
    EXPECT_EQ(j.at("text"), FormatPrintText(FList, FMode));
    EXPECT_EQ(j.at("tooltip"), "399001 深证\"成指\" 9532.77 " + std::string(change) +
                                   "%\n000001 上证指数 3050.12 -2.00%");
  }
}

// A US entry's extended-hours quote ends its tooltip line, in its session only.
TEST_F(PrintFormat, JsonTooltipCarriesTheExtendedHoursQuote) {
  Add("sh600519", "贵州茅台", "1342.25", "0.52");
  Add("usAAPL", "苹果", "347.10", "0.93");
  TMinuteLine line;
  line.Ok = true;
  line.Points = {{1600, 347.10}};
  line.Extended =
      TExtendedQuote{TExtendedSession::PreMarket, 346.10, "-1.00", "-0.29", "2026-10-28 04:13:52"};
  TExtendedQuotes extended;
  extended.Put("usAAPL", line, 0);
  auto tooltip = [&](TExtendedSession session) {
    return nlohmann::json::parse(FormatPrintJson(FList, FMode, nullptr, false, &extended, session))
        .at("tooltip")
        .get<std::string>();
  };
  EXPECT_EQ(tooltip(TExtendedSession::PreMarket),
            "600519 贵州茅台 1342.25 0.52%\nAAPL 苹果 347.10 0.93% 盘前 346.10 -1.00 -0.29% "
            "(美东 04:13)");
  EXPECT_EQ(tooltip(TExtendedSession::AfterHours),
            "600519 贵州茅台 1342.25 0.52%\nAAPL 苹果 347.10 0.93%");
  EXPECT_EQ(tooltip(TExtendedSession::None), tooltip(TExtendedSession::AfterHours));
}

TEST_F(PrintFormat, QuoteLinesAreTheFirstFetchedEntriesWithEveryQuoteColumn) {
  Add("sh000001", "上证指数", "3050.12", "-0.39");
  Add("sz000002", "万科A", "7.10", "0.00", false);  // hidden
  Add("sz000003", "无结果", "", "", true, false);   // not fetched
  Add("sh600519", "贵州茅台", "1342.25", "0.52");
  Add("sz000858", "五粮液", "150.00", "-1.00");
  FList.StockList[3]->StockCustomName = "茅子";
  // The display settings do not thin the lines out.
  FMode.ShowCode = FMode.ShowName = FMode.ShowPrice = FMode.ShowZF = 0;
  EXPECT_EQ(FormatQuoteLines(FList, 2),
            "000001 上证指数 3050.12 -0.39%\n600519 茅子 1342.25 0.52%");
  EXPECT_EQ(
      FormatQuoteLines(FList, 10),
      "000001 上证指数 3050.12 -0.39%\n600519 茅子 1342.25 0.52%\n000858 五粮液 150.00 -1.00%");
  EXPECT_EQ(FormatQuoteLines(FList, 0), "");
  // The --print tooltip's lines start the same way.
  const auto j = nlohmann::json::parse(FormatPrintJson(FList, FMode));
  EXPECT_EQ(j.at("tooltip").get<std::string>().rfind(FormatQuoteLines(FList, 10), 0), 0u);
  for (auto& item : FList.StockList) item->GetResult = false;
  EXPECT_EQ(FormatQuoteLines(FList, 10), "");
}

namespace {

// Names come from the settings file (an earlier build, a hand edit) and from the services:
// what --print writes reaches a terminal, tmux or a status bar, and Waybar reads the JSON's
// text and tooltip as Pango markup.
class PrintedNames : public PrintFormat {};

TEST_F(PrintedNames, ControlCharactersAndEscapesNeverReachTheOutput) {
  struct Case {
    const char* Name;
    std::string StockName, Alias, Shown;
  } cases[] = {
      {"TitleEscape", "\x1b]0;owned\x07贵州茅台", "", "]0;owned贵州茅台"},
      {"ColourEscape", "\x1b[31m贵州茅台\x1b[0m", "", "[31m贵州茅台[0m"},
      {"C1Csi",
       "贵州\xc2\x9b"
       "2J茅台",
       "", "贵州2J茅台"},
      {"LineBreaks", "贵州\r\n茅台\t", "", "贵州茅台"},
      {"EscapeInAlias", "贵州茅台", "\x1b[2J茅子\x1b\\", "[2J茅子\\"},
      {"LongName", std::string(5000, 'X'), "", std::string(15, 'X') + "…"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    FList.StockList.clear();
    Add("sh600519", c.StockName.c_str(), "1342.25", "0.52");
    FList.StockList[0]->StockCustomName = c.Alias;
    FMode.ShowCode = FMode.ShowPrice = FMode.ShowZF = 0;
    const std::string text = FormatPrintText(FList, FMode);
    EXPECT_EQ(text, c.Shown);
    const std::string json = FormatPrintJson(FList, FMode);
    for (const std::string& out : {text, json}) {
      for (unsigned char ch : out) EXPECT_FALSE(ch < 0x20 || ch == 0x7F) << int(ch);
      EXPECT_EQ(out.find("\xc2\x9b"), std::string::npos);
    }
  }
}

TEST_F(PrintedNames, JsonEscapesMarkupForWaybar) {
  Add("sh600519", "R&D <b>贵州</b>茅台", "1342.25", "0.52");
  Add("sz000858", "五粮液", "150.00", "-1.00");
  FList.StockList[1]->StockCustomName = "A&B>C";
  const auto j = nlohmann::json::parse(FormatPrintJson(FList, FMode));
  EXPECT_EQ(j.at("text"), "600519 R&amp;D 贵州茅台 1342.25 0.52% · 000858 A&amp;BC 150.00 -1.00%");
  EXPECT_EQ(j.at("tooltip"),
            "600519 R&amp;D 贵州茅台 1342.25 0.52%\n000858 A&amp;BC 150.00 -1.00%");
  // The plain text form is no markup: "&" stays as it is.
  EXPECT_EQ(FormatPrintText(FList, FMode),
            "600519 R&D 贵州茅台 1342.25 0.52% · 000858 A&BC 150.00 -1.00%");
}

}  // namespace
TEST_F(PrintFormat, HoldingsAddTheirColumnsTotalsAndTheClassOfTodaysTotal) {
  Add("sh600519", "贵州茅台", "1342.25", "-0.14");
  FList.StockList.back()->CurChange = "-1.84";
  Add("usAAPL", "Apple", "189.99", "0.59");
  FList.StockList.back()->CurChange = "1.11";
  Add("sz000002", "万科A", "6.80", "1.02");  // no holding: no money parts
  THoldings holdings;
  holdings.Assign("sh600519", THolding{1000000, 13000000});  // 100 at 1300
  holdings.Assign("usAAPL", THolding{3752, std::nullopt});   // 0.3752, no cost
  FMode.ShowCode = 0;
  FMode.ShowQuantity = FMode.ShowTodayGain = FMode.ShowTotalGain = 1;
  EXPECT_EQ(FormatPrintText(FList, FMode, &holdings),
            "贵州茅台 1342.25 -0.14% 持仓 100 今日 -184.00 持仓盈亏 +4,225.00 · "
            "Apple 189.99 0.59% 持仓 0.3752 今日 +0.42 · 万科A 6.80 1.02%");
  auto j = nlohmann::json::parse(FormatPrintJson(FList, FMode, &holdings));
  EXPECT_EQ(j.at("class"), "down");  // CNY's total, not the first entry's change
  EXPECT_EQ(j.at("tooltip"),
            "600519 贵州茅台 1342.25 -0.14% 持仓 100 今日 -184.00 持仓盈亏 +4,225.00 收益率 "
            "+3.25%\nAAPL Apple 189.99 0.59% 持仓 0.3752 今日 +0.42\n000002 万科A 6.80 1.02%\n"
            "合计 CNY 今日盈亏 -184.00 持仓盈亏 +4,225.00\n合计 USD 今日盈亏 +0.42 持仓盈亏 --");

  // Hidden money: every quantity and amount masked, prices and percentages kept.
  FMode.HideMoney = 1;
  j = nlohmann::json::parse(FormatPrintJson(FList, FMode, &holdings, true));
  EXPECT_EQ(j.at("class"), "closed");
  const std::string all = j.at("text").get<std::string>() + j.at("tooltip").get<std::string>();
  for (const char* figure : {"184", "4,225", "0.42", "0.3752", "持仓 100"})
    EXPECT_EQ(all.find(figure), std::string::npos) << figure;
  EXPECT_NE(all.find("持仓 **** 今日 **** 持仓盈亏 **** 收益率 +3.25%"), std::string::npos) << all;
  EXPECT_NE(all.find("合计 CNY 今日盈亏 **** 持仓盈亏 ****"), std::string::npos) << all;
  EXPECT_NE(all.find("1342.25 -0.14%"), std::string::npos);
  // Nor does the class tell the masked total's sign: it is the first entry's change then.
  FList.StockList[0]->CurOver = "0.10";
  EXPECT_EQ(nlohmann::json::parse(FormatPrintJson(FList, FMode, &holdings)).at("class"), "up");
  FMode.HideMoney = 0;
  EXPECT_EQ(nlohmann::json::parse(FormatPrintJson(FList, FMode, &holdings)).at("class"), "down");
}

TEST_F(PrintFormat, ClosedOnlyWhenEveryMarketOfTheListIsClosed) {
  Add("sh600519", "贵州茅台", "1342.25", "-0.14");
  Add("usAAPL", "Apple", "189.99", "0.59");
  const int64_t mondayTen = ShanghaiWallToUnixMs(TLocalTime{2024, 3, 18, 10, 0, 0, 0, 1});
  const int64_t mondayNoon = ShanghaiWallToUnixMs(TLocalTime{2024, 3, 18, 12, 0, 0, 0, 1});
  const int64_t tuesdayTwoAm = ShanghaiWallToUnixMs(TLocalTime{2024, 3, 19, 2, 0, 0, 0, 2});
  EXPECT_FALSE(AllMarketsClosed(FList, mondayTen));     // Shanghai trades
  EXPECT_TRUE(AllMarketsClosed(FList, mondayNoon));     // lunch; New York asleep
  EXPECT_FALSE(AllMarketsClosed(FList, tuesdayTwoAm));  // New York trades (Monday 14:00)
  FList.StockList.back()->bVisible = false;
  EXPECT_TRUE(AllMarketsClosed(FList, tuesdayTwoAm));  // only the A-share is shown
}
