# cmake -DRUNNER=trellis-run -DSCRIPT=dir/NAME.tr -DWORK=folder [-DEXPECTED=folder] -P run_lang.cmake
# The files NAME.args, .out, .err, .exit, .files and .after lie in EXPECTED,
# by default beside the script.
get_filename_component(dir ${SCRIPT} DIRECTORY)
get_filename_component(name ${SCRIPT} NAME_WE)
get_filename_component(file ${SCRIPT} NAME)
if(DEFINED EXPECTED)
  set(dir ${EXPECTED})
endif()
set(args "")
if(EXISTS ${dir}/${name}.args)
  file(READ ${dir}/${name}.args args)
  string(STRIP "${args}" args)
  separate_arguments(args UNIX_COMMAND "${args}")
endif()
set(expect_exit 0)
if(EXISTS ${dir}/${name}.exit)
  file(READ ${dir}/${name}.exit expect_exit)
  string(STRIP "${expect_exit}" expect_exit)
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
# The script is compiled from the work folder under its bare name, so that
# messages do not depend on where the tree lies.
file(COPY ${SCRIPT} DESTINATION ${WORK})
# Files the script includes lie in NAME.files beside it.
if(IS_DIRECTORY ${dir}/${name}.files)
  file(COPY ${dir}/${name}.files/ DESTINATION ${WORK})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env BRANTEL_USERDIR=${WORK} ${RUNNER} ${args} ${file}
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
# Messages of the error routine name the raising source file and line;
# those are left out of the comparison.
string(REGEX REPLACE " at [^ \n]+\\[line [0-9]+\\]" " at (source)" out "${out}")
string(REGEX REPLACE " at [^ \n]+\\[line [0-9]+\\]" " at (source)" err "${err}")
file(READ ${dir}/${name}.out expected)
if(NOT out STREQUAL expected)
  file(WRITE ${WORK}/actual.out "${out}")
  message(FATAL_ERROR "${name}: output differs (actual in ${WORK}/actual.out):\n${out}\n--- expected:\n${expected}")
endif()
# Error and warning texts go to standard error: it must equal NAME.err, or
# stay empty when there is none.
set(expected_err "")
if(EXISTS ${dir}/${name}.err)
  file(READ ${dir}/${name}.err expected_err)
endif()
if(NOT err STREQUAL expected_err)
  file(WRITE ${WORK}/actual.err "${err}")
  message(FATAL_ERROR "${name}: error output differs (actual in ${WORK}/actual.err):\n${err}\n--- expected:\n${expected_err}")
endif()
if(NOT code STREQUAL expect_exit)
  message(FATAL_ERROR "${name}: exit ${code}, expected ${expect_exit}\n${err}")
endif()
# Each file of NAME.after must lie in the work folder after the run, equal
# byte for byte.
file(GLOB after_files RELATIVE ${dir}/${name}.after ${dir}/${name}.after/*)
foreach(after ${after_files})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${dir}/${name}.after/${after} ${WORK}/${after}
    RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "${name}: ${WORK}/${after} differs from ${name}.after/${after}")
  endif()
endforeach()
