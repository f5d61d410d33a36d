# cmake -DLOMCLI=... -DFIXTURES=... -DWORK=... -P run_test.cmake
# `lomcli run`: each command of the language on a small layout, its result
# read back through `dump`, and the errors with their line numbers.
include(${CMAKE_CURRENT_LIST_DIR}/cli_checks.cmake)
file(MAKE_DIRECTORY ${WORK})

# A symbol "cell" with a 2 x 1 um rectangle, placed at (5, 0) in "top", which
# also holds a 1 um square on L1 and a triangle on L2 (units: nm). The reader
# numbers the layers in the order it meets them: L1 is layer 0, L2 layer 1.
set(layout ${WORK}/layout.cif)
file(WRITE ${layout} "DS1 1 10;\n9 cell;\nL L1;\nB 2000 1000 1000 500;\nDF;\n"
     "DS2 1 10;\n9 top;\nL L1;\nB 1000 1000 500 500;\nL L2;\nP 0 0 3000 0 0 3000;\n"
     "C 1 T5000 0;\nDF;\nC 2;\nE\n")
# The same with another definition of "cell".
set(other ${WORK}/other.cif)
file(WRITE ${other} "DS1 1 10;\n9 cell;\nL L1;\nB 10 10 5 5;\nDF;\n"
     "DS2 1 10;\n9 top;\nC 1 T0 0;\nDF;\nC 2;\nE\n")

# Runs a script of the given lines; fails unless lomcli exits with `expect`.
# Sets `out` and `err` in the caller.
function(script expect name)
  string(REPLACE ";" "\n" text "${ARGN}")
  file(WRITE ${WORK}/${name}.txt "${text}\n")
  execute_process(COMMAND ${LOMCLI} ${options} run ${WORK}/${name}.txt RESULT_VARIABLE code
                  OUTPUT_VARIABLE o ERROR_VARIABLE e TIMEOUT 60)
  if(NOT "${code}" STREQUAL "${expect}")
    message(FATAL_ERROR "script ${name}: exit ${code}, expected ${expect}\n${o}\n${e}")
  endif()
  set(out "${o}" PARENT_SCOPE)
  set(err "${e}" PARENT_SCOPE)
endfunction()

function(expect_no_match text pattern what)
  if(text MATCHES "${pattern}")
    message(FATAL_ERROR "${what}: unexpected match for '${pattern}' in:\n${text}")
  endif()
endfunction()

script(0 original "open ${layout}" dump)
set(original "${out}")
expect_match("${out}" "rectangle layer=0 flags=- x1=0 y1=0 x2=1000 y2=1000" "the square")
expect_match("${out}" "reference layer=0 flags=- symbol=[0-9]+ matrix=1,0,0,1,5000,0" "the placement")

# Moving, then undoing the move.
script(0 move "open ${layout}" "select all" "move 1 -2" dump undo "select none" dump)
expect_match("${out}" "x1=1000 y1=-2000 x2=2000 y2=-1000" "moved square")
expect_match("${out}" "points=3 1000,-2000 4000,-2000 1000,1000" "moved triangle")
expect_match("${out}" "matrix=1,0,0,1,6000,-2000" "moved placement")
string(FIND "${out}" "${original}" undone)
if(undone LESS 1)
  message(FATAL_ERROR "undo did not give back the original:\n${out}")
endif()

# Selections by layer, box and point; rotation, layer change, mirror.
script(0 select "open ${layout}" "select layer 1" "rotate 0 0 90" "select box -0.1 -0.1 1.1 1.1"
       "layer 5" "select at 2 1" dump)
expect_match("${out}" "polygon layer=1 flags=- points=3 0,0 0,3000 -3000,0" "rotated triangle")
expect_match("${out}" "rectangle layer=5 flags=- x1=0 y1=0" "square on layer 5")
expect_no_match("${out}" "flags=s" "the click at (2, 1) hits nothing")
script(0 mirror "open ${layout}" "select layer 1" "mirror h" "select at 0 0" "mirror v" dump)
expect_match("${out}" "points=3 3000,0 0,0 3000,3000" "mirrored triangle")
expect_match("${out}" "x1=0 y1=0 x2=1000 y2=1000" "the square mirrored in its own centre")

