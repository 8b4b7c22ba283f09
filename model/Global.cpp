#include "model/Global.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <stdexcept>

#include "db/SQLiteDB.h"
#include "model/DayGainAlerts.h"
#include "model/Holdings.h"
#include "model/PriceAlerts.h"
#include "model/ShowMode.h"
#include "model/TodayAlerts.h"
#include "model/WarningInfo.h"
#include "model/WatchGroups.h"
#include "model/WatchListChanges.h"
#include "quotes/CurStockAPI.h"
#include "quotes/StockInfo.h"
#include "rt/Settings.h"

namespace {
std::unique_ptr<TGlobal>& GlobalSlot() {
  static std::unique_ptr<TGlobal> global;
  return global;
}
// Moves the store from the folder of earlier builds, once: only a file of the user's, only
// while the new place has none; copied, opened with its key there, then removed from the old
// place. False (with the reason logged) when it could not be moved: the old file stays in use.
bool MoveLegacyStore(const std::string& from, const std::string& to, const std::string& password) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (from == to || fs::exists(to, ec) || !fs::exists(from, ec)) return true;
  if (!FileOwnedByCurrentUser(from)) {
    std::fprintf(stderr, "quovix: %s belongs to another user; it is neither moved nor used\n",
                 from.c_str());
    return true;
  }
  const std::string part = to + ".moving";
  std::string why;
  fs::create_directories(fs::path(to).parent_path(), ec);
  if (!ec) fs::copy_file(from, part, fs::copy_options::overwrite_existing, ec);
  if (ec) {
    why = ec.message();
  } else {
    try {
      TSQLiteDB probe(part, password);
      probe.GetAllTableNames();
    } catch (const std::exception& e) {
      why = e.what();
    }
  }
  if (why.empty()) {
    fs::rename(part, to, ec);
    if (ec) why = ec.message();
  }
  if (!why.empty()) {
    fs::remove(part, ec);
    std::fprintf(stderr, "quovix: the configuration file %s was not moved to %s: %s\n",
                 from.c_str(), to.c_str(), why.c_str());
    return false;
  }
  if (!fs::remove(from, ec))
    std::fprintf(stderr, "quovix: %s was moved but not removed: %s\n", from.c_str(),
                 ec.message().c_str());
  std::fprintf(stderr, "quovix: the configuration file was moved from %s to %s\n", from.c_str(),
               to.c_str());
  return true;
}

}  // namespace

TGlobalOptions TGlobalOptions::FromSettings(const TQuovixSettings& settings) {
  TGlobalOptions o;
  o.DataDir = settings.DataDir;
  o.LegacyDataDir = settings.LegacyDataDir;
  o.DbPassword = settings.DbPassword;
  o.RemoteInfoUrl = settings.RemoteInfoUrl;
  o.NoticePublicKey = settings.NoticePublicKey;
  o.SuggestUrl = settings.TencentSuggestUrl;
  return o;
}

TGlobal::TGlobal() : TGlobal(TGlobalOptions::FromSettings(TQuovixSettings::Current())) {}

TGlobal::TGlobal(TGlobalOptions options) : FOptions(std::move(options)) {}

// The members go in reverse order of their dependencies: the update state refers to the store.
TGlobal::~TGlobal() {
  FWarningInfo.reset();
  FPriceAlerts.reset();
  FDayGainAlerts.reset();
  FHoldings.reset();
  FShowStockList.reset();
  FWatchGroups.reset();
  FCurStockAPI.reset();
  FShowMode.reset();
  FSQLiteDB.reset();
}

std::string TGlobal::DatabasePath() const {
  return TSQLiteDB::DefaultFilePath(FOptions.DataDir);
}

std::string TGlobal::LogFilePath() const {
  if (FOptions.DataDir.empty()) return "";
  return (std::filesystem::path(DatabasePath()).parent_path() / "quovix.log").string();
}

