# The outline commands of `lomcli run` on small layouts, read back through
# `dump` and `stats`; wrong arguments stop the run with their line.
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/../script_check.cmake)

# A layout NAME.cif whose symbol "top" holds the CIF statements of BODY on
# L1, with 1 CIF unit = 1 nm.
function(layout name body)
  file(WRITE ${WORK}/${name}.cif "DS1 1 10;\n9 top;\nL L1;\n${body}DF;\nC 1;\nE\n")
endfunction()

layout(rect "B 2000 1000 1000 500;\n")      # 0..2000 x 0..1000
layout(square "B 1000 1000 500 500;\n")     # a 1 um square
layout(polygon "P 0 0 1000 0 1000 1000 0 1000;\n")
layout(wires "W 100 0 0 1000 0;\nW 100 1000 0 1000 1000;\n")
layout(apart "W 100 0 0 1000 0;\nW 100 1200 0 1200 1000;\n")  # ends 200 nm apart
layout(loop "W 0 0 0 1000 0 1000 1000;\nW 0 1000 1000 0 1000 0 0;\n")
layout(ring "(LomRing 200 0 0 1500);\nW 200 1500 0 -1500 0;\n")

# Each row: a case name, its layout, the commands after `select all`, the
# exit code and a pattern of the output.
set(cases
  "grow~rect~grow 1\ndump~0~rectangle layer=0 flags=s x1=-1000 y1=-1000 x2=3000 y2=2000"
  "shrink~rect~grow -0.25\ndump~0~rectangle layer=0 flags=s x1=250 y1=250 x2=1750 y2=750"
  "keep~rect~grow 1 keep\nstats~0~TOTAL objects=2 area=14.000000"
  "keep_round~rect~grow 0.5 round keep\nstats~0~TOTAL objects=2 area=7\\.78"
  "undo~rect~grow 1\nundo\ndump~0~rectangle layer=0 flags=s x1=0 y1=0 x2=2000 y2=1000"
  "rounded~rect~grow 1 round\ndump~0~polygon layer=0 flags=s points=72 "
  "vanish~square~grow -0.6\nstats~0~grow: 1 shapes deleted.*TOTAL objects=0 "
  "round~polygon~round 0.1\ndump\nstats~0~polygon layer=0 flags=s points=([5-9]|[1-9][0-9]+) .*area=0\\.99[01]"
  "connect~wires~connect-wires\ndump~0~objects=1\n  wire layer=0 flags=s width=100 style=0 points=3 0,0 1000,0 1000,1000\n"
  "far~apart~connect-wires 0.1\nstats~0~TOTAL objects=2 "
  "near~apart~connect-wires 0.3\nstats~0~TOTAL objects=1 "
  "closed~loop~connect-wires\ndump~0~objects=1\n  polygon layer=0 flags=s points=4 "
  "arc~ring~arc-to-wire\ndump~0~objects=1\n  wire layer=0 flags=s width=200 "
  "noarc~rect~arc-to-wire~1~noarc.run:4: arc-to-wire: the first selected object is no ring or arc wire"
  "nogrow~rect~grow~2~nogrow.run:4: grow takes"
  "badgrow~rect~grow x~2~badgrow.run:4: grow takes"
  "hugegrow~rect~grow 1e7~2~hugegrow.run:4: grow takes"
  "twice~rect~grow 1 keep keep~2~twice.run:4: grow takes"
  "badword~rect~grow 1 sideways~2~badword.run:4: grow takes"
  "badround~polygon~round -1~2~badround.run:4: round takes"
  "zeroround~polygon~round 0~2~zeroround.run:4: round takes"
  "badtol~wires~connect-wires a~2~badtol.run:4: connect-wires takes"
  "badarc~ring~arc-to-wire 1~2~badarc.run:4: arc-to-wire takes")

foreach(row IN LISTS cases)
  string(REPLACE "~" ";" fields "${row}")
  list(GET fields 0 name)
  list(GET fields 1 file)
  list(GET fields 2 commands)
  list(GET fields 3 code)
  list(GET fields 4 pattern)
  run_script(${name} "open ${WORK}/${file}.cif\nsymbol top\nselect all\n${commands}\n" ${code})
  expect(${name} "${pattern}")
endforeach()
