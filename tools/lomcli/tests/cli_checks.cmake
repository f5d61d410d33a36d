# The checks the command-line tests share; include() it from a -P script
# that sets LOMCLI.

# Runs lomcli with the arguments; fails unless it exits with `expect`.
# Sets `out` and `err` in the caller.
function(run expect)
  execute_process(COMMAND ${LOMCLI} ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE o ERROR_VARIABLE e
                  TIMEOUT 60)
  if(NOT "${code}" STREQUAL "${expect}")
    message(FATAL_ERROR "lomcli ${ARGN}: exit ${code}, expected ${expect}\n${e}")
  endif()
  set(out "${o}" PARENT_SCOPE)
  set(err "${e}" PARENT_SCOPE)
endfunction()

function(expect_match text pattern what)
  if(NOT text MATCHES "${pattern}")
    message(FATAL_ERROR "${what}: no match for '${pattern}' in:\n${text}")
  endif()
endfunction()
