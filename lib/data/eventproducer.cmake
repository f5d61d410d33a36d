# Events, producers and listeners.
tr2l_sources(tr2l_data eventproducer.cpp)

lom_add_gtest(tr2l_eventproducer_tests
  SOURCES tests/eventproducer_test.cpp
  LIBS tr2l_data)
