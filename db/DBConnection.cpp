// sqlite3_key is declared only for builds with the codec.
#define SQLITE_HAS_CODEC 1
#include "db/DBConnection.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "db/DBKey.h"
#if defined(_WIN32) && !defined(O_CLOEXEC)
#define O_CLOEXEC O_NOINHERIT  // the handle is not handed to started programs
#endif

#include "rt/RTText.h"

namespace {

bool IsIdentChar(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c >= 0x80;
}

// Statement handle released on every path.
struct TStmt {
  sqlite3_stmt* p = nullptr;
  ~TStmt() { sqlite3_finalize(p); }
};

TFieldType TypeFromDecl(const char* decl) {
  if (decl == nullptr || *decl == '\0') return TFieldType::Unknown;
  std::string d = LowerAscii(decl);
  if (d.find("int") != std::string::npos) return TFieldType::Integer;
  if (d.find("char") != std::string::npos || d.find("clob") != std::string::npos ||
      d.find("text") != std::string::npos)
    return TFieldType::Text;
  if (d.find("blob") != std::string::npos) return TFieldType::Blob;
  return TFieldType::Real;
}

TFieldType TypeFromValue(int t) {
  switch (t) {
    case SQLITE_INTEGER:
      return TFieldType::Integer;
    case SQLITE_FLOAT:
      return TFieldType::Real;
    case SQLITE_TEXT:
      return TFieldType::Text;
    case SQLITE_BLOB:
      return TFieldType::Blob;
    default:
      return TFieldType::Unknown;
  }
}

int BindValue(sqlite3_stmt* st, int index, const TDBValue& v) {
  if (v.IsNull()) return sqlite3_bind_null(st, index);
  if (v.IsInteger()) return sqlite3_bind_int64(st, index, v.AsInteger());
  if (v.IsReal()) return sqlite3_bind_double(st, index, v.AsFloat());
  const std::string* s = v.TextIf();
  return sqlite3_bind_text(st, index, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
}

std::once_flag GLibraryInit;

// A connection opened with one key, or the reason it could not be.
struct TKeyedOpen {
  sqlite3* Db = nullptr;
  int Code = SQLITE_OK;
  std::string Why;
};

// Opens the file, applies the key (none when empty), the busy time-out and the locking mode,
// and reads the schema. The read tells whether the key fits: a wrong one, or a file that is
// not a database, fails there, before anything could be written to the file.
TKeyedOpen OpenKeyed(const std::string& path, const std::string& key, int busyMs,
                     const std::string& locking, bool readOnly) {
  TKeyedOpen r;
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(
      path.c_str(), &db,
      (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_FULLMUTEX, nullptr);
  auto failed = [&](int code, const std::string& why) {
    sqlite3_close(db);
    r.Code = code;
    r.Why = why;
    return r;
  };
  if (rc != SQLITE_OK) return failed(rc, db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
  sqlite3_extended_result_codes(db, 1);
  if (!key.empty() && sqlite3_key(db, key.data(), static_cast<int>(key.size())) != SQLITE_OK)
    return failed(sqlite3_extended_errcode(db), sqlite3_errmsg(db));
  sqlite3_busy_timeout(db, busyMs);
  if (!locking.empty()) {
    const std::string pragma = "PRAGMA locking_mode=" + locking;
    if (sqlite3_exec(db, pragma.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
      return failed(sqlite3_extended_errcode(db), sqlite3_errmsg(db));
  }
  if (sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) !=
      SQLITE_OK)
    return failed(sqlite3_extended_errcode(db), sqlite3_errmsg(db));
  r.Db = db;
  return r;
}

}  // namespace

size_t NormalizeParamMarkers(const std::string& sql, std::string& out) {
  out.clear();
  out.reserve(sql.size());
  size_t count = 0;
  const size_t n = sql.size();
  size_t i = 0;
  auto copyUntil = [&](size_t end) {
    out.append(sql, i, end - i);
    i = end;
  };
  while (i < n) {
    const char c = sql[i];
    if (c == '\'' || c == '"' || c == '`' || c == '[') {
      // Literal or quoted name; a doubled quote stays inside it.
      const char close = (c == '[') ? ']' : c;
      size_t j = i + 1;
      while (j < n) {
        if (sql[j] == close) {
          if (close != ']' && j + 1 < n && sql[j + 1] == close) {
            j += 2;
            continue;
          }
          ++j;
          break;
        }
        ++j;
      }
      if (j > n) j = n;
      copyUntil(j);
    } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      size_t j = sql.find('\n', i);
      copyUntil(j == std::string::npos ? n : j);
    } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      size_t j = sql.find("*/", i + 2);
      copyUntil(j == std::string::npos ? n : j + 2);
    } else if (IsIdentChar(static_cast<unsigned char>(c))) {
      // A word (name, keyword or number); names may contain "$".
      size_t j = i + 1;
      while (j < n && (IsIdentChar(static_cast<unsigned char>(sql[j])) || sql[j] == '$')) ++j;
      copyUntil(j);
    } else if (c == '?') {
      size_t j = i + 1;
      while (j < n && sql[j] >= '0' && sql[j] <= '9') ++j;
      out += '?';
      ++count;
      i = j;
    } else if ((c == ':' || c == '@' || c == '$') && i + 1 < n &&
               IsIdentChar(static_cast<unsigned char>(sql[i + 1]))) {
      size_t j = i + 1;
      while (j < n && IsIdentChar(static_cast<unsigned char>(sql[j]))) ++j;
      out += '?';
      ++count;
      i = j;
    } else {
      out += c;
      ++i;
    }
  }
  return count;
}

// The statement with its markers made positional; raises when the number of values given
// is not the number of markers.
static std::string MarkedStatement(const char* operation, const std::string& sql, size_t values) {
  std::string text;
  const size_t markers = NormalizeParamMarkers(sql, text);
  if (markers != values)
    throw EDBError("Error Message " + std::string(operation) + ": " + std::to_string(markers) +
                       " parameter(s) in the statement, " + std::to_string(values) +
                       " value(s) given",
                   SQLITE_RANGE);
  return text;
}

// ---- TDBConnection ----

TDBConnection::~TDBConnection() {
  Close();
}

std::string TDBConnection::ParamValue(const std::string& key) const {
  for (const auto& line : Params) {
    auto eq = line.find('=');
    if (eq != std::string::npos && SameTextAscii(RTTrim(line.substr(0, eq)), key))
      return line.substr(eq + 1);
  }
  return "";
}

void TDBConnection::RaiseLast() {
  const int code = FDB != nullptr ? sqlite3_extended_errcode(FDB) : SQLITE_ERROR;
  std::string msg = FDB != nullptr ? sqlite3_errmsg(FDB) : "database not open";
  throw EDBError(msg, code);
}

void TDBConnection::Open() {
  std::lock_guard<std::recursive_mutex> guard(FMutex);
  if (FDB != nullptr) return;
  std::call_once(GLibraryInit, [] { sqlite3_initialize(); });

  const std::string path = ParamValue("Database");
  if (path.empty()) throw EDBError("Error Message Open: no database file given", 0);
  FFileName = path;
  const std::string nameForUser = "无法打开数据库文件“" + path + "”：";

  // A read-only connection neither creates the file nor can change it.
  const bool readOnly = SameTextAscii(ParamValue("ReadOnly"), "True");
  // A new file is made here so that it is readable by its owner only from the first byte
  // on; SQLite's own journal files take over the permissions of the database file.
  int fd = readOnly ? -1 : ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::close(fd);
  } else if (!readOnly && errno != EEXIST) {
    throw EDBError(nameForUser + std::strerror(errno), SQLITE_CANTOPEN);
  }

  const std::string password = ParamValue("Password");
  const std::string busy = ParamValue("BusyTimeout");
  const std::string locking = LowerAscii(ParamValue("LockingMode"));
  if (!locking.empty() && locking != "normal" && locking != "exclusive")
    throw EDBError(nameForUser + "Error Message Open: unknown locking mode", SQLITE_MISUSE);
  const int busyMs = busy.empty() ? 0 : static_cast<int>(TDBValue(busy).AsInteger());

  // The file is keyed with the raw key. A file still keyed with the password itself (made
  // by an earlier build) is re-keyed in place on its first open: the re-key rewrites every
  // page in one journaled transaction, so a process killed on the way leaves a file that
  // opens with one of the two keys and has lost nothing. A file that opens with neither is
  // left untouched.
  const std::string rawKey = password.empty() ? std::string() : RawKeyText(password);
  TKeyedOpen opened = OpenKeyed(path, rawKey, busyMs, locking, readOnly);
  if (opened.Db == nullptr && (opened.Code & 0xff) == SQLITE_NOTADB && !password.empty()) {
    TKeyedOpen legacy = OpenKeyed(path, password, busyMs, locking, readOnly);
    if (legacy.Db != nullptr) {
      // A read-only reader takes the file as it is; the next writing start re-keys it.
      if (!readOnly &&
          sqlite3_rekey(legacy.Db, rawKey.data(), static_cast<int>(rawKey.size())) != SQLITE_OK) {
        const int code = sqlite3_extended_errcode(legacy.Db);
        const std::string why = sqlite3_errmsg(legacy.Db);
        sqlite3_close(legacy.Db);
        throw EDBError(nameForUser + "Error Message Open: re-key failed (" + why + ")", code);
      }
      opened = std::move(legacy);
    }
  }
  if (opened.Db == nullptr) {
    const std::string why = (opened.Code & 0xff) == SQLITE_NOTADB
                                ? "密码不符或不是数据库文件（" + opened.Why + "）"
                                : opened.Why;
    throw EDBError(nameForUser + why, opened.Code);
  }
  FDB = opened.Db;
}

void TDBConnection::Close() {
  std::lock_guard<std::recursive_mutex> guard(FMutex);
  if (FDB == nullptr) return;
  sqlite3_close_v2(FDB);
  FDB = nullptr;
}

sqlite3* TDBConnection::Handle() {
  if (FDB == nullptr) Open();
  return FDB;
}

bool TDBConnection::InTransaction() {
  std::lock_guard<std::recursive_mutex> guard(FMutex);
  return FDB != nullptr && sqlite3_get_autocommit(FDB) == 0;
}

void TDBConnection::RefuseWrites(const std::string& reason) {
  std::lock_guard<std::recursive_mutex> guard(FMutex);
  FWriteRefusal = reason;
}

int64_t TDBConnection::ExecSQL(const std::string& sql) {
  return RunStatements(sql, nullptr);
}

int64_t TDBConnection::ExecSQL(const std::string& sql, const std::vector<TDBValue>& params) {
  return RunStatements(MarkedStatement("DoExecSQL", sql, params.size()), &params);
}

int64_t TDBConnection::RunStatements(const std::string& text, const std::vector<TDBValue>* params) {
  std::lock_guard<std::recursive_mutex> guard(FMutex);
  sqlite3* db = Handle();
  const int before = sqlite3_total_changes(db);
  const char* tail = text.c_str();
  size_t next = 0;
  while (tail != nullptr && *tail != '\0') {
    TStmt st;
    if (sqlite3_prepare_v2(db, tail, -1, &st.p, &tail) != SQLITE_OK) RaiseLast();
    if (st.p == nullptr) continue;  // blanks or a comment
    if (!FWriteRefusal.empty() && sqlite3_stmt_readonly(st.p) == 0)
      throw EDBError(FWriteRefusal, SQLITE_READONLY);
    if (params != nullptr) {
      const int count = sqlite3_bind_parameter_count(st.p);
      if (next + static_cast<size_t>(count) > params->size())
        throw EDBError("Error Message DoExecSQL: too few parameter values", SQLITE_RANGE);
      for (int k = 1; k <= count; ++k)
        if (BindValue(st.p, k, (*params)[next++]) != SQLITE_OK) RaiseLast();
    }
    int rc;
    while ((rc = sqlite3_step(st.p)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) RaiseLast();
  }
  return sqlite3_total_changes(db) - before;
}

TQueryResult TDBConnection::Query(const std::string& sql, const std::vector<TDBValue>& params) {
  const std::string text = MarkedStatement("Query", sql, params.size());
  std::lock_guard<std::recursive_mutex> guard(FMutex);
  sqlite3* db = Handle();
  TStmt st;
  if (sqlite3_prepare_v2(db, text.c_str(), -1, &st.p, nullptr) != SQLITE_OK) RaiseLast();
  if (st.p == nullptr) throw EDBError("Error Message Query: empty statement", SQLITE_MISUSE);
  if (static_cast<size_t>(sqlite3_bind_parameter_count(st.p)) > params.size())
    throw EDBError("Error Message Query: too few parameter values", SQLITE_RANGE);
  for (int k = 1; k <= sqlite3_bind_parameter_count(st.p); ++k)
    if (BindValue(st.p, k, params[static_cast<size_t>(k - 1)]) != SQLITE_OK) RaiseLast();

  TQueryResult result;
  const int cols = sqlite3_column_count(st.p);
  for (int c = 0; c < cols; ++c)
    result.Fields.push_back(
        {sqlite3_column_name(st.p, c), TypeFromDecl(sqlite3_column_decltype(st.p, c))});
  int rc;
  while ((rc = sqlite3_step(st.p)) == SQLITE_ROW) {
    TDBRow row(static_cast<size_t>(cols));
    for (int c = 0; c < cols; ++c) {
      const int t = sqlite3_column_type(st.p, c);
      auto& f = result.Fields[static_cast<size_t>(c)];
      if (f.DataType == TFieldType::Unknown) f.DataType = TypeFromValue(t);
      switch (t) {
        case SQLITE_INTEGER:
          row[c] = TDBValue(static_cast<int64_t>(sqlite3_column_int64(st.p, c)));
          break;
        case SQLITE_FLOAT:
          row[c] = TDBValue(sqlite3_column_double(st.p, c));
          break;
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
          const auto* p = static_cast<const char*>(
              t == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(st.p, c))
                               : sqlite3_column_blob(st.p, c));
          row[c] = TDBValue(std::string(p != nullptr ? p : "",
                                        static_cast<size_t>(sqlite3_column_bytes(st.p, c))));
          break;
        }
        default:
          break;
      }
    }
    result.Rows.push_back(std::move(row));
  }
  if (rc != SQLITE_DONE) RaiseLast();
  return result;
}

// ---- TDBTransaction ----

TDBTransaction::TDBTransaction(TDBConnection& conn, TKind kind) : FConn(conn), FLock(conn.Mutex()) {
  if (kind == Write && !FConn.WriteRefusal().empty())
    throw EDBError(FConn.WriteRefusal(), SQLITE_READONLY);
  FNested = FConn.InTransaction();
  FConn.ExecSQL(FNested ? "SAVEPOINT quovix_nested" : kind == Write ? "BEGIN IMMEDIATE" : "BEGIN");
}

TDBTransaction::~TDBTransaction() {
  if (FDone) return;
  try {
    if (FNested) {
      FConn.ExecSQL("ROLLBACK TO quovix_nested; RELEASE quovix_nested");
    } else if (FConn.InTransaction()) {
      // A failed statement may already have ended the transaction on its own.
      FConn.ExecSQL("ROLLBACK");
    }
  } catch (...) {
  }
}

void TDBTransaction::Commit() {
  FConn.ExecSQL(FNested ? "RELEASE quovix_nested" : "COMMIT");
  FDone = true;
}
