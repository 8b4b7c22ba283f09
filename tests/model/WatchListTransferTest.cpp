// Groups of the watch list, and moving the list out of a store and into another: the JSON
// form's round trip, plain lists of codes, merging, and the files that are refused without
// a change to the store.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <tuple>

#include "db/SQLiteDB.h"
#include "db/StockListTable.h"
#include "model/Holdings.h"
#include "model/PriceAlerts.h"
#include "model/WatchGroups.h"
#include "model/WatchListTransfer.h"
#include "quotes/StockInfo.h"
#include "rt/RTEncoding.h"
#include "tests/model/AppFixture.h"

namespace {

// Binary mode keeps the bytes as they are on disk, with no newline translation. A file that can't
// be opened gives an empty string, because the iterators of a failed stream are at their end from
// the start.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The seven entries and three groups of FillStore are the numbers the tests below count on: 7
// added or skipped, group 2 as the import target, and room for 47 more groups. A change to its
// rows means changing those expectations too.
class WatchListTransferTest : public AppTest {
 protected:
  // A store with three groups, aliases, alerts, holdings (with and without a cost) and hidden
  // entries.
  void FillStore(TGlobal& g) {
    TSQLiteDB& db = g.SQLiteDB();
    TWatchGroups& groups = g.WatchGroups();
    TShowStockList& list = g.ShowStockList();
    // Load comes first because it gives a new store its first group, with id 1, and fills the list
    // with default entries. The clear then drops those entries, so that the rows below are the
    // whole list.
    groups.Load(db, list);
    list.StockList.clear();
    // This is the second group of a new store and gets id 2, which the plain-codes test passes as
    // its target and expects in its result.
    const int64_t hk = groups.Add(db, list, "港美");
    // A group without entries has to survive the round trip as well, since the second export is
    // compared with the first as a whole.
    const int64_t empty = groups.Add(db, list, "空组");
    (void)empty;
    struct {
      const char* code;
      const char* name;
      const char* alias;
      bool visible;
      int64_t group;
    } rows[] = {
        {"sh600519", "贵州茅台", "茅台", true, 1}, {"sz000002", "万科A", "", false, 1},
        {"bj830799", "艾融软件", "", true, 1},     {"hk00700", "腾讯控股", "鹅厂", true, hk},
        {"usBRK.B", "伯克希尔", "", true, hk},     {"usINX", "标普500", "", false, hk},
        {"hkHSI", "恒生指数", "", true, hk}};
    // One counter runs across the groups, so the stored order is the order of the rows. The
    // plain-codes test reads the entries back in this order.
    int pos = 0;
    for (const auto& r : rows) {
      auto item = std::make_unique<TStockInfo>();
      item->StockNum = r.code;
      item->StockName = r.name;
      item->StockCustomName = r.alias;
      item->bVisible = r.visible;
      item->GroupId = r.group;
      item->OrderPos = pos++;
      list.StockList.push_back(std::move(item));
    }
    SaveToDB(list, db);
    TPriceAlert a;
    // The parser answers an empty string for success and a reason otherwise. It sees the three
    // texts and not the code, so StockNum is set afterwards. A failing ASSERT_EQ returns from
    // FillStore alone, and the calling test goes on with a half-filled store.
    ASSERT_EQ(ParsePriceAlertInput("1340.5", "1200", "", a), "");
    a.StockNum = "sh600519";
    g.PriceAlerts().Set(db, a);
    TPriceAlert b;
    ASSERT_EQ(ParsePriceAlertInput("", "", "3.25", b), "");
    b.StockNum = "hk00700";
    g.PriceAlerts().Set(db, b);
    // Spelling out std::tuple in the first element fixes the type of the list, which lets the
    // second be plain braces. The empty cost stands for a holding whose cost isn't known, which is
    // different from a cost of 0.
    for (const auto& [code, quantity, cost] :
         {std::tuple{"sh600519", "100", "1520.3"}, {"usBRK.B", "0.3752", ""}}) {
      std::optional<THolding> h;
      ASSERT_EQ(ParseHoldingInput(quantity, cost, h), "");
      g.Holdings().Set(db, code, h);
    }
  }

