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
