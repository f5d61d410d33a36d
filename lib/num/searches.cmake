# Roots and extrema of one variable, the two small searches of the geometry
# code, and the searches in several variables.
tr2l_sources(tr2l_num roots.cpp extrema.cpp quadratic.cpp multivar.cpp)
lom_add_gtest(tr2l_roots SOURCES tests/roots_test.cpp LIBS tr2l_num TIMEOUT 5)
lom_add_gtest(tr2l_extrema SOURCES tests/extrema_test.cpp LIBS tr2l_num)
lom_add_gtest(tr2l_multivar SOURCES tests/multivar_test.cpp LIBS tr2l_num)
# Cross-checks against scipy.optimize under the system Python; they skip when it is missing.
lom_add_gtest(tr2l_roots_peer SOURCES tests/roots_peer_test.cpp LIBS tr2l_num LABELS nosan)
lom_add_gtest(tr2l_extrema_peer SOURCES tests/extrema_peer_test.cpp LIBS tr2l_num LABELS nosan)
lom_add_gtest(tr2l_multivar_peer SOURCES tests/multivar_peer_test.cpp LIBS tr2l_num LABELS nosan)