  // The store's file bytes after closing it.
  std::string StoreBytes() {
    // SetGlobal(nullptr) closes the store before its file is read. References taken from the
    // earlier TGlobal are of no use after this call, and a test that goes on needs NewGlobal
    // again.
    const std::string path = TSQLiteDB::DefaultFilePath(FDataDir);
    SetGlobal(nullptr);
    return FileBytes(path);
  }
};

// The export of one store is imported into an empty one and exported again. Comparing the two
// texts as a whole covers groups, order, aliases, ticks, alerts and holdings without a check for
// every field.
TEST_F(WatchListTransferTest, ExportImportExportGivesTheSameText) {
  FillStore(NewGlobal());
  const std::string first = ExportWatchList(GetGlobal().SQLiteDB());
  EXPECT_NE(first.find("\"format\": \"quovix-watchlist\""), std::string::npos) << first;
  EXPECT_NE(first.find("\"change_percent\": \"3.25\""), std::string::npos) << first;
  EXPECT_NE(first.find("\"holding\": {\n            \"quantity\": \"100\",\n            "
                       "\"cost\": \"1520.3\"\n          }"),
            std::string::npos)
      << first;
  // A holding without a cost is written without the cost key, not with an empty or zero value, so
  // the import can tell unknown from 0.
  EXPECT_NE(first.find("\"holding\": {\n            \"quantity\": \"0.3752\"\n          }"),
            std::string::npos)
      << first;
  EXPECT_EQ(first.find(GetGlobal().Options().DbPassword), std::string::npos);

  // A fresh store in another folder.
  FDataDir = OtherDataDir();
  // NewGlobal opens the store under FDataDir, so the folder has to be switched before this call.
  // Otherwise the import would run into the store that was just exported.
  TGlobal& fresh = NewGlobal();
  // The last argument is the group for plain codes. This file names its own groups, and its
  // entries go back to those, as the equal second export shows.
  const TImportReport r = ImportWatchList(fresh.SQLiteDB(), ParseWatchListFile(first), 1);
  EXPECT_EQ(r.Added, 7);
  EXPECT_EQ(r.Merged + r.Skipped, 0);
  EXPECT_EQ(ExportWatchList(fresh.SQLiteDB()), first);
  // The holdings reached the new store as the window reads them.
  THoldings held;
  // Loading into a separate object reads what was written to the database, not what the TGlobal
  // holds in memory.
  held.Load(fresh.SQLiteDB());
  ASSERT_NE(held.Find("sh600519"), nullptr);
  // Quantities and costs are whole numbers in units of 1/10000, so 100 becomes 1000000, 1520.3
  // becomes 15203000 and 0.3752 becomes 3752.
  EXPECT_EQ(held.Find("sh600519")->Quantity, 100 * kDec4);
  EXPECT_EQ(held.Find("sh600519")->Cost, 15203000);
  ASSERT_NE(held.Find("usBRK.B"), nullptr);
  EXPECT_EQ(held.Find("usBRK.B")->Quantity, 3752);
  EXPECT_FALSE(held.Find("usBRK.B")->Cost.has_value());
  // This entry has an alert but no holding, and the import must not make an empty one for it.
  EXPECT_EQ(held.Find("hk00700"), nullptr);

  // Importing the same file again adds nothing and changes nothing.
  const TImportReport again = ImportWatchList(fresh.SQLiteDB(), ParseWatchListFile(first), 1);
  EXPECT_EQ(again.Added, 0);
  // An entry that is present and has nothing new to add counts as skipped, not merged, so all
  // seven land here.
  EXPECT_EQ(again.Skipped, 7);
  EXPECT_EQ(ExportWatchList(fresh.SQLiteDB()), first);
}

TEST_F(WatchListTransferTest, PlainCodesGoIntoTheShownGroupAndMergeWithPresentOnes) {
  TGlobal& g = NewGlobal();
  FillStore(g);
  // The text mixes the separators a user may type or paste: comma, full-width semicolon, space,
  // tab, both kinds of line end and an empty line. It also mixes upper and lower case, and codes
  // with and without a market prefix.
  const TWatchListFile file =
      ParseWatchListFile("600519, 000858；430047\r\n00700 AAPL\tbrk.b\nSH601318\n\n600519\n");
  ASSERT_TRUE(file.Plain);
  const TImportReport r = ImportWatchList(g.SQLiteDB(), file, 2);
  EXPECT_EQ(r.Added, 4);    // 000858, 430047, AAPL, 601318
  EXPECT_EQ(r.Skipped, 4);  // 600519, 00700, BRK.B present; 600519 twice
  TShowStockList list;
  g.WatchGroups().Load(g.SQLiteDB(), list);
  // Code, group and name of the entries go into one string, so a single comparison also checks
  // their order and that none is missing or extra.
  std::string placed;
  for (const auto& item : list.StockList)
    placed += item->StockNum + ":" + std::to_string(item->GroupId) + ":" + item->StockName + " ";
  // Present entries stay where they are: sh600519 keeps group 1 although the import aimed at group
  // 2. New ones are appended after them in file order, and a plain code without a name gets its
  // bare code as its name, so sz000858 is called 000858.
  EXPECT_EQ(placed,
            "sh600519:1:贵州茅台 sz000002:1:万科A bj830799:1:艾融软件 hk00700:2:腾讯控股 "
            "usBRK.B:2:伯克希尔 usINX:2:标普500 hkHSI:2:恒生指数 sz000858:2:000858 "
            "bj430047:2:430047 usAAPL:2:AAPL sh601318:2:601318 ");
  EXPECT_EQ(r.Text(), "导入完成：新增 4 个，合并 0 个，跳过 4 个");
}

// The files users bring from Windows programs and brokers: UTF-16 with its mark, GBK, a table
// with a header line and a name after each code.
TEST_F(WatchListTransferTest, PlainListsInOtherEncodingsAndTablesGiveTheirCodes) {
  // Widens ASCII text to UTF-16 by pairing each byte with a zero byte, after the byte order mark.
  // The character 6 becomes 36 00 in little endian and 00 36 in big endian. Other characters would
  // need real conversion.
  auto utf16 = [](const std::string& ascii, bool bigEndian) {
    std::string b = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : ascii) b += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    return b;
  };
  // The note is the expected end of the report. In the GBK table the first line holds no code and
  // counts as a header, and two lines have more after the code. In the last case, "000001 600000"
  // consists of codes alone, so both are taken and the note counts one line, not two.
  const struct {
    const char* what;
    std::string bytes;
    std::string codes;
    std::string note;
  } cases[] = {
      {"UTF-16 LE", utf16("600519\r\n00700\r\n", false), "sh600519 hk00700", ""},
      {"UTF-16 BE", utf16("AAPL,000858\n", true), "usAAPL sz000858", ""},
      {"GBK table with a header",
       RTEncodeLenient("代码,名称,现价\n600036,招商银行,35.10\n000001,平安银行,11.2\n", "GBK"),
       "sh600036 sz000001", "；第一行是表头，已跳过；2 行只取了行首的代码，其余内容已忽略"},
      {"code and name", "600036 招商银行\n000001 600000\n", "sh600036 sz000001 sh600000",
       "；1 行只取了行首的代码，其余内容已忽略"},
  };
  // The store stays in the same folder from case to case, so codes of earlier cases are present in
  // later ones and the counts in the report depend on them. That is why the end of the text is
  // compared and not the whole.
  for (const auto& c : cases) {
    TGlobal& g = NewGlobal();
    const TWatchListFile file = ParseWatchListFile(c.bytes);
    std::string codes;
    for (const auto& e : file.Groups.at(0).Entries)
      codes += (codes.empty() ? "" : " ") + e.StockNum;
    EXPECT_EQ(codes, c.codes) << c.what;
    const TImportReport r = ImportWatchList(g.SQLiteDB(), file, 1);
    const std::string text = r.Text();
    EXPECT_EQ(text.substr(text.size() - c.note.size()), c.note) << c.what << ": " << text;
  }
}

