# The quote window (Qt) and the program entry. The window's rules without Qt live in the
# model library (QuoteView.cpp).
set(CMAKE_AUTOMOC ON)

add_library(quovix_app_window STATIC
  ${CMAKE_CURRENT_LIST_DIR}/QuoteLabel.h
  ${CMAKE_CURRENT_LIST_DIR}/QuoteLabel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FrmMain.h
  ${CMAKE_CURRENT_LIST_DIR}/FrmMain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TrayIcon.h
  ${CMAKE_CURRENT_LIST_DIR}/TrayIcon.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FrmMainKeys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FrmMainAlerts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FrmMainMarkets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FrmMainDiscreet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FrmMainWake.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CaptureGuard.h
  ${CMAKE_CURRENT_LIST_DIR}/CaptureGuard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CommandChannel.h
  ${CMAKE_CURRENT_LIST_DIR}/CommandChannel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PriceAlertPresenter.h
  ${CMAKE_CURRENT_LIST_DIR}/PriceAlertPresenter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ChartHover.h
  ${CMAKE_CURRENT_LIST_DIR}/ChartHover.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QuoteWindowMenu.h
  ${CMAKE_CURRENT_LIST_DIR}/QuoteWindowMenu.cpp
)
quovix_layer(quovix_app_window app HEADERS CaptureGuard.h ChartHover.h CommandChannel.h FrmMain.h
  PriceAlertPresenter.h QuoteLabel.h QuoteWindowMenu.h TrayIcon.h)
target_link_libraries(quovix_app_window PUBLIC quovix_app_model quovix_ui quovix_platform
  Qt6::Core Qt6::Gui Qt6::Widgets)

add_executable(quovix ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(quovix PRIVATE quovix_app_window)
set_target_properties(quovix PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/app)
if(WIN32)
  set_target_properties(quovix PROPERTIES WIN32_EXECUTABLE ON)  # no console window
endif()