TSQLiteDB& TGlobal::SQLiteDB() {
  if (FSQLiteDB) return *FSQLiteDB;
  try {
    // Without a data folder the store's path would be relative to the working folder.
    if (FOptions.DataDir.empty()) throw std::runtime_error(kNoDataDirMessage);
    if (!FOptions.LegacyDataDir.empty() &&
        !MoveLegacyStore(TSQLiteDB::DefaultFilePath(FOptions.LegacyDataDir), DatabasePath(),
                         FOptions.DbPassword))
      FOptions.DataDir = FOptions.LegacyDataDir;  // this run goes on where the file is
    // Kept at once: a failure in the steps below leaves the store in place, so later calls
    // return it without repeating them. A failure to create it leaves none.
    FSQLiteDB = std::make_unique<TSQLiteDB>(DatabasePath(), FOptions.DbPassword);
    FSQLiteDB->Bootstrap();
    TShowMode loaded = TAppSettings::StoredDisplay(*FSQLiteDB);
    if (FShowMode) {
      *FShowMode = loaded;
    } else {
      FShowMode = std::make_unique<TShowMode>(loaded);
    }
  } catch (...) {
    // The window goes on with the default display rather than with none.
    if (!FShowMode) FShowMode = std::make_unique<TShowMode>(TShowMode::Default());
    throw;
  }
  return *FSQLiteDB;
}

TWarningInfo& TGlobal::WarningInfo() {
  if (!FWarningInfo) {
    FWarningInfo = std::make_unique<TWarningInfo>(SQLiteDB(), FOptions.RemoteInfoUrl,
                                                  FOptions.NoticePublicKey);
    FWarningInfo->WarningType = WarningType_None;
  }
  return *FWarningInfo;
}

TWarningInfo& TGlobal::WarningInfoWithoutRead() {
  if (!FWarningInfo) {
    FWarningInfo = std::make_unique<TWarningInfo>(
        SQLiteDB(), FOptions.RemoteInfoUrl, FOptions.NoticePublicKey, TWarningInfo::TDeferRead{});
  }
  return *FWarningInfo;
}

TShowStockList& TGlobal::ShowStockList() {
  if (!FShowStockList) FShowStockList = std::make_unique<TShowStockList>();
  return *FShowStockList;
}

TWatchGroups& TGlobal::WatchGroups() {
  if (!FWatchGroups) FWatchGroups = std::make_unique<TWatchGroups>();
  return *FWatchGroups;
}

TCurStockAPI& TGlobal::CurStockAPI() {
  if (!FCurStockAPI) {
    if (FOptions.MakeCurStockAPI) FCurStockAPI = FOptions.MakeCurStockAPI();
    if (!FCurStockAPI) FCurStockAPI = std::make_unique<TCurStockAPI>();
  }
  return *FCurStockAPI;
}

TPriceAlerts& TGlobal::PriceAlerts() {
  if (!FPriceAlerts) {
    auto alerts = std::make_unique<TPriceAlerts>();
    alerts->Load(SQLiteDB());
    FPriceAlerts = std::move(alerts);
  }
  return *FPriceAlerts;
}

THoldings& TGlobal::Holdings() {
  if (!FHoldings) {
    auto holdings = std::make_unique<THoldings>();
    holdings->Load(SQLiteDB());
    FHoldings = std::move(holdings);
  }
  return *FHoldings;
}

TDayGainAlerts& TGlobal::DayGainAlerts() {
  if (!FDayGainAlerts) {
    auto alerts = std::make_unique<TDayGainAlerts>();
    alerts->Load(SQLiteDB());
    FDayGainAlerts = std::move(alerts);
  }
  return *FDayGainAlerts;
}

TTodayAlerts& TGlobal::TodayAlerts() {
  if (!FTodayAlerts) {
    auto alerts = std::make_unique<TTodayAlerts>();
    // Those of the market day before a restart; a store that cannot be read leaves none.
    try {
      alerts->Load(SQLiteDB());
    } catch (const std::exception& e) {
      std::fprintf(stderr, "quovix: the alerts of today could not be read: %s\n", e.what());
    }
    FTodayAlerts = std::move(alerts);
  }
  return *FTodayAlerts;
}

TWatchListNotices& TGlobal::WatchListNotices() {
  if (!FWatchListNotices) FWatchListNotices = std::make_unique<TWatchListNotices>();
  return *FWatchListNotices;
}

TGlobal& GetGlobal() {
  std::unique_ptr<TGlobal>& slot = GlobalSlot();
  if (!slot) slot = std::make_unique<TGlobal>();
  return *slot;
}

void SetGlobal(std::unique_ptr<TGlobal> global) {
  GlobalSlot() = std::move(global);
}
