// Every stored fuzz input (the starting corpus and each input that once made a target fail)
// runs through its target's entry function, so the ordinary test runs, the sanitizer run
// included, keep covering them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "rt/RTCore.h"
#include "tests/fuzz/FuzzEntries.h"

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> FilesIn(const fs::path& dir) {
  std::vector<fs::path> files;
  if (!fs::is_directory(dir)) return files;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file()) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void RunAll(const char* kind, bool mustExist) {
  SetFuzzFailuresThrow(true);
  for (const TFuzzEntry& entry : FuzzEntries()) {
    const fs::path dir = fs::path(QUOVIX_FUZZ_DIR) / kind / entry.Name;
    const std::vector<fs::path> files = FilesIn(dir);
    if (mustExist) {
      EXPECT_FALSE(files.empty()) << "no inputs in " << dir;
    }
    for (const fs::path& file : files) {
      SCOPED_TRACE(file.string());
      const std::string bytes = ReadFile(file);
      try {
        entry.Run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
      } catch (const TFuzzFailure& e) {
        ADD_FAILURE() << entry.Name << ": " << e.what();
      }
    }
  }
}

}  // namespace

TEST(FuzzInputs, StartingCorpusOfEveryTargetPasses) {
  RunAll("corpus", true);
}

TEST(FuzzInputs, EveryInputThatOnceFailedPasses) {
  RunAll("regressions", false);
}

// Found by the announcement target: a NUL inside the announced version made the version split
// loop without end, taking all memory at start-up. The text now ends at the NUL.
TEST(FuzzFindings, AVersionTextEndsAtItsFirstNul) {
  using namespace std::string_literals;
  struct Case {
    std::string Text;
    int64_t Want;  // -1: too few parts, raises
  };
  const Case cases[] = {
      {"1.2\0"s, 1002}, {"1.2\0.7"s, 1002}, {"9.9\0junk"s, 9009},
      {"1\0.2"s, -1},   {"\0"s, -1},        {"\"1\0\".2"s, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Text));
    if (c.Want < 0) {
      EXPECT_THROW(TRTCore::GetVersion_Int(c.Text, 2), std::runtime_error);
    } else {
      EXPECT_EQ(TRTCore::GetVersion_Int(c.Text, 2), c.Want);
    }
  }
}
