// The raw page key and the re-key of files keyed with the password by earlier builds,
// including a re-key killed part way.
#define SQLITE_HAS_CODEC 1
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "DBTestUtil.h"
#include "db/DBConnection.h"
#include "db/DBKey.h"

namespace {

const std::string kPassword = "Legacy-pw";
constexpr int kRows = 20000;

// What a file holds: the number of rows and a sum over every row's id and text.
struct TContent {
  int64_t Rows = 0, Sum = 0;
  bool operator==(const TContent&) const = default;
};

// The content read with one key, or nothing when the key does not open the file.
std::optional<TContent> ReadWithKey(const std::string& path, const std::string& key) {
  sqlite3* db = nullptr;
  std::optional<TContent> result;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
      sqlite3_key(db, key.data(), static_cast<int>(key.size())) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "select count(*), sum(id * length(v) + unicode(v)) from t", -1, &st,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      result = TContent{sqlite3_column_int64(st, 0), sqlite3_column_int64(st, 1)};
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return result;
}

// A file as an earlier build made it: keyed with the password itself.
TContent MakePasswordKeyedFile(const std::string& path) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_key(db, kPassword.data(), static_cast<int>(kPassword.size()));
  const char* sql =
      "create table t(id integer primary key, v text);"
      "with recursive n(i) as (select 1 union all select i + 1 from n where i < 20000) "
      "insert into t select i, printf('%c%0200d', 65 + i % 26, i) from n;";
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
  std::optional<TContent> c = ReadWithKey(path, kPassword);
  EXPECT_TRUE(c.has_value());
  EXPECT_EQ(c->Rows, kRows);
  return *c;
}

TEST(DBKeyTest, RawKeyIsTheSha256OfThePasswordInSqlCiphersRawForm) {
  EXPECT_EQ(RawKeyHex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(RawKeyText("abc"),
            "x'ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad'");
}

TEST(KeyMigrationTest, NewFilesUseTheRawKeyAndPasswordFilesAreRekeyedOnce) {
  TTempDir dir;
  const std::string fresh = dir.File("fresh.dat"), legacy = dir.File("legacy.dat");
  {
    TDBConnection c;
    c.Params = {"Database=" + fresh, "Password=" + kPassword};
    c.ExecSQL("create table t(id integer primary key, v text); insert into t values(1, 'a')");
  }
  EXPECT_TRUE(ReadWithKey(fresh, RawKeyText(kPassword)).has_value());
  EXPECT_FALSE(ReadWithKey(fresh, kPassword).has_value());

  const TContent before = MakePasswordKeyedFile(legacy);
  for (int open = 0; open < 2; ++open) {
    TDBConnection c;
    c.Params = {"Database=" + legacy, "Password=" + kPassword};
    TQueryResult r = c.Query("select count(*) from t");
    EXPECT_EQ(r.Rows.at(0).at(0).AsInteger(), kRows + open);
    c.ExecSQL("insert into t values(:1, 'x')", {TDBValue(int64_t{100000 + open})});
  }
  std::optional<TContent> after = ReadWithKey(legacy, RawKeyText(kPassword));
  ASSERT_TRUE(after.has_value());
  EXPECT_EQ(after->Rows, before.Rows + 2);
  EXPECT_FALSE(ReadWithKey(legacy, kPassword).has_value());
  EXPECT_FALSE(std::filesystem::exists(legacy + "-journal"));
}

// A process killed while it re-keys leaves a file that one of the two keys opens with every
// row; the next open finishes the migration.
#ifndef _WIN32  // a child process killed part way needs fork
void OpenStore(const std::string& path) {
  TDBConnection c;
  c.Params = {"Database=" + path, "Password=" + kPassword};
  c.Open();
}

TEST(KeyMigrationTest, RekeyKilledAtAnyPointLosesNothing) {
  TTempDir dir;
  const std::string original = dir.File("original.dat");
  const TContent content = MakePasswordKeyedFile(original);
  const std::string bytes = ReadFileBytes(original);
  const std::string path = dir.File("Local.dat"), journal = path + "-journal";

  // Kill points: a fixed time after the start (during the open with the password), or a time
  // after the re-key's journal first appeared (pages being rewritten, or the commit).
  struct TPoint {
    bool AfterJournal;
    int Us;
  };
  const TPoint points[] = {{false, 2000}, {false, 20000}, {true, 0},     {true, 500},
                           {true, 2000},  {true, 5000},   {true, 15000}, {true, 40000}};
  int killedWithJournal = 0;
  for (const TPoint& point : points) {
    std::filesystem::remove(journal);
    WriteFileBytes(path, bytes);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      try {
        OpenStore(path);
      } catch (...) {
        _exit(2);
      }
      _exit(0);
    }
    bool exited = false, journalSeen = false;
    std::chrono::steady_clock::time_point from = start;
    while (true) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        exited = true;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        break;
      }
      const auto now = std::chrono::steady_clock::now();
      if (point.AfterJournal && !journalSeen) {
        if (!std::filesystem::exists(journal)) {
          std::this_thread::sleep_for(std::chrono::microseconds(50));
          continue;
        }
        journalSeen = true;
        from = now;
      }
      if (now - from >= std::chrono::microseconds(point.Us)) {
        kill(pid, SIGKILL);
        if (std::filesystem::exists(journal)) ++killedWithJournal;
        waitpid(pid, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    const std::string what = std::string(point.AfterJournal ? "journal + " : "start + ") +
                             std::to_string(point.Us) + " us" + (exited ? " (finished)" : "");

    std::optional<TContent> found = ReadWithKey(path, RawKeyText(kPassword));
    if (!found) found = ReadWithKey(path, kPassword);
    ASSERT_TRUE(found.has_value()) << what << ": opens with neither key";
    EXPECT_EQ(*found, content) << what;

    EXPECT_NO_THROW(OpenStore(path)) << what;
    EXPECT_EQ(ReadWithKey(path, RawKeyText(kPassword)), std::optional<TContent>(content)) << what;
  }
  EXPECT_GT(killedWithJournal, 0) << "no kill landed inside the re-key";
}
#endif

}  // namespace
