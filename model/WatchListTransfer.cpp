#include "model/WatchListTransfer.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>

#include "db/DBConnection.h"
#include "db/HoldingTable.h"
#include "db/SQLiteDB.h"
#include "db/StockListTable.h"
#include "model/PriceAlerts.h"
#include "model/QuoteView.h"
#include "model/WatchGroups.h"
#include "quotes/QuoteText.h"
#include "quotes/StockCode.h"
#include "quotes/StockInfo.h"
#include "rt/RTEncoding.h"
#include "rt/RTLog.h"
#include "rt/RTText.h"

namespace {

using TJson = nlohmann::ordered_json;

// The same limits as the settings dialog's: an alias of at most 20 characters, a name as the
// table holds it.
constexpr int kMaxAliasLength = 20;
constexpr int kMaxNameLength = 100;
constexpr size_t kMaxDecimalLength = 30;

bool AllOf(std::string_view s, int (*pred)(int)) {
  return !s.empty() && std::all_of(s.begin(), s.end(),
                                   [pred](char c) { return pred(static_cast<unsigned char>(c)); });
}

// A decimal number as text: digits with at most one ".", digits on both sides of it.
bool IsPlainDecimal(std::string_view s) {
  if (s.empty() || s.size() > kMaxDecimalLength) return false;
  const size_t dot = s.find('.');
  if (dot == std::string_view::npos) return AllOf(s, isdigit);
  return AllOf(s.substr(0, dot), isdigit) && AllOf(s.substr(dot + 1), isdigit);
}

// Where the groups and entries of the JSON text begin, found in one pass: the line of each
// element of the root's "groups" array, and of each entry's key "code" (every entry has
// exactly one), in document order.
struct TJsonLines {
  std::vector<int> Groups;
  std::vector<int> Entries;
  static int At(const std::vector<int>& lines, size_t n) { return n < lines.size() ? lines[n] : 0; }
};

TJsonLines IndexJsonLines(const std::string& text) {
  TJsonLines lines;
  // Per open container: whether it is an object, and the key of the member being read.
  struct TLevel {
    bool Object;
    std::string Key;
  };
  std::vector<TLevel> levels;
  int line = 1;
  std::string lastString;
  auto inGroupsArray = [&] {
    return levels.size() == 2 && !levels[1].Object && levels[0].Key == "groups";
  };
  auto inEntryObject = [&] {
    return levels.size() == 5 && levels[4].Object && !levels[3].Object &&
           levels[2].Key == "entries" && levels[0].Key == "groups";
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
    } else if (c == '"') {
      const size_t start = i + 1;
      for (++i; i < text.size() && text[i] != '"'; ++i)
        if (text[i] == '\\') ++i;
      lastString = text.substr(start, std::min(i, text.size()) - start);
      if (i < text.size() && text[i] == '\n') ++line;
    } else if (c == ':') {
      if (!levels.empty() && levels.back().Object) {
        levels.back().Key = lastString;
        if (inEntryObject() && lastString == "code") lines.Entries.push_back(line);
      }
    } else if (c == '{' || c == '[') {
      if (c == '{' && inGroupsArray()) lines.Groups.push_back(line);
      levels.push_back({c == '{', ""});
    } else if (c == '}' || c == ']') {
      if (!levels.empty()) levels.pop_back();
    }
  }
  return lines;
}

int LineAtByte(const std::string& text, size_t byte) {
  return 1 + static_cast<int>(
                 std::count(text.begin(), text.begin() + std::min(byte, text.size()), '\n'));
}

[[noreturn]] void Refuse(int line, const std::string& why) {
  throw TImportError(line > 0 ? "第 " + std::to_string(line) + " 行：" + why : why);
}

// The most characters of the file's own text a message repeats.
constexpr size_t kMaxQuotedChars = 40;

// A text of the file as a refusal repeats it, in quotes: cleaned as the window cleans a name,
// so that no control character, terminal escape (an OSC that sets the clipboard or the
// window title) or markup of the file reaches a terminal or a message box, and cut.
std::string Quoted(std::string_view fileText) {
  return "“" + QuoteNameText(fileText, kMaxQuotedChars) + "”";
}

