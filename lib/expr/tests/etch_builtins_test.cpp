// Etch responses set and read by scripts: angles and their warnings, the
// pairs a call stores, the default answer for an unknown pair, the type
// texts and the dialog checker of SetResponse.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/txtreadyoutputs.h"
#include "expr/expression.h"
#include "expr/material_builtins.h"
#include "expr/parser.h"

namespace {

// Put before each script body, so a test can name two materials and three etchants without
// defining them. The pair counts 3 and 2 in PairsAStoreCallStores come from these numbers; adding
// a material or etchant here changes them.
const char* const kDeclarations = "material Si { }\nmaterial SiO2 { }\netchant BHF, KOH, HF;\n";

// Compiles and runs one script while it is being constructed, then keeps the runner and the
// captured text for the checks. The member order matters: out has to be declared before runner,
// because the runner's initializer takes its address and members are built in declaration order
// and destroyed in reverse.
struct Script {
  txtStringOutput out{1 << 16};
  exprRunnerBase runner{0, ccRefOutput(&out), nullptr, 64};
  bool compiled = false;
  bool ran = false;

  // The parser is installed before the first compile. The script runs only if it compiled, and
  // only a return value of 1 counts as success, so ran == false covers a compile error as well as
  // a failed run. Tests that need the outcome assert ran and print text() to show the reason.
  explicit Script(const std::string& body) {
    exInstallParser();
    compiled = runner.compile((kDeclarations + body).c_str(), false);
    exprValue result;
    ran = compiled && runner.execute(nullptr, 256, &result) == 1;
  }
  std::string text() const { return out.text(); }
  // The search goes on one character after each hit, so overlapping hits count too: "aa" is found
  // twice in "aaa".
  size_t count(const std::string& what) const {
    size_t n = 0;
    for (size_t at = text().find(what); at != std::string::npos; at = text().find(what, at + 1)) ++n;
    return n;
  }
  // Gives the id the runner holds for a material or etchant name. The id starts at 0, so a lookup
  // that sets nothing yields 0, which is also what the GetResponse test passes for "no etchant".
  int32_t number(const char* name) {
    int32_t id = 0, kind = 0;
    runner.lookupTypeName(name, id, kind);
    return id;
  }
  // Reads the table of the runner directly instead of calling GetResponse, which would warn about
  // an unknown pair and store it. etchType starts at -1, which differs from the 0 stored for NONE,
  // so an entry that was not filled in can't pass for NONE.
  TCSEtchResponse response(const char* material, const char* etchant) {
    TCSEtchResponse found;
    found.etchType = -1;
    runner.responses.get(static_cast<unsigned long>(number(material)), static_cast<unsigned long>(number(etchant)),
                         &found);
    return found;
  }
};

// Scripts give angles in degrees while the table keeps radians: 54.74 degrees are stored as about
// 0.9554.
constexpr double kDegree = 3.141592653589793 / 180;

TEST(EtchResponses, AnisotropicAngleLimits) {
  struct Case {
    const char* type;
    double angle;
    size_t warnings;
    double stored;  // radians
  };
  // Only ANISOTROPIC has limits. 0.5 is raised to 1 degree, which is 0.01745 radians, while 120
  // draws a warning but is stored unchanged. The same values pass without a warning for
  // DIRECTIONAL and DRIE.
  const Case cases[] = {
      {"ANISOTROPIC", 0.5, 1, 0.017453292519943295},
      {"ANISOTROPIC", 120, 1, 120 * kDegree},
      {"ANISOTROPIC", 54.74, 0, 54.74 * kDegree},
      {"DIRECTIONAL", 0.5, 0, 0.5 * kDegree},
      {"DRIE", 120, 0, 120 * kDegree},
  };
  for (const Case& c : cases) {
    // std::to_string writes six decimals, so 54.74 reaches the script as 54.740000 and parses to
    // the same double. An angle with more decimals would be rounded here and miss the expected
    // value.
    Script s("sim::SetResponse(Si, BHF, " + std::string(c.type) + ", 2.5, " + std::to_string(c.angle) + ");");
    ASSERT_TRUE(s.ran) << s.text();
    EXPECT_EQ(s.count("Warning"), c.warnings) << c.type << " " << c.angle << "\n" << s.text();
    const TCSEtchResponse r = s.response("Si", "BHF");
    EXPECT_DOUBLE_EQ(r.angle, c.stored) << c.type << " " << c.angle;
    EXPECT_EQ(r.speed, 2.5);
  }
  // The loop above counts warnings without reading them, so the two texts are checked on their own
  // here.
  Script small("sim::SetResponse(Si, BHF, ANISOTROPIC, 1.0, 0.5);");
  EXPECT_NE(small.text().find("Anisotropic angle smaller than 1 degree not supported. Setting to 1."),
            std::string::npos);
  Script large("sim::SetResponse(Si, BHF, ANISOTROPIC, 1.0, 120);");
  EXPECT_NE(large.text().find("Anisotropic angle larger than 90 degrees; merging holes will not be correct!"),
            std::string::npos);
  // No angle is written, so the default of 54.74 degrees applies, and the speed comes as a brace
  // list with one element.
  Script left("sim::SetResponse(Si, BHF, ISOTROPIC, {3});");
  EXPECT_DOUBLE_EQ(left.response("Si", "BHF").angle, 54.74 * kDegree) << "the default angle";
  EXPECT_EQ(left.response("Si", "BHF").speed, 3.0) << "the speed from an array of one";
}

// The etch types are compared as stored numbers: ISOTROPIC is 2 and DIRECTIONAL is 1. A side left
// empty in the call stands for every name the script declares on that side.
TEST(EtchResponses, PairsAStoreCallStores) {
  Script one("sim::SetResponse(Si, KOH, ISOTROPIC, 1.0);");
  EXPECT_EQ(one.runner.responses.count(), 1u);
  EXPECT_EQ(one.response("Si", "KOH").etchType, 2);

  Script material("sim::SetResponse(Si, , ISOTROPIC, 1.0);");
  ASSERT_TRUE(material.ran) << material.text();
  EXPECT_EQ(material.runner.responses.count(), 3u) << "the material with each of the three etchants";
  for (const char* etchant : {"BHF", "KOH", "HF"}) EXPECT_EQ(material.response("Si", etchant).etchType, 2) << etchant;

  Script etchant("sim::SetResponse(, HF, DIRECTIONAL, 1.0);");
  ASSERT_TRUE(etchant.ran) << etchant.text();
  EXPECT_EQ(etchant.runner.responses.count(), 2u) << "each material the script defines with the etchant";
  EXPECT_EQ(etchant.response("SiO2", "HF").etchType, 1);

  // The second call for the same pair overwrites the first, so one entry remains and it holds the
  // later speed of 4.
  Script replaced("sim::SetResponse(Si, HF, DIRECTIONAL, 1.0);\nsim::SetResponse(Si, HF, DRIE, 4.0);");
  EXPECT_EQ(replaced.runner.responses.count(), 1u);
  EXPECT_EQ(replaced.response("Si", "HF").speed, 4.0);

  // With both sides empty the call fails at run time. The printf behind it proves that the script
  // stops there, and the table stays empty.
  Script neither("sim::SetResponse(, , ISOTROPIC, 1.0);\nprintf(\"not reached\\n\");");
  EXPECT_FALSE(neither.ran);
  EXPECT_NE(neither.text().find("Set either material or etchant"), std::string::npos) << neither.text();
  EXPECT_EQ(neither.text().find("not reached"), std::string::npos);
  EXPECT_EQ(neither.runner.responses.count(), 0u);
}

// The first call writes every argument and the second stops after the speed, so one script shows
// both the given values and the defaults.
TEST(EtchResponses, DeepEtchData) {
  // After the speed come 80 and 20, which are not checked here, then 85 as alpha, 75 as beta, 5 as
  // facetHeight and the function as notchHeight.
  Script s("sim::SetResponse(Si, BHF, DRIE, 1.0, 80, 20, 85, 75, 5, {t -> 2 * t});\n"
           "sim::SetResponse(Si, KOH, DRIE, 1.0);");
  ASSERT_TRUE(s.ran) << s.text();
  const TCSEtchResponse given = s.response("Si", "BHF");
  EXPECT_EQ(given.parameters.alpha, 85.0);
  EXPECT_EQ(given.parameters.beta, 75.0);
  EXPECT_EQ(given.parameters.facetHeight, 5.0);
  // The stored function is evaluated rather than compared: 2 * 1.5 gives 3.
  EXPECT_DOUBLE_EQ(given.parameters.notchHeight.value(1.5), 3.0);
  const TCSEtchResponse left = s.response("Si", "KOH");
  EXPECT_EQ(left.parameters.alpha, 10.0);
  EXPECT_EQ(left.parameters.beta, 20.0);
  EXPECT_EQ(left.parameters.facetHeight, 1.0);
  EXPECT_DOUBLE_EQ(left.parameters.notchHeight.value(1.5), 1.5) << "f(t) = t";
}

// The first GetResponse for SiO2 with HF warns and stores the pair as NONE, so the second finds an
// entry and stays silent. The later direct calls rely on that stored entry and must not add
// another warning.
TEST(EtchResponses, GetResponseAnswersAndWarnsOncePerUnknownPair) {
  Script s("sim::SetResponse(Si, BHF, DRIE, 2.0, 30);\n"
           "sim::SetResponse(Si, KOH, 7, 1.0);\n"
           "var a = sim::GetResponse(SiO2, HF);\n"
           "var b = sim::GetResponse(SiO2, HF);\n"
           "printf(a.Type, \" \", a.Angle, \"|\", b.Type, \"\\n\");");
  ASSERT_TRUE(s.ran) << s.text();
  EXPECT_EQ(s.count("No response known"), 1u) << s.text();
  EXPECT_NE(s.text().find("No response known for material 'SiO2' with etchant 'HF' (23), set -> NONE;\nadding:\n"
                          "sim::SetResponse('SiO2','HF',NONE,0.0);"),
            std::string::npos)
      << s.text();
  // 0.785398 is pi/4 printed with six digits, the angle answered for an unknown pair.
  EXPECT_NE(s.text().find("NONE 0.785398|NONE\n"), std::string::npos) << s.text();
  EXPECT_EQ(s.response("SiO2", "HF").etchType, 0) << "the unknown pair is stored as NONE";

  struct Case {
    const char* material;
    const char* etchant;
    double speed;
    double angle;
    const char* type;
  };
  // A known pair answers its own speed and angle. Type 7 has no text and reads as NONE, yet its
  // speed of 1 and the default angle of 54.74 degrees survive, which sets it apart from the pi/4
  // answer for an unknown pair.
  const Case cases[] = {
      {"SiO2", "HF", 0, M_PI / 4, "NONE"},
      {"Si", "BHF", 2.0, 30 * kDegree, "ANISOTROPIC_DRIESO"},
      {"Si", "KOH", 1.0, 54.74 * kDegree, "NONE"},  // a type outside the table, kept as it is
      {"Si", "", 0, M_PI / 4, "NONE"},              // no etchant: the default, nothing stored
  };
  exprWidthProfiles profiles;
  for (const Case& c : cases) {
    // The method is called without a script, so the names have to be turned into ids first. An
    // empty etchant text becomes id 0.
    exprValue args[2] = {exprValue(s.number(c.material)), exprValue(*c.etchant ? s.number(c.etchant) : 0)};
    exprValue result;
    ASSERT_TRUE(s.runner.GetResponse(result, args, profiles, 2));
    EXPECT_EQ(result.asDouble(), c.speed) << c.material << c.etchant;
    ASSERT_NE(result.findAttribute("Angle"), nullptr);
    EXPECT_DOUBLE_EQ(result.findAttribute("Angle")->asDouble(), c.angle) << c.material << c.etchant;
    EXPECT_EQ(std::string(result.findAttribute("Type")->asText().c_str()), c.type) << c.material << c.etchant;
  }
  EXPECT_EQ(s.response("Si", "KOH").etchType, 7);
  // Two pairs were set by the script and one was added by the first GetResponse. The case without
  // an etchant adds none.
  EXPECT_EQ(s.runner.responses.count(), 3u);
  EXPECT_EQ(s.count("No response known"), 1u) << "no further warning";
}

// Records what the dialog checker enables.
class Dialog : public exprArgChecker::ArgDialog {
 public:
  void enableEntry(int32_t index, bool enabled) override { state[static_cast<size_t>(index)] = enabled ? 1 : 0; }
  // One entry for each of the eleven records of SetResponse, a count the test below asserts. -1
  // marks an entry the checker did not touch, as opposed to 0 for a disabled one.
  std::vector<int> state = std::vector<int>(11, -1);
};

TEST(EtchResponses, DialogEnablesTheEntriesOfTheType) {
  Script registered("");  // a runner registers the core's definitions
  const int32_t index = exprArgChecker::findDefinition(groupSim, "SetResponse");
  // This must be an assertion that ends the test, because the index is used to fetch the
  // definition right after it.
  ASSERT_GE(index, 0);
  const auto* def = exprArgChecker::registry().get(static_cast<uint32_t>(index));
  ASSERT_EQ(def->dialogChecker, &setResponseDialogCheck);
  ASSERT_EQ(def->args.count(), 11u);
  EXPECT_EQ(std::string(def->args.get(6).name.c_str()), "DRIE-specific arguments");
  struct Case {
    int32_t index;
    const char* text;
    std::vector<int> expected;  // entries 4, 7, 8, 9, 10
  };
  // Entry 2 is the etch type and decides the others: ANISOTROPIC enables entry 4, DRIE enables 7
  // to 10 and NONE disables all five. A change to entry 3 leaves them untouched even if its text
  // is a type name.
  const Case cases[] = {
      {2, "ANISOTROPIC", {1, 0, 0, 0, 0}},
      {2, "DRIE", {0, 1, 1, 1, 1}},
      {2, "NONE", {0, 0, 0, 0, 0}},
      {3, "ANISOTROPIC", {-1, -1, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    // A new dialog for each case sets all entries back to -1, otherwise the last row would see the
    // states left by the row before it.
    Dialog dialog;
    def->dialogChecker(c.index, c.text, dialog);
    const std::vector<int> got = {dialog.state[4], dialog.state[7], dialog.state[8], dialog.state[9],
                                  dialog.state[10]};
    EXPECT_EQ(got, c.expected) << c.index << " " << c.text;
  }
}

}  // namespace
