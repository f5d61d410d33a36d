# The hierarchy and cutting commands of `lomcli run` on small layouts, read
# back through `dump` and `stats`; wrong arguments stop the run with their
# line, and a chain of 1,000 nested symbols flattens in time.
file(MAKE_DIRECTORY ${WORK})
# "cell": a 2 x 1 um rectangle; "top": a 1 um square, a triangle on L2 and cell at (5, 0).
file(WRITE ${WORK}/layout.cif "DS1 1 10;\n9 cell;\nL L1;\nB 2000 1000 1000 500;\nDF;\n"
     "DS2 1 10;\n9 top;\nL L1;\nB 1000 1000 500 500;\nL L2;\nP 0 0 3000 0 0 3000;\n"
     "C 1 T5000 0;\nDF;\nC 2;\nE\n")

include(${CMAKE_CURRENT_LIST_DIR}/../script_check.cmake)

set(open "open ${WORK}/layout.cif\nsymbol top\nselect all\n")
run_script(group "${open}group\ndump\n" 0)
expect(group "group layer=0 flags=s x=0 y=0 members=3 objects=3")
expect(group "reference layer=0 flags=m symbol=1")
run_script(ungroup "${open}group\nungroup\nstats\n" 0)
expect(ungroup "TOTAL objects=3 area=7.500000")
run_script(flatten "${open}flatten\ndump\n" 0)
expect(flatten "rectangle layer=0 flags=s x1=5000 y1=0 x2=7000 y2=1000")
run_script(explode_array "open ${WORK}/layout.cif\nsymbol top\nselect box 4.5 -0.5 7.5 1.5\nduplicate 2 3 3 4 array\nexplode\nstats\ndump\n" 0)
expect(explode_array "TOTAL objects=8")
expect(explode_array "flags=s symbol=1 matrix=1,0,0,1,11000,4000")
run_script(new_symbol "${open}new-symbol block 7\ndump\n" 0)
expect(new_symbol "reference layer=0 flags=s symbol=2 matrix=1,0,0,1,0,0")
expect(new_symbol "symbol 2 \"block\" objects=3")
run_script(new_symbol_centre "${open}new-symbol block 5\ndump\n" 0)
expect(new_symbol_centre "matrix=1,0,0,1,3500,1500")
run_script(clip "${open}flatten\nclip right 0.5\nstats\n" 0)
expect(clip "TOTAL objects=2 area=1.875000")
run_script(slice "${open}flatten\nslice h 0.5\nstats\n" 0)
expect(slice "TOTAL objects=6 area=7.500000")
run_script(badclip "${open}clip inside 1\n" 2)
expect(badclip "badclip.run:4: clip takes")
run_script(badslice "${open}slice d 1\n" 2)
expect(badslice "badslice.run:4: slice takes")
run_script(badsymbol "${open}new-symbol block 10\n" 2)
expect(badsymbol "badsymbol.run:4: new-symbol takes")

# 1,000 symbols, each placing the next one 1 um further right; the last holds a square.
set(chain "DS1000 1 10;\n9 s1000;\nL L1;\nB 1000 1000 500 500;\nDF;\n")
foreach(k RANGE 999 1 -1)
  math(EXPR next "${k} + 1")
  string(APPEND chain "DS${k} 1 10;\n9 s${k};\nC ${next} T1000 0;\nDF;\n")
endforeach()
file(WRITE ${WORK}/chain.cif "${chain}C 1;\nE\n")
run_script(chain "open ${WORK}/chain.cif\nflatten-all\ndump\n" 0)
expect(chain "rectangle layer=0 flags=- x1=999000 y1=0 x2=1000000 y2=1000")
