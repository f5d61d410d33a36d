# The script-object commands of `lomcli run` (script_objects.cpp) and their checks: the
# engines lomlua and lomscrpt are loaded by name from beside lomcli.
target_sources(lomcli PRIVATE script_objects.cpp)
target_link_libraries(lomcli PRIVATE lomscripting)
if(TARGET lomlua AND TARGET lomscrpt)
  add_dependencies(lomcli lomlua lomscrpt)
  add_test(NAME lomcli_script_objects
    COMMAND ${CMAKE_COMMAND} -DLOMCLI=$<TARGET_FILE:lomcli> -DWORK=${CMAKE_CURRENT_BINARY_DIR}/script_objects
            -P ${CMAKE_CURRENT_SOURCE_DIR}/tests/script_objects/script_objects_test.cmake)
  set_tests_properties(lomcli_script_objects PROPERTIES TIMEOUT 180 LABELS slow)
endif()

# MATLAB script objects through Octave and the MEX files (only when they are built).
if(TARGET lom_matlab_mex)
  add_dependencies(lomcli lom_matlab_mex)
  add_test(NAME lomcli_matlab_objects
    COMMAND ${CMAKE_COMMAND} -DLOMCLI=$<TARGET_FILE:lomcli> -DWORK=${CMAKE_CURRENT_BINARY_DIR}/matlab_objects
            -P ${CMAKE_CURRENT_SOURCE_DIR}/tests/script_objects/matlab_objects_test.cmake)
  set_tests_properties(lomcli_matlab_objects PROPERTIES TIMEOUT 180 LABELS "slow;nosan;octave"
                       RESOURCE_LOCK lomira_shared_memory)
endif()

# Trellis script objects through libtr2l.so, loaded by name ("tr2l.dll") from beside lomcli;
# the saved GDS-II file is read back by klayout when it is installed.
if(TARGET tr2l)
  add_dependencies(lomcli tr2l)
  add_test(NAME lomcli_trellis_objects
    COMMAND ${CMAKE_COMMAND} -DLOMCLI=$<TARGET_FILE:lomcli> -DWORK=${CMAKE_CURRENT_BINARY_DIR}/trellis_objects
            -DCHECK_GDS=${CMAKE_CURRENT_SOURCE_DIR}/tests/script_objects/trellis_gds_check.py
            -P ${CMAKE_CURRENT_SOURCE_DIR}/tests/script_objects/trellis_objects_test.cmake)
  set_tests_properties(lomcli_trellis_objects PROPERTIES TIMEOUT 180 LABELS "slow;nosan")
endif()