// The JSON text with DEL and the C1 controls (U+0080 to U+009F) written as \u escapes, as the
// writer writes the C0 ones already: a name stored with such a character (CSI, U+009B) reads
// back the same and reaches no terminal the export is printed on. JSON has them only inside
// strings, and in well-formed UTF-8 the bytes C2 80 to C2 9F are exactly these characters.
std::string EscapeControls(const std::string& json) {
  std::string out;
  out.reserve(json.size());
  for (size_t i = 0; i < json.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(json[i]);
    const unsigned char next = i + 1 < json.size() ? static_cast<unsigned char>(json[i + 1]) : 0;
    unsigned control = 0;
    if (c == 0x7F) {
      control = c;
    } else if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {
      control = next;
      ++i;
    } else {
      out += json[i];
      continue;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\u00";
    out += kHex[control >> 4];
    out += kHex[control & 0xF];
  }
  return out;
}

std::string OptionalText(const TJson& obj, const char* key, int line, int maxLength) {
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return "";
  if (!it->is_string()) Refuse(line, std::string("“") + key + "”应是文本");
  const std::string s = RTTrim(it->get<std::string>());
  const int length = RTUtf8Length(s);
  if (length > maxLength)
    Refuse(line, std::string("“") + key + "”最多" + std::to_string(maxLength) + "个字");
  if (std::any_of(s.begin(), s.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x20; }) ||
      s.find(kColumnBreak) != std::string::npos)
    Refuse(line, std::string("“") + key + "”不能包含控制字符或" + kColumnBreak);
  return s;
}

// A threshold or holding value: decimal text, or a JSON number.
std::string DecimalField(const TJson& obj, const char* key, int line) {
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return "";
  if (it->is_number()) return it->dump();
  if (!it->is_string()) Refuse(line, std::string("“") + key + "”应是数字文本");
  return RTTrim(it->get<std::string>());
}

TWatchListFileEntry ReadEntry(const TJson& e, int line) {
  if (!e.is_object()) Refuse(line, "条目应是对象");
  auto code = e.find("code");
  if (code == e.end() || !code->is_string()) Refuse(line, "条目缺少代码“code”");
  TWatchListFileEntry entry;
  entry.StockNum = StockNumFromInput(code->get<std::string>());
  if (entry.StockNum.empty()) Refuse(line, "无法识别的代码" + Quoted(code->get<std::string>()));
  entry.Name = OptionalText(e, "name", line, kMaxNameLength);
  entry.Alias = OptionalText(e, "alias", line, kMaxAliasLength);
  if (auto v = e.find("visible"); v != e.end()) {
    if (!v->is_boolean()) Refuse(line, "“visible”应是 true 或 false");
    entry.Visible = v->get<bool>();
  }
  if (auto a = e.find("alert"); a != e.end() && !a->is_null()) {
    if (!a->is_object()) Refuse(line, "“alert”应是对象");
    TPriceAlert alert;
    alert.StockNum = entry.StockNum;
    const std::string why =
        ParsePriceAlertInput(DecimalField(*a, "upper", line), DecimalField(*a, "lower", line),
                             DecimalField(*a, "change_percent", line), alert);
    if (!why.empty()) Refuse(line, "提醒：" + why);
    if (!alert.IsEmpty()) entry.Alert = alert;
  }
  if (auto h = e.find("holding"); h != e.end() && !h->is_null()) {
    if (!h->is_object()) Refuse(line, "“holding”应是对象");
    const std::string quantity = DecimalField(*h, "quantity", line);
    const std::string cost = DecimalField(*h, "cost", line);
    // Plain decimal text only (no sign, separators or full-width forms); an absent cost is
    // none. The holding dialog's rules then apply: at most four decimals, a quantity above 0.
    for (const std::string* v : {&quantity, &cost})
      if (!v->empty() && !IsPlainDecimal(*v))
        Refuse(line, "持仓的数量和成本应是不小于 0 的数字：" + Quoted(*v));
    std::optional<THolding> holding;
    const std::string why = ParseHoldingInput(quantity, cost, holding);
    if (!why.empty()) Refuse(line, "持仓：" + why);
    entry.Holding = holding;
  }
  return entry;
}

