#include "quotes/CurlDocumentLoader.h"

#include <algorithm>
#include <stdexcept>

#include "rt/JsonUnit.h"
#include "rt/RTCappedBody.h"
#include "rt/RTCore.h"
#include "rt/RTCurlApi.h"
#include "rt/RTEncoding.h"

namespace {

struct TSlistDeleter {
  void operator()(curl_slist* l) const { RTCurl().slist_free_all(l); }
};

}  // namespace

TCurlDocumentLoader::TCurlDocumentLoader(std::string HomeUrl, int BudgetMs)
    : FHomeUrl(std::move(HomeUrl)), FBudgetMs(BudgetMs), FEasy(RTCurlNewEasy(3)) {
  CURL* h = FEasy.get();
  RTCurl().easy_setopt(h, CURLOPT_COOKIEFILE, "");  // cookie engine on, nothing read from disk
  RTCurl().easy_setopt(h, CURLOPT_USERAGENT, UserAgent);
  RTCurl().easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
  FMulti = RTCurl().multi_init();
  if (FMulti == nullptr) throw std::runtime_error("Error Message curl_multi_init");
  FThread = std::thread([this] { Run(); });
}

TCurlDocumentLoader::~TCurlDocumentLoader() {
  {
    std::lock_guard<std::mutex> lock(FMutex);
    FQuit = true;
    ++FGeneration;
  }
  FJobReady.notify_all();
  RTCurl().multi_wakeup(FMulti);
  FThread.join();
  RTCurl().multi_cleanup(FMulti);
}

void TCurlDocumentLoader::Navigate(const std::string& url) {
  {
    std::lock_guard<std::mutex> lock(FMutex);
    ++FGeneration;
    FJobPending = true;
    FUrl = url;
    FCompleted = false;
    FReadyState = ReadyLoading;
    FBody.clear();
    FError.clear();
  }
  FJobReady.notify_all();
  RTCurl().multi_wakeup(FMulti);  // ends a load that is still running
}

void TCurlDocumentLoader::Stop() {
  {
    std::lock_guard<std::mutex> lock(FMutex);
    ++FGeneration;
    FJobPending = false;
  }
  RTCurl().multi_wakeup(FMulti);
}

bool TCurlDocumentLoader::Completed() const {
  std::lock_guard<std::mutex> lock(FMutex);
  return FCompleted;
}

int TCurlDocumentLoader::ReadyState() const {
  std::lock_guard<std::mutex> lock(FMutex);
  return FReadyState;
}

std::string TCurlDocumentLoader::BodyText() const {
  std::lock_guard<std::mutex> lock(FMutex);
  if (!FCompleted) throw std::runtime_error("Error Message BodyText: no document");
  if (!FError.empty()) throw std::runtime_error(FError);
  return FBody;
}

void TCurlDocumentLoader::SetOnComplete(std::function<void()> handler) {
  std::lock_guard<std::mutex> lock(FMutex);
  FOnComplete = std::move(handler);
}

bool TCurlDocumentLoader::IsNoSessionAnswer(const std::string& body) {
  std::string text = RTTrim(body);
  if (text.empty()) return true;
  json_detail::Json j;
  try {
    j = TJsonUnit::Parse(text);
  } catch (const TJsonError&) {
    return false;  // not JSON (or nested too deep): an answer for the source to judge
  }
  if (!j.is_object()) return false;
  auto code = j.find("error_code");
  if (code == j.end() || code->is_null()) return false;
  bool failed = code->is_string()
                    ? (code->get<std::string>() != "0" && !code->get<std::string>().empty())
                    : (code->is_number() && code->get<double>() != 0);
  auto data = j.find("data");
  return failed && (data == j.end() || data->is_null());
}

bool TCurlDocumentLoader::Abandoned(uint64_t generation) const {
  return FQuit.load() || FGeneration.load() != generation;
}

void TCurlDocumentLoader::Run() {
  while (true) {
    uint64_t generation;
    std::string url;
    {
      std::unique_lock<std::mutex> lock(FMutex);
      FJobReady.wait(lock, [this] { return FQuit.load() || FJobPending; });
      if (FQuit) return;
      FJobPending = false;
      generation = FGeneration.load();
      url = FUrl;
    }
    Load(generation, url);
  }
}

