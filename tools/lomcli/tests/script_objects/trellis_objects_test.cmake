# `lomcli run` with Trellis script objects (libtr2l.so): the members of a chain of straights on
# the object's layer, the saved GDS-II file read back by klayout, the same under a German
# locale, a compile error with its line, and a CIF round trip that re-runs to the same members.
include(${CMAKE_CURRENT_LIST_DIR}/../script_check.cmake)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/home)
# ~/bt.ini, which a run reads and completes, is the test's own.
set(ENV{HOME} ${WORK}/home)

set(wg "ml::Straight(cin->[0,0,0] : wfix(2), 100);\nml::Straight(last : wfix(2), 50);\n")
file(WRITE ${WORK}/wg.spt "${wg}")
set(members "  polygon layer=5 flags=m points=4 0,1000 100000,1000 100000,-1000 0,-1000
  polygon layer=5 flags=m points=4 100000,1000 150000,1000 150000,-1000 100000,-1000\n")

foreach(locale C de_DE.UTF-8)
  set(ENV{LC_ALL} ${locale})
  run_script(wg_${locale} "script-object trellis ${WORK}/wg.spt layer 5\ndump\nsave ${WORK}/wg_${locale}.gds\n" 0)
  expect(wg_${locale} "Trellis_script layer=5 flags=s x=0 y=0 members=2 objects=2 height=0 ")
  string(FIND "${out}" "${members}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "wg_${locale}: the two member polygons are missing:\n${out}")
  endif()
  find_program(KLAYOUT klayout)
  if(KLAYOUT)
    execute_process(COMMAND ${KLAYOUT} -b -r ${CHECK_GDS} -rd gds=${WORK}/wg_${locale}.gds
                    OUTPUT_VARIABLE read RESULT_VARIABLE code TIMEOUT 60)
    if(NOT code EQUAL 0 OR NOT read MATCHES "layers 5/0\narea 300.000 box 0.000 -1.000 150.000 1.000\n")
      message(FATAL_ERROR "klayout on wg_${locale}.gds (${code}):\n${read}")
    endif()
  else()
    message(STATUS "klayout missing: the GDS-II file is not read back")
  endif()
endforeach()
unset(ENV{LC_ALL})

# A compile error: one message with its line, no "No objects generated".
file(WRITE ${WORK}/broken.spt "int a = 1;\nint b = 2;\nint c = a + ;\n")
run_script(broken "script-object trellis ${WORK}/broken.spt layer 5\nstats\n" 1)
string(REGEX MATCHALL "Script error\\.\\.\\." errors "${out}")
list(LENGTH errors n)
if(NOT n EQUAL 1 OR NOT out MATCHES "Error in line 3, 13: syntax error" OR out MATCHES "No objects generated")
  message(FATAL_ERROR "broken: one script error with its line expected:\n${out}")
endif()
expect(broken "script failed, code 3")

# CIF round trip: the object comes back with its text and runs again to the same members.
run_script(rt_make "script-object trellis ${WORK}/wg.spt layer 5 placement 0 1 -1 0 1000 2000
save ${WORK}/rt.cif
select none
dump\n" 0)
expect_script_round_trip(rt "${out}" ${WORK}/rt.cif "Script error")

# A declared layer that the cross section fills: each straight on the object's layer and on
# layer 3, whatever the order in which the mask holds them.
file(WRITE ${WORK}/layers.spt "mask::AddLayer(\"wg\", 3, RGB(255, 0, 0));\nmask::AddGrid(3);\n${wg}")
run_script(layers "script-object trellis ${WORK}/layers.spt layer 5\ndump\n" 0)
string(REPLACE "layer=5" "layer=3" members3 "${members}")
foreach(part "${members}" "${members3}")
  string(FIND "${out}" "${part}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "layers: the straights are not on layers 5 and 3:\n${out}")
  endif()
endforeach()

# Each of these errors reaches the host as one message in plain text and fails the run
# (exit 1): a run-time error after 2,000 printed lines (the message is the error and its
# line alone), a misspelt element, a cross section selected that does not exist (what
# follows it draws nothing), a placement its definition refuses, a straight that
# never connects its far end, a report that cannot be written, a layer the editor cannot
# take (an error of the hand-over), and the object limit, past which the hand-over stops.
function(expect_one_message name body options message members)
  file(WRITE ${WORK}/${name}.spt "${body}")
  run_script(${name} "script-object trellis ${WORK}/${name}.spt layer 5 ${options}\ndump\n" 1)
  string(REGEX MATCHALL "Script error\\.\\.\\." boxes "${out}")
  list(LENGTH boxes n)
  if(NOT n EQUAL 1 OR NOT out MATCHES "Script error\\.\\.\\.: ${message}" OR out MATCHES "line 1999|Runtime error: Runtime error")
    message(FATAL_ERROR "${name}: one message with '${message}' expected:\n${out}")
  endif()
  expect(${name} "Trellis_script layer=5 flags=s x=0 y=0 ${members}")
endfunction()
set(straight "ml::Straight(cin->[0,0,0] : wfix(2), 100);\n")
expect_one_message(printed "${straight}int i = 0;\ndo { printf(\"line %d\\n\", i); i++; } while (i < 2000);\nint a[2];\na[3] = 1;\n"
                   "" "Runtime error: boundary fail" "members=1 ")
expect_one_message(misspelt "ml::Nosuch(cin->[0,0,0] : wfix(2), 100);\n${straight}"
                   "" "Element 'Nosuch' not known; will be ignored" "members=1 ")
expect_one_message(cs_miss "${straight}mask::CSselect(\"wgg\");\nml::Straight(last : wfix(2), 50);\n"
                   "" "CS selection of 'wgg' failed, not found" "members=1 ")
expect_one_message(refused "${straight}ml::Straight(cin->[0,0,0] : wfix(2), -5);\n"
                   "" "Length is too small" "members=1 ")
expect_one_message(unconnected "${straight}ml::Straight(cin->[500,500,0] : wfix(2));\n"
                   "" "Floating elements found" "members=1 ")
expect_one_message(report "${straight}mask::Report(\"/nonexistent-folder/r.html\", \"r\", 300, 300);\n"
                   "" "Cannot open the output file /nonexistent-folder/r.html" "members=1 ")
expect_one_message(layer300 "mask::AddLayer(\"wg\", 300, RGB(255, 0, 0));\nmask::AddGrid(300);\n${straight}"
                   "" "Layers outside 0..255 cannot be handed to the editor" "members=1 ")
expect_one_message(limit "int i = 0;\ndo { ml::Straight(cin->[0,i*10,0] : wfix(2), 100); i++; } while (i < 5000);\n"
                   "limit 10" "Maximum number of generated objects exceeded" "members=10 ")

# A warning is no failure: a run that only warned (an etch response's angle beyond 90
# degrees, the slicer's answer) keeps its straight, shows no message and exits 0.
foreach(warning "sim::SetResponse(Si, BHF, ANISOTROPIC, 2.0, 120);" "mask::Slicer(Append, [50, -10], [50, 10]);")
  string(MD5 name "${warning}")
  file(WRITE ${WORK}/${name}.spt "material Si { }\netchant BHF;\n${straight}${warning}\n")
  run_script(warn_${name} "script-object trellis ${WORK}/${name}.spt layer 5\ndump\n" 0)
  if(out MATCHES "Script error|script failed")
    message(FATAL_ERROR "${warning}: a warning failed the run:\n${out}")
  endif()
  expect(warn_${name} "Trellis_script layer=5 flags=s x=0 y=0 members=1 ")
endforeach()

# ~/bt.ini with LF line ends and a memory bound of 200 MB: runs pass without a message. The
# mask writer onto ~/bt.ini, and a script writing 80 MB of lines into it, are refused with
# the reason (the straight still drawn); the run after each is still bounded by 200 MB: its
# array of 611 MB is refused.
set(refusal "it is the settings file ~/bt.ini, which holds the bounds of runs: a script may not write it")
file(WRITE ${WORK}/home/bt.ini "run.max_memory_mb=200\n")
foreach(time 1 2)
  run_script(lf_${time} "script-object trellis ${WORK}/wg.spt layer 5\ndump\n" 0)
  if(out MATCHES "Script error|script failed")
    message(FATAL_ERROR "LF settings, run ${time}: a message:\n${out}")
  endif()
endforeach()
set(onto_mask "${straight}mask::gdsii(\"~/bt.ini\");\n")
set(onto_lines "${straight}var f = fopen(\"~/bt.ini\", \"txt\", \"w\");\nint i = 0;
do { fprintf(f, \"run.max_memory_mb=100000 %0200d\\n\", i); i++; } while (i < 400000);\nfclose(f);\n")
foreach(route onto_mask onto_lines)
  file(WRITE ${WORK}/home/bt.ini "run.max_memory_mb=200\n")
  expect_one_message(${route} "${${route}}" "" ".*${refusal}" "members=1 ")
  expect_one_message(${route}_then_array "${straight}double a[8000][10000];\n" ""
                     "An array of 8000 x 10000 elements needs 611 MB, more than the [0-9]+ MB left of the run's memory bound of 200 MB"
                     "members=1 ")
endforeach()
