// The daily read of the remote-info page and the quote/notice decision, against a real
// encrypted store and a page server on 127.0.0.1.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <string>

#include "db/SQLiteDB.h"
#include "model/WarningInfo.h"
#include "tests/model/AppFixture.h"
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

// A stamp of the time a second after 2024-01-01 00:00:00 UTC.
TNoticeStamp Stamp(int second, const std::string& version) {
  char time[32];
  std::snprintf(time, sizeof time, "2024-01-01T%02d:%02d:%02dZ", second / 3600, second / 60 % 60,
                second % 60);
  return TNoticeStamp{time, version};
}

// page signed with the tests' key (or another), each signing a second after the one before,
// for the version it announces.
std::string Signed(const std::string& page, const std::string& key = TestNoticeKey()) {
  static int signings = 1000;
  const std::optional<TRemoteInfo> info = RemoteInfoFromPage(page);
  return SignRemoteInfoPage(page, key, Stamp(++signings, info ? info->NewSoftV : "1.1"));
}

class WarningInfoTest : public AppTest {
 protected:
  // A page server whose body the test can change between starts.
  void Serve(const std::string& body, const std::string& contentType = "text/plain") {
    auto page = std::make_shared<std::string>(body);
    FServer.SetHandler(
        [page, contentType](const FakeRequest&) { return FakeResponse::Text(*page, contentType); });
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
  Serve(Signed(MakeRemoteInfoPage(Announcement("1.1"))));

  // First start ever: the page is read and the record stored with today's date.
  TWarningInfo& first = Start();
  EXPECT_EQ(FServer.RequestCount(), 1u);
  EXPECT_EQ(FServer.Requests().at(0).Target, "/remote/info.html");
  EXPECT_EQ(first.RemoteInfo.toJson(), Announcement("1.1").toJson());
  EXPECT_EQ(Stored(kRemoteInfoDateKey), "2024-03-18");
  EXPECT_EQ(Stored(kRemoteInfoKey), Announcement("1.1").toJson());

  // Second start the same day: no request, the stored record serves.
  Serve(Signed(MakeRemoteInfoPage(Announcement("1.2"))));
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
  const std::string sealed = TRT_Encrypt::DesEncrypt(json, "");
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
    Serve(Signed(c.Body));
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
    bool Taken = true;  // false: older than this program's, the page is ignored
  } cases[] = {
      {"1.1", true}, {"1.10", true}, {"2.0", true},  {"1.0", false},   {"0.9", false, false},
      {"", false},   {"2", false},   {"1.x", false}, {"1.0.9", false},
  };
  int day = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("version '") + c.Version + "'");
    SetDay(2024, 5, day++);  // a new day, so the page is read again
    Serve(Signed(MakeRemoteInfoPage(Announcement(c.Version))));
    TWarningInfo& w = Start();
    EXPECT_EQ(w.RemoteInfo.NewSoftV, c.Taken ? c.Version : "");
    EXPECT_EQ(w.HasNewSoft(), c.Notice);
    EXPECT_EQ(w.WarningType, c.Notice ? WarningType_Error : WarningType_None);
    EXPECT_EQ(w.WarningText, c.Notice ? kNewVersionNotice : "");
    EXPECT_EQ(w.RemoteInfo.NewSoftUrl,
              c.Taken ? "https://example.org/download/" + std::string(c.Version) : "");
  }
}