TWatchListFile ParseJson(const std::string& text) {
  TJson root;
  try {
    root = TJson::parse(text);
  } catch (const TJson::parse_error& e) {
    Refuse(LineAtByte(text, e.byte > 0 ? e.byte - 1 : 0), "JSON 格式错误（文件不完整或已损坏）");
  }
  if (!root.is_object()) Refuse(1, "JSON 顶层应是对象");
  auto format = root.find("format");
  if (format == root.end() || *format != kWatchListFormat)
    Refuse(1, std::string("不是 Quovix 自选列表文件（缺少 \"format\": \"") + kWatchListFormat +
                  "\"）");
  auto version = root.find("version");
  if (version == root.end() || !version->is_number_integer() ||
      version->get<int64_t>() != kWatchListFormatVersion)
    Refuse(1, "不支持的格式版本 " +
                  (version == root.end() ? std::string("（无）")
                                         : QuoteNameText(version->dump(), kMaxQuotedChars)) +
                  "，本程序读取版本 " + std::to_string(kWatchListFormatVersion));
  auto groups = root.find("groups");
  if (groups == root.end() || !groups->is_array()) Refuse(1, "缺少分组列表“groups”");
  TWatchListFile file;
  TWatchGroups names;  // the name rules of the settings dialog
  const TJsonLines lines = IndexJsonLines(text);
  size_t entryIndex = 0;
  for (const TJson& g : *groups) {
    const int firstLine = TJsonLines::At(lines.Groups, file.Groups.size());
    if (file.Groups.size() == static_cast<size_t>(kMaxWatchGroups))
      Refuse(firstLine, "分组超过 " + std::to_string(kMaxWatchGroups) + " 个");
    if (!g.is_object() || !g.contains("name") || !g["name"].is_string())
      Refuse(firstLine, "第 " + std::to_string(file.Groups.size() + 1) + " 个分组缺少名称“name”");
    TWatchListFileGroup group;
    group.Line = firstLine;
    group.Name = RTTrim(g["name"].get<std::string>());
    const std::string why = names.CheckName(group.Name);
    if (!why.empty()) Refuse(firstLine, "分组" + Quoted(group.Name) + "：" + why);
    for (const auto& seen : file.Groups)
      if (seen.Name == group.Name) Refuse(firstLine, "分组" + Quoted(group.Name) + "出现了两次");
    auto entries = g.find("entries");
    if (entries == g.end() || !entries->is_array())
      Refuse(firstLine, "分组" + Quoted(group.Name) + "缺少条目列表“entries”");
    for (const TJson& e : *entries) {
      const int line = TJsonLines::At(lines.Entries, entryIndex);
      if (++entryIndex > kMaxImportEntries)
        Refuse(line, "条目超过 " + std::to_string(kMaxImportEntries) + " 个");
      group.Entries.push_back(ReadEntry(e, line));
    }
    file.Groups.push_back(std::move(group));
    TWatchGroupList seen = names.Groups();
    seen.push_back({static_cast<int64_t>(seen.size() + 1), file.Groups.back().Name});
    names.Assign(std::move(seen));
  }
  return file;
}

