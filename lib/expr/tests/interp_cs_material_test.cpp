// Cross-section and material instructions.
#include <gtest/gtest.h>
