// When the quote window hides by itself: while a full-screen window is in front (the screen
// may be shown to others) and during the user's hide hours, judged on the A-shares' clock.
// The user's own show/hide (key, tray, menu, --toggle) still decides: showing the window while
// a reason holds keeps it shown until that reason has ended; hiding it keeps it hidden.
#pragma once
#include <cstdint>

#include "rt/Clock.h"

// Hours given as minutes of the day, 0 to 1439. From before To: [From, To); From after To:
// across midnight; equal: never.
struct THideHours {
  int From = 0;
  int To = 0;
};

// Whether the wall-clock time (the A-shares' clock, MarketTime) lies in the hours.
bool InHideHours(const THideHours& hours, const TLocalTime& shanghaiNow);

class TAutoHide {
 public:
  enum TReason : uint8_t { FullScreen = 1, Schedule = 2 };
  // A reason begins or ends. When the last reason ends, a show the user asked for meanwhile
  // is forgotten.
  void SetReason(TReason reason, bool holds);
  // The user shows or hides the window.
  void UserShow();
  void UserHide();
  bool Hidden() const { return FUserHidden || (FReasons != 0 && !FShownAnyway); }
  bool UserHidden() const { return FUserHidden; }
  uint8_t Reasons() const { return FReasons; }

 private:
  uint8_t FReasons = 0;
  bool FUserHidden = false;
  bool FShownAnyway = false;  // the user showed the window while a reason held
};
