// quovix-announce: makes and reads the remote-info page that tells installed programs about
// a new version.
//
//   quovix-announce --version 1.1 --url https://example.org/download --qq 12345678
//                   --group 87654321 --email me@example.org      (page on standard output)
//   quovix-announce --read page.txt      (or --read - for standard input)
//
// Exit codes: 0 success, 1 the announcement or page is not acceptable, 2 bad arguments.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/RemoteInfo.h"
#include "rt/RTCore.h"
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
  static const std::vector<std::string> kValued = {"version", "url",   "qq",
                                                   "group",   "email", "read"};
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

int ReadPage(const std::string& file) {
  std::string body;
  try {
    body = ReadAll(file);
  } catch (const std::exception& e) {
    std::cerr << "quovix-announce: " << e.what() << "\n";
    return kExitRejected;
  }
  // The program trims the fetched body the same way.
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
    if (args.Values.count("read")) {
      if (args.Values.size() != 1 || args.NoCheck) {
        throw TUsageError("'--read' takes no other options");
      }
      return ReadPage(args.Values.at("read"));
    }
    if (args.Values.empty()) throw TUsageError("nothing to do");
    return MakePage(args);
  } catch (const TUsageError& e) {
    std::cerr << "quovix-announce: " << e.what() << "\n" << kUsage;
    return kExitUsage;
  }
}
