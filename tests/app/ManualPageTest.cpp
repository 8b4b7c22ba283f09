// The manual page quovix(1) (packaging/quovix.1) against what it documents: its OPTIONS items
// name the same long options as the usage text of quovix --help, the parser knows each of
// them, and its ENVIRONMENT items cover every variable of the README's table.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace {

using TNames = std::set<std::string>;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The long options a text names: "--word" not glued to a longer word.
TNames LongOptions(const std::string& text) {
  static const std::regex option(R"((^|[^A-Za-z0-9-])(--[a-z][a-z0-9-]*))");
  TNames names;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), option);
       it != std::sregex_iterator(); ++it)
    names.insert((*it)[2].str());
  return names;
}

// roff writes a minus sign as "\-".
std::string Unescape(std::string line) {
  for (std::size_t at = 0; (at = line.find("\\-", at)) != std::string::npos;) line.erase(at, 1);
  return line;
}

// The heads of the ".TP" items of one ".SH" section, unescaped: the line after each ".TP".
std::vector<std::string> ItemHeads(const std::string& page, const std::string& section) {
  std::vector<std::string> heads;
  bool inside = false;
  bool afterTP = false;
  for (const std::string& line : Lines(page)) {
    if (line.rfind(".SH ", 0) == 0) inside = line == ".SH " + section;
    if (inside && afterTP) heads.push_back(Unescape(line));
    afterTP = inside && line == ".TP";
  }
  return heads;
}

TNames Join(const TNames& a, const TNames& b) {
  TNames all = a;
  all.insert(b.begin(), b.end());
  return all;
}

const std::string kPagePath = QUOVIX_SOURCE_DIR "/packaging/quovix.1";

}  // namespace

TEST(ManualPage, ListsTheOptionsOfTheUsageTextAndNoOthers) {
  const std::string page = ReadFile(kPagePath);
  ASSERT_FALSE(page.empty()) << kPagePath;
  TNames documented;
  for (const std::string& head : ItemHeads(page, "OPTIONS")) {
    const TNames names = LongOptions(head);
    documented.insert(names.begin(), names.end());
  }
  const TNames usage = LongOptions(CommandLineUsage());
  // Both sides were read at all: each names at least the options every version has.
  for (const char* always : {"--help", "--version", "--quit"}) {
    EXPECT_TRUE(usage.count(always)) << "the usage text lacks " << always;
    EXPECT_TRUE(documented.count(always)) << "no OPTIONS item of quovix(1) names " << always;
  }
  for (const std::string& name : usage)
    EXPECT_TRUE(documented.count(name))
        << "quovix --help lists " << name << " but quovix(1) does not: add a .TP item for it "
        << "under .SH OPTIONS in packaging/quovix.1 (and to its SYNOPSIS)";
  for (const std::string& name : documented)
    EXPECT_TRUE(usage.count(name))
        << "quovix(1) documents " << name << " but quovix --help does not list it "
        << "(app/CommandLine.cpp, CommandLineUsage)";
}

TEST(ManualPage, EveryDocumentedOptionIsOneTheParserKnows) {
  const TNames documented =
      Join(LongOptions(Unescape(ReadFile(kPagePath))), LongOptions(CommandLineUsage()));
  ASSERT_FALSE(documented.empty());
  for (const std::string& name : documented) {
    const char* argv[] = {"quovix", name.c_str()};
    const TCommandLine c = ParseCommandLine(2, argv);
    // Refused for a missing value or a missing companion is fine; unknown is not.
    EXPECT_FALSE(c.Action == TCommandAction::Bad && c.Error.rfind("unknown argument", 0) == 0)
        << name << " is documented but the parser does not know it";
  }
}

TEST(ManualPage, DescribesEveryVariableOfTheReadmeTable) {
  const std::string readme = ReadFile(QUOVIX_SOURCE_DIR "/README.md");
  ASSERT_FALSE(readme.empty());
  // The environment table: the rows after the "| Variable | What it does |" header, up to the
  // first line that is not a row. Its first cell names one variable or several ("`A`, `B`").
  static const std::regex name("`([A-Z][A-Z0-9_]*)[=`]");
  TNames fromReadme;
  bool inTable = false;
  for (const std::string& line : Lines(readme)) {
    if (line.rfind("| Variable | What it does |", 0) == 0) {
      inTable = true;
      continue;
    }
    if (!inTable) continue;
    if (line.rfind("|", 0) != 0) break;
    const std::string cell = line.substr(1, line.find('|', 1) - 1);
    for (auto it = std::sregex_iterator(cell.begin(), cell.end(), name);
         it != std::sregex_iterator(); ++it)
      fromReadme.insert((*it)[1].str());
  }
  ASSERT_GE(fromReadme.size(), 5u) << "the README's environment table was not found";

  static const std::regex variable("[A-Z][A-Z0-9_]{2,}");
  TNames documented;
  for (const std::string& head : ItemHeads(ReadFile(kPagePath), "ENVIRONMENT"))
    for (auto it = std::sregex_iterator(head.begin(), head.end(), variable);
         it != std::sregex_iterator(); ++it)
      documented.insert(it->str());
  for (const std::string& v : fromReadme)
    EXPECT_TRUE(documented.count(v))
        << "the README's environment table has " << v
        << " but quovix(1) has no ENVIRONMENT item for it (packaging/quovix.1)";
}
