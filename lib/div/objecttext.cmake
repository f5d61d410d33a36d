# The object text: IO_Base, IO_Object, field tags, the writer, the reader and
# the class factory.
tr2l_sources(tr2l_div io_object.cpp io_object_text.cpp io_object_reader.cpp)
# Unit fields are written and read by the names of the unit table.
target_link_libraries(tr2l_div PUBLIC tr2l_result)

lom_add_gtest(tr2l_objecttext_tests
  SOURCES tests/io_object_test.cpp
  LIBS tr2l_div)

lom_add_fuzzer(fuzz_objecttext SOURCES tests/fuzz_objecttext.cpp LIBS tr2l_div)