TEST_F(WatchListTransferTest, EntriesBeyondTheGroupsLimitAreAddedUnticked) {
  TGlobal& g = NewGlobal();
  g.WatchGroups().Load(g.SQLiteDB(), g.ShowStockList());
  std::string codes;
  // Gives the twelve codes 600000 to 600011, one on each line.
  for (int i = 0; i < 12; ++i) codes += std::to_string(600000 + i) + "\n";
  const TImportReport r = ImportWatchList(g.SQLiteDB(), ParseWatchListFile(codes), 1);
  EXPECT_EQ(r.Added, 12);
  // A group shows at most ten ticked entries. The eleventh and twelfth are still added, but
  // unticked, so the limit does not make the import lose codes.
  EXPECT_EQ(r.Unticked, 2);
  // The store held only the default list it shows before a first save: it is not kept.
  TShowStockList list;
  LoadFromDB(list, g.SQLiteDB());
  EXPECT_EQ(list.StockList.size(), 12u);
}

TEST_F(WatchListTransferTest, JsonEntriesMergeAliasAndAlertIntoPresentOnes) {
  TGlobal& g = NewGlobal();
  FillStore(g);
  // The three entries take the three paths: sz000002 had no alias or alert and gains both, hk00700
  // already has this alias and is skipped, and usMSFT is new. The alert's 12 is a JSON number
  // where the export writes strings, and both are read.
  const TImportReport r = ImportWatchList(g.SQLiteDB(), ParseWatchListFile(R"({
    "format": "quovix-watchlist", "version": 1,
    "groups": [{"name": "新组", "entries": [
      {"code": "sz000002", "alias": "万科", "alert": {"upper": 12}},
      {"code": "hk00700", "alias": "鹅厂"},
      {"code": "usMSFT", "name": "微软", "visible": false,
       "holding": {"quantity": "10", "cost": "401.5"}}]}]})"),
                                          1);
  EXPECT_EQ(r.Added, 1);
  EXPECT_EQ(r.Merged, 1);
  EXPECT_EQ(r.Skipped, 1);
  TShowStockList list;
  g.WatchGroups().Load(g.SQLiteDB(), list);
  EXPECT_EQ(list.GetStockInfoItem("sz000002")->StockCustomName, "万科");
  EXPECT_EQ(list.GetStockInfoItem("sz000002")->GroupId, 1);  // stays in its group
  // The file's group did not exist before, so the import has to create it and put the new entry
  // there rather than in group 1.
  EXPECT_EQ(g.WatchGroups().FindByName("新组")->Id, list.GetStockInfoItem("usMSFT")->GroupId);
  EXPECT_FALSE(list.GetStockInfoItem("usMSFT")->bVisible);
  TPriceAlerts alerts;
  alerts.Load(g.SQLiteDB());
  EXPECT_EQ(alerts.Find("sz000002")->Upper, 12.0);
  THoldings held;
  held.Load(g.SQLiteDB());
  ASSERT_NE(held.Find("usMSFT"), nullptr);
  EXPECT_EQ(held.Find("usMSFT")->Quantity, 10 * kDec4);
  EXPECT_EQ(held.Find("usMSFT")->Cost, 4015000);
}

