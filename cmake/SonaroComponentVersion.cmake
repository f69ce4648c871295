# sonaro_component_version(target description): version information for one
# of the component DLLs, like Sonaro.exe's.
function(sonaro_component_version target description)
  set(COMPONENT ${target})
  set(DESCRIPTION ${description})
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/src/windows/resources/component_version.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()
