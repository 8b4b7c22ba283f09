#include <gtest/gtest.h>

#include <string>

#include "rt/RTCore.h"
#include "rt/RTCurlApi.h"
#include "tests/support/FakeHttpServer.h"

namespace {

const std::string kGbkName = "\xC6\xBD\xB0\xB2\xD2\xF8\xD0\xD0";  // 平安银行 in GBK

class HttpGetTest : public testing::Test {
 protected:
  FakeHttpServer server_{[this](const FakeRequest& r) { return Answer(r); }};

  FakeResponse Answer(const FakeRequest& r) {
    const std::string p = r.Path();
    if (p == "/utf8") return FakeResponse::Text("  \r\n 平安银行 \t\r\n");
    if (p == "/gbk") return FakeResponse::Text(kGbkName, "text/html; charset=GBK");
    if (p == "/gb2312") return FakeResponse::Text(kGbkName, "text/html; Charset=\"gb2312\"");
    if (p == "/nocharset") return FakeResponse::Text("平安", "text/plain");
    if (p == "/unknown") return FakeResponse::Text("平安", "text/plain; charset=x-nothing");
    if (p == "/badutf8")
      return FakeResponse::Text(
          "a\xFF"
          "b");
    if (p == "/gzip") {
      FakeResponse resp = FakeResponse::Text(std::string(3000, 'v') + "平安");
      resp.Gzip = true;
      return resp;
    }
    if (p == "/error") return FakeResponse::WithStatus(500, " server trouble ");
    if (p.rfind("/hop/", 0) == 0) {  // /hop/N redirects N more times, then answers
      int n = std::stoi(p.substr(5));
      if (n == 0) return FakeResponse::Text("arrived");
      return FakeResponse::Redirect(server_.Url("/hop/" + std::to_string(n - 1)));
    }
    if (p == "/tofile") return FakeResponse::Redirect("file:///etc/hostname");
    if (p == "/reset") {
      FakeResponse resp = FakeResponse::Text(std::string(50000, 'r'));
      resp.Misbehaviour = FakeMisbehaviour::ResetMidBody;
      return resp;
    }
    if (p == "/close") return FakeResponse::CloseWithoutAnswer();
    if (p.rfind("/size/", 0) == 0) {  // /size/N: N bytes, chunked (no announced length)
      FakeResponse resp = FakeResponse::Text(std::string(std::stoul(p.substr(6)), 'p'));
      resp.Chunked = true;
      return resp;
    }
    if (p == "/announced") {  // announces 300 MB and sends nothing of it
      FakeResponse resp = FakeResponse::Text("");
      resp.Headers.emplace_back("Content-Length", "314572800");
      return resp;
    }
    if (p == "/endless") {
      FakeResponse resp = FakeResponse::Text(std::string(8192, 'e'));
      resp.Misbehaviour = FakeMisbehaviour::Endless;
      return resp;
    }
    return FakeResponse::WithStatus(404, "nothing here");
  }
};

TEST_F(HttpGetTest, DecodesByCharsetAndTrims) {
  EXPECT_EQ(TRTCore::HttpGet(server_.Url("/utf8")), "平安银行");
  EXPECT_EQ(TRTCore::HttpGet(server_.Url("/gbk")), "平安银行");
  EXPECT_EQ(TRTCore::HttpGet(server_.Url("/gb2312")), "平安银行");
  EXPECT_EQ(TRTCore::HttpGet(server_.Url("/nocharset")), "平安");
  EXPECT_EQ(TRTCore::HttpGet(server_.Url("/unknown")), "平安");  // read as UTF-8
  // Bytes that are not valid in the encoding become U+FFFD; the call does not fail.
  EXPECT_EQ(TRTCore::HttpGet(server_.Url("/badutf8")),
            "a\xEF\xBF\xBD"
            "b");
}

TEST_F(HttpGetTest, GivenEncodingWinsOverTheAnswersCharset) {
  server_.SetHandler(
      [](const FakeRequest&) { return FakeResponse::Text(kGbkName, "text/plain; charset=utf-8"); });
  EXPECT_EQ(TRTCore::HttpGet(server_.Url("/x"), "GBK"), "平安银行");
  EXPECT_THROW(TRTCore::HttpGet(server_.Url("/x"), "no-such-encoding"), std::runtime_error);
}

TEST_F(HttpGetTest, SendsOnePlainGetAndExpandsGzip) {
  EXPECT_EQ(TRTCore::HttpGet(server_.Url("/gzip?q=1")), std::string(3000, 'v') + "平安");
  auto reqs = server_.Requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].Method, "GET");
  EXPECT_EQ(reqs[0].Target, "/gzip?q=1");
  EXPECT_NE(reqs[0].Header("Accept-Encoding").find("gzip"), std::string::npos);
  EXPECT_FALSE(reqs[0].HasHeader("Cookie"));
}

