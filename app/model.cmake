# The Qt-free model of the application: context, the settings service, display settings, update
# notice, and the quote window's rules without Qt (QuoteView).
add_library(quovix_app_model STATIC
  ${CMAKE_CURRENT_LIST_DIR}/AppSettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AutoHide.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BackgroundRead.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CodeLookup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CommandLine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DayGainAlerts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DayProbeRunner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExtendedHours.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Global.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Holdings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/KLineChart.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MarketDayCheck.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MinuteChart.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MinuteFetchRunner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlatformChoice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PriceAlerts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PrintCommand.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QuoteFetchRunner.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QuoteView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RemoteInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShowMode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TodayAlerts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WakeSchedule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WarningInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WatchGroups.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WatchListStore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WatchListTransfer.cpp
)
quovix_layer(quovix_app_model app HEADERS AppSettings.h AutoHide.h BackgroundRead.h CodeLookup.h CommandLine.h DayGainAlerts.h DayProbeRunner.h ExtendedHours.h Global.h Holdings.h KLineChart.h MarketDayCheck.h MarketState.h
  MinuteChart.h MinuteFetchRunner.h
  PlatformChoice.h PriceAlerts.h PrintCommand.h QuoteFetchRunner.h QuoteView.h RemoteInfo.h
  ShowHideKey.h ShowMode.h TodayAlerts.h TradingCalendar.h WakeSchedule.h WarningInfo.h WatchGroups.h WatchListStore.h WatchListTransfer.h)
target_link_libraries(quovix_app_model PUBLIC quovix_db quovix_quotes quovix_rt)

# The trading calendars' data files (A-shares, Hong Kong, US), compiled in as text constants.
set(QUOVIX_CALENDAR_DIR ${CMAKE_CURRENT_LIST_DIR}/../resources/calendar)
file(READ ${QUOVIX_CALENDAR_DIR}/closures.txt QUOVIX_CALENDAR_TEXT)
file(READ ${QUOVIX_CALENDAR_DIR}/hk.txt QUOVIX_HK_CALENDAR_TEXT)
file(READ ${QUOVIX_CALENDAR_DIR}/us.txt QUOVIX_US_CALENDAR_TEXT)
configure_file(${CMAKE_CURRENT_LIST_DIR}/TradingCalendarData.cpp.in
  ${CMAKE_CURRENT_BINARY_DIR}/TradingCalendarData.cpp @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${QUOVIX_CALENDAR_DIR}/closures.txt ${QUOVIX_CALENDAR_DIR}/hk.txt ${QUOVIX_CALENDAR_DIR}/us.txt)
target_sources(quovix_app_model PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/TradingCalendar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MarketState.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShowHideKey.cpp
  ${CMAKE_CURRENT_BINARY_DIR}/TradingCalendarData.cpp)
