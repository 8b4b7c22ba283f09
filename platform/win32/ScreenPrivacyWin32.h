// The Windows screen-privacy service over the two system calls it makes, so that tests can
// put their own in their place (Wine keeps no display affinity).
#pragma once
#include <cstdint>
#include <memory>

#include "platform/ScreenPrivacy.h"

struct TScreenPrivacyCalls {
  // SetWindowDisplayAffinity(hwnd, affinity): true when taken.
  bool (*SetAffinity)(uintptr_t hwnd, uint32_t affinity) = nullptr;
  // SHQueryUserNotificationState: the QUERY_USER_NOTIFICATION_STATE, or -1 when it failed.
  int (*NotificationState)() = nullptr;
};

// The calls of the system.
TScreenPrivacyCalls SystemScreenPrivacyCalls();
std::unique_ptr<IScreenPrivacy> CreateScreenPrivacy(const TScreenPrivacyCalls& calls);