TEST_F(WatchListTransferTest, BadFilesChangeNothingAndNameTheFirstBadLine) {
  const std::string good =
      "{\n \"format\": \"quovix-watchlist\",\n \"version\": 1,\n"
      " \"groups\": [{\"name\": \"自选\", \"entries\": [\n"
      "  {\"code\": \"sh600519\"},\n";
  std::string many =
      "{\"format\": \"quovix-watchlist\", \"version\": 1, \"groups\": "
      "[{\"name\": \"a\", \"entries\": [\n";
  for (int i = 0; i < 1001; ++i)
    many += std::string(i ? "," : "") + "{\"code\": \"sh" + std::to_string(600000 + i) + "\"}\n";
  many += "]}]}";
  std::string utf16 = "\xFF\xFE";
  for (char c : std::string("600519\n")) utf16 += std::string(1, c) + '\0';
  // The explicit length of 4 is needed because the mark contains zero bytes, at which a plain C
  // string would end. Its first two bytes equal the UTF-16 little endian mark, so a reader has to
  // tell the longer one apart first.
  std::string utf32 = std::string("\xFF\xFE\0\0", 4);
  for (char c : std::string("600519\n")) utf32 += std::string(1, c) + std::string(3, '\0');
  // n empty groups, group i on line i + 1.
  const auto groups = [](int n) {
    std::string text = "{\"format\": \"quovix-watchlist\", \"version\": 1, \"groups\": [\n";
    for (int i = 1; i <= n; ++i)
      text += std::string(i > 1 ? "," : "") + "{\"name\": \"g" + std::to_string(i) +
              "\", \"entries\": []}\n";
    return text + "]}";
  };
  const struct {
    const char* what;
    std::string bytes;
    std::string message;
  } cases[] = {
      {"truncated JSON", good, "第 6 行：JSON 格式错误（文件不完整或已损坏）"},
      {"wrong version", "{\"format\": \"quovix-watchlist\", \"version\": 2, \"groups\": []}",
       "第 1 行：不支持的格式版本 2，本程序读取版本 1"},
      {"unknown code form", good + "  {\"code\": \"sh60051\"}]}]}",
       "第 6 行：无法识别的代码“sh60051”"},
      {"unknown plain code", "600519\n700001,600000\n", "第 2 行：无法识别的代码“700001”"},
      // The file's text is repeated without its terminal escapes (OSC 52, OSC 0, CSI).
      {"an OSC in a code", good + "  {\"code\": \"\\u001b]52;c;SGVsbG8=\\u0007\"}]}]}",
       "第 6 行：无法识别的代码“]52;c;SGVsbG8=”"},
      {"a C1 control in a plain code", "600519\n\u009B2J\n", "第 2 行：无法识别的代码“2J”"},
      {"an OSC in a group's name",
       "{\"format\": \"quovix-watchlist\", \"version\": 1, \"groups\": [{\"name\": "
       "\"x\\u001b]0;t\\u0007y\", \"entries\": [{\"code\": \"sh600519\"}]}]}",
       "第 1 行：分组“x]0;ty”：分组名不能包含控制字符或<br>"},
      {"a C1 control in the version",
       "{\"format\": \"quovix-watchlist\", \"version\": \"\u009B2J\", \"groups\": []}",
       "第 1 行：不支持的格式版本 \"2J\"，本程序读取版本 1"},
      {"negative quantity",
       good + "  {\"code\": \"sz000002\",\n   \"holding\": {\"quantity\": \"-5\", \"cost\": "
              "\"1\"}}]}]}",
       "第 6 行：持仓的数量和成本应是不小于 0 的数字：“-5”"},
      {"zero quantity", good + "  {\"code\": \"sz000002\",\n   \"holding\": {\"quantity\": 0}}]}]}",
       "第 6 行：持仓："},
      {"cost without a quantity",
       good + "  {\"code\": \"sz000002\",\n   \"holding\": {\"cost\": \"3\"}}]}]}",
       "第 6 行：持仓："},
      {"a quantity above the bound",
       good + "  {\"code\": \"sz000002\",\n   \"holding\": {\"quantity\": \"100000000000\"}}]}]}",
       "第 6 行：持仓：数量：不能超过 10,000,000,000"},
      {"a cost above the bound",
       good + "  {\"code\": \"sz000002\",\n   \"holding\": {\"quantity\": \"1\", \"cost\": "
              "\"1000001\"}}]}]}",
       "第 6 行：持仓：成本价：不能超过 1,000,000"},
      {"bad alert", good + "  {\"code\": \"sz000002\", \"alert\": {\"upper\": \"abc\"}}]}]}",
       "第 6 行：提醒："},
      {"1,001 entries", many, "第 1002 行：条目超过 1000 个"},
      {"2 MiB", std::string(2 * 1024 * 1024, ' ') + "600519", "文件超过 1 MiB，不导入"},
      {"NUL bytes", std::string("600519\n6005", 6 + 1 + 4) + '\0' + "19\n",
       "第 2 行：文件含有 NUL 字节（可能是二进制文件）"},
      {"UTF-32", utf32, "第 1 行：文件是 UTF-32 编码，不支持；请存为 UTF-8 再导入"},
      {"UTF-16 cut in a character", utf16 + "6", "第 2 行：UTF-16 文本不完整"},
      {"UTF-16 half a surrogate pair", utf16 + "\x3D\xD8" + "6" + '\0',
       "第 2 行：UTF-16 文本不完整"},
      {"neither UTF-8 nor GBK", "600519\n\xB9\xF3\xFF\xFF\n",
       "第 2 行：既不是 UTF-8 也不是 GBK 文本"},
      {"51 groups", groups(51), "第 52 行：分组超过 50 个"},
      // The store has three groups: the 48th new one would be the 51st.
      {"groups beyond the store's bound", groups(48),
       "第 49 行：分组“g48”：分组最多 50 个，已有 50 个"},
      {"empty", " \n\n", "文件中没有代码"},
  };
  FillStore(NewGlobal());
  // The bytes are taken from the closed store, and the loop below relies on opening and closing it
  // without a change leaving them equal.
  const std::string before = StoreBytes();
  for (const auto& c : cases) {
    std::string message;
    try {
      // StoreBytes closed the store at the end of the previous round, so each round opens it anew.
      TGlobal& g = NewGlobal();
      ImportWatchList(g.SQLiteDB(), ParseWatchListFile(c.bytes), 1);
    } catch (const TImportError& e) {
      // If nothing is thrown, message stays empty and the comparison below fails. An exception of
      // another type is not caught here and fails the test as well.
      message = e.what();
    }
    EXPECT_EQ(message.substr(0, c.message.size()), c.message) << c.what << ": " << message;
    EXPECT_EQ(StoreBytes(), before) << c.what;
  }
}

