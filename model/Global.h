// The application context: one process-wide object that owns the configuration store, the
// display settings, the update state, the watch list and the quote source chain, each created
// on first use and kept for the life of the context.
//
// Start-up order: the first read of SQLiteDB() opens the store (file, password, tables,
// schema step) and then loads the display settings, so ShowMode() is null until then.
// WarningInfo() is first read by the quote window's update evaluation (EvaluateWarningInfo).
//
// Tests build a context with their own options and install it:
//   TGlobalOptions o;  o.DataDir = tmp;  o.RemoteInfoUrl = server.Url("/info");
//   SetGlobal(std::make_unique<TGlobal>(o));   ...   SetGlobal(nullptr);
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "rt/RTCore.h"
#include "rt/RTDate.h"
#include "rt/RTEncrypt.h"

class TSQLiteDB;
class TShowMode;
class TWarningInfo;
class TShowStockList;
class TCurStockAPI;
class TPriceAlerts;
class TWatchGroups;
class THoldings;
class TDayGainAlerts;
class TTodayAlerts;
class TWatchListNotices;
struct TQuovixSettings;

struct TGlobalOptions {
  std::string DataDir;  // folder that holds the database's own folder
  // Where earlier builds kept the store (Windows); one of the user's found there while DataDir
  // has none is moved to DataDir at the first SQLiteDB(). Empty: nothing to move.
  std::string LegacyDataDir;
  std::string DbPassword;       // password of the encrypted database file
  std::string RemoteInfoUrl;    // address of the remote-info page; empty: no daily read
  std::string NoticePublicKey;  // hex Ed25519 key the page must be signed with
  // Base address of the suggest service that finds a security by its name
  // (quotes/StockSuggest.h); empty: the code field looks up codes only.
  std::string SuggestUrl;
  // Makes the quote source chain; empty: the chain on the configured quote addresses.
  std::function<std::unique_ptr<TCurStockAPI>()> MakeCurStockAPI;

  // The options of the running program: build settings with the environment's overrides.
  static TGlobalOptions FromSettings(const TQuovixSettings& settings);
};

class TGlobal {
 public:
  TGlobal();  // options from TQuovixSettings::Current()
  explicit TGlobal(TGlobalOptions options);
  ~TGlobal();
  TGlobal(const TGlobal&) = delete;
  TGlobal& operator=(const TGlobal&) = delete;

  // The configuration store; raises at once when the options name no data folder. The first
  // call creates it (keeping it at once), creates missing
  // tables, runs the schema step and loads the display settings from ShowMode_Json. Errors
  // propagate: one while creating the store leaves none, so the next call starts again; a
  // later one keeps the store, and later calls return it without repeating the steps.
  TSQLiteDB& SQLiteDB();
  // The display settings, bounded; null until SQLiteDB() has been called. A stored text that
  // is not a valid record, or a store that failed to open, gives the default settings. The
  // settings service (TAppSettings) changes the fields in place; the record is never replaced.
  TShowMode* ShowMode() const { return FShowMode.get(); }
  // The update state; the first call creates it, which performs the daily remote read, and
  // leaves WarningType at WarningType_None.
  TWarningInfo& WarningInfo();
  // The same, but a first call leaves a due read of the page to the caller
  // (TWarningInfo::ReadDue), so it never waits on the network.
  TWarningInfo& WarningInfoWithoutRead();
  // The watch list: every entry of every group, empty until loaded (TWatchGroups::Load); the
  // window shows the entries of its ShownGroup.
  TShowStockList& ShowStockList();
  // The watch list's groups and the rules of changing them; empty until loaded.
  TWatchGroups& WatchGroups();
  // The quote source chain.
  TCurStockAPI& CurStockAPI();
  // The price alerts; the first call loads them from the store (errors propagate and the
  // next call tries again).
  TPriceAlerts& PriceAlerts();
  // The holdings; the first call loads them from the store (errors propagate and the next
  // call tries again).
  THoldings& Holdings();
  // The alerts on the day's total gain; the first call loads them from the store (errors
  // propagate and the next call tries again).
  TDayGainAlerts& DayGainAlerts();
  // The alerts fired today (memory only, for the list "今日提醒" and the marks' tooltips).
  TTodayAlerts& TodayAlerts();
  // Who follows the changes of the watch list and what follows its entries; the store
  // (TWatchListStore) tells them.
  TWatchListNotices& WatchListNotices();

  // The stateless helpers, handed out so that every caller reaches the same ones.
  TRTCore& RTCore() { return FRTCore; }
  TRTDate& RTDate() { return FRTDate; }
  TRT_Encrypt& Encrypt() { return FEncrypt; }

  const TGlobalOptions& Options() const { return FOptions; }
  // The path of the configuration database file of these options.
  std::string DatabasePath() const;
  // The window's log file, beside the configuration file (rt/RTLog.h); empty without a data
  // folder.
  std::string LogFilePath() const;

 private:
  TGlobalOptions FOptions;
  std::unique_ptr<TSQLiteDB> FSQLiteDB;
  TRTCore FRTCore;
  TRTDate FRTDate;
  TRT_Encrypt FEncrypt;
  std::unique_ptr<TShowMode> FShowMode;
  std::unique_ptr<TWarningInfo> FWarningInfo;
  std::unique_ptr<TCurStockAPI> FCurStockAPI;
  std::unique_ptr<TShowStockList> FShowStockList;
  std::unique_ptr<TWatchGroups> FWatchGroups;
  std::unique_ptr<TPriceAlerts> FPriceAlerts;
  std::unique_ptr<THoldings> FHoldings;
  std::unique_ptr<TDayGainAlerts> FDayGainAlerts;
  std::unique_ptr<TTodayAlerts> FTodayAlerts;
  std::unique_ptr<TWatchListNotices> FWatchListNotices;
};

// The one context of the process, created from the program's settings on the first call.
TGlobal& GetGlobal();
// Installs a context as the one GetGlobal returns (destroying the previous one); nullptr
// removes it, so the next GetGlobal creates a new one from the settings. For tests.
void SetGlobal(std::unique_ptr<TGlobal> global);
