# `lomcli run` with Lua and C script objects: what the scripts make, the object limit, the
# errors with their lines, the time-outs and crashes that leave the program running, the
# sandbox of Lua, and a CIF round trip after which the objects re-run to the same members.
include(${CMAKE_CURRENT_LIST_DIR}/../script_check.cmake)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(count_of pattern result)
  string(REGEX MATCHALL "${pattern}" found "${out}")
  list(LENGTH found n)
  set(${result} ${n} PARENT_SCOPE)
endfunction()

function(expect_once name pattern)
  count_of("${pattern}" n)
  if(NOT n EQUAL 1)
    message(FATAL_ERROR "${name}: '${pattern}' seen ${n} times in:\n${out}")
  endif()
endfunction()

function(expect_not name pattern)
  if(out MATCHES "${pattern}")
    message(FATAL_ERROR "${name}: unexpected '${pattern}' in:\n${out}")
  endif()
endfunction()

# A script file and a run of it; the run's text follows the script-object line. The run
# exits 0, or 1 when the script object's run fails (the run still goes on to its end).
function(run_object name kind body options after)
  file(WRITE ${WORK}/${name}.${kind} "${body}")
  run_script(${name} "script-object ${kind} ${WORK}/${name}.${kind} ${options}\n${after}" 0)
  set(out "${out}" PARENT_SCOPE)
endfunction()
function(run_failing_object name kind body options after)
  file(WRITE ${WORK}/${name}.${kind} "${body}")
  run_script(${name} "script-object ${kind} ${WORK}/${name}.${kind} ${options}\n${after}" 1)
  set(out "${out}" PARENT_SCOPE)
endfunction()

# The members of a Lua script: millimetre-free units, the layer from the script.
run_object(lua_basic lua "layer(\"#7\") rectangle(0,0,10,5) polygon{0,0,1,0,1,1}\n" "" "dump\n")
expect(lua_basic "Lua_script layer=0 flags=s x=0 y=0 members=2 objects=2 ")
expect(lua_basic "\n  rectangle layer=7 flags=m x1=0 y1=0 x2=10000 y2=5000\n")
expect(lua_basic "\n  polygon layer=7 flags=m points=3 0,0 1000,0 1000,1000\n")

# The bounding box follows each script object made, also after an earlier measure.
file(WRITE ${WORK}/box.lua "rectangle(0,0,10,5)\n")
run_script(bbox "stats\nscript-object lua ${WORK}/box.lua\nstats\nscript-object lua ${WORK}/box.lua placement 2 0 0 2 -1000 0\nstats\n" 0)
expect(bbox "^bbox none\n.*\nbbox 0.000 0.000 10.000 5.000\n.*\nbbox -1.000 0.000 19.000 10.000\n")

# The limit stops the run once; the object that reached it stays.
run_failing_object(limit lua "for i=1,10 do rectangle(i,0,i+1,1) end\n" "limit 3" "stats\n")
expect_once(limit "Script error\\.\\.\\.: Maximum number of generated objects exceeded")
expect(limit "TOTAL objects=3 ")
expect(limit "script failed, code -1")

# The limit is the number of objects allowed: exactly that many is a run that works; past
# it the run stops and no object beyond the limit is kept.
run_object(limit_exact lua "for i=1,10 do rectangle(i,0,i+1,1) end\n" "limit 10" "stats\n")
expect(limit_exact "TOTAL objects=10 ")
expect_not(limit_exact "Script error")
run_failing_object(limit_many lua "for i=1,5000 do rectangle(i,0,i+1,1) end\n" "limit 10" "stats\n")
expect_once(limit_many "Script error\\.\\.\\.: Maximum number of generated objects exceeded")
expect(limit_many "TOTAL objects=10 ")

# A time-out of 0.5 s or less holds too (it used to leave the library's 1000 s).
run_failing_object(short_timeout lua "while true do end\n" "timeout 0.3" "stats\n")
expect_once(short_timeout "Script error\\.\\.\\.: Line 1: Script stopped at the time-out of 0.3 seconds")

