# Helpers of the `lomcli run` command tests (cmake -P scripts given LOMCLI and WORK).

# Runs a script text through `lomcli run`; fails unless it exits with expect_code.
# Sets `out` (standard output and error) in the caller.
function(run_script name text expect_code)
  file(WRITE ${WORK}/${name}.run "${text}")
  execute_process(COMMAND ${LOMCLI} run ${WORK}/${name}.run RESULT_VARIABLE code
                  OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  if(NOT code EQUAL expect_code)
    message(FATAL_ERROR "${name}: exit ${code}, expected ${expect_code}\n${out}\n${err}")
  endif()
  set(out "${out}${err}" PARENT_SCOPE)
endfunction()

# Fails unless the last script's output matches the pattern.
function(expect name pattern)
  if(NOT out MATCHES "${pattern}")
    message(FATAL_ERROR "${name}: no match for '${pattern}' in:\n${out}")
  endif()
endfunction()
