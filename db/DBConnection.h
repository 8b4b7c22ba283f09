// One connection to an SQLite file (SQLCipher: page encryption keyed by a password), the
// statement runner with positional parameters, and transactions.
#pragma once
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "db/MemTable.h"

struct sqlite3;

// A failure reported by the database. Code is SQLite's (extended) result code, 0 when the
// failure did not come from SQLite itself.
class EDBError : public std::runtime_error {
 public:
  EDBError(const std::string& msg, int code) : std::runtime_error(msg), Code(code) {}
  int Code;
};

struct TQueryResult {
  std::vector<TFieldDef> Fields;
  std::vector<TDBRow> Rows;
};

// Rewrites every parameter marker (?, ?NNN, :name, @name, $name) outside literals,
// quoted names and comments to an anonymous "?", so that values bind by position in order
// of appearance whatever the markers are called. Returns the number of markers.
size_t NormalizeParamMarkers(const std::string& sql, std::string& out);

// The connection opens on first use. Every operation takes the connection's re-entrant lock,
// so statements from several threads run one after another.
class TDBConnection {
 public:
  TDBConnection() = default;
  ~TDBConnection();
  TDBConnection(const TDBConnection&) = delete;
  TDBConnection& operator=(const TDBConnection&) = delete;

  // Settings as "Key=Value" lines, read when the connection opens:
  //   Database=<file path>     the file; a missing file is created readable by its owner only
  //   Password=<text>          the password; the pages are keyed with its raw key (db/DBKey.h),
  //                            applied before the first statement; empty: not encrypted
  //   BusyTimeout=<ms>         how long a statement waits for another connection's lock
  //   LockingMode=Normal|Exclusive
  //   StringFormat=Unicode     text goes in and out as UTF-8 (the only form supported)
  //   ReadOnly=True            opens an existing file read-only (never creates or writes it)
  //   DriverID=SQLite
  std::vector<std::string> Params;
  std::string ParamValue(const std::string& key) const;

  // Opens the file and checks that it can be read with the raw key. A file keyed with the
  // password itself is re-keyed to the raw key first. A file that opens with neither (wrong
  // password, not a database) is left untouched and raises an EDBError naming it.
  void Open();
  void Close();
  bool Connected() const { return FDB != nullptr; }

  // Runs every statement of the text in order; returns the number of rows changed.
  int64_t ExecSQL(const std::string& sql);
  // Same, binding the values to the markers in order of appearance (across statements).
  // The number of values must equal the number of markers.
  int64_t ExecSQL(const std::string& sql, const std::vector<TDBValue>& params);
  // Runs one SELECT and fetches every row.
  TQueryResult Query(const std::string& sql, const std::vector<TDBValue>& params = {});

  bool InTransaction();
  // Refuses every statement that would change the file from now on, with this reason as the
  // error's message (a file that must not be written, such as one of a newer schema); reads
  // go on. Empty: writes are allowed again.
  void RefuseWrites(const std::string& reason);
  // The reason writes are refused; empty while they are allowed.
  const std::string& WriteRefusal() const { return FWriteRefusal; }
  std::recursive_mutex& Mutex() { return FMutex; }
  const std::string& FileName() const { return FFileName; }

 private:
  sqlite3* Handle();  // opens on first use
  [[noreturn]] void RaiseLast();
  // The body of both ExecSQL: runs the statements of text, binding params in order when given.
  int64_t RunStatements(const std::string& text, const std::vector<TDBValue>* params);
  std::recursive_mutex FMutex;
  sqlite3* FDB = nullptr;
  std::string FFileName;
  std::string FWriteRefusal;
};

// A transaction on a connection: BEGIN IMMEDIATE, or a savepoint inside one already open.
// Rolls back when destroyed without Commit. Holds the connection's lock for its lifetime so
// that no other thread's statement lands inside it. A writing transaction takes the file's
// write lock at once (waiting up to the busy timeout for another writer), so that what it
// reads is still so when it writes; on a connection that refuses writes it raises the
// refusal before anything runs. A reading one (Read) sees one state of the file throughout.
class TDBTransaction {
 public:
  enum TKind { Write, Read };
  explicit TDBTransaction(TDBConnection& conn, TKind kind = Write);
  ~TDBTransaction();
  TDBTransaction(const TDBTransaction&) = delete;
  TDBTransaction& operator=(const TDBTransaction&) = delete;
  void Commit();

 private:
  TDBConnection& FConn;
  std::unique_lock<std::recursive_mutex> FLock;
  bool FNested = false;
  bool FDone = false;
};
