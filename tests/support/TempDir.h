// A fresh folder under the system's temporary folder for one test or benchmark, removed with
// everything in it when the object goes (also what a test made unreadable or unwritable).
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

class TTempDir {
 public:
  // The folder is named <prefix>-XXXXXX, the Xs made unique.
  explicit TTempDir(const std::string& prefix = "quovix-test") {
    std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + tmpl);
    FPath = tmpl;
  }
  ~TTempDir() {
    namespace fs = std::filesystem;
    std::error_code ec;
    // A folder the test took its rights from cannot be emptied: give them back first.
    fs::permissions(FPath, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(FPath, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
      if (it->is_directory(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(FPath, ec);
  }
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;

  const std::string& Path() const { return FPath; }
  std::string File(const std::string& name) const { return FPath + "/" + name; }

 private:
  std::string FPath;
};
