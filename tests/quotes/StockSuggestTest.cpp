// Finding a security by its name through Tencent's suggest service (quotes/StockSuggest.h):
// the answers peers published (fixtures/suggest_answers.txt), hostile answers, which texts are
// asked, and fetches from a fake service on 127.0.0.1.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "quotes/StockSuggest.h"
#include "rt/RTEncoding.h"
#include "tests/support/FakeHttpServer.h"

namespace {

// The answers of the fixture, in order, without its comment lines.
std::vector<std::string> PublishedAnswers() {
  std::ifstream in(QUOVIX_QUOTES_FIXTURES "/suggest_answers.txt");
  std::vector<std::string> answers;
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') answers.push_back(line);
  return answers;
}

// "code name" per match.
std::vector<std::string> Describe(const TSuggestAnswer& answer) {
  std::vector<std::string> out;
  for (const TSuggestMatch& m : answer.Matches) out.push_back(m.Code + " " + m.Name);
  return out;
}

using Lines = std::vector<std::string>;

}  // namespace

TEST(StockSuggest, PublishedAnswersGiveTheirCodeFormsOnce) {
  const std::vector<std::string> answers = PublishedAnswers();
  const Lines expected[] = {
      {"sh600519 贵州茅台", "hk01787 山东黄金", "sz159934 黄金ETF"},
      {"usAAPL 苹果", "sh600519 贵州茅台", "hk00700 腾讯控股"},
      // The warrant (QZ) and the fund (jj) are left out, the repeated hk00700 too.
      {"sh000847 腾讯济安", "hk00700 腾讯控股", "usTME 腾讯音乐", "sh510300 沪深300ETF华泰柏瑞"},
      {"usBRK.B Berkshire", "usSPY SPDR ETF", "usAAPL 苹果", "hk00700 Tencent"},
      {},
      {"sh688825 长鑫科技", "hk01810 小米集团", "usAAPL 苹果"},
  };
  ASSERT_EQ(answers.size(), std::size(expected));
  for (size_t i = 0; i < answers.size(); ++i) {
    const TSuggestAnswer answer = ParseSuggestAnswer(answers[i]);
    ASSERT_TRUE(answer.Ok) << i << ": " << answer.Error;
    EXPECT_EQ(Describe(answer), expected[i]) << answers[i];
  }
  const TSuggestAnswer first = ParseSuggestAnswer(answers[0]);
  EXPECT_EQ(first.Matches[1].Market, TMarket::HongKong);
  EXPECT_EQ(SuggestMarketText(first.Matches[0].Code), "沪市");
  EXPECT_EQ(SuggestMarketText(first.Matches[2].Code), "深市");
  EXPECT_EQ(SuggestMarketText("bj430047"), "北交所");
  EXPECT_EQ(SuggestMarketText("hk00700"), "港股");
  EXPECT_EQ(SuggestMarketText("usAAPL"), "美股");
}

// Answers that are none, and hostile matches: nothing raises, what is kept is a code form
// with a clean name.
TEST(StockSuggest, HostileAnswersAreRefusedOrCleaned) {
  std::string many = "v_hint=\"";
  for (int i = 0; i < 30; ++i)
    many += "sz~" + std::to_string(300001 + i) + "~\\u540d" + std::to_string(i) + "~x~GP-A^";
  many += "\"";
  std::string far = "v_hint=\"";
  for (size_t i = 0; i < MaxSuggestPieces; ++i) far += "jj~000001~x~x~KJ^";
  far += "sh~600519~x~x~GP-A\"";
  const struct {
    const char* what;
    std::string text;
    bool ok;
    Lines matches;
  } cases[] = {
      {"empty", "", false, {}},
      {"no v_hint", "v_s_sh600519=\"1~x~600519\";", false, {}},
      {"no closing quote", "v_hint=\"sh~600519~x~x~GP-A", false, {}},
      {"larger than the limit",
       "v_hint=\"sh~600519~x~x~GP-A^" + std::string(MaxSuggestAnswerBytes, 'x') + "\"",
       false,
       {}},
      {"empty hint", "v_hint=\"\";", true, {}},
      {"markup and a line break in a name",
       "v_hint=\"sh~600519~<b>贵州</b>\n茅台~gzmt~GP-A\"",
       true,
       {"sh600519 贵州茅台"}},
      {"escaped markup",
       "v_hint=\"sh~600519~\\u003cbr\\u003e\\u8305\\u53f0\\u0000~x~GP-A\"",
       true,
       {"sh600519 茅台"}},
      {"a long name is cut",
       "v_hint=\"sh~600519~" + std::string(500, 'n') + "~x~GP-A\"",
       true,
       {"sh600519 " + std::string(15, 'n') + "…"}},
      {"surrogates: a pair, a lone one, a broken escape",
       "v_hint=\"sh~600519~\\ud83d\\ude00\\ud800x\\u12g4~x~GP-A\"",
       true,
       {"sh600519 😀\xEF\xBF\xBDx\\u12g4"}},
      {"codes of no form",
       "v_hint=\"sh~600519;rm~a~x~GP-A^us~../../etc~b~x~GP^hk~0070~c~x~GP^sh~000000~d~x~ZS^"
       "sz~60051~e~x~GP-A^us~.inx~f~x~ZS^bk~123456~g~x~BK^sh~600000~h~x~GP-A\"",
       true,
       {"sh600000 h"}},
      {"short and nameless matches",
       "v_hint=\"sh~600519^sh~600000~~x~GP-A^~~~^sz~000001~ok\"",
       true,
       {"sz000001 ok"}},
      {"upper-case market", "v_hint=\"SH~600519~x~x~GP-A\"", true, {"sh600519 x"}},
      {"pieces past the limit are not read", far, true, {}},
  };
  for (const auto& c : cases) {
    const TSuggestAnswer answer = ParseSuggestAnswer(c.text);
    EXPECT_EQ(answer.Ok, c.ok) << c.what;
    EXPECT_EQ(answer.Ok, answer.Error.empty()) << c.what;
    EXPECT_EQ(Describe(answer), c.matches) << c.what;
  }
  const TSuggestAnswer capped = ParseSuggestAnswer(many);
  ASSERT_EQ(capped.Matches.size(), MaxSuggestMatches);
  EXPECT_EQ(capped.Matches.front().Code, "sz300001");
  EXPECT_EQ(capped.Matches.front().Name, "名0");
}

