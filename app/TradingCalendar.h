// The exchanges' trading calendar: which days the Shanghai, Shenzhen and Beijing stock
// exchanges are closed. Weekends are always closed; the weekday closures of each covered year
// come from a small data file compiled into the program (resources/calendar/closures.txt).
// A year the data does not cover is taken as having no holidays.
#pragma once
#include <set>
#include <string>

#include "rt/Clock.h"

class TTradingCalendar {
 public:
  // The calendar of a text in the data file's form: "#" comments and blank lines skipped,
  // "year YYYY" marks a covered year, "YYYY-MM-DD" lists a closed weekday of a covered year.
  // Raises std::invalid_argument for any other line or a date of an uncovered year.
  static TTradingCalendar Parse(const std::string& text);
  // The calendar compiled into the program.
  static const TTradingCalendar& Builtin();

  // Whether the data lists the closures of this year.
  bool Covers(int year) const { return FYears.count(year) != 0; }
  // The last covered year, 0 when none is.
  int LastYear() const { return FYears.empty() ? 0 : *FYears.rbegin(); }
  // Whether the date is a listed closure (weekends are not listed).
  bool IsListedClosure(int year, int month, int day) const;
  // Whether the exchanges are closed all day: a weekend or a listed closure.
  bool IsClosedDay(const TLocalTime& t) const;

 private:
  std::set<int> FYears;
  std::set<int> FClosures;  // YYYYMMDD
};