TWatchListFile ParsePlain(const std::string& text) {
  TWatchListFile file;
  file.Plain = true;
  file.Groups.emplace_back();
  auto& entries = file.Groups.back().Entries;
  int line = 0;
  bool seenRow = false;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string row = text.substr(start, end - start);
    start = end + 1;
    ++line;
    // Commas and semicolons, also the full-width ones a Chinese input method types, and blanks.
    for (const char* wide : {"，", "；", "、", "\u3000"})
      for (size_t p; (p = row.find(wide)) != std::string::npos;)
        row.replace(p, std::string_view(wide).size(), " ");
    for (char& c : row)
      if (c == ',' || c == ';' || c == '\t' || c == '\r') c = ' ';
    std::vector<std::string> tokens;
    for (size_t pos = 0; pos < row.size();) {
      while (pos < row.size() && row[pos] == ' ') ++pos;
      const size_t stop = std::min(row.find(' ', pos), row.size());
      if (stop == pos) break;
      tokens.push_back(row.substr(pos, stop - pos));
      pos = stop;
    }
    if (tokens.empty()) continue;
    std::vector<std::string> codes;
    codes.reserve(tokens.size());
    for (const std::string& token : tokens) codes.push_back(StockNumFromInput(token));
    if (codes[0].empty()) {
      // A first line of column names ("代码,名称") above the rows of a table.
      if (!seenRow && !file.HeaderSkipped) {
        file.HeaderSkipped = true;
        continue;
      }
      Refuse(line, "无法识别的代码" + Quoted(tokens[0]));
    }
    seenRow = true;
    // Codes only: every one of them; a code followed by its name or other columns: the code.
    if (std::find(codes.begin(), codes.end(), std::string()) != codes.end()) {
      codes.resize(1);
      ++file.LinesWithOtherColumns;
    }
    for (std::string& code : codes) {
      if (entries.size() == kMaxImportEntries)
        Refuse(line, "条目超过 " + std::to_string(kMaxImportEntries) + " 个");
      TWatchListFileEntry entry;
      entry.StockNum = std::move(code);
      entries.push_back(std::move(entry));
    }
  }
  if (entries.empty()) Refuse(0, "文件中没有代码");
  return file;
}

// The file's text as UTF-8: UTF-8 (with or without its mark), UTF-16 with its byte-order
// mark (as Windows' Notepad and Excel save "Unicode"), or else GBK/GB18030, what Chinese
// Windows programs and brokers' exports write without a mark.
std::string ImportText(const std::string& bytes) {
  auto startsWith = [&bytes](std::string_view mark) { return bytes.rfind(mark, 0) == 0; };
  using namespace std::string_view_literals;
  if (startsWith("\xFF\xFE\0\0"sv) || startsWith("\0\0\xFE\xFF"sv))
    Refuse(1, "文件是 UTF-32 编码，不支持；请存为 UTF-8 再导入");
  std::string text;
  if (startsWith("\xFF\xFE"sv) || startsWith("\xFE\xFF"sv)) {
    if (!RTDecodeUtf16(std::string_view(bytes).substr(2), bytes[0] == '\xFE', text))
      Refuse(LineAtByte(text, text.size()), "UTF-16 文本不完整（落单的代理项或奇数个字节）");
  } else {
    text = startsWith("\xEF\xBB\xBF") ? bytes.substr(3) : bytes;
  }
  if (const size_t nul = text.find('\0'); nul != std::string::npos)
    Refuse(LineAtByte(text, nul), "文件含有 NUL 字节（可能是二进制文件）");
  if (RTUtf8Length(text) >= 0) return text;
  // Not UTF-8: GB18030 (GBK's superset; GBK where the system's converter has no GB18030, as
  // the Windows code pages) when every byte decodes, else the first line that is neither.
  const std::string chinese = RTEncodingKnown("GB18030") ? "GB18030" : "GBK";
  const std::string gbk = RTDecodeLenient(text, chinese);
  if (gbk.find("\xEF\xBF\xBD") == std::string::npos) return gbk;
  size_t start = 0;
  for (int line = 1;; ++line) {
    const size_t end = std::min(text.find('\n', start), text.size());
    const std::string row = text.substr(start, end - start);
    const bool neither = RTUtf8Length(row) < 0 &&
                         RTDecodeLenient(row, chinese).find("\xEF\xBF\xBD") != std::string::npos;
    if (neither || end == text.size()) Refuse(line, "既不是 UTF-8 也不是 GBK 文本");
    start = end + 1;
  }
}

// The stored holdings (Sys_Holding), read without writing; a stored row that is no valid
// holding is skipped and logged.
THoldings ReadHoldings(TSQLiteDB& db) {
  THoldings holdings;
  holdings.Read(db);
  return holdings;
}
// Stores the holding of an entry inside the import's transaction, as the holding dialog does.
void StoreHolding(TSQLiteDB& db, const std::string& stockNum, const THolding& holding) {
  SaveHoldingRow(db, {stockNum, Dec4Text(holding.Quantity),
                      holding.Cost ? Dec4Text(*holding.Cost) : std::string()});
}

