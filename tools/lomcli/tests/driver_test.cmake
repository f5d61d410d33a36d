# cmake -DLOMCLI=... -DFIXTURES=... -DWORK=... -P driver_test.cmake
file(MAKE_DIRECTORY ${WORK})

include(${CMAKE_CURRENT_LIST_DIR}/cli_checks.cmake)

# Usage errors.
run(2)
run(2 frobnicate x)
run(2 dump)
run(2 convert a.cif)
run(2 convert a.cif b.cif --bogus)
run(2 --answer maybe dump a.cif)
run(0 --help)
expect_match("${out}" "convert IN OUT" "help")

# A missing file, an unknown format and a write that fails.
run(1 dump ${WORK}/missing.cif)
expect_match("${err}" "cannot open" "missing file")
file(WRITE ${WORK}/plain.txt "hello")
run(1 dump ${WORK}/plain.txt)
expect_match("${err}" "^lomcli: cannot open [^\n]*plain.txt: its extension names no format read here; known: .cif, .gds, .dxf" "unknown format")
run(1 convert ${FIXTURES}/every_kind.cif ${WORK}/no/such/folder/x.cif)
expect_match("${err}" "Error: Unable to save file!" "failed save")
run(1 convert ${FIXTURES}/every_kind.cif ${WORK}/out.xyz)
expect_match("${err}" "^lomcli: cannot save [^\n]*out.xyz: its extension names no format written here; known: .cif, .gds" "unknown save format")

# Options and values the commands cannot take are refused (exit 2) with the option, the
# value and what is allowed, before anything is read or written: arguments|refusal.
foreach(case
    "export;IN;OUT.gbr;--layer;1;--type;gerber;--opt;Decimalz=6|option Decimalz=6: unknown key for gerber; known: Integers, Decimals,"
    "export;IN;OUT.gbr;--layer;1;--type;gerber;--opt;Decimals=abc|option Decimals=abc: Decimals takes a whole number 0..100"
    "export;IN;OUT.gbr;--layer;1;--type;gerber;--opt;Units=mm|option Units=mm: Units takes one of IN|MM"
    "export;IN;OUT.gbr;--layer;1;--type;gerber;--opt;D10=big|option D10=big: D10 takes SIZE,MILS,S or SIZE,MILS,C"
    "export;IN;OUT.tap;--layer;1;--type;tap;--opt;Integers=1.5|option Integers=1.5: Integers takes a whole number 0..100"
    "export;IN;OUT.man;--layer;1;--type;mann;--opt;Metric=yes|option Metric=yes: Metric takes 0 or 1"
    "export;IN;OUT.eps;--layer;1;--type;eps;--opt;Scale=-2|option Scale=-2: Scale takes a number above 0"
    "export;IN;OUT.emk;--layer;1;--type;emk;--opt;Unit=x|option Unit=x: Unit takes a number"
    "export;IN;OUT.cif;--layer;1;--type;cif;--opt;Scale=2|option Scale=2: unknown key for cif; known: none"
    "fracture;IN;OUT.cif;--layer;1;--opt;Margni=3|option Margni=3: unknown key for fracture; known: MinFlash, Margin"
    "fracture;IN;OUT.cif;--layer;1;--opt;MinFlash=-1|option MinFlash=-1: MinFlash takes a whole number 0..1000000000"
    "render;IN;OUT.png;--size;0x5|--size 0x5: --size needs WxH"
    "render;IN;OUT.png;--size;20x20;--levels;99|--levels 99: --levels needs a number from 1 to 30"
    "render;IN;OUT.png;--size;20x20;--glow|unknown option --glow; known: --size"
    "xsection;--line;1,2;IN|--line 1,2: --line takes X1,Y1,X2,Y2"
    "--answer;maybe;dump;IN|--answer maybe: takes yes, no or cancel"
    "--script-engines;perl;dump;IN|--script-engines perl: takes none, all or"
    "--dxf-width;wide;dump;IN|--dxf-width wide: the width takes a length of 0 or more"
    "--dxf-colour;1;dump;IN|--dxf-colour: unknown option; known: --dxf-unit")
  # render is there only where the drawing is built (with the windows).
  if(NOT WITH_RENDER AND case MATCHES "^render;")
    continue()
  endif()
  string(FIND "${case}" "|" bar)
  string(SUBSTRING "${case}" 0 ${bar} arguments)
  math(EXPR bar "${bar} + 1")
  string(SUBSTRING "${case}" ${bar} -1 refusal)
  string(REPLACE "IN" "${FIXTURES}/every_kind.cif" arguments "${arguments}")
  string(REPLACE "OUT" "${WORK}/refused" arguments "${arguments}")
  run(2 ${arguments})
  string(FIND "${err}" "${refusal}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${arguments}: '${refusal}' expected:\n${err}")
  endif()
