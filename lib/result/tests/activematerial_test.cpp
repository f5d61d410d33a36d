// The active-material model: sorted Stark levels, branching ratios, the
// consistency of an ion's multiplets and the processes between levels.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "result/activematerial.h"

namespace {

// A multiplet with the given Stark levels and lifetime.
Multiplet level(const char* name, std::vector<double> energies, double lifetime = 1e-3) {
  Multiplet m(name);
  // An empty list leaves the multiplet without Stark levels, which the "no Stark level" case of
  // the validation test relies on.
  for (double e : energies) m.addStarkLevel(StarkLevel{e, 1});
  m.fluorescentLifetime = lifetime;
  return m;
}

// Erbium with a ground level at 0..300 and excited levels at 6500 and 10200.
Ion erbium() {
  // The ground multiplet has lifetime -1, which validate() accepts for the lowest multiplet but
  // rejects for an excited one; the two excited multiplets take the default 1e-3. The ranges
  // 0..300, 6500..6800 and 10200..10400 leave gaps, so this ion passes validation as it stands.
  Ion ion("Er");
  ion.addMultiplet(level("4I15/2", {0, 300}, -1.0));
  ion.addMultiplet(level("4I13/2", {6500, 6800}));
  ion.addMultiplet(level("4I11/2", {10200, 10400}));
  return ion;
}

// The text a step throws; empty when it throws nothing.
std::string thrown(const std::function<void()>& step) {
  // Only activeText is turned into a result. Any other exception leaves this helper and fails the
  // running test. The text is copied into the returned string before the exception object goes
  // away.
  try {
    step();
  } catch (const activeText& text) {
    return text.c_str();
  }
  return "";
}

TEST(ActiveMaterial, StarkLevelsAreKeptSortedByEnergy) {
  Multiplet m("4I13/2");
  // The energies are given out of order, so a multiplet that merely appended them would read back
  // 300, 100, 200.
  for (double e : {300.0, 100.0, 200.0}) m.addStarkLevel(StarkLevel{e, 2});
  ASSERT_EQ(m.starkLevels().size(), 3u);
  EXPECT_EQ(m.starkLevels()[0].energy, 100.0);
  EXPECT_EQ(m.starkLevels()[1].energy, 200.0);
  EXPECT_EQ(m.starkLevels()[2].energy, 300.0);
  EXPECT_EQ(m.lowestEnergy(), 100.0);
  EXPECT_EQ(m.highestEnergy(), 300.0);
  EXPECT_EQ(thrown([] { Multiplet("bare").lowestEnergy(); }), "No Starklevels defined for bare");
  // A NaN energy sorts above every number instead of breaking the order.
  m.addStarkLevel(StarkLevel{std::nan(""), 1});
  // Added after the NaN, 50 must still move to the front, below 100; the NaN stays last and
  // becomes the highest energy.
  m.addStarkLevel(StarkLevel{50.0, 1});
  EXPECT_EQ(m.lowestEnergy(), 50.0);
  EXPECT_TRUE(std::isnan(m.highestEnergy()));
}

TEST(ActiveMaterial, BranchingRatios) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> steps;  // from, to, ratio
    std::string message;                          // of the last step
  };
  const Case cases[] = {
      {"above one", {{"4I13/2", "4I15/2", "1.2"}}, "Branching ratio must be in [0..1]"},
      {"negative", {{"4I13/2", "4I15/2", "-0.1"}}, "Branching ratio must be in [0..1]"},
      {"not a number", {{"4I13/2", "4I15/2", "nan"}}, "Branching ratio must be in [0..1]"},
      {"sum above one", {{"4I11/2", "4I13/2", "0.6"}, {"4I11/2", "4I15/2", "0.5"}}, "Ratio must be <= 0.4"},
      {"upwards", {{"4I15/2", "4I13/2", "0.5"}}, "4I15/2 must be a higher energy level than 4I13/2"},
      {"unknown from", {{"2H11/2", "4I15/2", "0.5"}}, "Ion-Er doesn't contain a level named 2H11/2"},
      {"unknown to", {{"4I13/2", "2H11/2", "0.5"}}, "Ion-Er doesn't contain a level named 2H11/2"},
      {"sum exactly one", {{"4I11/2", "4I13/2", "0.6"}, {"4I11/2", "4I15/2", "0.4"}}, ""},
  };
  for (const Case& c : cases) {
    // A fresh ion for each case, since accepted ratios count towards the sum that later ones are
    // checked against.
    Ion ion = erbium();
    std::string message;
    // Each step overwrites the message, so only the last one's text is compared. The ratios are
    // parsed from text, where "nan" gives a real NaN.
    for (const auto& step : c.steps)
      message = thrown([&] { ion.setBranchingRatio(step[0].c_str(), step[1].c_str(), std::stod(step[2])); });
    EXPECT_EQ(message, c.message) << c.name;
    // A refused ratio must not be stored: "sum above one" makes two steps and keeps one record.
    // The count also exposes an earlier step that failed unexpectedly, whose message was
    // overwritten.
    EXPECT_EQ(ion.branchingRatios().size(), c.steps.size() - (c.message.empty() ? 0 : 1)) << c.name;
  }
  Ion twice = erbium();
  twice.setBranchingRatio("4I13/2", "4I15/2", 0.3);
  twice.setBranchingRatio("4I13/2", "4I15/2", 0.3);
  EXPECT_EQ(twice.branchingRatios().size(), 2u) << "a second record for one pair is stored beside the first";
  // Both records of the pair count: 0.3 + 0.3 leaves 0.4, so 0.5 is refused and the message gives
  // the remainder.
  EXPECT_EQ(thrown([&] { twice.setBranchingRatio("4I13/2", "4I15/2", 0.5); }), "Ratio must be <= 0.4");
}

