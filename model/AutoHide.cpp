#include "model/AutoHide.h"

bool InHideHours(const THideHours& hours, const TLocalTime& shanghaiNow) {
  const int now = shanghaiNow.Hour * 60 + shanghaiNow.Min;
  if (hours.From == hours.To) return false;
  if (hours.From < hours.To) return now >= hours.From && now < hours.To;
  return now >= hours.From || now < hours.To;
}

void TAutoHide::SetReason(TReason reason, bool holds) {
  if (holds)
    FReasons = static_cast<uint8_t>(FReasons | reason);
  else
    FReasons = static_cast<uint8_t>(FReasons & ~reason);
  if (FReasons == 0) FShownAnyway = false;
}

void TAutoHide::UserShow() {
  FUserHidden = false;
  FShownAnyway = FReasons != 0;
}

void TAutoHide::UserHide() {
  FUserHidden = true;
  FShownAnyway = false;
}
