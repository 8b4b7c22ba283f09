// The command line, the platform choice and the --print output, without a window.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/PlatformChoice.h"
#include "app/PrintCommand.h"
#include "app/ShowMode.h"
#include "quotes/StockInfo.h"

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
  EXPECT_EQ(FormatPrintText(FList, FMode), "上证指数 3050.12 -0.39% · 贵州茅台 1342.25 +0.52%");
  FMode.ShowCode = 1;
  FMode.ShowPrice = 0;
  EXPECT_EQ(FormatPrintText(FList, FMode), "000001 上证指数 -0.39% · 600519 贵州茅台 +0.52%");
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
    EXPECT_EQ(j.at("tooltip"), "399001 深证\"成指\" 9532.77 " +
                                   std::string(change[0] == '1' ? "+" : "") + change +
                                   "%\n000001 上证指数 3050.12 -2.00%");
  }
}
