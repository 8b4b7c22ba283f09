// Opens browser addresses on Windows: ShellExecute with the "open" verb, for http and https
// addresses only (IsBrowserUrl), so that no file, program or other scheme is ever started.
#include <windows.h>
// (needs <windows.h> first)
#include <shellapi.h>

#include "platform/UrlOpener.h"
#include "rt/win32/Win32Text.h"

namespace {

bool IsSchemeChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '-' || c == '.';
}

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

}  // namespace

bool IsBrowserUrl(const std::string& url) {
  if (url.empty() || url[0] == '-') return false;
  for (unsigned char c : url)
    if (c < 0x20 || c == 0x7f || c == ' ' || c == '"' || c == '\\') return false;
  std::size_t colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  for (std::size_t i = 0; i < colon; ++i)
    if (!IsSchemeChar(url[i])) return false;
  const std::string scheme = Lower(url.substr(0, colon));
  if (scheme != "http" && scheme != "https") return false;
  if (url.compare(colon, 3, "://") != 0) return false;
  // The authority: [user@]host[:port], ending at the path, query or fragment.
  std::size_t start = colon + 3;
  std::size_t end = url.find_first_of("/?#", start);
  std::string authority = url.substr(start, end == std::string::npos ? end : end - start);
  std::size_t at = authority.rfind('@');
  std::string host = at == std::string::npos ? authority : authority.substr(at + 1);
  if (!host.empty() && host[0] == '[') {
    std::size_t close = host.find(']');
    if (close == std::string::npos || close == 1) return false;
    std::string rest = host.substr(close + 1);
    if (!rest.empty() && rest[0] != ':') return false;
    host = host.substr(1, close - 1);
  } else {
    std::size_t port = host.find(':');
    if (port != std::string::npos) {
      for (std::size_t i = port + 1; i < host.size(); ++i)
        if (host[i] < '0' || host[i] > '9') return false;
      host = host.substr(0, port);
    }
  }
  return !host.empty();
}

// opener: a program to hand the address to instead of the user's default browser.
bool OpenUrlInBrowser(const std::string& url, const std::string& opener) {
  if (!IsBrowserUrl(url)) return false;
  const std::wstring w = Win32Wide(url);
  HINSTANCE rc;
  if (opener.empty()) {
    rc = ShellExecuteW(nullptr, L"open", w.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  } else {
    // The address is one quoted argument; IsBrowserUrl refused quotes and backslashes.
    const std::wstring args = L"\"" + w + L"\"";
    rc = ShellExecuteW(nullptr, L"open", Win32Wide(opener).c_str(), args.c_str(), nullptr,
                       SW_SHOWNORMAL);
  }
  return reinterpret_cast<INT_PTR>(rc) > 32;
}
