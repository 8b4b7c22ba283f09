#include "rt/RTCappedBody.h"

#include "rt/RTCurlApi.h"

void TCappedBody::AttachTo(CURL* h) {
  RTCurl().easy_setopt(h, CURLOPT_WRITEFUNCTION, &TCappedBody::Append);
  RTCurl().easy_setopt(h, CURLOPT_WRITEDATA, this);
  // An answer that announces its oversize is refused before its body is read.
  RTCurl().easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(FLimit));
}

void TCappedBody::Detach(CURL* h) {
  RTCurl().easy_setopt(h, CURLOPT_WRITEDATA, nullptr);
}

bool TCappedBody::Exceeded(int curlCode) const {
  return FTooLarge || curlCode == CURLE_FILESIZE_EXCEEDED;
}

std::string TCappedBody::TooLargeMessage() const {
  return "answer larger than " + std::to_string(FLimit) + " bytes";
}

size_t TCappedBody::Append(char* data, size_t size, size_t count, void* userdata) {
  auto* body = static_cast<TCappedBody*>(userdata);
  const size_t n = size * count;
  if (n > body->FLimit - body->FBody.size()) {
    body->FTooLarge = true;
    return 0;  // libcurl ends the transfer with a write error
  }
  body->FBody.append(data, n);
  return n;
}
