// Helpers for the database tests: a temporary data folder and raw file access.
#pragma once
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>

#include "db/DBKey.h"
#include "tests/support/TempDir.h"

#ifdef _WIN32
#include <windows.h>

#include "tests/support/SocketCompat.h"
#endif

inline std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

#ifdef _WIN32
// Under Wine the database shells are the host's own, run on the Linux side by
// scripts/windows/shell_bridge.py, which listens on the loopback port QUOVIX_SHELL_BRIDGE
// names (a Unix program Wine starts cannot be waited for): the request is the shell's name,
// the file's Unix path (Wine's kernel32 gives it) and the script; the answer the shell's exit
// status on a line and its output.
inline int ShellBridgePort() {
  const char* port = std::getenv("QUOVIX_SHELL_BRIDGE");
  return port != nullptr ? std::atoi(port) : 0;
}

inline std::string UnixPath(const std::string& path) {
  using TUnixName = char* (*)(const wchar_t*);
  auto unixName = reinterpret_cast<TUnixName>(reinterpret_cast<void (*)()>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (unixName == nullptr) return "";
  const std::wstring wide(path.begin(), path.end());  // the test folders' paths are ASCII
  char* converted = unixName(wide.c_str());
  if (converted == nullptr) return "";
  std::string result(converted);
  HeapFree(GetProcessHeap(), 0, converted);
  return result;
}

inline std::pair<int, std::string> RunShell(const std::string& shell, const std::string& path,
                                            const std::string& script);

// An empty path and script ask the bridge whether it has the shell.
inline bool HaveShell(const std::string& name) {
  return ShellBridgePort() > 0 && RunShell(name, "", "").first == 0;
}

inline std::pair<int, std::string> RunShell(const std::string& shell, const std::string& path,
                                            const std::string& script) {
  const int fd = fakesock::Socket();
  if (fd < 0) return {-1, "no socket"};
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<u_short>(ShellBridgePort()));
  const std::string request = shell + "\n" + (path.empty() ? "" : UnixPath(path)) + "\n" + script;
  std::string answer;
  if (connect(static_cast<SOCKET>(fd), reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      send(static_cast<SOCKET>(fd), request.data(), static_cast<int>(request.size()), 0) ==
          static_cast<int>(request.size()) &&
      shutdown(static_cast<SOCKET>(fd), SD_SEND) == 0) {
    char buf[512];
    int n;
    while ((n = recv(static_cast<SOCKET>(fd), buf, sizeof buf, 0)) > 0) answer.append(buf, n);
  }
  fakesock::Close(fd);
  const size_t eol = answer.find('\n');
  if (eol == std::string::npos) return {-1, "no answer from the shell bridge: " + answer};
  return {std::atoi(answer.c_str()), answer.substr(eol + 1)};
}
#else
// Whether the database shell named name (sqlcipher, sqlite3) can be run here.
inline bool HaveShell(const std::string& name) {
  return system(("command -v " + name + " >/dev/null").c_str()) == 0;
}

// Runs the shell named shell on the database file path with the script on standard input;
// returns its exit status and output.
inline std::pair<int, std::string> RunShell(const std::string& shell, const std::string& path,
                                            const std::string& script) {
  TTempDir tmp;
  WriteFileBytes(tmp.File("in.sql"), script);
  std::string out;
  FILE* p = popen((shell + " '" + path + "' < '" + tmp.File("in.sql") + "' 2>&1").c_str(), "r");
  if (p == nullptr) return {-1, ""};
  char buf[512];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  return {pclose(p), out};
}
#endif

// The statement that opens the store's file in the sqlcipher shell: the raw key made from
// the password.
inline std::string ShellKeyStatement(const std::string& password) {
  return "PRAGMA key = \"" + RawKeyText(password) + "\";\n";
}
