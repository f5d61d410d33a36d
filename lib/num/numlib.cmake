# The numerical library loaded by name, and the linear solver taken from it.
tr2l_sources(tr2l_num extnum/atlasdll.cpp)
target_link_libraries(tr2l_num PUBLIC lomplatform)

# The shim is built under every library name beside the test program.
lom_add_gtest(tr2l_numlib SOURCES tests/numlib_test.cpp LIBS tr2l_num)
add_dependencies(tr2l_numlib btatl360_all)