TEST(StockCodeForms, StoredAndPlainFormsGiveTheStoredCode) {
  // An empty result means the code is refused. Six digits get their market from the leading
  // digits, as 600519 gives sh and 000002 gives sz, five digits are hk, and letters are us in
  // upper case. A prefixed code of the wrong length, such as sh60051, is refused and not
  // completed.
  const std::pair<const char*, const char*> cases[] = {{"sh600519", "sh600519"},
                                                       {"SZ000002", "sz000002"},
                                                       {"bj830799", "bj830799"},
                                                       {"600519", "sh600519"},
                                                       {"900901", "sh900901"},
                                                       {"510300", "sh510300"},
                                                       {"000002", "sz000002"},
                                                       {"300750", "sz300750"},
                                                       {"159915", "sz159915"},
                                                       {"430047", "bj430047"},
                                                       {"830799", "bj830799"},
                                                       {"700001", ""},
                                                       {"00700", "hk00700"},
                                                       {"hk00700", "hk00700"},
                                                       {"hkhsi", "hkHSI"},
                                                       {"hkHSTECH", "hkHSTECH"},
                                                       {"hk0070", ""},
                                                       {"AAPL", "usAAPL"},
                                                       {"brk.b", "usBRK.B"},
                                                       {"usINX", "usINX"},
                                                       {"jj000001", "jj000001"},
                                                       {"161725.OF", "jj161725"},
                                                       {"usBRK.BB", "usBRK.BB"},
                                                       {"ABCDEFGHI", ""},
                                                       {"usBRK.BBB", ""},
                                                       {"sh6005a9", ""},
                                                       {"60051", "hk60051"},
                                                       {"6005190", ""},
                                                       {"sh60051", ""},
                                                       {"", ""},
                                                       {"12AB", ""}};
  for (const auto& [in, out] : cases) EXPECT_EQ(StockNumFromInput(in), out) << in;
  // The check for stored codes is stricter than the one for input: it corrects nothing, so
  // lower-case usaapl fails here although input in lower case is accepted above.
  EXPECT_TRUE(IsStoredStockNum("usDJI"));
  EXPECT_FALSE(IsStoredStockNum("usaapl"));
  EXPECT_FALSE(IsStoredStockNum("sh60051a"));
}

