# The Qt-free model of the application: context, display settings, update notice, and the
# quote window's rules without Qt (QuoteView).
add_library(quovix_app_model STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Global.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QuoteView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RemoteInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShowMode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WarningInfo.cpp
)
quovix_layer(quovix_app_model app HEADERS Global.h QuoteView.h RemoteInfo.h ShowMode.h WarningInfo.h)
target_link_libraries(quovix_app_model PUBLIC quovix_db quovix_quotes quovix_rt)
