# The text tokenizer and the name hash.
tr2l_sources(tr2l_bt_wx tokenizer.cpp)

lom_add_gtest(tr2l_tokenizer_tests
  SOURCES tests/tokenizer_test.cpp
  LIBS tr2l_bt_wx)

lom_add_fuzzer(fuzz_texttokens
  SOURCES tests/fuzz_texttokens.cpp
  LIBS tr2l_bt_wx)
