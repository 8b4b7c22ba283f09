// The daily read of the remote-info page and the quote/notice decision, against a real
// encrypted store and a page server on 127.0.0.1.
#include <atomic>
#include <memory>
#include <string>

#include "app/WarningInfo.h"
#include "db/SQLiteDB.h"
#include "tests/app/AppFixture.h"
#include "tests/support/FakeHttpServer.h"
#include "tools/AnnouncePage.h"

namespace {

TRemoteInfo Announcement(const std::string& version, const std::string& qq = "12345678") {
  TRemoteInfo r;
  r.NewSoftV = version;
  r.NewSoftUrl = "https://example.org/download/" + version;
  r.QQNum = qq;
  r.QQGroupNum = "87654321";
  r.Email = "me@example.org";
  return r;
}

class WarningInfoTest : public AppTest {
 protected:
  // A page server whose body the test can change between starts.
  void Serve(const std::string& body) {
    auto page = std::make_shared<std::string>(body);
    FServer.SetHandler([page](const FakeRequest&) { return FakeResponse::Text(*page); });
  }

  // One start of the program: a new context and the window's update evaluation.
  TWarningInfo& Start(const std::string& url) { return EvaluateWarningInfo(NewGlobal(url)); }
  TWarningInfo& Start() { return Start(FServer.Url("/remote/info.html")); }

  std::string Stored(const char* key, const char* fallback = "<absent>") {
    return GetGlobal().SQLiteDB().GetSysConfigValueByKey(key, fallback);
  }

  FakeHttpServer FServer;
};

TEST_F(WarningInfoTest, ReadOncePerDayAndReplacedTheNextDay) {
  Serve(MakeRemoteInfoPage(Announcement("1.1")));

  // First start ever: the page is read and the record stored with today's date.
  TWarningInfo& first = Start();
  EXPECT_EQ(FServer.RequestCount(), 1u);
  EXPECT_EQ(FServer.Requests().at(0).Target, "/remote/info.html");
  EXPECT_EQ(first.RemoteInfo.toJson(), Announcement("1.1").toJson());
  EXPECT_EQ(Stored(kRemoteInfoDateKey), "2024-03-18");
  EXPECT_EQ(Stored(kRemoteInfoKey), Announcement("1.1").toJson());

  // Second start the same day: no request, the stored record serves.
  Serve(MakeRemoteInfoPage(Announcement("1.2")));
  TWarningInfo& second = Start();
  EXPECT_EQ(FServer.RequestCount(), 1u);
  EXPECT_EQ(second.RemoteInfo.QQNum, "12345678");
  EXPECT_EQ(second.RemoteInfo.NewSoftV, "1.1");
  EXPECT_EQ(second.WarningType, WarningType_Error);

  // The next day: read again, the record replaced.
  SetDay(2024, 3, 19);
  TWarningInfo& third = Start();
  EXPECT_EQ(FServer.RequestCount(), 2u);
  EXPECT_EQ(third.RemoteInfo.NewSoftV, "1.2");
  EXPECT_EQ(Stored(kRemoteInfoDateKey), "2024-03-19");
  EXPECT_EQ(Stored(kRemoteInfoKey), Announcement("1.2").toJson());
}

TEST_F(WarningInfoTest, PageFormsAcceptedOrFailed) {
  const std::string start = kRemoteInfoStartMark;
  const std::string end = kRemoteInfoEndMark;
  const std::string json = Announcement("1.1").toJson();
  const std::string sealed = TRT_Encrypt::AESEncrypt(json, "");
  struct Case {
    const char* Name;
    std::string Body;
    bool Accepted;
  } cases[] = {
      {"NoOpeningMarker", sealed + end, false},
      {"NoClosingMarker", "\r\n  " + start + sealed + "\n", true},
      {"PlainJsonPayload", start + json + end, true},
      {"BracesButNotJson", start + "{\"NewSoftV\":1.1}" + end, false},
  };
  int day = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SetDay(2024, 4, day++);
    Serve(c.Body);
    const size_t before = FServer.RequestCount();
    TWarningInfo& w = Start();
    EXPECT_EQ(FServer.RequestCount(), before + 1);
    if (c.Accepted) {
      EXPECT_EQ(w.RemoteInfo.toJson(), json);
      EXPECT_EQ(Stored(kRemoteInfoKey), json);
      EXPECT_EQ(w.WarningType, WarningType_Error);
    } else {
      // Nothing stored: the next start tries again, even the same day.
      EXPECT_EQ(w.RemoteInfo.toJson(), TRemoteInfo().toJson());
      EXPECT_EQ(Stored(kRemoteInfoDateKey), "<absent>");
      EXPECT_EQ(w.WarningType, WarningType_None);
      Start();
      EXPECT_EQ(FServer.RequestCount(), before + 2);
    }
    // Start each case from a clean store.
    SetGlobal(nullptr);
    std::filesystem::remove_all(FDataDir);
    std::filesystem::create_directories(FDataDir);
  }
}

