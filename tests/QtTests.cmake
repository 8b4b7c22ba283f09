# The Qt tests of the dialogs (tests/ui) and of the quote window (tests/window).
# Qt tests run on the offscreen platform; each program is one ctest entry labelled "ui".
# The Windows build runs them under Wine (scripts/windows/test.sh), each on the offscreen
# platform and, with WINDOWS, once more as <name>_windows on Qt's windows platform: real
# windows of Wine on its X display, with Wine's tray.

if(WIN32)
  # Under Wine the Qt DLLs and the mingw runtime DLLs they need are found through WINEPATH
  # (Qt finds its plugins beside its DLLs).
  set(wine_path "${QUOVIX_WIN_QT_PREFIX}/bin")
  foreach(dll libstdc++-6.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
      OUTPUT_VARIABLE dll_path OUTPUT_STRIP_TRAILING_WHITESPACE)
    get_filename_component(dll_dir "${dll_path}" DIRECTORY)
    get_filename_component(dll_dir "${dll_dir}" REALPATH)
    list(APPEND wine_path "${dll_dir}")
  endforeach()
  list(TRANSFORM wine_path PREPEND "Z:")
  list(JOIN wine_path "\\;" wine_path)
  string(REPLACE "/" "\\" wine_path "${wine_path}")
endif()

# Under Wine: test <test> of program <program> on Qt platform <platform>. Wine hands no QT_*
# variable of the host to a Windows program (its own Qt would read the host's settings); a
# WINEQT_* variable arrives as QT_*. Qt Test's report on standard output is lost under Wine
# when the output is not a console: it goes into a file that wine-run.sh prints once the
# program has ended.
function(quovix_wine_qtest test program platform)
  set(log "${CMAKE_CURRENT_BINARY_DIR}/${test}.log")
  string(REPLACE "/" "\\" win_log "Z:${log}")
  add_test(NAME ${test} COMMAND ${program} -o "${win_log},txt")
  set_tests_properties(${test} PROPERTIES LABELS ui TIMEOUT 180 ENVIRONMENT
    "WINEPATH=${wine_path};QUOVIX_TEST_LOG=${log};WINEQT_QPA_PLATFORM=${platform};WINEQT_LOGGING_RULES=qt.qpa.*=false")
endfunction()

function(quovix_qtest name)
  cmake_parse_arguments(A "WINDOWS" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_link_libraries(${name} PRIVATE ${A_LIBS} Qt6::Test)
  if(WIN32)
    quovix_wine_qtest(${name} ${name} offscreen)
    if(A_WINDOWS)
      quovix_wine_qtest(${name}_windows ${name} windows)
      # One at a time on the display: Wine without a window manager gives the focus to the
      # window shown last, whichever program's it is.
      set_tests_properties(${name}_windows PROPERTIES RESOURCE_LOCK wine_display)
    endif()
  else()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES LABELS ui TIMEOUT 120
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=qt.qpa.*=false")
  endif()
endfunction()