TEST(ActiveMaterial, IonValidation) {
  struct Case {
    const char* name;
    std::vector<Multiplet> multiplets;
    std::string message;
  };
  // An overlap message names the multiplet with the lower lowest energy first, whatever the order
  // of adding; at equal lowest energies, the one added first. NaN energies count as an overlap
  // although no comparison with them holds.
  const Case cases[] = {
      {"ground without lifetime", {level("g", {0, 100}, -1), level("e", {500, 900})}, ""},
      {"overlapping ranges", {level("A", {0, 500}, -1), level("B", {400, 900})}, "Energy ranges of A and BOverlap"},
      {"overlap found in energy order", {level("B", {400, 900}), level("A", {0, 500}, -1)},
       "Energy ranges of A and BOverlap"},
      {"same lowest energy", {level("g", {0}, -1), level("first", {100, 200}), level("second", {100})},
       "Energy ranges of first and secondOverlap"},
      {"excited without lifetime", {level("g", {0, 100}, -1), level("e", {500, 900}, -1)},
       "FluorescentLifetime of e not specified"},
      {"no Stark level", {level("g", {0}, -1), level("empty", {})}, "No Starklevels defined for empty"},
      {"not-a-number levels", {level("g", {std::nan("")}, -1), level("h", {std::nan("")})},
       "Energy ranges of g and hOverlap"},
  };
  for (const Case& c : cases) {
    Ion ion("Er");
    // Adding happens outside thrown(), so it must accept even overlapping or empty multiplets; the
    // errors are expected from validate() alone.
    for (const Multiplet& m : c.multiplets) ion.addMultiplet(m);
    // The inner check covers the return value when nothing is thrown; when validate() throws, it
    // is never reached and the message decides.
    EXPECT_EQ(thrown([&] { EXPECT_TRUE(ion.validate()); }), c.message) << c.name;
  }
}

