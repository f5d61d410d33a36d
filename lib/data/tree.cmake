# Trees and the stack tree (header only: data/tree.h).
lom_add_gtest(tr2l_tree_tests
  SOURCES tests/tree_test.cpp
  LIBS tr2l_data)
