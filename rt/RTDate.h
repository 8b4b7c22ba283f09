// The fixed date and time forms of the program. All read the process clock (TRTClock).
#pragma once
#include <cstdint>
#include <string>

#include "rt/Clock.h"

struct TTimeOfDay {
  uint16_t Hour = 0, Min = 0, Sec = 0, MSec = 0;
};

class TRTDate {
 public:
  static std::string GetCurDate();      // yyyy-MM-dd
  static std::string GetCurDateTime();  // yyyy-MM-dd hh:nn:ss
  static std::string GetCuryyyymmdd(const TLocalTime& _date);
  static TTimeOfDay ConvertSecondsToTime(uint16_t iSeconds, uint16_t& Hour, uint16_t& Min,
                                         uint16_t& Sec);
  static TTimeOfDay ConvertSecondsToTime(uint16_t iSeconds);
  static std::string ConvertSecondsToTimeChar(uint16_t iSeconds);
  static uint32_t ConvertTimeToSeconds(const TTimeOfDay& ATime);
  static void SetDateFormatSetting();
};
