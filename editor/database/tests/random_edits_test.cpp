// Random sequences of edits must leave every buffer sound.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "random_edits.h"

namespace lom::test {
namespace {

TEST(RandomEdits, BuffersStaySound) {
  std::mt19937 rng(20240611);
  for (int run = 0; run < 300; ++run) {
    std::vector<uint8_t> bytes(2000 + rng() % 4000);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(rng());
    const std::string broken = RunRandomEdits(bytes.data(), bytes.size());
    ASSERT_EQ(broken, "") << "run " << run;
  }
}

}  // namespace
}  // namespace lom::test
