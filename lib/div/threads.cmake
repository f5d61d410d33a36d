# Threads, events, mutexes and message queues.
find_package(Threads REQUIRED)
tr2l_sources(tr2l_div threads.cpp)
target_link_libraries(tr2l_div PUBLIC Threads::Threads)

lom_add_gtest(tr2l_threads_tests
  SOURCES tests/threads_test.cpp
  LIBS tr2l_div
  LABELS tsan)
