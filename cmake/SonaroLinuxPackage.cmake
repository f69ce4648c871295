# Installing the Linux edition and packing it as a Debian package:
#   /usr/bin/sonaro (stripped), the application-menu launcher, the software
#   centres' metadata, the icon in the hicolor theme, the manual page, and in
#   /usr/share/doc/sonaro the licence (Debian copyright format) and the
#   changelog. `cpack --config CPackConfig.cmake` in the build folder (or
#   `make dist`) writes sonaro_2.0_amd64.deb.
set(SONARO_LINUX_RESOURCES ${PROJECT_SOURCE_DIR}/src/linux/resources)
# The launcher and the metadata are named after the reverse-DNS id
# (src/linux/resources/launcher_id.h).
set(SONARO_LAUNCHER_ID org.orvane.Sonaro)
set(SONARO_MAINTAINER "Orvane Software <support@orvane.example>")
set(package_files ${CMAKE_BINARY_DIR}/package-files)
file(MAKE_DIRECTORY ${package_files})

# The licence in the Debian copyright format, from LICENSE: its notice line
# and its text, each line indented and blank lines as " .".
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE license_lines)
set(copyright_holder "")
set(license_text "")
foreach(line IN LISTS license_lines)
  if(line MATCHES "^Copyright \\(c\\) (.+)$")
    set(copyright_holder "${CMAKE_MATCH_1}")
  elseif(line STREQUAL "" AND NOT license_text STREQUAL "")
    string(APPEND license_text "\n .")
  elseif(NOT line STREQUAL "" AND NOT line STREQUAL "MIT License")
    string(APPEND license_text "\n ${line}")
  endif()
endforeach()
if(copyright_holder STREQUAL "")
  message(FATAL_ERROR "LICENSE has no \"Copyright (c)\" line")
endif()
string(REGEX REPLACE "\n \\.$" "" license_text "${license_text}")
file(WRITE ${package_files}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Sonaro
Upstream-Contact: ${SONARO_MAINTAINER}
Source: https://www.orvane.example/

Files: *
Copyright: ${copyright_holder}
License: Expat

License: Expat${license_text}
")

# The manual page and the changelog, compressed as Debian wants them.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(SONARO_MAN_PAGE ${PROJECT_SOURCE_DIR}/src/linux/app/sonaro.1)
add_custom_command(OUTPUT ${package_files}/sonaro.1.gz
  COMMAND sh -c "gzip -9 -n -c \"$1\" > \"$2\"" gzip ${SONARO_MAN_PAGE} ${package_files}/sonaro.1.gz
  DEPENDS ${SONARO_MAN_PAGE}
  VERBATIM)
add_custom_command(OUTPUT ${package_files}/changelog.gz
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/tools/debian_changelog.py
    ${PROJECT_SOURCE_DIR}/CHANGELOG.md sonaro ${SONARO_MAINTAINER} ${package_files}/changelog.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/tools/debian_changelog.py
  VERBATIM)
add_custom_target(sonaro_package_files ALL
  DEPENDS ${package_files}/sonaro.1.gz ${package_files}/changelog.gz)

install(TARGETS sonaro RUNTIME DESTINATION bin)
# Stripped as Debian's own packages are: no symbols beyond the dynamic ones
# (the crash report's backtrace names functions from those), no .comment or
# .note section.
install(CODE "
  execute_process(COMMAND ${CMAKE_STRIP} --strip-unneeded --remove-section=.comment --remove-section=.note
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/sonaro\" COMMAND_ERROR_IS_FATAL ANY)")
install(FILES ${SONARO_LINUX_RESOURCES}/${SONARO_LAUNCHER_ID}.desktop DESTINATION share/applications)
install(FILES ${SONARO_LINUX_RESOURCES}/${SONARO_LAUNCHER_ID}.metainfo.xml DESTINATION share/metainfo)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${SONARO_LINUX_RESOURCES}/icons/${size}x${size}/sonaro.png
    DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${package_files}/sonaro.1.gz DESTINATION share/man/man1)
install(FILES ${package_files}/copyright ${package_files}/changelog.gz DESTINATION share/doc/sonaro)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sonaro)
set(CPACK_PACKAGE_VERSION 2.0)
set(CPACK_PACKAGE_VENDOR "Orvane Software")
set(CPACK_PACKAGE_CONTACT ${SONARO_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "change the volume with Ctrl+Alt and the mouse wheel")
# Lines of at most 79 characters; an empty line separates paragraphs. No
# double quotes: CPack's configuration file does not keep them.
set(CPACK_PACKAGE_DESCRIPTION [[
Sonaro is a small tray utility: while you hold Ctrl+Alt (or another
combination of Ctrl, Alt and Shift) and turn the mouse wheel, it raises or
lowers the output volume of the PulseAudio or PipeWire sound server. The Up
and Down keys can do the same when that is switched on in its settings.

Every change of the volume, whoever makes it, is shown by a small popup near
the bottom-right corner of the screen and by a desktop notification. The
tray icon's menu shows the current level and opens the settings.

Sonaro needs a tray that shows StatusNotifierItems (KDE Plasma, Xfce, LXQt,
Cinnamon, waybar, GNOME with the AppIndicator extension) or an XEmbed tray,
and a notification server to show notifications. Its windows run through
X11, on Wayland through XWayland. There it reads the wheel and keys from the
input devices, which needs membership of the input group, or takes its steps
from key bindings to the commands sonaro --step up and sonaro --step down.]])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME sonaro_2.0_amd64.deb)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.orvane.example/")
# Depends from the binary's libraries; the X11 platform plugin is only
# recommended by libqt6gui6, and without it Qt cannot open a window.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
# A sound server to steer and a notification server to announce on; Sonaro
# runs without the second (the popup still shows).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pulseaudio | pipewire-pulse, notification-daemon | dunst | xfce4-notifyd")
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
include(CPack)
