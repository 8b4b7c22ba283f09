// The body of a libcurl transfer, collected up to a limit. Every answer the program reads
// from the network has a size that real answers never come near; anything bigger is not
// such an answer, and reading it on would only cost memory and time (a body that never ends
// would take all memory). Used by every transfer: the quote sources and the remote-info read.
//
//   TCappedBody body(256 * 1024);
//   body.AttachTo(handle);                 // write callback, its data, the announced-size cap
//   CURLcode rc = curl_easy_perform(handle);
//   body.Detach(handle);
//   if (body.Exceeded(rc)) throw ...(body.TooLargeMessage());
#pragma once
#include <cstddef>
#include <string>

typedef void CURL;

class TCappedBody {
 public:
  explicit TCappedBody(size_t Limit) : FLimit(Limit) {}

  // Makes the transfers of h write here and refuse an answer that announces a larger size.
  void AttachTo(CURL* h);
  // Leaves the handle without this body as its write target.
  void Detach(CURL* h);

  // Whether the transfer that ended with curlCode was stopped for its size: the body passed
  // the limit while arriving, or the answer announced a larger size.
  bool Exceeded(int curlCode) const;
  // "answer larger than <limit> bytes"
  std::string TooLargeMessage() const;

  size_t Limit() const { return FLimit; }
  std::string& Body() { return FBody; }

  // libcurl write callback: appends to the TCappedBody passed as user data; a piece that
  // would pass the limit is not kept and ends the transfer (a write error).
  static size_t Append(char* data, size_t size, size_t count, void* userdata);

 private:
  size_t FLimit;
  std::string FBody;
  bool FTooLarge = false;
};
