# lomcli convert of the golden GDS-II file with a fixed clock writes it again
# byte for byte, with the layer map beside it.
#   cmake -DLOMCLI=... -DGOLDEN=.../every_kind.gds -DWORK=... -P lomcli_golden_test.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(ENV{LOMIRA_FIXED_TIME} 1767225600)
execute_process(COMMAND ${LOMCLI} convert ${GOLDEN} ${WORK}/every_kind.gds RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "lomcli convert failed: ${rc}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${GOLDEN} ${WORK}/every_kind.gds
                RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "the converted file differs from the golden file")
endif()
if(NOT EXISTS ${WORK}/every_kind.map)
  message(FATAL_ERROR "no layer map beside the converted file")
endif()