TEST_F(HttpGetTest, ErrorStatusBodyIsReturned) {
  EXPECT_EQ(TRTCore::HttpGet(server_.Url("/error")), "server trouble");
  EXPECT_EQ(TRTCore::HttpGet(server_.Url("/missing")), "nothing here");
}

TEST_F(HttpGetTest, FollowsAtMostFiveRedirects) {
  EXPECT_EQ(TRTCore::HttpGet(server_.Url("/hop/5")), "arrived");
  EXPECT_EQ(server_.RequestCount(), 6u);
  EXPECT_THROW(TRTCore::HttpGet(server_.Url("/hop/6")), THttpError);
}

TEST_F(HttpGetTest, OnlyHttpAndHttpsAreAllowed) {
  EXPECT_THROW(TRTCore::HttpGet(server_.Url("/tofile")), THttpError);
  EXPECT_THROW(TRTCore::HttpGet("file:///etc/hostname"), THttpError);
  EXPECT_THROW(TRTCore::HttpGet("ftp://127.0.0.1:1/x"), THttpError);
  EXPECT_THROW(TRTCore::HttpGet(""), THttpError);
}

TEST_F(HttpGetTest, NetworkFailuresRaise) {
  FakeRefusedPort refused;
  try {
    TRTCore::HttpGet(refused.BaseUrl() + "/q=sh600000");
    FAIL() << "a refused connection must raise";
  } catch (const THttpError& e) {
    EXPECT_NE(std::string(e.what()).find("Error Message HttpGet"), std::string::npos);
  }
  EXPECT_THROW(TRTCore::HttpGet(server_.Url("/reset")), THttpError);
  EXPECT_THROW(TRTCore::HttpGet(server_.Url("/close")), THttpError);
}

#if !defined(_WIN32)
// libcurl is opened at the first transfer: a library that cannot be opened, or one that is not
// libcurl, is refused with its name and the reason (every transfer then fails with it), and
// the program's own gives working functions.
TEST(CurlLibrary, OpensLibcurlAndRefusesWhatIsNotIt) {
  struct {
    const char* Library;
    const char* Says;
  } refused[] = {
      {"libquovix-no-such-library.so.9", "cannot load libquovix-no-such-library.so.9: "},
      {"libz.so.1", "libz.so.1 has no curl_global_init"},
  };
  for (const auto& c : refused) {
    try {
      (void)RTOpenCurl(c.Library);
      ADD_FAILURE() << c.Library << " was taken";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.Says), std::string::npos) << e.what();
    }
  }
  const TCurlApi& curl = RTCurl();
  CURL* h = curl.easy_init();
  ASSERT_NE(h, nullptr);
  EXPECT_STREQ(curl.easy_strerror(CURLE_OK), "No error");
  curl.easy_cleanup(h);
}
#endif

}  // namespace

// A remote-info page is a few kilobytes: a body past HttpGetMaxBytes (as it arrives, or as
// announced) ends the read as a network error instead of taking memory for ever.
TEST_F(HttpGetTest, BodiesPastTheCapRaise) {
  const size_t cap = TRTCore::HttpGetMaxBytes;
  EXPECT_EQ(cap, 256u * 1024);
  EXPECT_EQ(TRTCore::HttpGet(server_.Url("/size/" + std::to_string(cap))).size(), cap);
  for (const std::string& target :
       {"/size/" + std::to_string(cap + 1), std::string("/announced"), std::string("/endless")}) {
    SCOPED_TRACE(target);
    try {
      TRTCore::HttpGet(server_.Url(target));
      ADD_FAILURE() << "no error";
    } catch (const THttpError& e) {
      EXPECT_NE(std::string(e.what()).find("larger than 262144 bytes"), std::string::npos)
          << e.what();
    }
  }
  // A caller may ask for a smaller cap.
  EXPECT_THROW(TRTCore::HttpGet(server_.Url("/size/101"), "", 100), THttpError);
}
