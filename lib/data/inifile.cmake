# The settings file "~/bt.ini" and its typed items.
tr2l_sources(tr2l_data inifile.cpp inifile_item.cpp inifileinst.cpp)

lom_add_gtest(tr2l_inifile_tests
  SOURCES tests/inifile_test.cpp tests/inifile_item_test.cpp
  LIBS tr2l_data)

lom_add_fuzzer(fuzz_btini SOURCES tests/fuzz_btini.cpp LIBS tr2l_data)
