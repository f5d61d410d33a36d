# The block allocator and the buffered line file of the settings file, and the
# C-locale number parsing that the settings file and the object text share.
tr2l_sources(tr2l_data blockmem.cpp linefile.cpp cparse.cpp)
# The line file opens its files through the file handle of lib/bt_wx.
target_link_libraries(tr2l_data PUBLIC tr2l_bt_wx)

lom_add_gtest(tr2l_linefile_tests
  SOURCES tests/blockmem_test.cpp tests/linefile_test.cpp
  LIBS tr2l_data)
