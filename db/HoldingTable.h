// The holdings of the watch-list entries in the table Sys_Holding of the configuration store:
// per entry a quantity of shares and, optionally, a cost price per share. Both are stored as
// exact decimal text ("1340.5", "0.25") so that no binary fraction creeps into money; the
// application model reads and checks them (model/Holdings.h).
#pragma once
#include <string>
#include <vector>

class TSQLiteDB;

struct THoldingRow {
  std::string StockNum;  // market prefix + code, as in the watch list
  std::string Quantity;  // shares, decimal text
  std::string Cost;      // cost price per share, decimal text; empty: not given
};

// Every stored holding, by StockNum, read without writing. Holdings left behind by entries no
// longer in the stored watch list are left out; while the stored list is still empty (the
// default list) all are read. Saving the list deletes those left out.
std::vector<THoldingRow> LoadHoldingRows(TSQLiteDB& db);
// Every stored holding, by StockNum, without writing (for a read-only connection); none when
// the file has no holdings table yet (a file the schema step has not reached).
std::vector<THoldingRow> ReadHoldingRows(TSQLiteDB& db);
// Stores the entry's holding, replacing the stored one.
void SaveHoldingRow(TSQLiteDB& db, const THoldingRow& row);
// Deletes the entry's holding.
void DeleteHoldingRow(TSQLiteDB& db, const std::string& stockNum);
// Deletes the holdings whose entry is not in Sys_StockList (inside the caller's transaction).
void DeleteOrphanHoldings(TSQLiteDB& db);
