# lomcli render: a fixture becomes a PNG of the asked size; wrong options are a usage error.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${LOMCLI} render ${FIXTURE} ${WORK}/out.png --size 320x200 --black --grid
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT EXISTS ${WORK}/out.png)
  message(FATAL_ERROR "render failed (${rc}): ${err}")
endif()
# The PNG header holds width and height as big-endian words at bytes 16 and 20.
file(READ ${WORK}/out.png head LIMIT 24 HEX)
string(SUBSTRING "${head}" 32 16 size)
if(NOT size STREQUAL "00000140000000c8")
  message(FATAL_ERROR "picture is not 320x200: ${size}")
endif()
execute_process(COMMAND ${LOMCLI} render ${FIXTURE} ${WORK}/bad.png --size 0x0
                RESULT_VARIABLE rc ERROR_QUIET)
if(NOT rc EQUAL 2)
  message(FATAL_ERROR "a zero size should be a usage error, got ${rc}")
endif()
# --timing prints the read and drawing times the benchmark reads.
execute_process(COMMAND ${LOMCLI} render ${FIXTURE} ${WORK}/timed.png --size 320x200 --timing
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^read: [0-9.]+ ms, draw: [0-9.]+ ms\n$")
  message(FATAL_ERROR "render --timing (${rc}) printed '${out}' ${err}")
endif()
