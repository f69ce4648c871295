# The Linux edition builds with Debian's standard flags, as a distribution's
# own build would: hardening (fortified functions, stack protector, full
# RELRO with immediate binding) and -O2 -g; the package strips the binary.
# The sanitizer build keeps its own flags.
if(NOT SONARO_LINUX OR SONARO_SANITIZE)
  return()
endif()
find_program(SONARO_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT SONARO_DPKG_BUILDFLAGS)
  message(WARNING "dpkg-buildflags not found (Debian package dpkg-dev): building without Debian's flags")
  return()
endif()

function(sonaro_debian_flag name out)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
      ${SONARO_DPKG_BUILDFLAGS} --get ${name}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

sonaro_debian_flag(CPPFLAGS cppflags)
sonaro_debian_flag(CFLAGS cflags)
sonaro_debian_flag(CXXFLAGS cxxflags)
sonaro_debian_flag(LDFLAGS ldflags)
string(APPEND CMAKE_C_FLAGS " ${cppflags} ${cflags}")
string(APPEND CMAKE_CXX_FLAGS " ${cppflags} ${cxxflags}")
string(APPEND CMAKE_EXE_LINKER_FLAGS " ${ldflags}")
string(APPEND CMAKE_SHARED_LINKER_FLAGS " ${ldflags}")
# The optimisation level is Debian's, not Release's -O3.
set(CMAKE_C_FLAGS_RELEASE "-DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-DNDEBUG")
