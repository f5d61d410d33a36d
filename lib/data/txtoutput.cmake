# The text output family: streams, the plain-text and XML flavours, the
# ready-made memory, silent and file outputs.
tr2l_sources(tr2l_data txtoutputstream.cpp txtoutput.cpp txtoutput_slots.cpp txtoutput_tables.cpp
  txtoutput_fields.cpp txttextoutput.cpp txtxmloutput.cpp txtreadyoutputs.cpp)

lom_add_gtest(tr2l_txtoutput_tests
  SOURCES tests/txtoutput_test.cpp tests/txtoutput_tables_test.cpp tests/txtoutput_fields_test.cpp
  LIBS tr2l_data)

find_package(EXPAT QUIET)
lom_add_gtest(tr2l_outstreams_tests
  SOURCES tests/outstreams_test.cpp tests/txtxmloutput_test.cpp
  LIBS tr2l_data $<$<BOOL:${EXPAT_FOUND}>:EXPAT::EXPAT>)
if(EXPAT_FOUND)
  target_compile_definitions(tr2l_outstreams_tests PRIVATE TR2L_HAVE_EXPAT=1)
endif()

lom_add_fuzzer(fuzz_txtoutput SOURCES tests/fuzz_txtoutput.cpp LIBS tr2l_data)
