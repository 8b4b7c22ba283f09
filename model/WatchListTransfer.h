// Moving a watch list between stores and programs: every group with its entries, aliases,
// price alerts (and holdings) as JSON text with a format version (the README describes it),
// and the import of that text or of a plain list of codes as users copy them from a broker.
// The store's key is never part of it.
//
//   std::string text = ExportWatchList(db);
//   TWatchListFile file = ParseWatchListFile(bytes);   // raises TImportError, naming the line
//   TImportReport r = ImportWatchList(db, file, shownGroup);  // all or nothing
#pragma once
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "db/PriceAlertTable.h"
#include "model/Holdings.h"

class TSQLiteDB;

inline constexpr const char* kWatchListFormat = "quovix-watchlist";
inline constexpr int kWatchListFormatVersion = 1;
// A file over 1 MiB, or with more entries, is refused before anything is stored.
inline constexpr size_t kMaxImportBytes = size_t{1024} * 1024;
inline constexpr size_t kMaxImportEntries = 1000;

// Whether the text is a code exactly in the form the watch list stores ("sh600519",
// "hk00700", "hkHSI", "usBRK.B").
bool IsStoredStockNum(std::string_view code);
// The stored form of a code as users write it: "sh"/"sz"/"bj" + six digits (the prefix in any
// letter case), or any form ParseStockCode (quotes/StockCode.h) reads; six plain digits are an
// A-share of Shanghai when they start with 6, 9 or 5, of Shenzhen with 0, 1, 2 or 3, of
// Beijing with 4 or 8. Empty when the text is none of these.
std::string StockNumFromInput(std::string_view text);

struct TWatchListFileEntry {
  std::string StockNum;  // stored form
  std::string Name;      // may be empty (a plain list): filled by the next refresh
  std::string Alias;
  bool Visible = true;
  std::optional<TPriceAlert> Alert;  // thresholds only
  std::optional<THolding> Holding;
};

struct TWatchListFileGroup {
  std::string Name;  // empty in a plain list: the entries go into the shown group
  int Line = 0;      // where the group begins in the file; 0: not known
  std::vector<TWatchListFileEntry> Entries;
};

struct TWatchListFile {
  bool Plain = false;  // a list of codes, not the JSON form
  std::vector<TWatchListFileGroup> Groups;
  // Of a plain list: its first line named the columns and was skipped; the number of lines
  // whose code was followed by a name or other columns, of which only the code was taken.
  bool HeaderSkipped = false;
  int LinesWithOtherColumns = 0;
};

// A file that is refused; what() names the first bad line and what is wrong with it.
class TImportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Checks and reads the whole file (bytes as read: UTF-8, UTF-16 with its byte-order mark, or
// GBK/GB18030): the JSON form when it starts with "{", else a plain list of codes, one per
// line or separated by commas, semicolons or blanks; a line that starts with a code and goes on
// with a name or other columns gives its code, and a first line of column names is skipped.
// Refused: over kMaxImportBytes or kMaxImportEntries, more than kMaxWatchGroups groups, NUL
// bytes, UTF-32, text that is neither UTF-8 nor GBK, broken JSON, another format or version, an
// unknown code form, a bad alert, alias,
// name or holding (a quantity or cost that is not plain decimal text, is negative or has more
// than four decimals, a quantity of zero, a cost without a quantity).
TWatchListFile ParseWatchListFile(const std::string& bytes);

// The whole watch list of the store as the JSON form: groups in order, each entry with code,
// name, ticked, alias and alert when set, holding when it has one. Ends with a
// line end.
std::string ExportWatchList(TSQLiteDB& db);

struct TImportReport {
  int Added = 0;     // new entries
  int Merged = 0;    // entries already present that took an alias, alert or holding from the file
  int Skipped = 0;   // entries already present (or repeated in the file) with nothing new
  int Unticked = 0;  // added entries left unticked: their group already shows the maximum
  bool HeaderSkipped = false;     // of a plain list, as TWatchListFile says
  int LinesWithOtherColumns = 0;  // of a plain list, as TWatchListFile says
  std::string Text() const;
};

// Stores the file's entries, all or nothing, in one transaction from the read of the stored
// list to the last write (a concurrent writer waits, so neither loses the other's entries):
// groups are found by name or created after the others, refused (naming the file's line)
// when the store would then hold more than kMaxWatchGroups (a new store, without entries and
// with its one group, takes the file's groups as they are);
// the entries of a plain list go into the group shownGroup. An entry already in the store
// (whatever its group) stays where it is and takes the file's alias, alert and holding when set.
TImportReport ImportWatchList(TSQLiteDB& db, const TWatchListFile& file, int64_t shownGroup);

// What importing the file would replace in the store: one line per entry already present
// whose alias, price alert or holding the file sets to something else ("贵州茅台 (sh600519)：
// 别名、价格提醒、持仓"), in the file's order; empty when the import only adds. Reads only.
std::vector<std::string> ImportReplacements(TSQLiteDB& db, const TWatchListFile& file);
