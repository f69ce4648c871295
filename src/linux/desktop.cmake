# The desktop surfaces of the Linux edition (tray icon and menu, popup,
# notifications, dialogs, splash) as one library that the program links.
# Included from src/linux/CMakeLists.txt.
find_package(Qt6 REQUIRED COMPONENTS Widgets DBus)
find_package(PkgConfig REQUIRED)
pkg_check_modules(SONARO_XCB REQUIRED IMPORTED_TARGET xcb)

qt_add_resources(SONARO_DESKTOP_QRC ${CMAKE_CURRENT_LIST_DIR}/resources/sonaro.qrc)

add_library(sonaro_desktop STATIC
  ${CMAKE_CURRENT_LIST_DIR}/app/app_identity.cpp
  ${CMAKE_CURRENT_LIST_DIR}/app/desktop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/app/info_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/app/splash.cpp
  ${CMAKE_CURRENT_LIST_DIR}/feedback/notifier.cpp
  ${CMAKE_CURRENT_LIST_DIR}/feedback/trailer_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/feedback/tray_icon.cpp
  ${CMAKE_CURRENT_LIST_DIR}/feedback/volume_monitor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/feedback/x11_selection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resources/sonaro_icon.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings/autostart_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings/language_choice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings/language_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings/settings_dialog.cpp
  ${SONARO_DESKTOP_QRC}
)
target_include_directories(sonaro_desktop PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(sonaro_desktop PUBLIC sonaro_core Qt6::Widgets Qt6::DBus PRIVATE PkgConfig::SONARO_XCB)
