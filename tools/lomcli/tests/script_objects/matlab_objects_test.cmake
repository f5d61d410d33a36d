# `lomcli run` with MATLAB script objects through Octave: the records of the shape
# commands, the error flag with its message, the time-out after which the next run works,
# the shared memory gone after the runs, and a CIF round trip that keeps the objects.
include(${CMAKE_CURRENT_LIST_DIR}/../script_check.cmake)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(expect_not name pattern)
  if(out MATCHES "${pattern}")
    message(FATAL_ERROR "${name}: unexpected '${pattern}' in:\n${out}")
  endif()
endfunction()

# A layout with the layers 0 and 5 ("Metal") and nothing else.
file(WRITE ${WORK}/base.cif "(CIF written by Lomira 4.1);\r\n(1 unit = 0.001 micron);\r\n(Layer names:);\r
L L0; (Lomira: 0 Layer 0/0f808000 0f808000);\r\nL L5; (Lomira: 5 Metal/0f800080 0f800080);\r
(Top level:);\r\nDS1 1 10;\r\n9 MainSymbol;\r\nDF;\r\nC 1;\r\nE\r\n")

file(WRITE ${WORK}/nosuch.m "layersel('#5'); polygon([0 0;1 0;1 1]); symbol('nosuch',[1 0 0;0 1 0])\n")
run_script(nosuch "open ${WORK}/base.cif\nscript-object matlab ${WORK}/nosuch.m\ndump\n" 1)
expect(nosuch "MATLAB_script layer=0 flags=s x=0 y=0 members=1 objects=1 height=1000 max=50 ")
expect(nosuch "\n  polygon layer=5 flags=m points=3 0,0 1000,0 1000,1000\n")
expect(nosuch "Lomira: Symbol nosuch does not exist")
expect(nosuch "script failed, code -1")

# A clean script shows nothing; names, wires, boxes, rings and texts on the layer by name.
file(WRITE ${WORK}/clean.m "layersel('Metal');\nwire(1, 2, [0 0;10 0]);\nbox(0, 0, 4, 2, 30);\nring(0, 0, 5, 1);\ntext('Ab', [1 0 0;0 1 20]);\ndisp('printed output is not looked at')\n")
run_script(clean "open ${WORK}/base.cif\nscript-object matlab ${WORK}/clean.m buffer 4\ndump\n" 0)
expect_not(clean "Lomira:|script failed")
expect(clean "max=4 ")
expect(clean "\n  wire layer=5 flags=m ")
expect(clean "\n  box layer=5 flags=m cx=0 cy=0 length=4000 width=2000 angle=30000\n")
expect(clean "\n  ring layer=5 flags=m ")
expect(clean "\n  text layer=5 flags=m x=0 y=20000 ")
if(EXISTS /dev/shm/LomiraData)
  message(FATAL_ERROR "the shared memory LomiraData is left after the runs")
endif()

# A script that never ends stops at the time-out; the next one runs in a new Octave.
file(WRITE ${WORK}/loop.m "polygon([0 0;1 0;1 1]);\nwhile true, end\n")
file(WRITE ${WORK}/ok.m "polygon([0 0;1 0;1 1]);\n")
run_script(loop "open ${WORK}/base.cif\nscript-object matlab ${WORK}/loop.m timeout 1\nscript-object matlab ${WORK}/ok.m\nselect none\nstats\n" 1)
expect(loop "Lomira: Script stopped at the time-out of 1 seconds")
expect(loop "TOTAL objects=2 ")

# CIF round trip: the MATLAB script objects come back and run again to the same members.
# (Round wire ends: CIF warns about the others.)
file(WRITE ${WORK}/rt.m "wire(0, 2, [0 0;10 0]);\nbox(0, 0, 4, 2, 30);\nring(0, 0, 5, 1);\ntext('Ab', [1 0 0;0 1 20]);\n")
run_script(rt_make "open ${WORK}/base.cif\nscript-object matlab ${WORK}/rt.m layer 5 placement 2 0 0 2 5000 -7000
script-object matlab ${WORK}/ok.m\nsave ${WORK}/rt.cif\nselect none\ndump\n" 0)
set(made "${out}")
expect_script_round_trip(rt "${made}" ${WORK}/rt.cif "Lomira:|script failed")
