#include "app/Global.h"

#include <stdexcept>

#include "app/PriceAlerts.h"
#include "app/ShowMode.h"
#include "app/WarningInfo.h"
#include "app/WatchGroups.h"
#include "db/SQLiteDB.h"
#include "quotes/CurStockAPI.h"
#include "quotes/StockInfo.h"
#include "rt/Settings.h"

namespace {
std::unique_ptr<TGlobal>& GlobalSlot() {
  static std::unique_ptr<TGlobal> global;
  return global;
}
}  // namespace

TGlobalOptions TGlobalOptions::FromSettings(const TQuovixSettings& settings) {
  TGlobalOptions o;
  o.DataDir = settings.DataDir;
  o.DbPassword = settings.DbPassword;
  o.RemoteInfoUrl = settings.RemoteInfoUrl;
  return o;
}

TGlobal::TGlobal() : TGlobal(TGlobalOptions::FromSettings(TQuovixSettings::Current())) {}

TGlobal::TGlobal(TGlobalOptions options) : FOptions(std::move(options)) {}

// The members go in reverse order of their dependencies: the update state refers to the store.
TGlobal::~TGlobal() {
  FWarningInfo.reset();
  FPriceAlerts.reset();
  FShowStockList.reset();
  FWatchGroups.reset();
  FCurStockAPI.reset();
  FShowMode.reset();
  FSQLiteDB.reset();
}

std::string TGlobal::DatabasePath() const {
  return TSQLiteDB::DefaultFilePath(FOptions.DataDir);
}

TSQLiteDB& TGlobal::SQLiteDB() {
  if (FSQLiteDB) return *FSQLiteDB;
  try {
    // Without a data folder the store's path would be relative to the working folder.
    if (FOptions.DataDir.empty()) throw std::runtime_error(kNoDataDirMessage);
    // Kept at once: a failure in the steps below leaves the store in place, so later calls
    // return it without repeating them. A failure to create it leaves none.
    FSQLiteDB = std::make_unique<TSQLiteDB>(DatabasePath(), FOptions.DbPassword);
    FSQLiteDB->Bootstrap();
    TShowMode loaded = TShowMode::FromStoredJson(
        FSQLiteDB->GetSysConfigValueByKey(kShowModeKey, TShowMode::kDefaultJson));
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
    FWarningInfo = std::make_unique<TWarningInfo>(SQLiteDB(), FOptions.RemoteInfoUrl);
    FWarningInfo->WarningType = WarningType_None;
  }
  return *FWarningInfo;
}

TWarningInfo& TGlobal::WarningInfoWithoutRead() {
  if (!FWarningInfo) {
    FWarningInfo = std::make_unique<TWarningInfo>(SQLiteDB(), FOptions.RemoteInfoUrl,
                                                  TWarningInfo::TDeferRead{});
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

TGlobal& GetGlobal() {
  std::unique_ptr<TGlobal>& slot = GlobalSlot();
  if (!slot) slot = std::make_unique<TGlobal>();
  return *slot;
}

void SetGlobal(std::unique_ptr<TGlobal> global) {
  GlobalSlot() = std::move(global);
}
