# `lomcli run SCRIPT`: the command language of script.h, in files of its own.
target_sources(lomcli PRIVATE cmd_run.cpp script_commands.cpp script_select.cpp script_edit.cpp
                              script_files.cpp script_editcmds.cpp)
target_link_libraries(lomcli PRIVATE lomengine)
include(script_boolean.cmake)  # the polygon commands
include(script_shape.cmake)  # grouping, exploding, flattening, clip and slice
include(script_objects.cmake)  # Lua and C script objects

# Every command of the language on a small layout: results checked through
# `dump` and `stats`, wrong commands and arguments reported with their line.
add_test(NAME lomcli_run
  COMMAND ${CMAKE_COMMAND} -DLOMCLI=$<TARGET_FILE:lomcli> -DFIXTURES=${CMAKE_SOURCE_DIR}/tests/fixtures/cif
          -DWORK=${CMAKE_CURRENT_BINARY_DIR}/run -P ${CMAKE_CURRENT_SOURCE_DIR}/tests/run_test.cmake)
set_tests_properties(lomcli_run PROPERTIES TIMEOUT 120 LABELS slow)

# The commands that call the editor's command functions (script_editcmds.cpp).
add_test(NAME lomcli_edit_commands
  COMMAND ${CMAKE_COMMAND} -DLOMCLI=$<TARGET_FILE:lomcli> -DWORK=${CMAKE_CURRENT_BINARY_DIR}/editcmds
          -P ${CMAKE_CURRENT_SOURCE_DIR}/tests/edit_check/commands_test.cmake)
set_tests_properties(lomcli_edit_commands PROPERTIES TIMEOUT 120 LABELS slow)
