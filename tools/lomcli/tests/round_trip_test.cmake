# cmake -DLOMCLI=... -DFIXTURE=... -DWORK=... -P round_trip_test.cmake
file(MAKE_DIRECTORY ${WORK})
set(previous ${FIXTURE})
foreach(step 1 2)
  execute_process(COMMAND ${LOMCLI} --script-engines all convert ${previous} ${WORK}/step${step}.cif
                  RESULT_VARIABLE code ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "convert step ${step}: exit ${code}\n${err}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${FIXTURE} ${WORK}/step${step}.cif
                  RESULT_VARIABLE differ)
  if(differ)
    message(FATAL_ERROR "step ${step}: ${WORK}/step${step}.cif differs from ${FIXTURE}")
  endif()
  set(previous ${WORK}/step${step}.cif)
endforeach()