class WatchGroupsTest : public AppTest {};

TEST_F(WatchGroupsTest, GroupRulesKeepTheStoreAndTheListInStep) {
  TGlobal& g = NewGlobal();
  TSQLiteDB& db = g.SQLiteDB();
  TWatchGroups& groups = g.WatchGroups();
  TShowStockList& list = g.ShowStockList();
  groups.Load(db, list);
  EXPECT_EQ(groups.Groups(), (TWatchGroupList{{1, kFirstGroupName}}));
  EXPECT_EQ(list.ShownGroup, 1);
  SaveToDB(list, db);  // the default list, stored

  // Names are trimmed before they are checked, so blanks alone count as empty and a padded name is
  // still a duplicate. The length counts characters, not bytes: the fourth name has 21. The last
  // one is not valid UTF-8.
  const struct {
    const char* name;
    const char* reason;
  } names[] = {{"  ", "分组名不能为空"},
               {"自选", "已有名为“自选”的分组"},
               {" 自选 ", "已有名为“自选”的分组"},
               {"一二三四五六七八九十一二三四五六七八九十一", "分组名最多20个字"},
               {"a<br>b", "分组名不能包含控制字符或<br>"},
               {"a\tb", "分组名不能包含控制字符或<br>"},
               {"a\u009B2Jb", "分组名不能包含控制字符或<br>"},  // CSI, a C1 control
               {"\xB9\xF3", "分组名不能包含控制字符或<br>"}};
  for (const auto& n : names) EXPECT_EQ(groups.CheckName(n.name), n.reason) << n.name;
  // Add applies the same rules itself and throws, so a caller that skips CheckName can't store a
  // duplicate.
  EXPECT_THROW(groups.Add(db, list, "自选"), std::runtime_error);
  const int64_t hk = groups.Add(db, list, " 港股 ");
  EXPECT_EQ(groups.FindByName("港股")->Id, hk);
  // The second argument is the id of the group being renamed. It is left out of the search for
  // duplicates, so that a group may keep its name.
  EXPECT_EQ(groups.CheckName("自选", 1), "");  // its own name

  groups.MoveEntry(db, list, "sh000001", hk);
  groups.Show(db, list, hk);
  groups.Rename(db, list, hk, "港美");
  // What a new start reads back.
  TGlobal& again = NewGlobal();
  TShowStockList back;
  again.WatchGroups().Load(again.SQLiteDB(), back);
  EXPECT_EQ(again.WatchGroups().Groups(), (TWatchGroupList{{1, "自选"}, {hk, "港美"}}));
  EXPECT_EQ(back.ShownGroup, hk);
  // Has to be an ASSERT, because the lines below index both entries.
  ASSERT_EQ(back.StockList.size(), 2u);
  EXPECT_EQ(back.StockList[0]->StockNum, "sz399001");
  EXPECT_EQ(back.StockList[1]->GroupId, hk);
  // An entry is shown when its group is the list's ShownGroup. The moved one qualifies, while the
  // one left in group 1 does not.
  EXPECT_TRUE(back.Shows(*back.StockList[1]));
  EXPECT_FALSE(back.Shows(*back.StockList[0]));

  // Deleting the shown group takes its entries and their alerts, and shows the first group;
  // the last group cannot be deleted.
  TPriceAlert a;
  ASSERT_EQ(ParsePriceAlertInput("4000", "", "", a), "");
  a.StockNum = "sh000001";
  again.PriceAlerts().Set(again.SQLiteDB(), a);
  // Remove is given the list as well as the database and changes both. The following checks look
  // at the list, the shown group and the stored alerts in turn.
  again.WatchGroups().Remove(again.SQLiteDB(), back, hk);
  EXPECT_EQ(back.StockList.size(), 1u);
  EXPECT_EQ(back.ShownGroup, 1);
  EXPECT_EQ(LoadPriceAlerts(again.SQLiteDB()).size(), 0u);
  EXPECT_THROW(again.WatchGroups().Remove(again.SQLiteDB(), back, 1), std::runtime_error);
  EXPECT_EQ(again.WatchGroups().Groups().size(), 1u);
}