bool SameHolding(const THolding& a, const THolding& b) {
  return a.Quantity == b.Quantity && a.Cost == b.Cost;
}

bool SameThresholds(const TPriceAlert& a, const TPriceAlert& b) {
  return a.Upper == b.Upper && a.Lower == b.Lower && a.ChangePct == b.ChangePct;
}

}  // namespace

bool IsStoredStockNum(std::string_view code) {
  return !code.empty() && StockNumFromInput(code) == code;
}

std::string StockNumFromInput(std::string_view text) {
  const std::string t = RTTrim(text);
  // The stored A-share form (the market prefix in any letter case), as an export writes it.
  if (t.size() == 8) {
    const std::string prefix = LowerAscii(t.substr(0, 2));
    if ((prefix == "sh" || prefix == "sz" || prefix == "bj") && AllOf(t.substr(2), isdigit))
      return prefix + t.substr(2);
  }
  const TStockCodeInput code = ParseStockCode(t);
  if (!code.Ok) return "";
  if (code.Market != TMarket::AShare || code.Fund) return code.Code;
  // Six plain digits: the market by the first digit (the settings page asks the quote
  // service instead; an import stores the whole file at once without it).
  switch (code.Code[0]) {
    case '6':
    case '9':
    case '5':
      return "sh" + code.Code;
    case '0':
    case '1':
    case '2':
    case '3':
      return "sz" + code.Code;
    case '4':
    case '8':
      return "bj" + code.Code;
    default:
      return "";
  }
}

TWatchListFile ParseWatchListFile(const std::string& bytes) {
  if (bytes.size() > kMaxImportBytes)
    Refuse(0, "文件超过 " + std::to_string(kMaxImportBytes / 1024 / 1024) + " MiB，不导入");
  const std::string text = ImportText(bytes);
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first != std::string::npos && text[first] == '{') return ParseJson(text);
  return ParsePlain(text);
}

std::string ExportWatchList(TSQLiteDB& db) {
  TWatchGroups groups;
  TShowStockList list;
  groups.Load(db, list);
  // A store that never stored a list exports no entries (not the default list it shows).
  if (db.SqlResult("select count(*) from Sys_StockList", 0).AsInteger() == 0)
    list.StockList.clear();
  std::map<std::string, TPriceAlert> alerts;
  for (TPriceAlert& a : LoadPriceAlerts(db)) alerts.emplace(a.StockNum, std::move(a));
  const THoldings holdings = ReadHoldings(db);

  TJson out = {{"format", kWatchListFormat}, {"version", kWatchListFormatVersion}};
  TJson jgroups = TJson::array();
  for (const TWatchGroup& g : groups.Groups()) {
    TJson entries = TJson::array();
    for (const auto& item : list.StockList) {
      if (item->GroupId != g.Id) continue;
      TJson e = {{"code", item->StockNum}, {"name", item->StockName}, {"visible", item->bVisible}};
      if (!item->StockCustomName.empty()) e["alias"] = item->StockCustomName;
      if (auto a = alerts.find(item->StockNum); a != alerts.end()) {
        TJson ja = TJson::object();
        if (a->second.Upper) ja["upper"] = FormatAlertThreshold(a->second.Upper);
        if (a->second.Lower) ja["lower"] = FormatAlertThreshold(a->second.Lower);
        if (a->second.ChangePct) ja["change_percent"] = FormatAlertThreshold(a->second.ChangePct);
        e["alert"] = ja;
      }
      if (const THolding* h = holdings.Find(item->StockNum)) {
        TJson jh = {{"quantity", Dec4Text(h->Quantity)}};
        if (h->Cost) jh["cost"] = Dec4Text(*h->Cost);
        e["holding"] = std::move(jh);
      }
      entries.push_back(std::move(e));
    }
    jgroups.push_back({{"name", g.Name}, {"entries", std::move(entries)}});
  }
  out["groups"] = std::move(jgroups);
  // Stored names that are not UTF-8 (from a quote service) are replaced, not a reason to fail.
  return EscapeControls(out.dump(2, ' ', false, TJson::error_handler_t::replace)) + "\n";
}

