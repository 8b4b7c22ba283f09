// Small helpers shared by the libcurl-based transfers of the quote sources.
#pragma once
#include <cstddef>
#include <memory>
#include <string>

typedef void CURL;

// Initialises libcurl once per process (thread-safe).
void QuotesCurlGlobalInit();

struct TCurlEasyDeleter {
  void operator()(CURL* h) const;
};
// An easy handle created on first use; owns the handle.
using TCurlEasyPtr = std::unique_ptr<CURL, TCurlEasyDeleter>;

// A new easy handle that speaks only http and https (redirects included), follows at most
// three redirects and never raises signals.
TCurlEasyPtr QuotesNewEasyHandle();

// libcurl write callback appending to the std::string passed as user data.
size_t QuotesAppendToString(char* data, size_t size, size_t count, void* userdata);

// Percent-encodes every byte outside [A-Za-z0-9._-] so that a code taken from the watch
// list can never add a separator, a query or a path of its own to a request address.
std::string QuotesUrlPiece(const std::string& text);

// base without its trailing slashes (so that "http://host/" + "/q=" stays a single slash).
std::string QuotesBaseUrl(const std::string& base);
