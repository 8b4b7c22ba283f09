// The document loader of this system: libcurl's multi interface on a background thread, so
// that the user-interface thread only waits on its event pump. It presents itself as a
// browser (User-Agent, Accept, gzip), keeps the cookies it is given for its whole life, and
// when an answer says the visitor has no session (the service's error object, or an empty
// answer) it visits the cookie page once and asks again, all within its time budget.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "quotes/DocumentLoader.h"
#include "rt/RTCurl.h"

typedef void CURLM;

class TCurlDocumentLoader : public IDocumentLoader {
 public:
  static constexpr int DefaultBudgetMs = 30000;
  // The largest body read, the cookie page's included: a quote answer for ten codes takes
  // about 2 KB. A larger one ends the load as a failed transfer (a network error of the
  // source); the cookies of a larger cookie page are kept all the same.
  static constexpr size_t MaxAnswerBytes = size_t{256} * 1024;
  static constexpr const char* UserAgent =
      "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
      "Chrome/124.0.0.0 Safari/537.36";

  // HomeUrl: the page that hands out the session cookies. BudgetMs: the most one navigation
  // may take, cookie visit and second try included.
  explicit TCurlDocumentLoader(std::string HomeUrl, int BudgetMs = DefaultBudgetMs);
  ~TCurlDocumentLoader() override;
  TCurlDocumentLoader(const TCurlDocumentLoader&) = delete;
  TCurlDocumentLoader& operator=(const TCurlDocumentLoader&) = delete;

  void Navigate(const std::string& url) override;
  void Stop() override;
  bool Completed() const override;
  int ReadyState() const override;
  std::string BodyText() const override;
  void SetOnComplete(std::function<void()> handler) override;

  // Whether an answer means that the visitor has no session: an empty text, or an error
  // object with a non-zero "error_code" and no "data".
  static bool IsNoSessionAnswer(const std::string& body);

 private:
  struct TTransfer {
    bool Aborted = false;
    std::string Error;  // empty when the transfer worked
    std::string Body;   // decoded to UTF-8
  };

  void Run();
  void Load(uint64_t generation, const std::string& url);
  TTransfer Transfer(const std::string& url, std::chrono::steady_clock::time_point deadline,
                     uint64_t generation);
  bool Abandoned(uint64_t generation) const;

  std::string FHomeUrl;
  int FBudgetMs;
  TCurlEasyPtr FEasy;  // one handle for the life of the loader: it holds the cookies
  CURLM* FMulti = nullptr;

  mutable std::mutex FMutex;
  std::condition_variable FJobReady;
  std::atomic<uint64_t> FGeneration{0};  // bumped by Navigate and Stop
  std::atomic<bool> FQuit{false};
  bool FJobPending = false;
  std::string FUrl;
  bool FCompleted = false;
  int FReadyState = ReadyUninitialized;
  std::string FBody;
  std::string FError;
  std::function<void()> FOnComplete;
  std::thread FThread;  // last: started when everything above exists
};