std::string TImportReport::Text() const {
  std::string s = "导入完成：新增 " + std::to_string(Added) + " 个，合并 " +
                  std::to_string(Merged) + " 个，跳过 " + std::to_string(Skipped) + " 个";
  if (Unticked > 0)
    s += "；" + std::to_string(Unticked) + " 个新条目未勾选（分组最多显示 " +
         std::to_string(MaxShowStockCount) + " 个）";
  if (HeaderSkipped) s += "；第一行是表头，已跳过";
  if (LinesWithOtherColumns > 0)
    s += "；" + std::to_string(LinesWithOtherColumns) + " 行只取了行首的代码，其余内容已忽略";
  return s;
}

TImportReport ImportWatchList(TSQLiteDB& db, const TWatchListFile& file, int64_t shownGroup) {
  // The stored list is read and written in one transaction that holds the file's write lock
  // throughout (another writer waits for it, up to the busy timeout), so that no change made
  // in between is lost.
  TDBTransaction tx(*db.FDConnection());
  TImportReport report;
  report.HeaderSkipped = file.HeaderSkipped;
  report.LinesWithOtherColumns = file.LinesWithOtherColumns;
  TWatchGroups groups;
  TShowStockList list;
  groups.Load(db, list);
  const bool emptyStore = db.SqlResult("select count(*) from Sys_StockList", 0).AsInteger() == 0;
  if (emptyStore) list.StockList.clear();  // not the default list shown before a first save
  TWatchGroupList order = groups.Groups();
  // A new store (no entries, its one first group) takes the file's groups as they are, in
  // their order; a store with groups of its own keeps them.
  if (emptyStore && !file.Plain && order.size() == 1) order.clear();
  int64_t nextId = 1;
  for (const auto& g : groups.Groups()) nextId = std::max(nextId, g.Id + 1);
  std::map<std::string, TPriceAlert> alerts;
  for (TPriceAlert& a : LoadPriceAlerts(db)) alerts.emplace(a.StockNum, std::move(a));

  const THoldings holdings = ReadHoldings(db);
  std::vector<TPriceAlert> alertWrites;
  std::vector<std::pair<std::string, THolding>> holdingWrites;
  std::set<std::string> seen;
  // The stored entries by code, and per group the next free position and the ticked count,
  // kept as entries are added, so that the cost grows with the file and the list, not with
  // their product.
  std::map<std::string, TStockInfo*, std::less<>> byCode;
  struct TGroupFill {
    int32_t NextPos = 0;
    int Shown = 0;
  };
  std::map<int64_t, TGroupFill> fill;
  for (const auto& item : list.StockList) {
    byCode.emplace(item->StockNum, item.get());
    TGroupFill& f = fill[item->GroupId];
    f.NextPos = std::max(f.NextPos, item->OrderPos + 1);
    if (item->bVisible) ++f.Shown;
  }
  for (const TWatchListFileGroup& fg : file.Groups) {
    int64_t gid = shownGroup;
    if (!file.Plain) {
      auto it = std::find_if(order.begin(), order.end(),
                             [&](const TWatchGroup& g) { return g.Name == fg.Name; });
      if (it == order.end()) {
        if (order.size() >= static_cast<size_t>(kMaxWatchGroups))
          Refuse(fg.Line, "分组“" + fg.Name + "”：分组最多 " + std::to_string(kMaxWatchGroups) +
                              " 个，已有 " + std::to_string(order.size()) + " 个");
        const auto reuse = std::find_if(groups.Groups().begin(), groups.Groups().end(),
                                        [&](const TWatchGroup& g) { return g.Name == fg.Name; });
        order.push_back({reuse != groups.Groups().end() ? reuse->Id : nextId++, fg.Name});
        it = order.end() - 1;
      }
      gid = it->Id;
    } else if (std::none_of(order.begin(), order.end(),
                            [&](const TWatchGroup& g) { return g.Id == gid; })) {
      gid = order.front().Id;
    }
    for (const TWatchListFileEntry& fe : fg.Entries) {
      if (!seen.insert(fe.StockNum).second) {
        ++report.Skipped;
        continue;
      }
      bool changed = false;
      auto found = byCode.find(fe.StockNum);
      TStockInfo* entry = found != byCode.end() ? found->second : nullptr;
      if (entry == nullptr) {
        auto item = std::make_unique<TStockInfo>();
        item->StockNum = fe.StockNum;
        // A plain code gets its name from the next refresh; until then the code stands in.
        item->StockName = fe.Name.empty() ? item->RealStock6Num() : fe.Name;
        item->StockCustomName = fe.Alias;
        item->GroupId = gid;
        TGroupFill& f = fill[gid];
        item->OrderPos = f.NextPos++;
        item->bVisible = fe.Visible && f.Shown < MaxShowStockCount;
        if (item->bVisible) ++f.Shown;
        if (fe.Visible && !item->bVisible) ++report.Unticked;
        list.StockList.push_back(std::move(item));
        ++report.Added;
        changed = true;
      } else if (!fe.Alias.empty() && fe.Alias != entry->StockCustomName) {
        entry->StockCustomName = fe.Alias;
        changed = true;
      }
      if (fe.Alert) {
        auto stored = alerts.find(fe.StockNum);
        if (stored == alerts.end() || !SameThresholds(stored->second, *fe.Alert)) {
          alertWrites.push_back(*fe.Alert);
          changed = true;
        }
      }
      if (fe.Holding) {
        const THolding* stored = holdings.Find(fe.StockNum);
        if (stored == nullptr || !SameHolding(*stored, *fe.Holding)) {
          holdingWrites.emplace_back(fe.StockNum, *fe.Holding);
          changed = true;
        }
      }
      if (entry != nullptr) ++(changed ? report.Merged : report.Skipped);
    }
  }
  // Group by group, each in its order, as the store reads it back.
  std::stable_sort(list.StockList.begin(), list.StockList.end(), [&](const auto& a, const auto& b) {
    auto rank = [&](int64_t id) {
      return std::find_if(order.begin(), order.end(), [id](const auto& g) { return g.Id == id; }) -
             order.begin();
    };
    return rank(a->GroupId) < rank(b->GroupId);
  });
  if (order.empty()) order.push_back({1, kFirstGroupName});

  SaveToDB(order, list, db);
  for (const TPriceAlert& a : alertWrites) SavePriceAlert(db, a);
  for (const auto& [code, holding] : holdingWrites) StoreHolding(db, code, holding);
  tx.Commit();
  return report;
}