// Every page that is not the publisher's signed, current announcement is dropped whole: no
// notice, no contact data, nothing stored, and one line on standard error says why.
TEST_F(WarningInfoTest, TamperedOrReplayedPagesAreIgnoredAndLoggedOnce) {
  const std::string start = kRemoteInfoStartMark;
  const std::string end = kRemoteInfoEndMark;
  // A plain JSON payload puts every field's bytes in the page, where one can be flipped.
  const std::string good = Signed(start + Announcement("1.1").toJson() + end);
  auto flipped = [&good](const std::string& inside, size_t offset = 0) {
    std::string page = good;
    const size_t at = page.find(inside);
    EXPECT_NE(at, std::string::npos) << inside;
    page[at + offset] ^= 0x01;
    return page;
  };
  const std::string signatureLine = good.substr(good.rfind(kSignatureLineMark));
  const std::string signatureHex = signatureLine.substr(signatureLine.rfind(' ') + 1);
  const std::string otherKey(32, '\x5A');
  struct Case {
    const char* Name;
    std::string Body;
    const char* Why;  // nullptr: taken
    const char* ContentType = "text/plain";
  } cases[] = {
      {"Good", good, nullptr},
      {"GoodWithTrailingBlankLines", good + "\r\n\n  ", nullptr},
      {"GoodMadeByTheTool", Signed(MakeRemoteInfoPage(Announcement("1.1"))), nullptr},
      // The bytes are checked as served: neither the charset's decoding nor trimming.
      {"GoodInGbkHtml",
       Signed("\n <p>\xC4\xE3\xBA\xC3</p>" + MakeRemoteInfoPage(Announcement("1.1")) + "\n"),
       nullptr, "text/html; charset=GBK"},
      {"FlippedVersion", flipped("\"1.1\"", 1), "does not verify"},
      {"FlippedUrl", flipped("example.org"), "does not verify"},
      {"FlippedQQ", flipped("12345678"), "does not verify"},
      {"FlippedGroup", flipped("87654321"), "does not verify"},
      {"FlippedEmail", flipped("me@"), "does not verify"},
      {"FlippedMarker", flipped(start, 3), "does not verify"},
      {"FlippedCipherText",
       [&] {
         std::string page = Signed(MakeRemoteInfoPage(Announcement("1.1")));
         page[start.size() + 10] ^= 0x01;
         return page;
       }(),
       "does not verify"},
      {"FlippedSignature", flipped(signatureHex, 5), "does not verify"},
      {"FlippedKeyInTheLine", flipped(signatureLine, std::string(kSignatureLineMark).size() + 3),
       "another key"},
      {"SignedWithAnotherKey", Signed(start + Announcement("1.1").toJson() + end, otherKey),
       "another key"},
      {"TruncatedSignature", good.substr(0, good.size() - 3) + "\n", "does not verify"},
      {"SignatureLineCut", good.substr(0, good.size() - signatureLine.size() + 40), "not signed"},
      {"Unsigned", MakeRemoteInfoPage(Announcement("1.1")), "not signed"},
      {"TextAfterTheSignature", good + "<p>" + start + Announcement("9.9").toJson() + end,
       "not signed"},
      {"ReplayedOlderVersion", Signed(MakeRemoteInfoPage(Announcement("0.9"))), "older"},
      // Signed as before pages named their date and version: such a page can be served
      // again for ever, so none is taken.
      {"SignedWithoutAStamp",
       [&] {
         const std::string page = MakeRemoteInfoPage(Announcement("1.1")) + "\n";
         return page + SignatureLine(TRT_Sign::PublicKey(TestNoticeKey()),
                                     TRT_Sign::Sign(TestNoticeKey(), page));
       }(),
       "names no date and version"},
      {"StampOfAnotherVersion",
       SignRemoteInfoPage(MakeRemoteInfoPage(Announcement("1.1")), TestNoticeKey(),
                          Stamp(90000, "1.2")),
       "names version 1.2, its announcement 1.1"},
      {"MalformedStamp",
       SignRemoteInfoPage(MakeRemoteInfoPage(Announcement("1.1")), TestNoticeKey(),
                          TNoticeStamp{"2024-01-01 00:00:00", "1.1"}),
       "malformed"},
  };
  int day = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SetDay(2024, 6, day++);
    Serve(c.Body, c.ContentType);
    testing::internal::CaptureStderr();
    TWarningInfo& w = Start();
    const std::string err = testing::internal::GetCapturedStderr();
    if (c.Why == nullptr) {
      EXPECT_EQ(err, "");
      EXPECT_EQ(w.RemoteInfo.toJson(), Announcement("1.1").toJson());
      EXPECT_EQ(w.WarningType, WarningType_Error);
      continue;
    }
    EXPECT_EQ(w.RemoteInfo.toJson(), TRemoteInfo().toJson());
    EXPECT_EQ(w.WarningType, WarningType_None);
    EXPECT_NE(Stored(kRemoteInfoDateKey), TRTDate::GetCurDate()) << "nothing stored today";
    EXPECT_EQ(err.rfind("quovix: the remote-info page is ignored: ", 0), 0u) << err;
    EXPECT_NE(err.find(c.Why), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
}

// The program keeps the newest page it took (by the time and version its signed bytes name)
// and ignores one signed before it: an old page served again, perhaps with an address that
// is no longer the publisher's, never replaces it.
TEST_F(WarningInfoTest, APageSignedBeforeTheNewestTakenIsIgnored) {
  TRemoteInfo moved = Announcement("1.1");
  moved.NewSoftUrl = "https://no-longer-ours.example/download";
  const std::string first = SignRemoteInfoPage(MakeRemoteInfoPage(Announcement("1.1")),
                                               TestNoticeKey(), Stamp(200, "1.1"));
  struct Case {
    const char* Name;
    std::string Body;
    const char* Url;     // the address in force after the read
    bool Logged;         // one line on standard error
    bool ReadToday;      // today's read counts as made
    const char* Newest;  // the stored stamp after the read
  } cases[] = {
      {"first", first, "https://example.org/download/1.1", false, true, "2024-01-01T00:03:20Z 1.1"},
      {"replay", first, "https://example.org/download/1.1", false, true,
       "2024-01-01T00:03:20Z 1.1"},
      {"older", SignRemoteInfoPage(MakeRemoteInfoPage(moved), TestNoticeKey(), Stamp(100, "1.1")),
       "https://example.org/download/1.1", true, false, "2024-01-01T00:03:20Z 1.1"},
      {"older, a newer version",
       SignRemoteInfoPage(MakeRemoteInfoPage(Announcement("1.2")), TestNoticeKey(),
                          Stamp(199, "1.2")),
       "https://example.org/download/1.1", true, false, "2024-01-01T00:03:20Z 1.1"},
      {"same stamp, other content",
       SignRemoteInfoPage(MakeRemoteInfoPage(moved), TestNoticeKey(), Stamp(200, "1.1")),
       "https://example.org/download/1.1", true, false, "2024-01-01T00:03:20Z 1.1"},
      {"same time, a higher version",
       SignRemoteInfoPage(MakeRemoteInfoPage(Announcement("1.2")), TestNoticeKey(),
                          Stamp(200, "1.2")),
       "https://example.org/download/1.2", false, true, "2024-01-01T00:03:20Z 1.2"},
      {"newer", SignRemoteInfoPage(MakeRemoteInfoPage(moved), TestNoticeKey(), Stamp(300, "1.1")),
       "https://no-longer-ours.example/download", false, true, "2024-01-01T00:05:00Z 1.1"},
  };
  int day = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SetDay(2024, 7, day++);
    Serve(c.Body);
    testing::internal::CaptureStderr();
    TWarningInfo& w = Start();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(w.RemoteInfo.NewSoftUrl, c.Url);
    EXPECT_EQ(w.WarningType, WarningType_Error);
    EXPECT_EQ(Stored(kRemoteInfoStampKey), c.Newest);
    EXPECT_EQ(TRemoteInfo::LoadByJson(Stored(kRemoteInfoKey)).NewSoftUrl, c.Url);
    EXPECT_EQ(Stored(kRemoteInfoDateKey) == TRTDate::GetCurDate(), c.ReadToday);
    if (c.Logged) {
      EXPECT_EQ(err.rfind("quovix: the remote-info page is ignored: it was signed ", 0), 0u) << err;
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    } else {
      EXPECT_EQ(err, "");
    }
  }
}

