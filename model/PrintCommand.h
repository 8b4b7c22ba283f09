// `quovix --print`: reads the watch list and the display settings from the configuration
// file (read-only, without the instance lock, so it runs beside the window), fetches the
// visible entries once through the source chain with its failover and prints one line for a
// status bar, or one JSON object in the shape Waybar's custom modules read.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "model/ExtendedHours.h"

// The output of --print: lines of text for a status bar, or JSON.
enum class TPrintFormat { Text, Json };

class TShowMode;
class TShowStockList;
struct TQuoteRow;
class THoldings;
struct TGlobalOptions;

// The fetched, visible entries in list order, " · "-joined; each entry gives the columns the
// display settings show (code, name, price, change with its sign and "%", the change amount,
// and for a held entry "持仓 100", "今日 -184.00", "持仓盈亏 +4,225.00", "收益率 +3.25%"); the
// name alone when every quote column is switched off. Entries without a result are left out.
// Quantities and money are "****" while the settings hide money.
std::string FormatPrintText(const TShowStockList& list, const TShowMode& mode,
                            const THoldings* holdings = nullptr);
// One entry row's quote with every quote column whatever the display settings show: "600519
// 贵州茅台 1342.25 +0.52%" (code, the cleaned name or alias, price, change with its sign and "%").
std::string QuoteLineText(const TQuoteRow& row);
// The QuoteLineText of the first maxEntries fetched, visible entries in list order, one a line
// (no line end after the last); empty when no entry has a quote. The tray icon's tooltip.
std::string FormatQuoteLines(const TShowStockList& list, size_t maxEntries);
// {"text": the line above, "tooltip": one line per entry with every column (QuoteLineText and
// the holding's parts, then a US entry's extended-hours quote of session from extended:
// "盘前 346.10 -1.00 -0.29% (美东 04:13)"), then one total line per currency of the holdings
// (TotalLinesText), "class": "up", "down" or "flat" by the sign of today's total (the first
// currency that has one) when holdings are shown, else by the first entry's change; "closed"
// when allClosed}.
std::string FormatPrintJson(const TShowStockList& list, const TShowMode& mode,
                            const THoldings* holdings = nullptr, bool allClosed = false,
                            const TExtendedQuotes* extended = nullptr,
                            TExtendedSession session = TExtendedSession::None);
// Whether no market of the entries the window shows trades at the instant unixMs, each on
// its own exchange's clock and calendar.
bool AllMarketsClosed(const TShowStockList& list, int64_t unixMs);

// What the command is doing, told to the caller before each step (reading the configuration
// file, fetching the quotes): the reason given when it runs out of time.
using TPrintStep = std::function<void(const char* step)>;

// The whole command: the printed text goes to out (with its line end), a failure's message
// to err. In New York's pre-market and after-hours sessions the JSON form also asks the US
// minute-line service (QUOVIX_TENCENT_MINUTE_URL) for each shown US entry's extended-hours
// quote, one entry after the other; an entry whose quote could not be had is printed without.
// Returns the exit code: 0 printed, 1 nothing could be read or fetched, or no group of that name.
// Prints the group named group, or the shown group when it is empty.
int RunPrintCommand(TPrintFormat format, const TGlobalOptions& options, std::string& out,
                    std::string& err, const std::string& group = "", const TPrintStep& step = {});