endforeach()
file(GLOB refused ${WORK}/refused*)
if(refused)
  message(FATAL_ERROR "a refused command wrote ${refused}")
endif()

# A round aperture is given as C; R, as earlier versions wrote it, is taken alike.
# (The file's name is written into it: each goes into a folder of its own.)
foreach(shape C R S)
  file(MAKE_DIRECTORY ${WORK}/aperture_${shape})
  run(0 export ${FIXTURES}/every_kind.cif ${WORK}/aperture_${shape}/layer.gbr --layer 1 --type gerber
      --opt Units=MM --opt Decimals=6 --opt D14=25400,1000,${shape})
endforeach()
file(READ ${WORK}/aperture_C/layer.gbr round_c)
file(READ ${WORK}/aperture_R/layer.gbr round_r)
file(READ ${WORK}/aperture_S/layer.gbr square)
if(NOT round_c STREQUAL round_r OR round_c STREQUAL square)
  message(FATAL_ERROR "D14=...,C and D14=...,R must both give the round aperture")
endif()

# An export (flattened, without extensions) is a success although the
# layout does not count it as saved; the warnings go to standard error.
run(0 convert ${FIXTURES}/every_kind.cif ${WORK}/flat.cif --no-ext --flatten)
run(0 dump ${WORK}/flat.cif)
expect_match("${out}" "^layer 1 " "flattened listing")
string(REGEX MATCHALL "\nsymbol " symbols "${out}")
list(LENGTH symbols count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "a flattened file must give one symbol only:\n${out}")
endif()

# Reading runs no script: script objects are read with or without an engine,
# the same listing either way.
run(0 --script-engines all dump ${FIXTURES}/every_kind.cif)
expect_match("${out}" "C_script layer=1" "scripts with engines")
set(with_engines "${out}")
run(0 --script-engines none dump ${FIXTURES}/every_kind.cif)
if(NOT out STREQUAL with_engines)
  message(FATAL_ERROR "script objects read differently without a script engine:\n${out}")
endif()

run(0 stats ${FIXTURES}/every_kind.cif)
expect_match("${out}" "layer 1 objects=[0-9]+ area=[0-9]+\\.[0-9][0-9][0-9][0-9][0-9][0-9]\n" "stats layer")
expect_match("${out}" "\nbbox -40.000 -59.600 [0-9.]+ [0-9.]+\nTOTAL objects=[0-9]+ area=[0-9.]+\n$" "stats end")

# Hostile files end with an error box on standard error, not a crash, and
# the command fails: the read's result reports errors.
file(GLOB hostile ${FIXTURES}/hostile/*.cif)
foreach(f ${hostile})
  run(1 dump ${f})
  expect_match("${err}" "Error: " "hostile ${f}")
endforeach()

# Garbage in any format fails every command that reads it; so does a save
# that reports an error, whatever the text of its message.
file(WRITE ${WORK}/garbage.cif "this is no CIF at all")
file(WRITE ${WORK}/random.gds "\x13\x37 not a stream file, just bytes")
foreach(f garbage.cif random.gds)
  run(1 dump ${WORK}/${f})
  run(1 stats ${WORK}/${f})
  run(1 convert ${WORK}/${f} ${WORK}/from_garbage.cif)
endforeach()

# Outlines that touch themselves are measured whole: a 100 um square whose 40 um
# hole is joined to it by a zero-width cut, as merged polygons come back.
file(WRITE ${WORK}/touching.cif "DS 1 1 1;\nL L1;\nP 0 0 10000 0 10000 10000 0 10000 0 3000 3000 3000 3000 7000 7000 7000 7000 3000 3000 3000 0 3000;\nDF;\nC 1;\nE\n")
run(0 stats ${WORK}/touching.cif)
expect_match("${out}" "TOTAL objects=1 area=8400\\.000000" "polygon with a cut hole")
