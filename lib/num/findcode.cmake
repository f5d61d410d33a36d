# The find expression's instruction: kind table, checks and operand packing.
tr2l_sources(tr2l_num findcode.cpp)
lom_add_gtest(tr2l_find_encoding SOURCES tests/find_encoding_test.cpp LIBS tr2l_num)
