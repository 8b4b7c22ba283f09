// quovix-announce: makes and reads the remote-info page that tells installed programs about
// a new version.
//
//   quovix-announce --version 1.1 --url https://example.org/download --qq 12345678
//                   --group 87654321 --email me@example.org      (page on standard output)
//   quovix-announce --read page.txt      (or --read - for standard input)
//   quovix-announce --keygen notice.key  (key pair: notice.key, notice.key.pub)
//   quovix-announce --sign page.txt --key notice.key   (signed page on standard output)
//
// Exit codes: 0 success, 1 the announcement or page is not acceptable, 2 bad arguments.
#include <fcntl.h>
#include <sys/stat.h>
#if !defined(_WIN32)
#include <unistd.h>
#endif

#include <cstdio>
#include <ctime>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/RemoteInfo.h"
#include "rt/RTCore.h"
#include "rt/RTSign.h"
#include "tools/AnnouncePage.h"

namespace {

constexpr int kExitRejected = 1;
constexpr int kExitUsage = 2;

const char* const kUsage =
    "Usage:\n"
    "  quovix-announce --version MAJOR.MINOR --url URL --qq NUMBER --group NUMBER\n"
    "                  [--email ADDRESS] [--no-check]\n"
    "      Writes the remote-info page announcing that version to standard output.\n"
    "      The announcement is checked first (version of two numbers, an http(s) address,\n"
    "      QQ and group numbers of at least 12345678); --no-check skips the check.\n"
    "  quovix-announce --read FILE\n"
    "      Prints the announcement JSON a page carries (FILE - reads standard input).\n"
    "  quovix-announce --read FILE --public-key HEX\n"
    "      The same for a signed page only, checked as the program checks it.\n"
    "  quovix-announce --keygen FILE\n"
    "      Makes an Ed25519 key pair: the private key in FILE (readable by its owner only;\n"
    "      an existing file is never replaced), the public key in FILE.pub and on standard\n"
    "      output (hex; the build setting QUOVIX_NOTICE_PUBLIC_KEY).\n"
    "  quovix-announce --sign FILE --key KEYFILE\n"
    "      Writes the page in FILE, a line naming the time of signing (UTC) and the\n"
    "      announced version, and the signature line under the private key in KEYFILE to\n"
    "      standard output (FILE - reads standard input).\n"
    "  quovix-announce --help\n";

struct TUsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct TArgs {
  std::map<std::string, std::string> Values;  // option name without dashes -> value
  bool NoCheck = false;
  bool Help = false;
};

TArgs ParseArgs(const std::vector<std::string>& argv) {
  static const std::vector<std::string> kValued = {
      "version", "url", "qq", "group", "email", "read", "public-key", "keygen", "sign", "key"};
  TArgs args;
  for (size_t i = 0; i < argv.size(); ++i) {
    const std::string& a = argv[i];
    if (a == "--help" || a == "-h") {
      args.Help = true;
      continue;
    }
    if (a == "--no-check") {
      args.NoCheck = true;
      continue;
    }
    if (a.rfind("--", 0) != 0) throw TUsageError("unexpected argument '" + a + "'");
    std::string name = a.substr(2);
    std::optional<std::string> value;
    if (auto eq = name.find('='); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
    }
    bool known = false;
    for (const auto& k : kValued) known = known || k == name;
    if (!known) throw TUsageError("unknown option '--" + name + "'");
    if (!value) {
      if (i + 1 >= argv.size()) throw TUsageError("option '--" + name + "' needs a value");
      value = argv[++i];
    }
    if (!args.Values.emplace(name, *value).second) {
      throw TUsageError("option '--" + name + "' given twice");
    }
  }
  return args;
}

std::string ReadAll(const std::string& file) {
  if (file == "-") {
    return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read '" + file + "'");
  std::ostringstream s;
  s << in.rdbuf();
  if (in.bad()) throw std::runtime_error("cannot read '" + file + "'");
  return s.str();
}

int ReadPage(const std::string& file, const std::optional<std::string>& publicKey) {
  std::string body;
  try {
    body = ReadAll(file);
  } catch (const std::exception& e) {
    std::cerr << "quovix-announce: " << e.what() << "\n";
    return kExitRejected;
  }
  if (publicKey) {
    std::string why;
    std::optional<TSignedNotice> notice = VerifiedRemoteInfo(body, *publicKey, &why);
    if (!notice) {
      std::cerr << "quovix-announce: the program would ignore this page: " << why << "\n";
      return kExitRejected;
    }
    std::cout << notice->Info.toJson() << "\n";
    std::cerr << "quovix-announce: signed " << notice->Stamp.Time << " for version "
              << notice->Stamp.Version << "\n";
    return 0;
  }
  std::optional<TRemoteInfo> info = RemoteInfoFromPage(RTTrim(body));
  if (!info) {
    std::cerr << "quovix-announce: the page carries no announcement (expected \""
              << kRemoteInfoStartMark << "\", a payload that deciphers to a JSON object, then \""
              << kRemoteInfoEndMark << "\")\n";
    return kExitRejected;
  }
  std::cout << info->toJson() << "\n";
  return 0;
}

// The private key file: 64 hex digits and a newline.
std::string ReadPrivateKey(const std::string& file) {
  const std::optional<std::string> key = RTHexDecode(RTTrim(ReadAll(file)));
  if (!key || key->size() != TRT_Sign::kKeySize) {
    throw std::runtime_error("'" + file + "' holds no private key (64 hex digits)");
  }
  return *key;
}

// The current time in UTC, "2027-01-04T06:45:56Z".
std::string UtcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
#if defined(_WIN32)
  gmtime_s(&utc, &now);
#else
  gmtime_r(&now, &utc);
#endif
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

int SignPage(const std::string& file, const std::string& keyFile) {
  std::string page;
  std::string key;
  try {
    page = ReadAll(file);
    key = ReadPrivateKey(keyFile);
  } catch (const std::exception& e) {
    std::cerr << "quovix-announce: " << e.what() << "\n";
    return kExitRejected;
  }
  const std::optional<TRemoteInfo> info = RemoteInfoFromPage(RTTrim(page));
  if (!info) {
    std::cerr << "quovix-announce: the page carries no announcement; nothing signed\n";
    return kExitRejected;
  }
  if (SplitSignedPage(page)) {
    std::cerr << "quovix-announce: the page is signed already\n";
    return kExitRejected;
  }
  // The signed bytes name the time of signing and the version: a program that took this
  // page ignores every page signed before it.
  const std::optional<TNoticeStamp> stamp = ParseNoticeStamp(UtcNow() + " " + info->NewSoftV);
  if (!stamp) {
    std::cerr << "quovix-announce: the announced version '" << info->NewSoftV
              << "' cannot be named in the signed part (blanks, or over " << kMaxStampVersionChars
              << " characters); nothing signed\n";
    return kExitRejected;
  }
  std::cout << SignRemoteInfoPage(page, key, *stamp);
  return std::cout.good() ? 0 : kExitRejected;
}

#if !defined(_WIN32)
// Writes text to a new file; false when the file exists or cannot be written.
bool WriteNewFile(const std::string& file, const std::string& text, mode_t mode) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) return false;
  bool ok = ::fchmod(fd, mode) == 0;  // the mode exactly, whatever the umask
  for (size_t done = 0; ok && done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  ok = ::close(fd) == 0 && ok;
  if (!ok) std::remove(file.c_str());
  return ok;
}

int MakeKeyPair(const std::string& file) {
  std::string privateKey(TRT_Sign::kKeySize, '\0');
  std::ifstream random("/dev/urandom", std::ios::binary);
  if (!random.read(privateKey.data(), static_cast<std::streamsize>(privateKey.size()))) {
    std::cerr << "quovix-announce: cannot read /dev/urandom\n";
    return kExitRejected;
  }
  const std::string publicHex = RTHexEncode(TRT_Sign::PublicKey(privateKey));
  const std::string pubFile = file + ".pub";
  struct stat st {};
  if (::stat(pubFile.c_str(), &st) == 0) {
    std::cerr << "quovix-announce: '" << pubFile << "' exists; nothing written\n";
    return kExitRejected;
  }
  if (!WriteNewFile(file, RTHexEncode(privateKey) + "\n", 0600)) {
    std::cerr << "quovix-announce: cannot create '" << file
              << "' (an existing key is never replaced)\n";
    return kExitRejected;
  }
  if (!WriteNewFile(pubFile, publicHex + "\n", 0644)) {
    std::cerr << "quovix-announce: cannot create '" << pubFile << "'\n";
    return kExitRejected;
  }
  std::cout << publicHex << "\n";
  return std::cout.good() ? 0 : kExitRejected;
}
#else
int MakeKeyPair(const std::string&) {
  std::cerr << "quovix-announce: --keygen runs on Linux only\n";
  return kExitRejected;
}
#endif

int MakePage(const TArgs& args) {
  for (const char* required : {"version", "url"}) {
    if (!args.Values.count(required)) {
      throw TUsageError(std::string("option '--") + required + "' is required");
    }
  }
  auto value = [&](const char* name) {
    auto it = args.Values.find(name);
    return it == args.Values.end() ? std::string() : it->second;
  };
  TRemoteInfo info;
  info.NewSoftV = value("version");
  info.NewSoftUrl = value("url");
  info.QQNum = value("qq");
  info.QQGroupNum = value("group");
  info.Email = value("email");
  if (!args.NoCheck) {
    try {
      info.Check();
    } catch (const std::exception& e) {
      std::cerr << "quovix-announce: announcement rejected (" << RTTrim(e.what())
                << "); see --help for the rules, or pass --no-check\n";
      return kExitRejected;
    }
  }
  const std::string page = MakeRemoteInfoPage(info);
  // The payload travels in the Chinese ANSI code page; refuse a page that reads back different.
  const std::optional<TRemoteInfo> back = RemoteInfoFromPage(page);
  if (!back || back->toJson() != info.toJson()) {
    std::cerr << "quovix-announce: the announcement does not survive the page's encoding "
                 "(characters outside GBK?)\n";
    return kExitRejected;
  }
  std::cout << page << "\n";
  return std::cout.good() ? 0 : kExitRejected;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    TArgs args = ParseArgs(std::vector<std::string>(argv + 1, argv + argc));
    if (args.Help) {
      std::cout << kUsage;
      return 0;
    }
    auto only = [&](const char* action, std::initializer_list<const char*> allowed) {
      for (const auto& [name, value] : args.Values) {
        bool ok = name == action;
        for (const char* a : allowed) ok = ok || name == a;
        if (!ok || args.NoCheck) {
          throw TUsageError(std::string("'--") + action + "' does not take '--" + name + "'");
        }
      }
    };
    if (args.Values.count("read")) {
      only("read", {"public-key"});
      std::optional<std::string> key;
      if (auto it = args.Values.find("public-key"); it != args.Values.end()) key = it->second;
      return ReadPage(args.Values.at("read"), key);
    }
    if (args.Values.count("keygen")) {
      only("keygen", {});
      return MakeKeyPair(args.Values.at("keygen"));
    }
    if (args.Values.count("sign")) {
      only("sign", {"key"});
      if (!args.Values.count("key")) throw TUsageError("'--sign' needs '--key KEYFILE'");
      return SignPage(args.Values.at("sign"), args.Values.at("key"));
    }
    for (const char* stray : {"public-key", "key"}) {
      if (args.Values.count(stray)) {
        throw TUsageError(std::string("'--") + stray + "' belongs to another action");
      }
    }
    if (args.Values.empty()) throw TUsageError("nothing to do");
    return MakePage(args);
  } catch (const TUsageError& e) {
    std::cerr << "quovix-announce: " << e.what() << "\n" << kUsage;
    return kExitUsage;
  }
}