std::vector<std::string> ImportReplacements(TSQLiteDB& db, const TWatchListFile& file) {
  TWatchGroups groups;
  TShowStockList list;
  groups.Load(db, list);
  if (db.SqlResult("select count(*) from Sys_StockList", 0).AsInteger() == 0) return {};
  std::map<std::string, TPriceAlert> alerts;
  for (TPriceAlert& a : LoadPriceAlerts(db)) alerts.emplace(a.StockNum, std::move(a));
  const THoldings holdings = ReadHoldings(db);
  std::vector<std::string> lines;
  std::set<std::string> seen;
  for (const TWatchListFileGroup& fg : file.Groups)
    for (const TWatchListFileEntry& fe : fg.Entries) {
      const TStockInfo* entry = list.GetStockInfoItem(fe.StockNum);
      if (entry == nullptr || !seen.insert(fe.StockNum).second) continue;
      std::string what;
      auto add = [&what](const char* part) {
        what += (what.empty() ? "" : "、") + std::string(part);
      };
      if (!fe.Alias.empty() && !entry->StockCustomName.empty() &&
          fe.Alias != entry->StockCustomName)
        add("别名");
      const auto alert = alerts.find(fe.StockNum);
      if (fe.Alert && alert != alerts.end() && !SameThresholds(alert->second, *fe.Alert))
        add("价格提醒");
      const THolding* holding = holdings.Find(fe.StockNum);
      if (fe.Holding && holding != nullptr && !SameHolding(*holding, *fe.Holding)) add("持仓");
      if (!what.empty()) lines.push_back(entry->StockName + " (" + fe.StockNum + ")：" + what);
    }
  return lines;
}
