#include "app/PrintCommand.h"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/Global.h"
#include "app/ShowMode.h"
#include "app/WatchGroups.h"
#include "db/DBConnection.h"
#include "db/SQLiteDB.h"
#include "db/StockListTable.h"
#include "quotes/CurStockAPI.h"
#include "quotes/StockInfo.h"

namespace {

constexpr const char* kEntrySeparator = " · ";

// The change as shown: "+0.52%", "-0.39%", "0.00%".
std::string ChangeText(const std::string& change) {
  std::string t = change;
  char* end = nullptr;
  const double v = std::strtod(change.c_str(), &end);
  if (end != change.c_str() && v > 0 && !change.empty() && change[0] != '+') t = "+" + t;
  return t + "%";
}

std::string EntryText(const TStockInfo& item, bool code, bool name, bool price, bool change) {
  std::string s;
  auto add = [&s](const std::string& part) {
    if (part.empty()) return;
    if (!s.empty()) s += ' ';
    s += part;
  };
  if (code) add(item.DisplayCode());
  if (name) add(item.StockName);
  if (price) add(item.CurPrice);
  if (change) add(ChangeText(item.CurOver));
  return s;
}

template <typename F>
void ForEachShown(const TShowStockList& list, F f) {
  for (const auto& item : list.StockList)
    if (list.Shows(*item) && item->GetResult) f(*item);
}

// The watch list and the display settings of the file, read without writing: an absent file
// gives what a first start shows (the default list and display).
void LoadReadOnly(const TGlobalOptions& options, TShowStockList& list, TShowMode& mode,
                  TWatchGroups& groups) {
  const std::string path = TSQLiteDB::DefaultFilePath(options.DataDir);
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    mode = TShowMode::Default();
    SetDefaultWatchList(list);
    groups.Assign({{0, kFirstGroupName}});
    return;
  }
  TDBConnection conn;
  conn.Params = {"DriverID=SQLite",
                 "Database=" + path,
                 "StringFormat=Unicode",
                 "BusyTimeout=30000",
                 "LockingMode=Normal",
                 "ReadOnly=True",
                 "Password=" + options.DbPassword};
  conn.Open();
  TSQLiteDB db(&conn);
  mode =
      TShowMode::FromStoredJson(db.GetSysConfigValueByKey(kShowModeKey, TShowMode::kDefaultJson));
  groups.Load(db, list);
}

}  // namespace

std::string FormatPrintText(const TShowStockList& list, const TShowMode& mode) {
  const bool code = mode.ShowCode == 1, name = mode.ShowName == 1, price = mode.ShowPrice == 1,
             change = mode.ShowZF == 1;
  const bool none = !code && !name && !price && !change;
  std::string line;
  ForEachShown(list, [&](const TStockInfo& item) {
    if (!line.empty()) line += kEntrySeparator;
    line += EntryText(item, code, name || none, price, change);
  });
  return line;
}

std::string FormatPrintJson(const TShowStockList& list, const TShowMode& mode) {
  std::string tooltip;
  std::string cls;
  ForEachShown(list, [&](const TStockInfo& item) {
    if (!tooltip.empty()) tooltip += '\n';
    tooltip += EntryText(item, true, true, true, true);
    if (cls.empty()) {
      const double v = std::strtod(item.CurOver.c_str(), nullptr);
      cls = v > 0 ? "up" : v < 0 ? "down" : "flat";
    }
  });
  nlohmann::json j = {{"text", FormatPrintText(list, mode)},
                      {"tooltip", tooltip},
                      {"class", cls.empty() ? "flat" : cls}};
  // Text from a service that is not valid UTF-8 is replaced, not a reason to fail.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

int RunPrintCommand(TPrintFormat format, const TGlobalOptions& options, std::string& out,
                    std::string& err, const std::string& group) {
  TShowStockList list;
  TShowMode mode = TShowMode::Default();
  TWatchGroups groups;
  try {
    LoadReadOnly(options, list, mode, groups);
  } catch (const std::exception& e) {
    err = std::string("无法读取配置：") + e.what();
    return 1;
  }
  if (!group.empty()) {
    const TWatchGroup* g = groups.FindByName(group);
    if (g == nullptr) {
      err = "没有名为“" + group + "”的分组";
      return 1;
    }
    list.ShownGroup = g->Id;
  }
  bool visible = false;
  for (const auto& item : list.StockList) visible = visible || list.Shows(*item);
  if (!visible) {
    err = "自选列表中没有要显示的条目";
    return 1;
  }
  std::unique_ptr<TCurStockAPI> api = options.MakeCurStockAPI ? options.MakeCurStockAPI() : nullptr;
  if (!api) api = std::make_unique<TCurStockAPI>();
  api->ShowStockList(list, TimeShow);
  bool any = false;
  ForEachShown(list, [&any](const TStockInfo&) { any = true; });
  if (list.LastErrorCode != E_None || !any) {
    err = "行情获取失败：" + list.LastError();
    if (!list.LastErrorDetail().empty() && list.LastErrorDetail() != list.LastError())
      err += "（" + list.LastErrorDetail() + "）";
    return 1;
  }
  out = (format == TPrintFormat::Json ? FormatPrintJson(list, mode) : FormatPrintText(list, mode)) +
        "\n";
  return 0;
}
