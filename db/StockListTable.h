// The watch list in the table Sys_StockList of the configuration store.
#pragma once
#include "db/SQLiteDB.h"
#include "quotes/StockInfo.h"

// Replaces the list's entries with the stored ones, in their order; an empty table gives the
// default list (SetDefaultWatchList).
void LoadFromDB(TShowStockList& list, TSQLiteDB& db);
// Replaces the list's entries with the default watch list of a first start: 上证指数, 深证成指.
void SetDefaultWatchList(TShowStockList& list);
// Writes the list's entries as the stored watch list, all or nothing; raises when more than
// MaxShowStockCount entries are visible.
void SaveToDB(const TShowStockList& list, TSQLiteDB& db);
