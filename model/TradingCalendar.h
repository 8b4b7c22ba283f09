// A market's trading calendar: which days its exchanges are closed, and which close early.
// Weekends are always closed; the weekday closures and early closes of each covered year come
// from a small data file per market compiled into the program (resources/calendar/:
// closures.txt for Shanghai, Shenzhen and Beijing, hk.txt, us.txt), each year's source named
// in the file. A year the data does not cover is taken as having no holidays.
#pragma once
#include <set>
#include <string>

#include <map>

#include "rt/Clock.h"
#include "rt/Market.h"

class TTradingCalendar {
 public:
  // The calendar of a text in the data file's form: "#" comments and blank lines skipped,
  // "year YYYY" marks a covered year, "YYYY-MM-DD" lists a closed weekday of a covered year,
  // "YYYY-MM-DD HH:MM" a weekday of a covered year on which trading ends early, at HH:MM of
  // the exchange's clock. Raises std::invalid_argument for any other line or a date of an
  // uncovered year.
  static TTradingCalendar Parse(const std::string& text);
  // The market's calendar compiled into the program.
  static const TTradingCalendar& Builtin(TMarket market = TMarket::AShare);

  // Whether the data lists the closures of this year.
  bool Covers(int year) const { return FYears.count(year) != 0; }
  // The last covered year, 0 when none is.
  int LastYear() const { return FYears.empty() ? 0 : *FYears.rbegin(); }
  // Whether the date is a listed closure (weekends are not listed).
  bool IsListedClosure(int year, int month, int day) const;
  // Whether the exchanges are closed all day: a weekend or a listed closure.
  bool IsClosedDay(const TLocalTime& t) const;
  // The early close of the date as hours * 100 + minutes, 0 when the day closes as usual.
  int EarlyCloseHm(int year, int month, int day) const;

 private:
  std::set<int> FYears;
  std::set<int> FClosures;          // YYYYMMDD
  std::map<int, int> FEarlyCloses;  // YYYYMMDD -> HHMM
};
