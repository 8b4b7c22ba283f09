// The JSON content-type registrations that the XueQiu source's document loader needs, and
// their repair. On Windows these are two keys under HKEY_CLASSES_ROOT ("MIME\Database\Content
// Type\application/json" and "...\text/json", each with a value named "CLSID"), repaired by
// running the script "RegJson.reg" beside the executable; this system's loader reads JSON
// bodies directly, so the Linux registry has nothing to register.
#pragma once
#include <string>

class IContentTypeRegistry {
 public:
  virtual ~IContentTypeRegistry() = default;
  // Whether both entries are present. An error raised here counts as missing.
  virtual bool HasJsonContentTypes() = 0;
  // Starts the repair without waiting for it; false when it could not be started.
  virtual bool StartRepair() = 0;
  // The full path of the repair script, named in the hint when the repair cannot start.
  virtual std::string RepairScriptPath() const = 0;
};

// Linux: no content-type registry exists, so both entries count as present.
class TLinuxContentTypeRegistry : public IContentTypeRegistry {
 public:
  bool HasJsonContentTypes() override { return true; }
  bool StartRepair() override { return true; }
  std::string RepairScriptPath() const override;
};

#ifdef _WIN32
// Windows: reads HKEY_CLASSES_ROOT; the repair imports RegJson.reg with regedit
// (quotes/win32/ContentTypeRegistryWin32.cpp). The XueQiu source keeps the Linux form on
// Windows too: its curl loader reads JSON bodies itself and needs no registration.
class TWin32ContentTypeRegistry : public IContentTypeRegistry {
 public:
  bool HasJsonContentTypes() override;
  bool StartRepair() override;
  std::string RepairScriptPath() const override;
};
#endif
