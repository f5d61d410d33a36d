# The user folder "~", file functions, the file handle and temporary names.
tr2l_sources(tr2l_bt_wx userfiles.cpp)

lom_add_gtest(tr2l_userfiles_tests
  SOURCES tests/userfiles_test.cpp
  LIBS tr2l_bt_wx)
