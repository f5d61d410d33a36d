# cmake -DLISTER=... -DFIXTURE=... -DWORK=... -P driver_test.cmake
function(run_lister expect_code out_var)
  execute_process(COMMAND ${LISTER} ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT code EQUAL expect_code)
    message(FATAL_ERROR "streamscope-list ${ARGN}: exit ${code}, expected ${expect_code}\n${err}")
  endif()
  set(${out_var} "${out}" PARENT_SCOPE)
  set(last_err "${err}" PARENT_SCOPE)
endfunction()

run_lister(0 out ${FIXTURE})
if(NOT out MATCHES "\n0002 HEADER, GDS-II version: 600\n0102 BGNLIB\n" OR NOT out MATCHES "\n0400 ENDLIB\n$")
  message(FATAL_ERROR "unexpected listing:\n${out}")
endif()

# Cut inside the UNITS record and inside the library's body.
foreach(cut 50 300)
  execute_process(COMMAND head -c ${cut} ${FIXTURE} OUTPUT_FILE ${WORK}/cut_${cut}.gds)
  run_lister(1 out ${WORK}/cut_${cut}.gds)
  if(NOT last_err MATCHES "^Error: ")
    message(FATAL_ERROR "no error box on standard error: ${last_err}")
  endif()
endforeach()
if(NOT out MATCHES "Record length [0-9]+ runs past the end of the file.\n$")
  message(FATAL_ERROR "cut file not reported:\n${out}")
endif()

run_lister(1 out ${WORK}/no_such_file.gds)
if(NOT out MATCHES "Cannot open file!\n$")
  message(FATAL_ERROR "missing file not reported:\n${out}")
endif()
run_lister(2 out)

# --help is no file name: the usage on standard output, exit 0.
run_lister(0 out --help)
if(NOT out MATCHES "^usage: streamscope-list FILE")
  message(FATAL_ERROR "--help gives no usage:\n${out}")
endif()
# An option it does not know is named, not opened as a file.
run_lister(2 out --bogus)
if(NOT last_err MATCHES "^streamscope-list: unknown option --bogus; known: --help\nusage: streamscope-list FILE")
  message(FATAL_ERROR "--bogus not named:\n${last_err}")
endif()