TEST_F(WarningInfoTest, AnnouncedVersionDecidesTheMode) {
  struct Case {
    const char* Version;
    bool Notice;
  } cases[] = {
      {"1.1", true}, {"1.10", true}, {"2.0", true},  {"1.0", false},   {"0.9", false},
      {"", false},   {"2", false},   {"1.x", false}, {"1.0.9", false},
  };
  int day = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("version '") + c.Version + "'");
    SetDay(2024, 5, day++);  // a new day, so the page is read again
    Serve(MakeRemoteInfoPage(Announcement(c.Version)));
    TWarningInfo& w = Start();
    EXPECT_EQ(w.RemoteInfo.NewSoftV, c.Version);
    EXPECT_EQ(w.HasNewSoft(), c.Notice);
    EXPECT_EQ(w.WarningType, c.Notice ? WarningType_Error : WarningType_None);
    EXPECT_EQ(w.WarningText, c.Notice ? kNewVersionNotice : "");
    EXPECT_EQ(w.RemoteInfo.NewSoftUrl, "https://example.org/download/" + std::string(c.Version));
  }
}

TEST_F(WarningInfoTest, ServerDownMeansQuoteModeWithoutTheEarlierRecord) {
  Serve(MakeRemoteInfoPage(Announcement("1.1", "23456789")));
  ASSERT_EQ(Start().RemoteInfo.QQNum, "23456789");

  // The next day the server is gone: no notice, no contact data, the old record stays stored.
  SetDay(2024, 3, 19);
  FakeRefusedPort down;
  TWarningInfo& w = Start(down.BaseUrl() + "/info");
  EXPECT_EQ(w.WarningType, WarningType_None);
  EXPECT_EQ(w.RemoteInfo.QQNum, "");
  EXPECT_EQ(w.RemoteInfo.Email, "");
  EXPECT_EQ(w.RemoteInfo.NewSoftUrl, "");
  EXPECT_EQ(Stored(kRemoteInfoDateKey), "2024-03-18");
  EXPECT_EQ(TRemoteInfo::LoadByJson(Stored(kRemoteInfoKey)).QQNum, "23456789");
}

TEST_F(WarningInfoTest, NewerLastDBVGivesNoticeEvenWhenThePageFails) {
  struct Case {
    const char* LastDBV;
    bool Notice;
  } cases[] = {{"1.2", true}, {"1.0", false}, {"0.5", false}, {"7", false}, {"", false}};
  FakeRefusedPort down;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("LastDBV '") + c.LastDBV + "'");
    NewGlobal().SQLiteDB().UpdateSysValue(kLastDBVKey, c.LastDBV);
    TWarningInfo& w = Start(down.BaseUrl());
    EXPECT_EQ(w.WarningType, c.Notice ? WarningType_Error : WarningType_None);
    EXPECT_EQ(w.WarningText, c.Notice ? kNewVersionNotice : "");
    EXPECT_EQ(w.RemoteInfo.NewSoftUrl, "");
  }
}

TEST_F(WarningInfoTest, EmptyAddressReadsNothing) {
  TWarningInfo& w = Start("");
  EXPECT_EQ(w.WarningType, WarningType_None);
  EXPECT_EQ(w.RemoteInfo.toJson(), TRemoteInfo().toJson());
  EXPECT_EQ(Stored(kRemoteInfoDateKey), "<absent>");
}

TEST_F(WarningInfoTest, UnreadableStoredRecordOfTodayIsEmpty) {
  TSQLiteDB& db = NewGlobal().SQLiteDB();
  db.UpdateSysValue(kRemoteInfoDateKey, "2024-03-18");
  db.UpdateSysValue(kRemoteInfoKey, "{\"NewSoftV\":\"1.1\"");
  Serve(MakeRemoteInfoPage(Announcement("1.1")));
  TWarningInfo& w = Start();
  EXPECT_EQ(FServer.RequestCount(), 0u);
  EXPECT_EQ(w.RemoteInfo.toJson(), TRemoteInfo().toJson());
  EXPECT_EQ(w.WarningType, WarningType_None);
}

TEST_F(WarningInfoTest, StateIsCreatedOnceAndEvaluatedAgainOnEachCall) {
  Serve(MakeRemoteInfoPage(Announcement("1.1")));
  TGlobal& g = NewGlobal(FServer.Url("/"));
  TWarningInfo& state = g.WarningInfo();
  EXPECT_EQ(state.WarningType, WarningType_None) << "reading the state decides nothing";
  EXPECT_EQ(&EvaluateWarningInfo(g), &state);
  EXPECT_EQ(state.WarningType, WarningType_Error);
  EXPECT_EQ(&g.WarningInfo(), &state);
  EXPECT_EQ(FServer.RequestCount(), 1u);
}

}  // namespace
