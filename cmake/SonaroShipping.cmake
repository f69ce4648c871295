# The shipped files leave the linker stripped; their debug information goes to
# ${SONARO_SYMBOLS_DIR}/<file>.debug, linked to them by name (.gnu_debuglink),
# so a minidump from a user can be read against the very build it came from.

# sonaro_keep_symbols(target...): each target's link runs through
# tools/split_symbols.sh, which links, then splits and strips the output.
function(sonaro_keep_symbols)
  foreach(target ${ARGN})
    set_property(TARGET ${target} PROPERTY RULE_LAUNCH_LINK
      "${PROJECT_SOURCE_DIR}/tools/split_symbols.sh ${CMAKE_OBJCOPY} ${SONARO_SYMBOLS_DIR} --")
  endforeach()
endfunction()
