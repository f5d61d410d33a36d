# cmake -DLOMCLI=... -DWORK=... -P export_test.cmake
# One layer through the EMK and MANN writers from the command line: the
# bytes at the start and end of the files, their block sizes, usage errors.
file(MAKE_DIRECTORY ${WORK})

include(${CMAKE_CURRENT_LIST_DIR}/cli_checks.cmake)

function(expect_block_size file block)
  file(SIZE ${file} size)
  math(EXPR rest "${size} % ${block}")
  if(NOT rest EQUAL 0 OR size EQUAL 0)
    message(FATAL_ERROR "${file}: ${size} bytes, not a multiple of ${block}")
  endif()
endfunction()

# A 10 x 5 um rectangle with its corner at the origin, and a 10 um square
# centred at x = 0.125 mm (CIF units of 0.01 um).
file(WRITE ${WORK}/rect.cif "L L1;\r\nB 1000 500 500 250;\r\nE\r\n")
file(WRITE ${WORK}/flash.cif "L L1;\r\nB 1000 1000 12500 0;\r\nE\r\n")

run(0 export ${WORK}/rect.cif ${WORK}/rect.emk --layer 0 --type emk --opt Unit=0.1)
file(READ ${WORK}/rect.emk emk)
expect_match("${emk}" "^<X50Y25W100V50U0S" "EMK start")
expect_match("${emk}" "Z\\.+$" "EMK end")
string(REGEX REPLACE "Z\\.+$" "" body "${emk}")
expect_match("${body}" "S$" "EMK data before the end mark")
expect_block_size(${WORK}/rect.emk 800)

set(four --layer 0 --type mann --opt Mann1600=0 --opt Metric=1 --opt UseLineBreaks=0)
run(0 export ${WORK}/flash.cif ${WORK}/a.man ${four} --opt InsertHeader=0 --opt ImplicitDP=1)
file(READ ${WORK}/a.man man)
expect_match("${man}" "X125Y0W01H01A0\\.0;" "implicit decimal point")
run(0 export ${WORK}/flash.cif ${WORK}/b.man ${four} --opt InsertHeader=0 --opt ImplicitDP=0)
file(READ ${WORK}/b.man man)
expect_match("${man}" "X0\\.125Y0\\.0W0\\.01H0\\.01A0\\.0;" "explicit decimal point")
run(0 export ${WORK}/flash.cif ${WORK}/c.man ${four} --opt InsertHeader=1)
file(READ ${WORK}/c.man man)
expect_match("${man}" "^#\"00\" +\"T360M\"" "header block")
expect_match("${man}" "\\$ *$" "MANN end")
expect_block_size(${WORK}/c.man 512)

# Usage: a missing layer or type, an unknown type, a bad option; a refused option value.
run(2 export ${WORK}/rect.cif ${WORK}/x.emk --type emk)
run(2 export ${WORK}/rect.cif ${WORK}/x.emk --layer 0 --type nonsense)
run(2 export ${WORK}/rect.cif ${WORK}/x.emk --layer 0 --type emk --opt Unit)
run(2 export ${WORK}/rect.cif ${WORK}/x.emk --layer 300 --type emk)
run(1 export ${WORK}/rect.cif ${WORK}/x.emk --layer 0 --type emk --opt MaxFlash=0)
if(EXISTS ${WORK}/x.emk)
  message(FATAL_ERROR "a refused export left a file")
endif()

# A star, an 8 um line at 45 degrees and a 20 um triangle in millimetres with 5
# decimals: without regions every one loses more than a step, which fails the
# export (the file is still written) with the count; "Only when necessary" and
# "Always" keep them.
file(WRITE ${WORK}/lossy.cif "L L1;\r\nP 0 5000 -1176 1618 -4755 1545 -1902 -618 -2939 -4045 0 -2000 2939 -4045 1902 -618 4755 1545 1176 1618;\r\nP 10000 0 10566 -566 20566 9434 20000 10000;\r\nP 25000 0 27000 0 26000 1732;\r\nE\r\n")
set(mm5 --layer 0 --type gerber --opt Units=MM --opt Decimals=5)
run(1 export ${WORK}/lossy.cif ${WORK}/lossy1.gbr ${mm5} --opt Polygons=1)
expect_match("${out}${err}" "3 shapes were lost by more than one step of the file \\(0\\.01 um\\)" "shapes lost without regions")
if(NOT EXISTS ${WORK}/lossy1.gbr)
  message(FATAL_ERROR "the file is written although shapes were lost")