TEST_F(WatchGroupsTest, TheFiftyFirstGroupIsRefused) {
  TGlobal& g = NewGlobal();
  TSQLiteDB& db = g.SQLiteDB();
  TWatchGroups& groups = g.WatchGroups();
  TShowStockList& list = g.ShowStockList();
  groups.Load(db, list);
  // Starts at 2 because Load already made the first group, so the 49 calls fill the store to
  // exactly 50.
  for (int i = 2; i <= kMaxWatchGroups; ++i) groups.Add(db, list, "g" + std::to_string(i));
  std::string message;
  try {
    groups.Add(db, list, "one more");
  } catch (const std::exception& e) {
    message = e.what();
  }
  EXPECT_EQ(message, "分组最多 50 个");
  EXPECT_EQ(LoadGroupsFromDB(db).size(), 50u);

  // A store an older build filled beyond the bound: groups can still be deleted.
  for (int i = 0; i < 10; ++i)
    db.DoExecSQL("insert into Sys_Group(GroupName,OrderPos) values(:1,:2)",
                 {"old" + std::to_string(i), int64_t{100 + i}});
  // The rows were inserted by SQL, past the groups object, so it has to load them before it can
  // remove one. That leaves 50 + 10 - 1 = 59, still above the bound, and Add goes on refusing.
  groups.Load(db, list);
  groups.Remove(db, list, groups.Groups().back().Id);
  EXPECT_EQ(LoadGroupsFromDB(db).size(), 59u);
  EXPECT_THROW(groups.Add(db, list, "one more"), std::runtime_error);
}

