#include "ui/OsDescription.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/utsname.h>
#endif

#include <fstream>
#include <map>

namespace {

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// A value of an os-release line: shell-like quoting with " or ', backslash escapes inside
// double quotes.
std::string Unquote(const std::string& raw) {
  std::string v = Trim(raw);
  if (v.size() < 2) return v;
  const char q = v.front();
  if ((q != '"' && q != '\'') || v.back() != q) return v;
  std::string inner = v.substr(1, v.size() - 2);
  if (q == '\'') return inner;
  std::string out;
  for (size_t i = 0; i < inner.size(); ++i) {
    if (inner[i] == '\\' && i + 1 < inner.size()) ++i;
    out += inner[i];
  }
  return out;
}

}  // namespace

std::string OsReleaseName(const std::string& osReleasePath) {
  std::ifstream in(osReleasePath);
  if (!in) return "";
  std::map<std::string, std::string> values;
  std::string line;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    values[Trim(line.substr(0, eq))] = Unquote(line.substr(eq + 1));
  }
  if (!values["PRETTY_NAME"].empty()) return values["PRETTY_NAME"];
  std::string name = values["NAME"];
  const std::string& version = values["VERSION"];
  if (!version.empty()) name += name.empty() ? version : " " + version;
  return name;
}

std::string OsEditionForMachine(const std::string& machine) {
  static const char* const k64[] = {"64", "s390x", "alpha"};
  for (const char* m : k64)
    if (machine.find(m) != std::string::npos) return "64-bit Edition";
  return "32-bit Edition";
}

std::string ComposeOsDescription(const std::string& name, const std::string& kernelRelease,
                                 const std::string& machine) {
  std::string d = name.empty() ? "Linux" : name;
  d += " (";
  if (!kernelRelease.empty()) d += "Kernel " + kernelRelease + ", ";
  d += OsEditionForMachine(machine) + ")";
  return d;
}

#ifdef _WIN32
// Windows: the version from RtlGetVersion (GetVersionEx is capped by the manifest), e.g.
// "Windows 10.0 (Build 19045, 64-bit Edition)".
std::string OsDescription() {
  using TRtlGetVersion = LONG(WINAPI*)(OSVERSIONINFOW*);
  OSVERSIONINFOW v{};
  v.dwOSVersionInfoSize = sizeof v;
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  auto get = ntdll ? reinterpret_cast<TRtlGetVersion>(
                         reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")))
                   : nullptr;
  std::string d = "Windows";
  if (get != nullptr && get(&v) == 0)
    d += " " + std::to_string(v.dwMajorVersion) + "." + std::to_string(v.dwMinorVersion) +
         " (Build " + std::to_string(v.dwBuildNumber) + ", ";
  else
    d += " (";
  return d + OsEditionForMachine(sizeof(void*) == 8 ? "x86_64" : "i686") + ")";
}
#else
std::string OsDescription() {
  std::string name = OsReleaseName("/etc/os-release");
  if (name.empty()) name = OsReleaseName("/usr/lib/os-release");
  struct utsname u {};
  std::string release, machine;
  if (uname(&u) == 0) {
    release = u.release;
    machine = u.machine;
  }
  return ComposeOsDescription(name, release, machine);
}
#endif