TEST_F(WarningInfoTest, APageBeyondTheSizeCapIsSaidOnStandardError) {
  Serve(std::string(TRTCore::HttpGetMaxBytes + 1, 'x'));
  testing::internal::CaptureStderr();
  TWarningInfo& w = Start();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(w.RemoteInfo.toJson(), TRemoteInfo().toJson());
  EXPECT_EQ(err.rfind("quovix: the remote-info page could not be read: ", 0), 0u) << err;
  EXPECT_NE(err.find("larger than 262144 bytes"), std::string::npos) << err;
}

TEST_F(WarningInfoTest, WithoutAPublicKeyNoPageIsTaken) {
  FNoticePublicKey.clear();
  Serve(Signed(MakeRemoteInfoPage(Announcement("1.1"))));
  testing::internal::CaptureStderr();
  TWarningInfo& w = Start();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(w.WarningType, WarningType_None);
  EXPECT_EQ(w.RemoteInfo.toJson(), TRemoteInfo().toJson());
  EXPECT_NE(err.find("QUOVIX_NOTICE_PUBLIC_KEY"), std::string::npos) << err;
}

TEST_F(WarningInfoTest, ServerDownMeansQuoteModeWithoutTheEarlierRecord) {
  Serve(Signed(MakeRemoteInfoPage(Announcement("1.1", "23456789"))));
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
  Serve(Signed(MakeRemoteInfoPage(Announcement("1.1"))));
  TWarningInfo& w = Start();
  EXPECT_EQ(FServer.RequestCount(), 0u);
  EXPECT_EQ(w.RemoteInfo.toJson(), TRemoteInfo().toJson());
  EXPECT_EQ(w.WarningType, WarningType_None);
}

TEST_F(WarningInfoTest, StateIsCreatedOnceAndEvaluatedAgainOnEachCall) {
  Serve(Signed(MakeRemoteInfoPage(Announcement("1.1"))));
  TGlobal& g = NewGlobal(FServer.Url("/"));
  TWarningInfo& state = g.WarningInfo();
  EXPECT_EQ(state.WarningType, WarningType_None) << "reading the state decides nothing";
  EXPECT_EQ(&EvaluateWarningInfo(g), &state);
  EXPECT_EQ(state.WarningType, WarningType_Error);
  EXPECT_EQ(&g.WarningInfo(), &state);
  EXPECT_EQ(FServer.RequestCount(), 1u);
}

}  // namespace