# Scaling with the originals kept; a grid of copies; a placement as an array.
script(0 scale "open ${layout}" "select layer 1" "scale 0 0 2 0.5 keep" dump)
expect_match("${out}" "points=3 0,0 3000,0 0,3000\n.*points=3 0,0 6000,0 0,1500" "scaled copy")
script(0 grid "open ${layout}" "select layer 0" "duplicate 2 3 4 -5" dump)
expect_match("${out}" "symbol -1 \"top\" objects=8" "six squares")
expect_match("${out}" "x1=8000 y1=-5000 x2=9000 y2=-4000" "the last copy")
script(0 array "open ${layout}" "select at 5 0" "duplicate 1 4 -0.5 0 array" dump)
expect_match("${out}" "array layer=0 flags=s symbol=[0-9]+ columns=4 rows=1 ox=3500 oy=0 cx=5500 cy=0"
             "array of the placement")

# Pasting: an equal definition is left alone, a paste into the placed symbol
# itself is refused, another definition is asked about.
script(0 paste "open ${layout}" "paste-from ${layout}" dump)
expect_match("${out}" "symbol -1 \"top\" objects=6" "pasted objects")
string(REGEX MATCHALL "\nsymbol " symbols "${out}")
list(LENGTH symbols count)
if(NOT count EQUAL 2)
  message(FATAL_ERROR "an equal definition must not be copied again:\n${out}")
endif()
script(1 refused "open ${layout}" "symbol cell" "paste-from ${layout}")
expect_match("${err}" "refused.txt:3: paste from .* refused" "refused paste")
set(options --answer cancel)
script(0 cancelled "open ${layout}" "paste-from ${other}" dump)
expect_match("${out}" "^paste cancelled\n" "cancelled paste")
expect_match("${out}" "symbol -1 \"top\" objects=3" "nothing pasted")
set(options)
script(0 replaced "open ${layout}" "paste-from ${other}" dump)
expect_match("${out}" "x1=0 y1=0 x2=10 y2=10" "replaced definition")

# Saving and reading back; statistics.
script(0 save "open ${layout}" "select all" "rotate 0 0 90" "select none" "save ${WORK}/saved.cif"
       "save ${WORK}/flat.cif --no-ext --flatten" dump)
set(rotated "${out}")
script(0 reread "open ${WORK}/saved.cif" dump stats)
string(FIND "${out}" "${rotated}" same)
if(NOT same EQUAL 0)
  message(FATAL_ERROR "the saved layout reads back differently:\n${rotated}\n---\n${out}")
endif()
expect_match("${out}" "layer 0 objects=2 area=3.000000\n" "stats")

# Wrong commands and arguments stop the run with their line number.
foreach(case "2;frobnicate;unknown command frobnicate" "2;move 1;move takes DX DY"
        "2;move a b;move takes" "2;move 1 2 maybe;move takes" "2;select some;select takes"
        "2;select layer 300;select layer" "2;rotate 0 0 x;rotate takes" "2;scale 0 0 0 1;scale: factors must be non-zero"
        "2;mirror x;mirror takes" "2;duplicate 1 1 1 1;Number of rows and columns cannot both be equal to 1"
        "2;duplicate 0 2 1 1;Number of rows or columns cannot be smaller than 1" "2;layer 256;layer takes"
        "2;open \"a b;unclosed quote" "2;undo now;undo takes" "1;symbol nosuch;no symbol named nosuch"
        "1;open ${WORK}/missing.cif;could not open" "2;save;save takes one file"
        "1;save ${WORK}/no/such/folder/x.cif;could not save")
  list(GET case 0 code)
  list(GET case 1 line)
  list(GET case 2 message)
  script(${code} error "# a comment" "open ${layout}" "${line}" dump)
  expect_match("${err}" "error.txt:3: ${message}" "error of '${line}'")
  # A refused argument is shown with the line as written.
  if(code EQUAL 2)
    string(FIND "${err}" "(the line: ${line})\n" shown)
    if(shown EQUAL -1)
      message(FATAL_ERROR "'${line}' is not shown with its refusal:\n${err}")
    endif()
  endif()
  expect_no_match("${out}" "symbol" "the run must stop at '${line}'")
endforeach()

execute_process(COMMAND ${LOMCLI} run RESULT_VARIABLE code ERROR_QUIET)
if(NOT code EQUAL 2)
  message(FATAL_ERROR "run without a script: exit ${code}")
endif()
execute_process(COMMAND ${LOMCLI} run ${WORK}/missing.txt RESULT_VARIABLE code ERROR_QUIET)
if(NOT code EQUAL 1)
  message(FATAL_ERROR "run of a missing script: exit ${code}")
endif()