endif()
run(0 export ${WORK}/lossy.cif ${WORK}/lossy2.gbr ${mm5} --opt Polygons=2)
run(0 export ${WORK}/lossy.cif ${WORK}/lossy0.gbr ${mm5} --opt Polygons=0)

# In the default format (inches with 4 decimals, 2.54 um a step) the same
# shapes change by more than 1 % of their area: one warning that names the
# setting that keeps them, and no failure; without regions they are still
# lost.
set(changed "3 shapes were moved by more than one step of the file \\(0\\.0001 inch\\) or changed in area by more than 1 %; more decimals or millimetres with 6 decimals keeps them")
foreach(mode 0 2)
  run(0 export ${WORK}/lossy.cif ${WORK}/lossy_in${mode}.gbr --layer 0 --type gerber --opt Polygons=${mode})
  expect_match("${out}${err}" "${changed}" "shapes changed by the default format, mode ${mode}")
endforeach()
run(1 export ${WORK}/lossy.cif ${WORK}/lossy_in1.gbr --layer 0 --type gerber --opt Polygons=1)
expect_match("${out}${err}" "3 shapes were lost" "shapes lost in the default format without regions")
# The README's tour exports a layer of its own file in millimetres with six
# decimals: nothing is lost; only the file's wires tens of nanometres wide,
# placed at 45 degrees, change by more than 1 % on a 1 nm grid (judged apart
# against gerbv: a 49 nm one is drawn 3.8 % too large), and no setting of
# the format would keep them: none is named.
get_filename_component(tour ${CMAKE_CURRENT_LIST_DIR}/../../../tests/fixtures/cif/every_kind.cif ABSOLUTE)
run(0 export ${tour} ${WORK}/tour.gbr --layer 1 --type gerber --opt Units=MM --opt Decimals=6)
string(STRIP "${out}${err}" tourText)
if(NOT tourText MATCHES "^Shapes changed: [0-9]+ shapes were moved by more than one step of the file \\(0\\.001 um\\) or changed in area by more than 1 %\\.$")
  message(FATAL_ERROR "the README's export example gave another message:\n${out}${err}")
endif()
# A 10 x 2 um box turned by 30 degrees, drawn without regions: the strokes
# change it by more than 1 %, and only regions keep it; with them (the
# advice followed) nothing is said.
file(WRITE ${WORK}/turned.cif "L L1;\r\nB 10000 2000 0 0 866 500;\r\nE\r\n")
run(0 export ${WORK}/turned.cif ${WORK}/turned1.gbr ${mm5} --opt Polygons=1)
expect_match("${out}${err}" "changed in area by more than 1 %; polygon fill \"Only when necessary\" keeps it" "a turned box drawn by strokes")
run(0 export ${WORK}/turned.cif ${WORK}/turned2.gbr ${mm5} --opt Polygons=2)
if(NOT "${out}${err}" STREQUAL "")
  message(FATAL_ERROR "a turned box with regions allowed gave a message:\n${out}${err}")
endif()

# The fracturing writes its pieces into a layout file. An axis-parallel outline is covered
# whole; a triangle's acute tip, which no flash fits, is counted as left out.
file(WRITE ${WORK}/ell.cif "L L1;\r\nP 0 0 40000 0 40000 10000 10000 10000 10000 30000 0 30000;\r\nE\r\n")
run(0 fracture ${WORK}/ell.cif ${WORK}/ell_pieces.cif --layer 0)
expect_match("${out}" "^1 polygons, [1-9][0-9]* pieces, 0 with cells left out" "fracture summary")
file(WRITE ${WORK}/tri.cif "L L1;\r\nP 0 0 4000 0 1000 3000;\r\nE\r\n")
run(0 fracture ${WORK}/tri.cif ${WORK}/tri_pieces.cif --layer 0)
expect_match("${out}" "^1 polygons, [1-9][0-9]* pieces, 1 with cells left out" "fracture summary of a triangle")
run(2 fracture ${WORK}/tri.cif ${WORK}/x.cif --layer 0 --opt MinFlash=-3)

