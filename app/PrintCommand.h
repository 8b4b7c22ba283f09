// `quovix --print`: reads the watch list and the display settings from the configuration
// file (read-only, without the instance lock, so it runs beside the window), fetches the
// visible entries once through the source chain with its failover and prints one line for a
// status bar, or one JSON object in the shape Waybar's custom modules read.
#pragma once
#include <string>

#include "app/CommandLine.h"

class TShowMode;
class TShowStockList;
struct TGlobalOptions;

// The fetched, visible entries in list order, " · "-joined; each entry gives the columns the
// display settings show (code, name, price, change with its sign and "%"); the name alone
// when every column is switched off. Entries without a result are left out.
std::string FormatPrintText(const TShowStockList& list, const TShowMode& mode);
// {"text": the line above, "tooltip": one line per entry with every column, "class": "up",
// "down" or "flat" by the first entry's change}.
std::string FormatPrintJson(const TShowStockList& list, const TShowMode& mode);

// The whole command: the printed text goes to out (with its line end), a failure's message
// to err. Returns the exit code: 0 printed, 1 nothing could be read or fetched, or no group of
// that name. Prints the group named group, or the shown group when it is empty.
int RunPrintCommand(TPrintFormat format, const TGlobalOptions& options, std::string& out,
                    std::string& err, const std::string& group = "");
