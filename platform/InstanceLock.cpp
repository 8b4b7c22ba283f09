#include "platform/InstanceLock.h"

std::string InstanceLockNamePart(const std::string& s) {
  std::string r;
  r.reserve(s.size());
  for (char c : s) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_' || c == '.';
    r += ok ? c : '_';
  }
  return r;
}