# Gerber, EMK, MANN and TAP files open by their extension.
file(WRITE ${WORK}/wire.gbr "%FSLAX24Y24*%%MOMM*%%ADD10C,0.1*%D10*X0Y0D02*X1000000Y0D01*M02*")
run(0 dump ${WORK}/wire.gbr)
expect_match("${out}" "wire layer=0 [^\n]*width=100000[^\n]* 0,0 100000000,0" "Gerber wire")
file(WRITE ${WORK}/sr.gbr "%FSLAX24Y24*%%MOMM*%%ADD10C,0.1*%%SRX2Y3I1J1*%D10*X0Y0D03*%SR*%M02*")
run(0 dump ${WORK}/sr.gbr)
expect_match("${out}" "symbol 1 \"SR1\"" "step and repeat symbol")
string(REGEX MATCHALL "reference" refs "${out}")
list(LENGTH refs count)
if(NOT count EQUAL 6)
  message(FATAL_ERROR "6 references expected, ${count} found:\n${out}")
endif()
run(0 export ${WORK}/rect.cif ${WORK}/round.gbr --layer 0 --type gerber --opt Units=MM --opt Decimals=6 --opt Polygons=0)
run(0 dump ${WORK}/round.gbr)
expect_match("${out}" "polygon layer=0 [^\n]* 0,0 10000,0 10000,5000 0,5000" "Gerber region read back")
run(0 dump ${WORK}/rect.emk)
expect_match("${out}" "rectangle layer=0 flags=- x1=0 y1=0 x2=10000 y2=5000" "EMK read back")

# A layer past the flattening limit (one array of 20000 x 20000 boxes of 1 um:
# 4e8 objects against the default MaxFlatObjects of 2e8) is refused by every
# layer writer with the limit's message and exit 1; the file that was there
# stays whole and nothing is left beside it. (The array is the CIF extension
# that carries arrays whole.)
string(JOIN "\r\n" huge "(CIF written by Lomira 4.1);" "L L1;" "DS1 1 10;" "9 BOX;" "L L1;"
       "B 1000 1000 500 500;" "DF;" "DS3 1 10;" "9 $LomAuto3;" "C 1 T0 0;" "DF;" "DS2 1 10;" "9 TOP;"
       "(LomArray 1 20000 20000 0 0 20000000 0 0 20000000 0 1072693248 0 0);" "C 3 T0 0;" "DF;" "C 2;" "E")
file(WRITE ${WORK}/huge.cif "${huge}\r\n")
file(MAKE_DIRECTORY ${WORK}/huge)
# The target of a refused export still holds "old", nothing is left beside
# it in ${WORK}/huge; removed after.
function(expect_old_kept target type)
  file(READ ${target} kept)
  file(GLOB left ${WORK}/huge/*)
  list(LENGTH left count)
  if(NOT kept STREQUAL "old" OR NOT count EQUAL 1)
    message(FATAL_ERROR "${type}: the refused export changed the target or left a file (${left})")
  endif()
  file(REMOVE ${target})
endfunction()
foreach(type emk mann gerber ps eps tap)
  set(target ${WORK}/huge/layer.${type})
  file(WRITE ${target} "old")
  run(1 export ${WORK}/huge.cif ${target} --layer 0 --type ${type})
  expect_match("${out}${err}"
    "Too many objects: the operation would make more than [0-9]+ objects \\(the limit set by MaxFlatObjects\\)"
    "${type} export past the flattening limit")
  if("${out}${err}" MATCHES "holds no objects")
    message(FATAL_ERROR "${type}: the refused layer was called empty:\n${out}${err}")
  endif()
  expect_old_kept(${target} ${type})
endforeach()

# 2000 placements of a circle of 1 m radius (CIF units of 0.01 um) need
# about 10^9 flashes or more, past the cap of 2 * 10^8: both flash writers
# refuse the layer before writing (at once, not after minutes and gigabytes)
# with the cap's message and exit 1, and the old file stays whole.
string(REPEAT "C 1;\r\n" 2000 calls)
file(WRITE ${WORK}/circles.cif "DS 1 1 1;\r\nL L1;\r\nR 200000000 0 0;\r\nDF;\r\nDS 2 1 1;\r\n${calls}DF;\r\nC 2;\r\nE\r\n")
foreach(type emk mann)
  set(target ${WORK}/huge/circles.${type})
  file(WRITE ${target} "old")
  run(1 export ${WORK}/circles.cif ${target} --layer 0 --type ${type})
  expect_match("${out}${err}" "More than 200000000 flashes: the maximum flash size is too small for this layer\\."
    "${type} export past the flash cap")
  expect_old_kept(${target} ${type})
endforeach()
