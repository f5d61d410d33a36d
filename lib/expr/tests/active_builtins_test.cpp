// The mat:: functions in scripts: their checks and messages, and the hand-over
// of the description to the material instance made next.
#include <gtest/gtest.h>

#include <string>

#include "data/txtreadyoutputs.h"
#include "expr/expression.h"
#include "expr/parser.h"

namespace {

// Compiles and runs a script within its constructor, so a test only has to look at the flags, the
// text and the state left in runner. The order of the members matters: runner is given the address
// of out, so out must be constructed before it and destroyed after it.
struct Script {
  txtStringOutput out{1 << 16};
  exprRunnerBase runner{0, ccRefOutput(&out), nullptr, 64};
  bool compiled = false;
  bool ran = false;

  explicit Script(const std::string& text) {
    exInstallParser();
    compiled = runner.compile(text.c_str(), false);
    exprValue result;
    // A script that does not compile is never executed, and ran is true only when execute returns
    // exactly 1. A test that expects a runtime error should therefore check compiled too, since
    // ran is false in both cases.
    ran = compiled && runner.execute(nullptr, 256, &result) == 1;
  }
  std::string text() const { return out.text(); }
};

// An erbium ion with a ground level and one excited level.
const char* const kErbium =
    "mat::addIon(\"Er\");\n"
    "mat::addMultiplet(\"4I15/2\");\n"
    "mat::addStarkLevel({0, 100}, 2);\n"
    "mat::addMultiplet(\"4I13/2\");\n"
    "mat::addStarkLevel({6600, 6500}, 2);\n";

// Each row is a script of its own with a single faulty call. The setup decides how far the call
// gets: without an ion the missing addIon is reported, with kErbium the checks behind it are
// reached.
TEST(ActiveMaterialFunctions, ArgumentTypesAndOrderOfUse) {
  struct Case {
    const char* setup;  // kErbium or nothing before the call
    const char* call;
    const char* message;
  };
  // Several rows differ from a valid call only in the literal: 5 is an integer and refused where a
  // double is due, while 1.2 has the right type but lies outside the range. The quadratic process
  // with the made-up levels "a" to "d" and a final 1 shows that the type of the seventh argument
  // is checked before the level names are looked up. The pump row fails because its first level,
  // from 6500, lies above the ground level at 0.
  const Case cases[] = {
      {"", "mat::addIon(5)", "Invalid argument type: should be string"},
      {"", "mat::setIonConcentration(1e25)", "Please use a mat::addIon() first"},
      {kErbium, "mat::setIonConcentration(5)", "Invalid argument type: should be double"},
      {kErbium, "mat::addMultiplet(3)", "Invalid argument type: should be string"},
      {"mat::addIon(\"Er\");", "mat::addStarkLevel(1.0, 1)", "Please use a mat::addMultiplet() first"},
      {kErbium, "mat::addStarkLevel({1.0, 2.0}, 1.5)", "Invalid second argument type: should be positive integer"},
      {kErbium, "mat::setFluorescentLifetime(1)", "Invalid argument type: should be double"},
      {kErbium, "mat::setNonRadiativeFraction(\"x\")", "Invalid argument type: should be double"},
      {kErbium, "mat::setBranchingRatio(1, \"4I15/2\", 0.5)", "Invalid 1st argument type: should be string"},
      {kErbium, "mat::setBranchingRatio(\"4I13/2\", 2, 0.5)", "Invalid 2nd argument type: should be string"},
      {kErbium, "mat::setBranchingRatio(\"4I13/2\", \"4I15/2\", 1)", "Invalid 3rd argument type: should be double"},
      {kErbium, "mat::setBranchingRatio(\"4I13/2\", \"4I15/2\", 1.2)", "Branching ratio must be in [0..1]"},
      {"", "mat::addQuadraticProcess(\"Er\", \"a\", \"b\", \"Er\", \"c\", \"d\", 1.0)",
       "Please use a mat::addIon() first"},
      {kErbium, "mat::addQuadraticProcess(\"Er\", \"a\", 3, \"Er\", \"c\", \"d\", 1.0)",
       "Argument 3 has invalid type. Should be string"},
      {kErbium, "mat::addQuadraticProcess(\"Er\", \"a\", \"b\", \"Er\", \"c\", \"d\", 1)",
       "Invalid 7th argument type: should be double"},
      {kErbium, "mat::addQuadraticProcess(\"Er\", \"4I13/2\", \"4I15/2\", \"Yb\", \"c\", \"d\", 1.0)",
       "There isn't an Ion named Yb"},
      {"", "mat::addPumpProcess(\"Er\", \"4I15/2\", \"4I13/2\", 1e-24)", "Please use a mat::addIon() first"},
      {kErbium, "mat::addPumpProcess(\"Er\", 2, \"4I13/2\", 1e-24)", "Argument 2 has invalid type. Should be string"},
      {kErbium, "mat::addPumpProcess(\"Er\", \"4I15/2\", \"4I13/2\", 1)", "Invalid 4th argument type: should be double"},
      {kErbium, "mat::addPumpProcess(\"Er\", \"4I15/2\", \"4I13/2\", 1e-24, {1.5, 2.5})",
       "Invalid 5th argument type: should be an IntArray of size 2"},
      {kErbium, "var three[3] = {1, 2, 3};\nmat::addPumpProcess(\"Er\", \"4I15/2\", \"4I13/2\", 1e-24, three)",
       "Array size should be 2"},
      {kErbium, "mat::addPumpProcess(\"Er\", \"4I13/2\", \"4I15/2\", 1e-24)", "Pump process: E[4I13/2] > E[4I15/2]"},
      {kErbium, "mat::addLaserProcess(\"Er\", \"4I13/2\", \"4I20/2\", 1e-24)",
       "Ion Er doesn't contain a energylevel named 4I20/2"},
      {kErbium, "mat::addLaserProcess(3, \"4I13/2\", \"4I15/2\", 1e-24)",
       "Argument 1 has invalid type. Should be string"},
  };
  for (const Case& c : cases) {
    Script s(std::string(c.setup) + c.call + ";\nprintf(\"not reached\\n\");\n");
    // The faults must show up at run time, so each script has to compile. A failure here leaves
    // the whole test, and the rows after it are not tried.
    ASSERT_TRUE(s.compiled) << c.call << "\n" << s.text();
    EXPECT_FALSE(s.ran) << c.call;
    // The prefix and the closing line break pin the message at both ends, so a longer message that
    // merely contains the expected words does not match.
    EXPECT_NE(s.text().find(std::string("Runtime error: ") + c.message + "\n"), std::string::npos)
        << c.call << "\n" << s.text();
    // The marker follows the faulty call, so its absence shows that the error stopped the script
    // there.
    EXPECT_EQ(s.text().find("not reached"), std::string::npos) << c.call;
  }
}

TEST(ActiveMaterialFunctions, MultipletsNeedStarkLevelsBeforeTheNext) {
  // The first multiplet gets no Stark level, which makes the second addMultiplet fail. Printing m
  // before that also shows that addMultiplet returns the name; the expected text joins both, name
  // first.
  Script s("mat::addIon(\"Er\");\nvar m = mat::addMultiplet(\"4I15/2\");\nprintf(m, \"\\n\");\n"
           "mat::addMultiplet(\"4I13/2\");\n");
  EXPECT_NE(s.text().find("4I15/2\nRuntime error: Definition of multiplet-4I15/2 incomplete!"), std::string::npos)
      << s.text();
}

TEST(ActiveMaterialFunctions, TheNextMaterialTakesTheDescriptionOver) {
  Script s(std::string(kErbium) +
           "mat::setIonConcentration(1e25);\n"
           "mat::setFluorescentLifetime(10e-3);\n"
           "mat::setNonRadiativeFraction(0.2);\n"
           "mat::setBranchingRatio(\"4I13/2\", \"4I15/2\", 1.0);\n"
           "mat::addPumpProcess(\"Er\", \"4I15/2\", \"4I13/2\", 5e-25, {1, 2});\n"
           "mat::addLaserProcess(\"Er\", \"4I13/2\", \"4I15/2\", 5e-25);\n"
           "material Glass { }\n"
           "cs::background(Glass());\n");
  ASSERT_TRUE(s.ran) << s.text();
  // The description moves from the runner to the material: the runner's own reference must be
  // empty, and the same data must be found through backgroundMaterial.
  EXPECT_FALSE(s.runner.activeMaterial) << "taken over";
  ASSERT_TRUE(s.runner.backgroundMaterial);
  const ccRefPtr<ActiveMaterial>& active = s.runner.backgroundMaterial->active;
  ASSERT_TRUE(active);
  // The sizes are asserted before an element is indexed, since a wrong count would otherwise make
  // the next lines read past the end.
  ASSERT_EQ(active->ions().size(), 1u);
  EXPECT_EQ(active->ions()[0].second, 1e25);
  const Ion& er = active->ions()[0].first;
  // Multiplets keep the order in which they were added: index 0 is 4I15/2, index 1 is 4I13/2.
  const Multiplet& excited = er.multiplets()[1];
  // The script gives {6600, 6500}, so finding 6500 at index 0 proves the sorting. The single
  // degeneracy 2 was given for both energies.
  EXPECT_EQ(excited.starkLevels()[0].energy, 6500.0) << "levels are sorted";
  EXPECT_EQ(excited.starkLevels()[0].degeneracy, 2);
  EXPECT_EQ(excited.fluorescentLifetime, 10e-3);
  EXPECT_EQ(excited.nonRadiativeFraction, 0.2);
  EXPECT_EQ(er.branchingRatios().size(), 1u);
  ASSERT_EQ(active->pumpProcesses().size(), 1u);
  EXPECT_TRUE(active->pumpProcesses()[0].hasStarkIndices);
  // The second number of {1, 2} is stored as written, not shifted to start at zero. The laser
  // process was given no such pair, so its flag stays false.
  EXPECT_EQ(active->pumpProcesses()[0].toStarkIndex, 2);
  EXPECT_FALSE(active->laserProcesses()[0].hasStarkIndices);
}

TEST(ActiveMaterialFunctions, AFailedValidationIsReportedAndTheRunGoesOn) {
  Script s(std::string(kErbium) +  // the excited level has no lifetime
           "material Glass { }\n"
           "cs::background(Glass());\n"
           "printf(\"goes on\\n\");\n");
  // The error text is followed directly by the output of the next printf, so the failed validation
  // did not end the run, unlike the errors in the table above.
  EXPECT_NE(s.text().find("Runtime error: ActiveMaterial is not defined correctly\n"
                          "FluorescentLifetime of 4I13/2 not specified\ngoes on\n"),
            std::string::npos)
      << s.text();
  ASSERT_TRUE(s.runner.backgroundMaterial);
  EXPECT_TRUE(s.runner.backgroundMaterial->active) << "the material takes the description all the same";

  // Here the same missing lifetime is met by addIon instead of by a new material.
  Script next(std::string(kErbium) + "mat::addIon(\"Yb\");\nprintf(\"not reached\\n\");\n");
  EXPECT_NE(next.text().find("Runtime error: FluorescentLifetime of 4I13/2 not specified"), std::string::npos)
      << "an ion is validated when the next is added\n"
      << next.text();
  // No material was made in this script, so the description is still with the runner, holding only
  // the erbium ion.
  ASSERT_TRUE(next.runner.activeMaterial);
  EXPECT_EQ(next.runner.activeMaterial->ions().size(), 1u) << "no ion added";
}

}  // namespace
