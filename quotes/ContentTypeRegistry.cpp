#include "quotes/ContentTypeRegistry.h"

#include "rt/RTCore.h"

std::string TLinuxContentTypeRegistry::RepairScriptPath() const {
  return TRTCore::GetLocalPath() + "RegJson.reg";
}
