# Results (library tr2l_results, with the script value of lib/expr): the result
# base and axes, the element types and the scalar items.
tr2l_sources(tr2l_results result.cpp elementtypes.cpp resultitems.cpp resultbridge.cpp)
target_link_libraries(tr2l_results PUBLIC tr2l_div tr2l_num)

lom_add_gtest(tr2l_results_core SOURCES tests/results_core_test.cpp LIBS tr2l_results)
lom_add_gtest(tr2l_value_readings SOURCES tests/value_readings_test.cpp LIBS tr2l_results)
lom_add_gtest(tr2l_result_text SOURCES tests/result_text_test.cpp LIBS tr2l_results)
lom_add_fuzzer(fuzz_result_text SOURCES tests/fuzz_result_text.cpp LIBS tr2l_results)
