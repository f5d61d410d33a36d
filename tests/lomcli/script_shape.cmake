# The hierarchy and cutting commands of `lomcli run` (script_shape.cpp) and their checks.
target_sources(lomcli PRIVATE script_shape.cpp)
target_link_libraries(lomcli PRIVATE lomboolean)

add_test(NAME lomcli_shape_commands
  COMMAND ${CMAKE_COMMAND} -DLOMCLI=$<TARGET_FILE:lomcli> -DWORK=${CMAKE_CURRENT_BINARY_DIR}/shape
          -P ${CMAKE_CURRENT_SOURCE_DIR}/shape_check/commands_test.cmake)
set_tests_properties(lomcli_shape_commands PROPERTIES TIMEOUT 120)
