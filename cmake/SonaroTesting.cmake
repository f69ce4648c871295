# GoogleTest from the sources Debian's googletest package ships, built with the
# project's own compiler (host g++ or mingw-w64), and helpers for our tests.

function(sonaro_add_googletest)
  set(gtest_src /usr/src/googletest)
  if(NOT EXISTS ${gtest_src}/CMakeLists.txt)
    message(FATAL_ERROR "GoogleTest sources not found in ${gtest_src}: install Debian's googletest package (make setup)")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  add_subdirectory(${gtest_src} ${CMAKE_BINARY_DIR}/_googletest EXCLUDE_FROM_ALL)
  # gtest's own warnings are not ours to fix.
  foreach(t gtest gtest_main)
    target_compile_options(${t} PRIVATE -w)
  endforeach()
endfunction()

# sonaro_native_test(name SOURCES ... LIBS ...): a host GoogleTest executable,
# one ctest case per test.
function(sonaro_native_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest_main)
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()

# sonaro_windows_test(name SOURCES ... LIBS ... [TIMEOUT s] [SIMULATED_DEVICE]
#                     [LOCKS lock...]):
# a GoogleTest executable run under Wine as one ctest case, beside copies of
# the component DLLs. SIMULATED_DEVICE makes Wine load the tests' own winmm.dll
# (staged beside the executable) instead of its built-in one. LOCKS names what
# the test shares with others, so `ctest -j` never runs two holders at once:
#   store   the program's option store and single-copy mark ("Sonaro")
#   run     the Run key's "Sonaro" value
#   screen  the foreground, the cursor, input and the notification area
# The simulated device is one per Wine server: SIMULATED_DEVICE takes "device".
function(sonaro_windows_test name)
  cmake_parse_arguments(ARG "SIMULATED_DEVICE" "TIMEOUT" "SOURCES;LIBS;LOCKS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 180)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest_main)
  # Test executables ship nowhere: no debug information kept for them.
  target_link_options(${name} PRIVATE -s)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SONARO_TEST_DIR})
  add_dependencies(${name} sonaro_stage_tests)
  add_test(NAME ${name} COMMAND ${name} --gtest_color=no WORKING_DIRECTORY ${SONARO_TEST_DIR})
  set(locks ${ARG_LOCKS})
  if(ARG_SIMULATED_DEVICE)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "WINEDLLOVERRIDES=winmm=n")
    list(APPEND locks device)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  if(locks)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${locks}")
  endif()
endfunction()
