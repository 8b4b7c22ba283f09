// Proves the properties of the fake server that other tests rely on.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <future>
#include <string>

#include "tests/support/FakeHttpServer.h"

namespace {

size_t Collect(char* p, size_t size, size_t n, void* out) {
  static_cast<std::string*>(out)->append(p, size * n);
  return size * n;
}

struct Fetch {
  CURLcode Code;
  long Status;
  std::string Body;
};

Fetch Get(CURL* h, const std::string& url) {
  Fetch f{};
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &f.Body);
  curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
  f.Code = curl_easy_perform(h);
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &f.Status);
  return f;
}

Fetch GetOnce(const std::string& url) {
  CURL* h = curl_easy_init();
  Fetch f = Get(h, url);
  curl_easy_cleanup(h);
  return f;
}

TEST(FakeHttpServer, KeepAliveServesSeveralRequestsOnOneConnection) {
  FakeHttpServer server([](const FakeRequest& r) {
    return FakeResponse::Text("got " + r.Target + " " + r.Header("user-agent"));
  });
  CURL* h = curl_easy_init();
  curl_easy_setopt(h, CURLOPT_USERAGENT, "UA1");
  Fetch a = Get(h, server.Url("/a?x=1"));
  Fetch b = Get(h, server.Url("/b"));
  curl_easy_cleanup(h);
  EXPECT_EQ(a.Body, "got /a?x=1 UA1");
  EXPECT_EQ(b.Body, "got /b UA1");
  EXPECT_EQ(server.ConnectionCount(), 1);
  auto reqs = server.Requests();
  ASSERT_EQ(reqs.size(), 2u);
  EXPECT_EQ(reqs[0].Method, "GET");
  EXPECT_EQ(reqs[0].Path(), "/a");
  EXPECT_EQ(reqs[0].Query(), "x=1");
  EXPECT_EQ(reqs[1].ConnectionId, 1);
  EXPECT_EQ(reqs[0].Header("USER-AGENT"), "UA1");

  // A response that closes forces the next request onto a new connection.
  server.SetHandler([](const FakeRequest&) {
    FakeResponse r = FakeResponse::Text("bye");
    r.Close = true;
    return r;
  });
  GetOnce(server.Url("/c"));
  EXPECT_EQ(server.ConnectionCount(), 2);
}

TEST(FakeHttpServer, GzipAndDripDeliverTheWholeBody) {
  std::string big(5000, 'q');
  FakeHttpServer server([&](const FakeRequest& r) {
    FakeResponse resp = FakeResponse::Text(big);
    if (r.Path() == "/gzip") resp.Gzip = true;
    if (r.Path() == "/chunked") {
      resp.Chunked = true;
      resp.Misbehaviour = FakeMisbehaviour::Drip;
      resp.DripBytes = 1500;
      resp.DripEveryMs = 1;
    }
    if (r.Path() == "/drip") {
      resp.Misbehaviour = FakeMisbehaviour::Drip;
      resp.DripBytes = 1000;
      resp.DripEveryMs = 5;
    }
    return resp;
  });
  EXPECT_EQ(GetOnce(server.Url("/gzip")).Body, big);
  EXPECT_EQ(GetOnce(server.Url("/drip")).Body, big);
  EXPECT_EQ(GetOnce(server.Url("/chunked")).Body, big);
  EXPECT_LT(FakeGzip(big).size(), big.size());
}

TEST(FakeHttpServer, BrokenAnswersAndRefusedPortFail) {
  FakeHttpServer server([](const FakeRequest& r) {
    if (r.Path() == "/close") return FakeResponse::CloseWithoutAnswer();
    FakeResponse resp = FakeResponse::Text(std::string(20000, 'z'));
    resp.Misbehaviour = FakeMisbehaviour::ResetMidBody;
    return resp;
  });
  EXPECT_NE(GetOnce(server.Url("/close")).Code, CURLE_OK);
  Fetch reset = GetOnce(server.Url("/reset"));
  EXPECT_NE(reset.Code, CURLE_OK);
  EXPECT_LT(reset.Body.size(), 20000u);

  FakeRefusedPort refused;
  EXPECT_EQ(GetOnce(refused.BaseUrl() + "/").Code, CURLE_COULDNT_CONNECT);

  FakeHttpServer empty;
  EXPECT_EQ(GetOnce(empty.Url("/x")).Status, 404);
}

TEST(FakeHttpServer, StopEndsStalledAndDrippingConnections) {
  auto server = std::make_unique<FakeHttpServer>([](const FakeRequest& r) {
    if (r.Path() == "/stall") return FakeResponse::Stall();
    FakeResponse resp = FakeResponse::Text(std::string(100000, 'd'));
    resp.Misbehaviour = FakeMisbehaviour::Drip;
    resp.DripEveryMs = 1000;
    return resp;
  });
  auto stalled = std::async(std::launch::async, [&] { return GetOnce(server->Url("/stall")); });
  auto dripping = std::async(std::launch::async, [&] { return GetOnce(server->Url("/drip")); });
  ASSERT_TRUE(server->WaitForRequests(2));
  server.reset();  // must not wait for the stall or the drip to end
  EXPECT_NE(stalled.get().Code, CURLE_OK);
  EXPECT_NE(dripping.get().Code, CURLE_OK);
}

}  // namespace
