# The hierarchy and cutting commands of `lomcli run` (script_shape.cpp) and their checks.
target_sources(lomcli PRIVATE script_shape.cpp)
target_link_libraries(lomcli PRIVATE lomboolean)

add_test(NAME lomcli_shape_commands
  COMMAND ${CMAKE_COMMAND} -DLOMCLI=$<TARGET_FILE:lomcli> -DWORK=${CMAKE_CURRENT_BINARY_DIR}/shape
          -P ${CMAKE_CURRENT_SOURCE_DIR}/tests/shape_check/commands_test.cmake)
set_tests_properties(lomcli_shape_commands PROPERTIES TIMEOUT 120 LABELS slow)

# A three-level fixture flattened by flatten-all is XOR-identical to klayout's
# own flattening (a peer-tool check: not under the sanitizers).
add_test(NAME lomcli_flatten_klayout
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/tests/shape_check/flatten_klayout.py
          $<TARGET_FILE:lomcli> ${CMAKE_CURRENT_SOURCE_DIR}/tests/shape_check
          ${CMAKE_CURRENT_BINARY_DIR}/flatten_klayout)
set_tests_properties(lomcli_flatten_klayout PROPERTIES TIMEOUT 300 LABELS "peer;nosan")

# The outline commands (script_outline.cpp): grow, round, connect-wires, arc-to-wire.
target_sources(lomcli PRIVATE script_outline.cpp)
add_test(NAME lomcli_outline_commands
  COMMAND ${CMAKE_COMMAND} -DLOMCLI=$<TARGET_FILE:lomcli> -DWORK=${CMAKE_CURRENT_BINARY_DIR}/outline
          -P ${CMAKE_CURRENT_SOURCE_DIR}/tests/outline_check/commands_test.cmake)
set_tests_properties(lomcli_outline_commands PROPERTIES TIMEOUT 120 LABELS slow)

# Polygons grown and shrunk have the area of klayout's sizing with mitred
# corners on every layer (a peer-tool check: not under the sanitizers).
add_test(NAME lomcli_sized_klayout
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/tests/shape_check/sized_klayout.py
          $<TARGET_FILE:lomcli> ${CMAKE_CURRENT_SOURCE_DIR}/tests/shape_check
          ${CMAKE_CURRENT_BINARY_DIR}/sized_klayout)
set_tests_properties(lomcli_sized_klayout PROPERTIES TIMEOUT 300 LABELS "peer;nosan")
