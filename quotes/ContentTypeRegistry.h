// The JSON content-type registrations that the XueQiu source's document loader needs, and
// their repair (a script "RegJson.reg" beside the executable). This system's loader reads JSON
// bodies directly, so the one registry it uses has nothing to register; the interface lets the
// XueQiu source's tests stand for a missing registration.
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

// No content-type registry to consult: this system's loader reads JSON bodies itself, so
// both entries count as present (on Windows too).
class TLinuxContentTypeRegistry : public IContentTypeRegistry {
 public:
  bool HasJsonContentTypes() override { return true; }
  bool StartRepair() override { return true; }
  std::string RepairScriptPath() const override;
};
