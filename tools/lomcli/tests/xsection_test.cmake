# cmake -DLOMCLI=... -DWORK=... -P xsection_test.cmake
# Cross sections from the command line: a 2-5 um rectangle on a layer with
# and without the clear-field flag, one past the end of the line, a line
# whose length rounds up, and a hierarchy against its flattened copy.
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/cli_checks.cmake)

function(layout name clear box)
  file(WRITE ${WORK}/${name}.cif
       "(CIF written by Lomira 4.1);\r\n(LomEscapes);\r\n(Layer names:);\r\nL L1; (Lomira: 1 Layer 1/0fe08080 0fe08080 0000 ${clear});\r\nL L1;\r\n${box}\r\nE\r\n")
endfunction()
layout(dark 0 "B 300 200 350 0;")
layout(clear 1 "B 300 200 350 0;")
layout(past 0 "B 1500 200 1250 0;")

run(0 xsection --line 0,0,10,0 ${WORK}/dark.cif)
expect_match("${out}" "^1 \"Layer 1\" 2 5 10\n$" "dark field")
run(0 xsection --line 0,0,10,0 ${WORK}/clear.cif)
expect_match("${out}" "^1 \"Layer 1\" 0 2 5 10\n$" "clear field")
run(0 xsection --line 0,0,10,0 ${WORK}/past.cif)
expect_match("${out}" "^1 \"Layer 1\" 5 10 10\n$" "past the end")
# sqrt(10^2 + 0.11^2) = 10.000605 um
run(0 xsection --line 0,0,10,0.11 ${WORK}/dark.cif)
expect_match("${out}" " 10.001\n$" "rounded last boundary")

run(2 xsection ${WORK}/dark.cif)
run(2 xsection --line 0,0,10 ${WORK}/dark.cif)
run(2 xsection --line 0,0,x,0 ${WORK}/dark.cif)
run(1 xsection --line 3,4,3,4 ${WORK}/dark.cif)
expect_match("${err}" "no length" "a line without length")

# Micrometre text to nanometres.
function(to_nm text var)
  if(text MATCHES "^([0-9]+)\\.([0-9]+)$")
    string(SUBSTRING "${CMAKE_MATCH_2}000" 0 3 fraction)
    math(EXPR nm "${CMAKE_MATCH_1} * 1000 + 1${fraction} - 1000")
  else()
    math(EXPR nm "${text} * 1000")
  endif()
  set(${var} ${nm} PARENT_SCOPE)
endfunction()

# Two section texts agree word by word, values within 1 nm: flattening rounds
# every placed point once, the section rounds the composed placement once.
function(expect_same_section a b what)
  string(REGEX MATCHALL "[^ \n]+" wa "${a}")
  string(REGEX MATCHALL "[^ \n]+" wb "${b}")
  list(LENGTH wa na)
  list(LENGTH wb nb)
  if(NOT na EQUAL nb)
    message(FATAL_ERROR "${what}: hierarchy\n${a}\nflattened\n${b}")
  endif()
  math(EXPR last "${na} - 1")
  foreach(i RANGE ${last})
    list(GET wa ${i} x)
    list(GET wb ${i} y)
    if(x MATCHES "^[0-9.]+$" AND y MATCHES "^[0-9.]+$")
      to_nm(${x} xn)
      to_nm(${y} yn)
      math(EXPR d "${xn} - ${yn}")
      if(d GREATER 1 OR d LESS -1)
        message(FATAL_ERROR "${what}: ${x} and ${y}\nhierarchy\n${a}\nflattened\n${b}")
      endif()
    elseif(NOT x STREQUAL y)
      message(FATAL_ERROR "${what}: ${x} and ${y}\nhierarchy\n${a}\nflattened\n${b}")
    endif()
  endforeach()
endfunction()

# The fixture's hierarchy (arrays and rotated, mirrored and scaled
# placements) against the same layout flattened, along lines across it.
get_filename_component(fixtures ${CMAKE_CURRENT_LIST_DIR}/../../../tests/fixtures/cif ABSOLUTE)
run(0 convert ${fixtures}/every_kind.cif ${WORK}/flat.cif --flatten)
foreach(line -50,-3,50,-3 -50,0.25,50,0.25 1,-50,1,50 12.5,-50,12.5,50 -40,-35,45,40)
  run(0 xsection --line ${line} ${fixtures}/every_kind.cif)
  set(nested "${out}")
  run(0 xsection --line ${line} ${WORK}/flat.cif)
  expect_same_section("${nested}" "${out}" "line ${line}")
  string(REGEX MATCHALL " [0-9.]+" values "${nested}")
  list(LENGTH values count)
  if(count LESS 8)
    message(FATAL_ERROR "line ${line} meets too little:\n${nested}")
  endif()
endforeach()
