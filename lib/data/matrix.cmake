# N-dimensional data references, vectors and row matrices (header only: data/matrix.h).
lom_add_gtest(tr2l_matrix_tests
  SOURCES tests/matrix_test.cpp
  LIBS tr2l_data)
