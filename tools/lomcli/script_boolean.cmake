# The polygon commands of `lomcli run` (script_boolean.cpp) and their checks.
target_sources(lomcli PRIVATE script_boolean.cpp)
target_link_libraries(lomcli PRIVATE lomboolean lomtruetype)

add_test(NAME lomcli_boolean_commands
  COMMAND ${CMAKE_COMMAND} -DLOMCLI=$<TARGET_FILE:lomcli> -DWORK=${CMAKE_CURRENT_BINARY_DIR}/boolean
          -P ${CMAKE_CURRENT_SOURCE_DIR}/tests/boolean_check/commands_test.cmake)
set_tests_properties(lomcli_boolean_commands PROPERTIES TIMEOUT 120 LABELS slow)

# 10,000 random rectangles merged by the windowed run have exactly the merged
# area that klayout computes (a peer-tool check: not under the sanitizers).
add_test(NAME lomcli_merge_klayout
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/tests/boolean_check/merge_crosscheck.py
          $<TARGET_FILE:lomcli> ${CMAKE_CURRENT_BINARY_DIR}/merge_klayout)
set_tests_properties(lomcli_merge_klayout PROPERTIES TIMEOUT 300 LABELS "peer;nosan")