TEST(ActiveMaterial, Processes) {
  ActiveMaterial material;
  material.addIon(erbium(), 1e25);
  Ion ytterbium("Yb");
  ytterbium.addMultiplet(level("2F7/2", {0}, -1));
  // 10250 lies inside the 10200..10400 range of the erbium level that the energy transfer case
  // raises to.
  ytterbium.addMultiplet(level("2F5/2", {10250}));
  material.addIon(ytterbium, 2e26);

  auto transition = [](const char* ion, const char* from, const char* to) {
    TransitionProcess p;
    p.ionName = ion;
    p.fromLevel = from;
    p.toLevel = to;
    return p;
  };
  auto quadratic = [](const char* relaxIon, const char* ri, const char* rt, const char* upIon, const char* ui,
                      const char* ut) {
    // The relax half must go down in energy and the up half must go up. The accepted transfer
    // drops from 10250 to 0 in one ion while the other rises from 0 to 10200.
    QuadraticProcess q;
    q.relaxIon = relaxIon;
    q.relaxInitial = ri;
    q.relaxTerminating = rt;
    q.upIon = upIon;
    q.upInitial = ui;
    q.upTerminating = ut;
    return q;
  };
  struct Case {
    const char* name;
    std::function<void()> step;
    std::string message;
  };
  // The steps hold the shared material by reference and run only in the loop below, so accepted
  // processes accumulate in it from case to case.
  const Case cases[] = {
      {"pump upwards", [&] { material.addPumpProcess(transition("Er", "4I15/2", "4I11/2")); }, ""},
      {"pump downwards", [&] { material.addPumpProcess(transition("Er", "4I13/2", "4I15/2")); },
       "Pump process: E[4I13/2] > E[4I15/2]"},
      {"laser downwards", [&] { material.addLaserProcess(transition("Er", "4I13/2", "4I15/2")); }, ""},
      {"unknown ion", [&] { material.addLaserProcess(transition("Tm", "3H6", "3F4")); }, "There isn't an Ion named Tm"},
      {"unknown level", [&] { material.addPumpProcess(transition("Er", "4I15/2", "4F7/2")); },
       "Ion Er doesn't contain a energylevel named 4F7/2"},
      {"energy transfer", [&] { material.addQuadraticProcess(quadratic("Yb", "2F5/2", "2F7/2", "Er", "4I15/2", "4I11/2")); },
       ""},
      {"relax upwards", [&] { material.addQuadraticProcess(quadratic("Yb", "2F7/2", "2F5/2", "Er", "4I15/2", "4I11/2")); },
       "Relax process: E[2F7/2] < E[2F5/2]"},
      {"up-conversion downwards",
       [&] { material.addQuadraticProcess(quadratic("Yb", "2F5/2", "2F7/2", "Er", "4I11/2", "4I15/2")); },
       "Upconversion process: E[4I11/2] > E[4I15/2]"},
      {"up ion unknown", [&] { material.addQuadraticProcess(quadratic("Yb", "2F5/2", "2F7/2", "Ho", "a", "b")); },
       "There isn't an Ion named Ho"},
  };
  for (const Case& c : cases) EXPECT_EQ(thrown(c.step), c.message) << c.name;
  // One case of each kind is accepted, so a count of 1 shows that the refused processes were not
  // stored.
  EXPECT_EQ(material.pumpProcesses().size(), 1u);
  EXPECT_EQ(material.laserProcesses().size(), 1u);
  EXPECT_EQ(material.quadraticProcesses().size(), 1u);
  // Both ions have a ground level at 0, so ranges are compared within one ion and not across the
  // material.
  EXPECT_TRUE(material.validate());
  EXPECT_EQ(material.ion("Yb").multiplets().size(), 2u);
  EXPECT_EQ(thrown([&] { material.ion("yb"); }), "There isn't an Ion named yb") << "names compare exactly";
}

TEST(ActiveMaterial, LongNamesAreCutInMessages) {
  const std::string name(1000, 'x');
  Ion ion(name.c_str());
  EXPECT_EQ(std::string(ion.nameText()).size(), 767u);
  // "Ion-" and the 767 kept characters already make 771, so the message is cut again and the level
  // name at its end is lost.
  const std::string message = thrown([&] { ion.multiplet("4I15/2"); });
  EXPECT_EQ(message.size(), 767u);
  // Searching backwards from position 0 can match only at the start, so this checks that the head
  // of the message survives the cut.
  EXPECT_EQ(message.rfind("Ion-xxx", 0), 0u);
}

}  // namespace