TEST(StockSuggest, NamesAndInitialsAreAskedCodesAreNot) {
  const struct {
    const char* text;
    bool asked;
  } cases[] = {
      {"茅台", true},   {"沪深300", true},  {"gzmt", true},   {" tx ", true},
      {"AAPL", true},   {"a", false},       {"", false},      {"600519", false},
      {"00700", false}, {"hk00700", false}, {"BRK.B", false}, {"6005x1", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsSuggestText(c.text), c.asked) << c.text;
}

TEST(StockSuggest, FetchAsksTheServiceAndReadsItsAnswer) {
  FakeHttpServer server([](const FakeRequest& r) {
    if (r.Query().find("q=%E8%8C%85%E5%8F%B0") != std::string::npos)  // 茅台
      return FakeResponse::Text(
          RTEncodeLenient("v_hint=\"sh~600519~贵州茅台~gzmt~GP-A\";\n", "GBK"),
          "application/x-javascript; charset=GBK");
    if (r.Query().find("q=gzmt") != std::string::npos)
      return FakeResponse::Text("v_hint=\"sh~600519~\\u8d35\\u5dde\\u8305\\u53f0~gzmt~GP-A\";\n",
                                "text/html");
    if (r.Query().find("q=zzzz") != std::string::npos) return FakeResponse::Text("v_hint=\"N\";\n");
    if (r.Query().find("q=big") != std::string::npos) {
      FakeResponse endless = FakeResponse::Text("v_hint=\"" + std::string(4096, 'x'));
      endless.Misbehaviour = FakeMisbehaviour::Endless;
      return endless;
    }
    if (r.Query().find("q=down") != std::string::npos) return FakeResponse::WithStatus(502);
    return FakeResponse::Text("<html>not an answer</html>");
  });
  TStockSuggest suggest(server.BaseUrl() + "/");

  EXPECT_EQ(suggest.RequestUrl(" 茅台 "), server.BaseUrl() + "/s3/?v=2&q=%E8%8C%85%E5%8F%B0&t=all");
  const TSuggestAnswer named = suggest.Fetch("茅台");
  ASSERT_TRUE(named.Ok) << named.Error;
  EXPECT_EQ(Describe(named), Lines{"sh600519 贵州茅台"});
  EXPECT_EQ(server.Requests().at(0).Target, "/s3/?v=2&q=%E8%8C%85%E5%8F%B0&t=all");

  // The same through the code field's candidate list.
  const auto list = suggest.Query("gzmt");
  EXPECT_EQ(list->LastErrorCode, E_None);
  ASSERT_EQ(list->StockList.size(), 1u);
  EXPECT_EQ(list->StockList[0]->StockNum, "sh600519");
  EXPECT_EQ(list->StockList[0]->StockName, "贵州茅台");
  EXPECT_TRUE(list->StockList[0]->GetResult);

  const struct {
    const char* text;
    TAPIErrCode code;
  } failures[] = {{"zzzz", E_NONum}, {"big", E_Net}, {"down", E_Net}, {"other", E_Data}};
  for (const auto& f : failures) {
    const auto failed = suggest.Query(f.text);
    EXPECT_EQ(failed->LastErrorCode, f.code) << f.text;
    EXPECT_TRUE(failed->StockList.empty()) << f.text;
  }
  FakeRefusedPort refused;
  const auto unreachable = TStockSuggest(refused.BaseUrl()).Query("茅台");
  EXPECT_EQ(unreachable->LastErrorCode, E_Net);
  EXPECT_FALSE(unreachable->LastErrorDetail().empty());
}
