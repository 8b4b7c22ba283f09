// The watch list: entries with their latest quotes, and the outcome of the last fetch.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rt/Market.h"

enum TQueryMode { TimeShow = 0, QueryCode = 1 };

enum TAPIErrCode { E_None = 0, E_Net = 1, E_NONum = 2, E_Data = 3, E_Other = 4 };

// Number of visible entries the system handles.
inline constexpr int MaxShowStockCount = 10;

class TStockInfo {
 public:
  std::string CurOver;   // change in percent, without a percent sign
  std::string CurPrice;  // current price
  int32_t OrderPos = 0;
  bool bVisible = false;
  // Market prefix and code: sh000001, sz399001, bj430047, hk00700, hkHSI, usAAPL, usBRK.B,
  // usINX (rt/Market.h, quotes/StockCode.h).
  std::string StockNum;
  std::string StockName;
  // CurPrice and CurOver hold a quote: this fetch filled them, or (in the quote window's list,
  // with Stale) an earlier one did.
  bool GetResult = false;
  // The quote window's list: the latest refresh that asked for this entry did not fill it (the
  // service failed or left it out), so CurPrice and CurOver are the last good quote, kept and
  // shown marked; no alert fires on it. The next refresh that fills the entry clears it.
  bool Stale = false;
  // The user's alias, shown in place of StockName when not empty; quote fetches and code
  // lookups never change it.
  std::string StockCustomName;
  // This fetch reported no shares traded today: a suspended security, or the market before
  // its opening auction. The price is then the last close, not a trade.
  bool NoTrade = false;
  // A price alert of this entry fired today (set by the alert evaluation).
  bool AlertFiredToday = false;
  // The stored group (Sys_Group.GroupID) the entry belongs to; 0: not placed in one yet (a
  // new entry), stored into the first group and shown whichever group is shown.
  int64_t GroupId = 0;
  // Change of the price since the previous close, in the price's unit, as the service gave
  // it; empty or "--" when the service gave none (the percent change then stands alone).
  std::string CurChange;
  // The code field 2 of the Tencent quote record carries, as the service qualifies it: a US
  // ticker with its exchange suffix (AAPL.OQ, BRK.B.N, SPY.AM) or an index name (.INX). Kept
  // from the last Tencent quote (the other source leaves it as it was); the US minute line is
  // asked for with it (quotes/MinuteLine.h).
  std::string QuoteCode;
  // The day's trading figures of the full Tencent record (asked for only while a column shows
  // one, TShowStockList::FullQuotes), as the service sent them (QuoteNumberText); empty when
  // the last fill did not carry them (a short record, the other source, a market whose record
  // has no such field):
  //   Volume        A-shares in lots (手, 100 shares), Hong Kong and US in shares
  //   Amount        A-shares in units of 10,000 yuan (万元), Hong Kong and US in the currency
  //   TurnoverRate  turnover in percent of the shares in circulation
  //   Amplitude     (high - low) / previous close, in percent
  //   LimitUp, LimitDown  an A-share's price limits of the day (涨停价, 跌停价)
  std::string Volume;
  std::string Amount;
  std::string TurnoverRate;
  std::string Amplitude;
  std::string LimitUp;
  std::string LimitDown;
  // A fund (IsFundStockNum): the date of its official net value (CurPrice), yyyy-MM-dd; the
  // change (CurOver) is that day's. Empty for other entries and before a fill.
  std::string NavDate;

  // The code without its market prefix, as the window shows it: the last six characters of
  // an A-share StockNum (all of it when shorter), the part after "hk" or "us" of a Hong Kong
  // or US one (00700, HSI, AAPL, BRK.B).
  std::string RealStock6Num() const;
  TMarket Market() const { return MarketOfStockNum(StockNum); }
  // Whether the entry is an open-end fund, priced by its official net value.
  bool IsFund() const { return IsFundStockNum(StockNum); }
  // Copies the quote a fetch filled in (price, change, name, the day's figures, the net
  // value's date, the code the service qualifies) from other; the user's fields stay.
  void TakeQuote(const TStockInfo& other);
  // The alias when one is set, else the name, cleaned by QuoteNameText (the alias cut to
  // MaxAliasChars): every path that shows a name (the window's columns, --print) takes it
  // from here, so a stored or fetched name with markup, control characters or thousands of
  // characters reaches no screen or terminal as it is.
  std::string DisplayName() const;
  void Assign(const TStockInfo& other);
  // Where an A-share's price stands against its limits of the day (LimitUp, LimitDown): 1 at
  // the limit-up price (涨停), -1 at the limit-down price (跌停), 0 otherwise - and for an entry
  // without a quote or its limits, one that did not trade today, a fund, or another market.
  int LimitState() const;
};

class TShowStockList {
 public:
  // The entries in display order; the list owns them.
  std::vector<std::unique_ptr<TStockInfo>> StockList;
  TAPIErrCode LastErrorCode = E_None;
  uint32_t LastGetTime = 0;
  // The group the quote window shows: entries of other groups are kept (the settings dialog
  // edits them) but neither fetched nor shown. 0: every group.
  int64_t ShownGroup = 0;
  // A digest of the stored watch list this list was read as or last written to (db/
  // StockListTable.h); none for a list not read from a store. The store refuses to write the
  // list over stored rows that another writer changed since.
  std::optional<uint64_t> StoredDigest;
  // Whether a fetch asks for the full quote records (the day's volume, amount, turnover,
  // amplitude and an A-share's price limits) in place of the short ones: set while the window
  // shows a column that needs them. Still one request per fetch.
  bool FullQuotes = false;

  // Whether the window shows the entry: ticked, and in the shown group.
  bool Shows(const TStockInfo& item) const {
    return item.bVisible && (ShownGroup == 0 || item.GroupId == 0 || item.GroupId == ShownGroup);
  }

  // The text for LastErrorCode; the stored free text matters only for E_Other.
  std::string LastError() const;
  void SetLastError(const std::string& text) { FLastError = text; }
  // The free text the last failing source recorded (a network error's own message).
  const std::string& LastErrorDetail() const { return FLastError; }

  // The entry whose StockNum equals sStockNum exactly, or nullptr.
  TStockInfo* GetStockInfoItem(const std::string& sStockNum) const;

 private:
  std::string FLastError;
};
