# The two-key store (header only: data/keystore.h).
lom_add_gtest(tr2l_keystore_tests
  SOURCES tests/keystore_test.cpp
  LIBS tr2l_data)
