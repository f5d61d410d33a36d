# The clipboard, delete, radial duplicate, combine, break-apart, clone and
# layer commands of `lomcli run`, which call the editor's own command
# functions; results read back through `dump` and `stats`.
file(MAKE_DIRECTORY ${WORK})
# "cell": a 2 x 1 um rectangle; "top": a 1 um square, a triangle on L2 and cell at (5, 0).
file(WRITE ${WORK}/layout.cif "DS1 1 10;\n9 cell;\nL L1;\nB 2000 1000 1000 500;\nDF;\n"
     "DS2 1 10;\n9 top;\nL L1;\nB 1000 1000 500 500;\nL L2;\nP 0 0 3000 0 0 3000;\n"
     "C 1 T5000 0;\nDF;\nC 2;\nE\n")
file(WRITE ${WORK}/empty.cif "L L1;\nB 10 10 5 5;\nE\n")

include(${CMAKE_CURRENT_LIST_DIR}/../script_check.cmake)

set(open "open ${WORK}/layout.cif\nsymbol top\nselect all\n")
run_script(cut "${open}cut\nstats\npaste\npaste\nstats\n" 0)
expect(cut "TOTAL objects=0")
expect(cut "TOTAL objects=6")
run_script(cut_undo "${open}cut\nundo\nstats\n" 0)
expect(cut_undo "TOTAL objects=3")
# Copied in one layout, pasted into another: the definition comes along.
run_script(across "${open}copy\nopen ${WORK}/empty.cif\npaste\ndump\n" 0)
expect(across "symbol [0-9]+ \"cell\" objects=1")
expect(across "reference layer=0 flags=s symbol=[0-9]+ matrix=1,0,0,1,5000,0")
run_script(nothing "open ${WORK}/layout.cif\ncopy\n" 1)
expect(nothing "Cannot complete copy operation.")
run_script(duplicates "${open}copy\npaste\nselect all\ndelete-duplicates\nstats\n" 0)
expect(duplicates "TOTAL objects=3")
run_script(delete "${open}delete\nstats\n" 0)
expect(delete "TOTAL objects=0")

set(square "open ${WORK}/layout.cif\nsymbol top\nselect box -0.1 -0.1 1.1 1.1\n")
run_script(radial "${square}duplicate radial 0 0 4 90\nstats\n" 0)
expect(radial "TOTAL objects=6")
run_script(radial_angle "${square}duplicate radial 0 0 5 90\n" 2)
expect(radial_angle "Total angle is more than 360 degrees")
run_script(radial_many "${square}duplicate radial 0 0 400000 1 full\n" 2)
expect(radial_many "Too many instances")

set(ref "open ${WORK}/layout.cif\nsymbol top\nselect box 4.5 -0.5 7.5 1.5\n")
run_script(uncombine "${ref}uncombine\ndump\n" 0)
expect(uncombine "rectangle layer=0 flags=s x1=5000 y1=0 x2=7000 y2=1000")
run_script(clone "${ref}clone copy\ndump\n" 0)
expect(clone "symbol 2 \"copy\" objects=1")
expect(clone "reference layer=0 flags=s symbol=2 matrix=1,0,0,1,5000,0")
run_script(combine "${open}combine block 7\ndump\n" 0)
expect(combine "symbol [0-9]+ \"block\" objects=3")

run_script(add_layers "${open}add-layers 7;9\ndump\n" 0)
expect(add_layers "layer 7 short=\"L7\" name=\"Layer 7\"")
expect(add_layers "layer 9 short=\"L9\"")
run_script(add_range "${open}add-layers 300\n" 1)
expect(add_range "Index must be between 0 and 255.")
run_script(remove_used "${open}remove-layers 0\n" 1)
expect(remove_used "Layer 0 still contains objects")
run_script(remove "${open}add-layers 12\nremove-layers 12\ndump\n" 0)
if(out MATCHES "layer 12 ")
  message(FATAL_ERROR "remove: layer 12 is still there:\n${out}")
endif()

# Combining 1001 times would nest the square 1001 levels deep, and a file that deep is not
# opened: the combine that would reach the limit is refused, naming it, and the 999 levels
# made save and open again whole.
set(deep "open ${WORK}/empty.cif\n")
foreach(i RANGE 1 999)
  string(APPEND deep "select all\ncombine d${i} 7\n")
endforeach()
run_script(deep_combine "${deep}save ${WORK}/deep.cif\nselect all\ncombine d1000 7\n" 1)
expect(deep_combine "more than 1000 levels deep; .*A new level would make a layout that cannot be opened again")
run_script(deep_open "open ${WORK}/deep.cif\nstats\n" 0)
expect(deep_open "TOTAL objects=1 ")
