#include "model/TradingCalendar.h"

#include <stdexcept>

// The data files' texts (generated from resources/calendar/*.txt at build time).
extern const char* const kTradingCalendarText;
extern const char* const kHongKongCalendarText;
extern const char* const kUsCalendarText;

namespace {

bool AllDigits(const std::string& s, size_t from, size_t count) {
  if (from + count > s.size()) return false;
  for (size_t i = from; i < from + count; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

bool ValidDate(int y, int m, int d) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m < 1 || m > 12 || d < 1) return false;
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return d <= kDays[m - 1] + (m == 2 && leap ? 1 : 0);
}

}  // namespace

TTradingCalendar TTradingCalendar::Parse(const std::string& text) {
  TTradingCalendar cal;
  // Lines split by hand: a string stream would set up the C++ locale machinery at start
  // (half a megabyte of the C++ library's pages) for this one read.
  int lineNo = 0;
  for (size_t pos = 0; pos < text.size();) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    auto bad = [&] {
      return std::invalid_argument("trading calendar, line " + std::to_string(lineNo) + ": " +
                                   line);
    };
    if (line.size() == 9 && line.compare(0, 5, "year ") == 0 && AllDigits(line, 5, 4)) {
      cal.FYears.insert(std::stoi(line.substr(5)));
      continue;
    }
    const bool early = line.size() == 16;
    if ((line.size() != 10 && !early) || line[4] != '-' || line[7] != '-' ||
        !AllDigits(line, 0, 4) || !AllDigits(line, 5, 2) || !AllDigits(line, 8, 2))
      throw bad();
    const int y = std::stoi(line.substr(0, 4));
    const int m = std::stoi(line.substr(5, 2));
    const int d = std::stoi(line.substr(8, 2));
    if (!ValidDate(y, m, d) || !cal.Covers(y)) throw bad();
    const int date = y * 10000 + m * 100 + d;
    if (!early) {
      cal.FClosures.insert(date);
      continue;
    }
    if (line[10] != ' ' || line[13] != ':' || !AllDigits(line, 11, 2) || !AllDigits(line, 14, 2))
      throw bad();
    const int h = std::stoi(line.substr(11, 2));
    const int mi = std::stoi(line.substr(14, 2));
    if (h > 23 || mi > 59) throw bad();
    cal.FEarlyCloses[date] = h * 100 + mi;
  }
  return cal;
}

const TTradingCalendar& TTradingCalendar::Builtin(TMarket market) {
  static const TTradingCalendar ashare = Parse(kTradingCalendarText);
  static const TTradingCalendar hongKong = Parse(kHongKongCalendarText);
  static const TTradingCalendar us = Parse(kUsCalendarText);
  switch (market) {
    case TMarket::HongKong:
      return hongKong;
    case TMarket::US:
      return us;
    case TMarket::AShare:
      break;
  }
  return ashare;
}

int TTradingCalendar::EarlyCloseHm(int year, int month, int day) const {
  auto it = FEarlyCloses.find(year * 10000 + month * 100 + day);
  return it == FEarlyCloses.end() ? 0 : it->second;
}

bool TTradingCalendar::IsListedClosure(int year, int month, int day) const {
  return FClosures.count(year * 10000 + month * 100 + day) != 0;
}

bool TTradingCalendar::IsClosedDay(const TLocalTime& t) const {
  if (t.DayOfWeek == 0 || t.DayOfWeek == 6) return true;
  return IsListedClosure(t.Year, t.Month, t.Day);
}
