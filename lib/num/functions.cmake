# Function objects, special functions, quadrature and derivatives.
tr2l_sources(tr2l_num
  functions.cpp
  elementary.cpp
  complexinverse.cpp
  bessel.cpp
  gamma.cpp
  quadrature.cpp
  ndiff.cpp
  random.cpp
)

lom_add_gtest(tr2l_std_functions SOURCES tests/std_functions_test.cpp LIBS tr2l_num)
lom_add_gtest(tr2l_special_functions SOURCES tests/special_functions_test.cpp LIBS tr2l_num)
lom_add_gtest(tr2l_quadrature SOURCES tests/quadrature_test.cpp LIBS tr2l_num)
lom_add_gtest(tr2l_derivatives SOURCES tests/derivatives_test.cpp LIBS tr2l_num)
lom_add_gtest(tr2l_foundation_small SOURCES tests/foundation_small_test.cpp LIBS tr2l_num)

# Cross-checks against scipy and mpmath under the system Python; they skip
# when the modules are missing.
lom_add_gtest(tr2l_std_functions_peer SOURCES tests/complex_inverse_peer_test.cpp LIBS tr2l_num LABELS nosan)
lom_add_gtest(tr2l_special_functions_peer SOURCES tests/special_functions_peer_test.cpp LIBS tr2l_num LABELS nosan)
lom_add_gtest(tr2l_quadrature_peer SOURCES tests/quadrature_peer_test.cpp LIBS tr2l_num LABELS nosan)
