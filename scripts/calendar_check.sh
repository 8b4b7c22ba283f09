#!/usr/bin/env bash
# Warns of trading calendars that run out soon: for each data file of resources/calendar/
# whose last covered year ("year YYYY") ends within 60 days of today, today being the date on
# that exchange's own clock, prints a WARNING naming the file, the market and the last year
# (also when the year has ended already, or when the file lists no year). Never fails: the date
# alone is no reason for a failed run, and the program itself says so in its tooltip.
#
# usage: calendar_check.sh [CALENDAR_DIR]   (default: resources/calendar of this checkout)
# CALENDAR_CHECK_NOW (seconds since 1970) stands in for the present instant, for its test.
set -uo pipefail
dir=${1:-"$(cd "$(dirname "$0")/.." && pwd)/resources/calendar"}
WARN_DAYS=60
now=${CALENDAR_CHECK_NOW:-$(date -u +%s)}

check() { # file, market, the exchange's time zone
  local file="$dir/$1" last today days
  if [ ! -r "$file" ]; then
    echo "WARNING: trading calendar $1 ($2) is missing from $dir"
    return
  fi
  last=$(tr -d '\r' <"$file" | sed -n 's/^year \([0-9]\{4\}\) *$/\1/p' | sort -n | tail -n 1)
  if [ -z "$last" ]; then
    echo "WARNING: trading calendar $1 ($2) lists no year: every date counts as having no holidays"
    return
  fi
  today=$(TZ=$3 date -d "@$now" +%F)
  days=$((($(date -u -d "$last-12-31" +%s) - $(date -u -d "$today" +%s)) / 86400))
  if [ "$days" -lt 0 ]; then
    echo "WARNING: trading calendar $1 ($2) ended with $last ($today on its exchange's clock):" \
      "its dates since count as having no holidays; add the next year from the exchange's notice"
  elif [ "$days" -le "$WARN_DAYS" ]; then
    echo "WARNING: trading calendar $1 ($2) ends with $last, in $days days ($today on its" \
      "exchange's clock); add the next year from the exchange's notice once it is published"
  fi
}

check closures.txt "A-shares" Asia/Shanghai
check hk.txt "Hong Kong" Asia/Hong_Kong
check us.txt "US, NYSE" America/New_York
exit 0
