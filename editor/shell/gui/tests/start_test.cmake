# Runs lomira4 offscreen on FILE with a fresh settings folder CONFIG; the
# program must quit by itself and leave lomira.ini and layers.map. Its own
# temporary folder keeps its socket apart from any other running editor.
file(REMOVE_RECURSE "${CONFIG}")
file(MAKE_DIRECTORY "${CONFIG}/tmp")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME=${CONFIG}
          HOME=${CONFIG} TMPDIR=${CONFIG}/tmp LOM_QUIT_AFTER_MS=1500 "${PROGRAM}" "${FILE}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "lomira4 ended with ${rc}: ${out} ${err}")
endif()
if(err MATCHES "Error:|Warning:")
  message(FATAL_ERROR "lomira4 reported: ${err}")
endif()
get_filename_component(name "${FILE}" NAME)
if(NOT out MATCHES "open: [^\n]*${name}")
  message(FATAL_ERROR "the file was not opened: ${out} ${err}")
endif()
file(GLOB_RECURSE ini "${CONFIG}/*lomira.ini")
file(GLOB_RECURSE map "${CONFIG}/*layers.map")
if(NOT ini OR NOT map)
  message(FATAL_ERROR "settings not written: ini='${ini}' map='${map}' in ${CONFIG}")
endif()
message(STATUS "settings: ${ini} ${map}")
