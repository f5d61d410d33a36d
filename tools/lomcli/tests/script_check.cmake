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

# The layout saved as CIF (made: its dump right after the save) comes back the same (without
# the CR of the script lines), and its script objects run again twice to the same records
# without an error matching error_pattern.
function(expect_script_round_trip name made cif error_pattern)
  run_script(${name}_open "open ${cif}\ndump\n" 0)
  string(REPLACE "\\x0d" "" out "${out}")
  if(NOT out STREQUAL made)
    message(FATAL_ERROR "CIF round trip changed the layout:\n${made}\n---\n${out}")
  endif()
  run_script(${name}_rerun "open ${cif}\nselect all\nrerun\nselect all\nrerun\nselect none\ndump\n" 0)
  if(out MATCHES "${error_pattern}")
    message(FATAL_ERROR "${name}_rerun: unexpected '${error_pattern}' in:\n${out}")
  endif()
  string(REPLACE "\\x0d" "" out "${out}")
  string(REGEX REPLACE "\n" ";" made_lines "${made}")
  string(REGEX REPLACE "\n" ";" rerun_lines "${out}")
  list(SORT made_lines)
  list(SORT rerun_lines)
  if(NOT made_lines STREQUAL rerun_lines)
    message(FATAL_ERROR "re-run objects differ:\n${made}\n---\n${out}")
  endif()
endfunction()
