// The announcement record: its JSON form, its validation and how a page body is read.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "model/RemoteInfo.h"
#include "rt/RTEncrypt.h"
#include "tools/AnnouncePage.h"

namespace {

// Takes one valid announcement through its JSON form, its field checks and a page body. The tests
// start from the record this helper builds, which passes Check() as it stands, so a case that
// changes one field can put the outcome down to that field. Records are compared through toJson(),
// which covers the five members at once.
TRemoteInfo Announcement(const std::string& version) {
  TRemoteInfo r;
  r.NewSoftV = version;
  r.NewSoftUrl = "https://example.org/download";
  r.QQNum = "12345678";
  r.QQGroupNum = "87654321";
  r.Email = "me@example.org";
  return r;
}

TEST(RemoteInfoJson, RoundTripAndMissingKeys) {
  const TRemoteInfo r = Announcement("1.1");
  EXPECT_EQ(r.toJson(),
            "{\"NewSoftV\":\"1.1\",\"NewSoftUrl\":\"https://example.org/download\","
            "\"QQNum\":\"12345678\",\"QQGroupNum\":\"87654321\",\"Email\":\"me@example.org\"}");
  EXPECT_EQ(TRemoteInfo::LoadByJson(r.toJson()).toJson(), r.toJson());

  // Keys match in any letter case, an unknown key is skipped, and a member without a key stays an
  // empty string. Loading does not run the field rules: this record has an empty NewSoftUrl, which
  // Check() would reject.
  const TRemoteInfo partial = TRemoteInfo::LoadByJson("{\"newsoftv\":\"2.0\",\"Other\":1}");
  EXPECT_EQ(partial.NewSoftV, "2.0");
  EXPECT_EQ(partial.NewSoftUrl, "");
  EXPECT_EQ(partial.Email, "");
  EXPECT_THROW(TRemoteInfo::LoadByJson("{\"NewSoftV\":"), TJsonError);
}

TEST(RemoteInfoCheck, FirstFailedRuleNamesTheField) {
  struct Case {
    const char* Field;
    const char* Value;
    const char* Message;  // nullptr: accepted
  } cases[] = {
      {"NewSoftV", "", "Error Message NewSoftV 1"},
      {"NewSoftV", "1", "Error Message NewSoftV 2"},
      {"NewSoftV", "1.2.3", "Error Message NewSoftV 2"},
      {"NewSoftV", "0.9", "Error Message NewSoftV 3"},
      {"NewSoftV", "x.1", "Error Message NewSoftV 3"},
      {"NewSoftV", "1.", "Error Message NewSoftV 3"},
      {"NewSoftV", "1.-1", "Error Message NewSoftV 3"},
      {"NewSoftV", "1.0", nullptr},
      {"NewSoftV", "10.25", nullptr},
      {"NewSoftUrl", "ftp://example.org", "Error Message NewSoftUrl "},
      {"NewSoftUrl", "HTTP://example.org", "Error Message NewSoftUrl "},
      {"NewSoftUrl", "http://example.org", nullptr},
      {"QQNum", "12345677", "Error Message QQNum "},
      {"QQNum", "abc", "Error Message QQNum "},
      {"QQNum", "", "Error Message QQNum "},
      {"QQGroupNum", "1234", "Error Message QQGroupNum "},
      {"Email", "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Field) + "=" + c.Value);
    TRemoteInfo r = Announcement("1.1");
    const std::string f = c.Field;
    // Every branch is a std::string lvalue, so the reference binds to the member inside r and the
    // assignment below changes the record itself. A name that matches no branch falls through to
    // Email, so a case for a new field needs its own branch here.
    std::string& field = f == "NewSoftV"     ? r.NewSoftV
                         : f == "NewSoftUrl" ? r.NewSoftUrl
                         : f == "QQNum"      ? r.QQNum
                         : f == "QQGroupNum" ? r.QQGroupNum
                                             : r.Email;
    field = c.Value;
    if (c.Message == nullptr) {
      EXPECT_NO_THROW(r.Check());
    } else {
      try {
        r.Check();
        ADD_FAILURE() << "accepted";
      } catch (const std::runtime_error& e) {
        // Compares the characters, not the pointers, so the trailing space in messages such as
        // "Error Message QQNum " counts.
        EXPECT_STREQ(e.what(), c.Message);
      }
    }
  }
}

TEST(RemoteInfoPage, MarkersAndPayload) {
  const std::string start = kRemoteInfoStartMark;
  const std::string end = kRemoteInfoEndMark;
  const std::string json = Announcement("1.1").toJson();
  const std::string sealed = TRT_Encrypt::DesEncrypt(json, "");
  // rfind with position 0 can match only at the start, which makes this a prefix test.
  ASSERT_EQ(sealed.rfind("~12~", 0), 0u);
  struct Case {
    const char* Name;
    std::string Body;
    bool Accepted;
  } cases[] = {
      {"MadePage", MakeRemoteInfoPage(Announcement("1.1")), true},
      {"InsideHtml", "<html><p>" + start + sealed + end + "</p></html>", true},
      {"NoOpeningMarker", sealed + end, false},
      {"NoClosingMarker", start + sealed, true},
      {"OnlyTheFirstMarkersCount", start + sealed + end + start + "junk" + end, true},
      {"PlainJsonPayload", start + json + end, true},
      {"BracesButNotJson", start + "{not json}" + end, false},
      {"JsonButNotAnObject", start + "[1]" + end, false},
      {"NotInBraces", start + "\"NewSoftV\":\"1.1\"" + end, false},
      {"OtherKey", start + TRT_Encrypt::DesEncrypt(json, "another-key") + end, false},
      {"BrokenHex", start + "~12~ZZ" + end, false},
      {"EmptyPayload", start + end, false},
      {"EmptyBody", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The opening marker is required, but without a closing one the payload runs to the end of the
    // body. A payload that cannot be read gives an empty optional, not an exception.
    std::optional<TRemoteInfo> r = RemoteInfoFromPage(c.Body);
    // Must be an ASSERT: r is dereferenced below, and an empty optional may not be.
    ASSERT_EQ(r.has_value(), c.Accepted);
    if (c.Accepted) {
      EXPECT_EQ(r->toJson(), json);
    }
  }
}

}  // namespace