# A run-time error names its line and is the only message.
run_failing_object(nil_add lua "rectangle(0,0,1,1)\nx=nil+1\n" "" "")
expect_once(nil_add "Script error\\.\\.\\.")
expect(nil_add "Script error\\.\\.\\.: Line 2: attempt to perform arithmetic on a nil value")
expect_not(nil_add "No objects generated")
expect(nil_add "script failed, code 2")

# Placement: made about (0, 0), turned by 90 degrees, moved by the truncated offset.
run_object(c_box c "int main(void){ box(0,0,10,2,45); return 0; }\n"
           "placement 0 1 -1 0 1000.9 0" "dump\n")
expect(c_box "\n  box layer=0 flags=m cx=1000 cy=0 length=10000 width=2000 angle=135000\n")
expect(c_box "C_script layer=0 flags=s x=1000 y=0 members=1 objects=1 .*matrix=0,1,-1,0,1000,0")

# A placement scale of 1e308 once made a 10 um box 1,000,000 um wide: refused with its
# message, nothing made, a failure exit.
file(WRITE ${WORK}/ten.lua "rectangle(0,0,10,10)\n")
run_script(huge_scale "script-object lua ${WORK}/ten.lua placement 1e308 0 0 1e308 0 0\n" 1)
expect(huge_scale "The placement scale 1e\\+308 is out of range \\(1e-06 to 1e\\+06\\): the script object was not made")

# Endless loops end at the time-out; the next script object still runs.
file(WRITE ${WORK}/ok.lua "rectangle(0,0,1,1)\n")
foreach(kind lua c)
  if(kind STREQUAL "lua")
    set(body "while true do end\n")
  else()
    set(body "int main(void){ for(;;); }\n")
  endif()
  run_failing_object(loop_${kind} ${kind} "${body}" "timeout 1"
             "script-object lua ${WORK}/ok.lua\nstats\n")
  expect_once(loop_${kind} "Script error\\.\\.\\.")
  expect(loop_${kind} "Script stopped at the time-out of 1 seconds")
  expect(loop_${kind} "TOTAL objects=1 ")
endforeach()

# A crashing C script is reported; what it made before the crash stays.
run_failing_object(c_null c "int main(void){ rectangle(0,0,1,1); int *p = 0; *p = 1; return 0; }\n" ""
           "stats\n")
expect(c_null "Script error\\.\\.\\.: The C script crashed")
expect(c_null "TOTAL objects=1 ")

# Compile errors carry their line.
run_failing_object(c_syntax c "int main(void){\n  box(0,0,1,1,0)\n  return 0;\n}\n" "" "")
expect(c_syntax "Script error\\.\\.\\.: Line 3: ")
expect(c_syntax "script failed, code 3")

# Lua reaches no file, program or loader.
foreach(call "os.execute('true')" "io.open('/etc/passwd')" "require('os')" "load('return 1')"
             "dofile('/etc/passwd')" "debug.getinfo(1)" "package.loadlib('x','y')")
  string(MAKE_C_IDENTIFIER "${call}" id)
  run_failing_object(sandbox_${id} lua "${call}\n" "" "")
  expect(sandbox_${id} "Script error\\.\\.\\.: Line 1: attempt to (call|index) a nil value")
endforeach()

# CIF round trip: the script objects come back with their text, placement and font, and
# run again to the same members. The file keeps the script's lines with CR LF, as every
# line of it; the dumps are compared without the CR.
file(WRITE ${WORK}/rt.lua "for i=0,3 do circle(i*10,0,2) end\ntext('Ab', 0, 20)\nlayer('#5') wire{0,0,10,0,10,10,width=1}\n")
file(WRITE ${WORK}/rt.c "int main(void){ double m[6] = {1,0,0,1,3,4}; box(0,0,10,2,45); text(\"C\", m); return 0; }\n")
run_script(rt_make "script-object lua ${WORK}/rt.lua layer 3 height 5 placement 2 0 0 2 5000 -7000
script-object c ${WORK}/rt.c layer 4 height 2 placement 0 1 -1 0 1000 0
save ${WORK}/rt.cif
select none
dump\n" 0)
set(made "${out}")
expect_script_round_trip(rt "${made}" ${WORK}/rt.cif "Script error")
