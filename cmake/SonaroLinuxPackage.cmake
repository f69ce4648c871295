# Installing the Linux edition and packing it as a Debian package:
#   /usr/bin/sonaro, the application-menu launcher and the icon in the
#   hicolor theme. `cpack --config CPackConfig.cmake` in the build folder (or
#   `make dist`) writes sonaro_2.0_amd64.deb.
set(SONARO_LINUX_RESOURCES ${PROJECT_SOURCE_DIR}/src/linux/resources)

install(TARGETS sonaro RUNTIME DESTINATION bin)
install(FILES ${SONARO_LINUX_RESOURCES}/sonaro.desktop DESTINATION share/applications)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${SONARO_LINUX_RESOURCES}/icons/${size}x${size}/sonaro.png
    DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sonaro)
set(CPACK_PACKAGE_VERSION 2.0)
set(CPACK_PACKAGE_VENDOR "Orvane Software")
set(CPACK_PACKAGE_CONTACT "Orvane Software <support@orvane.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Change the volume with Ctrl+Alt and the mouse wheel")
set(CPACK_PACKAGE_DESCRIPTION
  "Sonaro changes the sound server's output volume while an exact combination of Ctrl, Alt and Shift is held and the mouse wheel turns (or Up and Down are pressed). Every change, whoever makes it, is shown by a small popup and a notification; the tray icon's menu shows the level and opens the settings.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME sonaro_2.0_amd64.deb)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.orvane.example/")
# Depends from the binary's libraries; the X11 platform plugin is only
# recommended by libqt6gui6, and without it Qt cannot open a window.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
set(CPACK_STRIP_FILES ON)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
include(CPack)
