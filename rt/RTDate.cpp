#include "rt/RTDate.h"

#include <clocale>
#include <cstdio>

namespace {

std::string FormatDate(const TLocalTime& t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", t.Year, t.Month, t.Day);
  return buf;
}

}  // namespace

std::string TRTDate::GetCurDate() {
  return FormatDate(TRTClock::Instance().LocalNow());
}

std::string TRTDate::GetCurDateTime() {
  TLocalTime t = TRTClock::Instance().LocalNow();
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", t.Year, t.Month, t.Day, t.Hour,
                t.Min, t.Sec);
  return buf;
}

std::string TRTDate::GetCuryyyymmdd(const TLocalTime& _date) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", _date.Year, _date.Month, _date.Day);
  return buf;
}

TTimeOfDay TRTDate::ConvertSecondsToTime(uint16_t iSeconds, uint16_t& Hour, uint16_t& Min,
                                         uint16_t& Sec) {
  Hour = static_cast<uint16_t>(iSeconds / 3600);
  Min = static_cast<uint16_t>((iSeconds / 60) % 60);
  Sec = static_cast<uint16_t>(iSeconds % 60);
  return TTimeOfDay{Hour, Min, Sec, 0};
}

TTimeOfDay TRTDate::ConvertSecondsToTime(uint16_t iSeconds) {
  uint16_t h, m, s;
  return ConvertSecondsToTime(iSeconds, h, m, s);
}

std::string TRTDate::ConvertSecondsToTimeChar(uint16_t iSeconds) {
  uint16_t h, m, s;
  ConvertSecondsToTime(iSeconds, h, m, s);
  std::string r;
  if (h != 0) r += std::to_string(h) + "时";
  if (m != 0) r += std::to_string(m) + "分";
  if (s != 0) r += std::to_string(s) + "秒";
  return r.empty() ? "0秒" : r;
}

uint32_t TRTDate::ConvertTimeToSeconds(const TTimeOfDay& ATime) {
  uint32_t s = static_cast<uint32_t>(ATime.Hour) * 3600u + static_cast<uint32_t>(ATime.Min) * 60u +
               static_cast<uint32_t>(ATime.Sec);
  return s > 86399u ? 86399u : s;
}

void TRTDate::SetDateFormatSetting() {
  // The program's own date and time texts are fixed above ("-" between date fields, ":" between
  // time fields, 24-hour clock). What the C library formats for this process follows the
  // neutral locale too. Nothing outside this process is changed.
  std::setlocale(LC_TIME, "C");
}