void TCurlDocumentLoader::Load(uint64_t generation, const std::string& url) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(FBudgetMs);
  TTransfer result = Transfer(url, deadline, generation);
  if (!result.Aborted && result.Error.empty() && IsNoSessionAnswer(result.Body)) {
    // No session yet (or it expired): collect the cookies once and ask again.
    TTransfer home = Transfer(FHomeUrl, deadline, generation);
    result = home.Aborted ? home : Transfer(url, deadline, generation);
  }
  if (result.Aborted) return;

  std::function<void()> notify;
  {
    std::lock_guard<std::mutex> lock(FMutex);
    if (FGeneration.load() != generation) return;
    FBody = std::move(result.Body);
    FError = std::move(result.Error);
    FCompleted = true;
    FReadyState = ReadyComplete;
    notify = FOnComplete;
  }
  if (notify) notify();
}

TCurlDocumentLoader::TTransfer TCurlDocumentLoader::Transfer(
    const std::string& url, std::chrono::steady_clock::time_point deadline, uint64_t generation) {
  TTransfer t;
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                  deadline - std::chrono::steady_clock::now())
                  .count();
  if (left <= 0) {
    t.Error = "Error Message TCurlDocumentLoader: time-out";
    return t;
  }
  CURL* h = FEasy.get();
  std::unique_ptr<curl_slist, TSlistDeleter> headers;
  for (const char* line :
       {"Accept: text/html,application/xhtml+xml,application/xml;q=0.9,application/json;q=0.9,"
        "*/*;q=0.8",
        "Accept-Language: zh-CN,zh;q=0.9,en;q=0.8"}) {
    curl_slist* next = RTCurl().slist_append(headers.get(), line);
    if (next == nullptr) throw std::bad_alloc();
    (void)headers.release();  // the list goes on from next: its head, old or new
    headers.reset(next);
  }
  TCappedBody raw(MaxAnswerBytes);
  char errbuf[CURL_ERROR_SIZE] = {0};
  RTCurl().easy_setopt(h, CURLOPT_URL, url.c_str());
  RTCurl().easy_setopt(h, CURLOPT_HTTPGET, 1L);
  RTCurl().easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  RTCurl().easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(left));
  raw.AttachTo(h);
  RTCurl().easy_setopt(h, CURLOPT_ERRORBUFFER, errbuf);

  CURLcode code = CURLE_OK;
  bool done = false;
  RTCurl().multi_add_handle(FMulti, h);
  while (!done) {
    if (Abandoned(generation)) {
      t.Aborted = true;
      break;
    }
    int running = 0;
    if (RTCurl().multi_perform(FMulti, &running) != CURLM_OK) {
      code = CURLE_FAILED_INIT;
      done = true;
      break;
    }
    int queued = 0;
    while (CURLMsg* msg = RTCurl().multi_info_read(FMulti, &queued)) {
      if (msg->msg == CURLMSG_DONE && msg->easy_handle == h) {
        code = msg->data.result;
        done = true;
      }
    }
    // Blocks until the socket is ready, curl's own timer is due, or a wakeup arrives.
    if (!done) RTCurl().multi_poll(FMulti, nullptr, 0, 1000, nullptr);
  }
  RTCurl().multi_remove_handle(FMulti, h);

  const char* contentType = nullptr;
  RTCurl().easy_getinfo(h, CURLINFO_CONTENT_TYPE, &contentType);
  std::string charset = RTCurlCharsetOf(contentType);
  RTCurl().easy_setopt(h, CURLOPT_HTTPHEADER, nullptr);
  raw.Detach(h);
  RTCurl().easy_setopt(h, CURLOPT_ERRORBUFFER, nullptr);
  if (t.Aborted) return t;
  if (raw.Exceeded(code)) {
    t.Error = "Error Message TCurlDocumentLoader: " + raw.TooLargeMessage();
    return t;
  }
  if (code != CURLE_OK) {
    t.Error = errbuf[0] != '\0' ? errbuf : RTCurl().easy_strerror(code);
    return t;
  }
  if (charset.empty() || charset == "utf-8" || charset == "utf8") {
    t.Body = std::move(raw.Body());
  } else {
    try {
      t.Body = RTDecodeLenient(raw.Body(), charset);
    } catch (const std::exception&) {
      t.Body = std::move(raw.Body());  // an unknown charset: read it as it came
    }
  }
  return t;
}