TEST_F(WatchGroupsTest, MovingIntoAFullGroupIsRefusedAndChangesNothing) {
  TGlobal& g = NewGlobal();
  TSQLiteDB& db = g.SQLiteDB();
  TShowStockList& list = g.ShowStockList();
  g.WatchGroups().Load(db, list);
  list.StockList.clear();
  const int64_t other = g.WatchGroups().Add(db, list, "满");
  for (int i = 0; i < 11; ++i) {
    auto item = std::make_unique<TStockInfo>();
    item->StockNum = "sh" + std::to_string(600000 + i);
    item->bVisible = true;
    // Ten ticked entries fill the other group to its limit, and the eleventh, sh600010, is left in
    // group 1 as the one to move.
    item->GroupId = i < 10 ? other : 1;
    item->OrderPos = i;
    list.StockList.push_back(std::move(item));
  }
  // The store must match the list before the move, otherwise the check of the stored group at the
  // end would have no entry to look at.
  SaveToDB(list, db);
  EXPECT_THROW(g.WatchGroups().MoveEntry(db, list, "sh600010", other), std::runtime_error);
  // The refusal has to leave both sides alone: the list in memory is checked here, and the stored
  // copy through a fresh list below.
  EXPECT_EQ(list.GetStockInfoItem("sh600010")->GroupId, 1);
  TShowStockList back;
  LoadFromDB(back, db);
  EXPECT_EQ(back.GetStockInfoItem("sh600010")->GroupId, 1);
}

}  // namespace
