# sonaro_linux_test(name SOURCES ... LIBS ... [TIMEOUT s]): a GoogleTest
# executable of the Linux edition, run as one ctest case. The cases expect the
# private servers of tools/linuxbench.sh (`make test-linux` provides them) and
# share them, so they run one at a time. SONARO_EXECUTABLE names the program
# for tests that start it.
function(sonaro_linux_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 240)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE SONARO_EXECUTABLE="$<TARGET_FILE:sonaro>")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_dependencies(${name} sonaro)
  add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT} RUN_SERIAL TRUE)
endfunction()

# sonaro_linux_test_on_pipewire(name COMMAND command... [TIMEOUT s]): a ctest
# case running `command` once more in a bench of its own whose sound server
# is PipeWire (pipewire, WirePlumber and pipewire-pulse) in place of
# PulseAudio.
function(sonaro_linux_test_on_pipewire name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "COMMAND" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 240)
  endif()
  add_test(NAME ${name}
    COMMAND env SONARO_SOUND_SERVER=pipewire ${PROJECT_SOURCE_DIR}/tools/linuxbench.sh ${CMAKE_BINARY_DIR}
      ${ARG_COMMAND})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT} RUN_SERIAL TRUE)
endfunction()
