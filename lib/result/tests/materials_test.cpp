// The material model: names, property sets and defaults, references to the
// built-in library, display records, and etch-response records in their
// two-key store.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "result/etchresponse.h"
#include "result/materials.h"
#include "data/stderror.h"
#include "result/exprvalue.h"

namespace {

// A name keeps at most 127 characters, so 200 letters come back as the first 127, and a null name
// reads as empty text. For display the "$3" of "Si$3" is dropped, while a name without it passes
// through as it is.
TEST(Materials, NamesAreCutAndShownWithoutTheInstanceNumber) {
  std::string longName(200, 'm');
  defMaterial m(longName.c_str());
  EXPECT_EQ(std::string(m.name.c_str()), std::string(127, 'm'));
  EXPECT_EQ(std::string(defMaterial(nullptr).name.c_str()), "");
  EXPECT_EQ(std::string(matDisplayName("Si$3").c_str()), "Si");
  EXPECT_EQ(std::string(matDisplayName("Si").c_str()), "Si");
}

TEST(Materials, PropertyKindsAndIndexes) {
  EXPECT_EQ(matFindPropertyKind("RefractiveIndex")->bit, 1u);
  EXPECT_EQ(matFindPropertyKind("refractiveindex"), nullptr) << "names compare case-sensitively";
  EXPECT_EQ(matFindPropertyKind("Dielectric")->bit, 131072u);
  // The index is the position of the bit counted from one: bit 4 is the third, and 131072, two to
  // the power 17, gives 18.
  EXPECT_EQ(matPropertyIndex(1), 1);
  EXPECT_EQ(matPropertyIndex(4), 3);
  EXPECT_EQ(matPropertyIndex(131072), 18);
}

TEST(Materials, FamilyDefaultsAndSets) {
  defMaterial m("plain");
  EXPECT_EQ(m.index(1.55, polTE), matComplex(1.0, 0.0));
  EXPECT_DOUBLE_EQ(m.poissonRatio(), 0.25);
  EXPECT_DOUBLE_EQ(m.thermalConduct(0), 1.0);
  EXPECT_DOUBLE_EQ(m.heatCapacity(), 100000.0);
  EXPECT_DOUBLE_EQ(m.thermoOptic(), 1e-5);
  EXPECT_DOUBLE_EQ(m.electroOptic(0), 1e-6);
  EXPECT_DOUBLE_EQ(m.linearExpansion(), 1e-6);
  EXPECT_DOUBLE_EQ(m.processTemp(), 293.0);
  // The values above are fallbacks: a material answers them without counting the property as
  // defined, so callers that need real data must look at definedBits.
  EXPECT_EQ(m.definedBits, 0u);
  EXPECT_EQ(m.availableBits, 1u | 2 | 4 | 8 | 16 | 32 | 64 | 512 | 131072);
  // Bit 4096 is not among the available bits, so the answer is a plain zero and not an error.
  EXPECT_EQ(m.propertyValue(4096, 1.55, 0), matComplex(0.0, 0.0)) << "no family answers Resistivity";
  exprValue v;
  // The call reports false and still fills v with 1.0, so the return value is the one sign that
  // nothing real was found.
  EXPECT_FALSE(m.getValue(v));
  EXPECT_DOUBLE_EQ(v.asDouble(), 1.0);
}

// An anisotropic material: TE 1.5, TM 1.7.
class Birefringent : public defMaterial {
 public:
  // Bit 1 is the RefractiveIndex bit. Clearing it marks the index as depending on polarisation,
  // which makes the overload without a polarisation average the two.
  Birefringent() : defMaterial("bi") { isotropicBits &= ~1u; }
  // This override would hide the base overload that takes no polarisation, hence the using
  // declaration after it. A p other than polTM gets 1.5.
  matComplex index(double, int32_t p) const override { return p == polTM ? 1.7 : 1.5; }
  using defMaterial::index;
};

TEST(Materials, IndexWithoutPolarisationIsTheMeanWhenNotIsotropic) {
  Birefringent b;
  // The mean of 1.5 and 1.7 is 1.6. The squared form below takes the index of the polarisation
  // asked for, 1.7, and squares that.
  EXPECT_DOUBLE_EQ(b.index(1.55).real(), 1.6);
  EXPECT_DOUBLE_EQ(b.indexSquared(1.55, polTM).real(), 1.7 * 1.7);
}

TEST(Materials, LibraryLookupAndOxideIndex) {
  EXPECT_TRUE(findLibraryMaterial("Air"));
  // The library answers to the bare name and to the same name with the "_bt_" prefix; case matters
  // in the lookup.
  EXPECT_TRUE(findLibraryMaterial("_bt_Air"));
  EXPECT_FALSE(findLibraryMaterial("air"));
  ccRefPtr<defMaterial> oxide = findLibraryMaterial("Thermal SiO2");
  ASSERT_TRUE(oxide);
  // Rounding down accepts an index from 1.4500 up to just under 1.4501; 1.44999 would fail.
  EXPECT_DOUBLE_EQ(std::floor(oxide->index(1.55, polTE).real() * 1e4) / 1e4, 1.4500) << "to four decimals";
  EXPECT_EQ(oxide->index(1.55), oxide->index(1.55, polTM)) << "the mean of two equal indices";
  EXPECT_EQ(oxide->definedBits & 1u, 1u);
  ccRefPtr<defMaterial> air = findLibraryMaterial("Air");
  EXPECT_EQ(air->indexSquared(0.8, polTM), matComplex(1.0, 0.0));
}

// Counts the warnings that reach the error routine's sink.
class WarningSink : public stdError_Interface {
 public:
  void message(int32_t, const char*, int32_t) override {}
  // The text of the latest warning replaces the one before it. A null text becomes an empty
  // string, because a std::string must not be assigned a null pointer.
  void warning(const char* text, int32_t) override { last = text ? text : ""; }
  std::string last;
};

TEST(Materials, ReferencesForwardOrAnswerDefaults) {
  refMaterial oxide("Thermal SiO2");
  ASSERT_TRUE(oxide.get());
  EXPECT_NEAR(oxide.index(1.55, polTE).real(), 1.45, 1e-4);
  EXPECT_EQ(oxide.definedBits & 1u, 1u);

  WarningSink sink;
  // The capture must start before the failing lookup, since the warning goes to standard output as
  // well as to the sink.
  testing::internal::CaptureStdout();
  {
    // The sink is declared outside this block, so it outlives the scope object that points to it
    // and can still be read afterwards.
    stdErrorSinkScope scope(&sink);
    refMaterial missing("Unobtainium");
    EXPECT_FALSE(missing.get());
    // Without a definition behind it the reference gives the same 0.25 as a plain material.
    EXPECT_DOUBLE_EQ(missing.poissonRatio(), 0.25);
  }
  std::string out = testing::internal::GetCapturedStdout();
  // The comparison covers the whole output, so one missing material warns exactly once, although
  // get and poissonRatio are called after it. The printed line adds a source position that the
  // sink does not receive.
  EXPECT_EQ(out, "Material 'Unobtainium' can not be found! @ ../lib/data/def_mat/82\n");
  EXPECT_EQ(sink.last, "Material 'Unobtainium' can not be found!");

  refMaterial none;
  EXPECT_EQ(std::string(none.name.c_str()), "-none-");
  refMaterial copy(oxide);
  // Copying a reference shares the definition; both hold the same object.
  EXPECT_EQ(copy.get(), oxide.get());
}

TEST(Materials, DisplayRecordsShareTheirDefinition) {
  ccRefPtr<defMaterial> si(new defMaterial("Si$3"));
  TCSMaterial record(si);
  // One count is the handle si, the other is held by the record. The copy in the block below adds
  // a third and gives it back when the block ends.
  EXPECT_EQ(si.useCount(), 2);
  {
    TCSMaterial copy(record);
    EXPECT_EQ(si.useCount(), 3);
    EXPECT_EQ(std::string(copy.name().c_str()), "Si");
  }
  EXPECT_EQ(si.useCount(), 2);
  EXPECT_EQ(std::string(TCSMaterial().name().c_str()), "-none-");
  EXPECT_TRUE(record.filled && record.visible);
  EXPECT_EQ(record.index, 0);
}

TEST(EtchResponses, DefaultsAngleInRadiansAndReplacement) {
  TCSEtchResponse fresh;
  EXPECT_EQ(fresh.etchType, 0);
  EXPECT_EQ(fresh.speed, 0.0);
  EXPECT_DOUBLE_EQ(fresh.angle, M_PI / 4);
  EXPECT_EQ(fresh.parameters.alpha + fresh.parameters.beta + fresh.parameters.facetHeight, 0.0);
  // The default notch height is a function that hands its argument back.
  EXPECT_DOUBLE_EQ(fresh.parameters.notchHeight.value(3.5), 3.5);

  TCSEtchResponse r(3, 2.0, 54.74, TCSEtchParameters());
  // The constructor takes degrees and the field holds radians: 54.74 * pi / 180 is about
  // 0.9553932.
  EXPECT_NEAR(r.angle, 0.9553932, 1e-7);

  TCSEtchResponses store(8);
  TCSEtchParameters first;
  // A second handle on the notch function makes its reference count visible: one for first, one
  // for shared.
  refStdFunction shared = first.notchHeight;
  EXPECT_EQ(shared.useCount(), 2);
  // The temporary response is gone at the end of this statement, so the three references left are
  // first, shared and the store.
  store.set(2, 5, TCSEtchResponse(1, 1.0, 10, first));
  EXPECT_EQ(shared.useCount(), 3) << "the store holds one more reference";
  store.set(2, 5, TCSEtchResponse(2, 7.0, 10, TCSEtchParameters()));
  EXPECT_EQ(store.count(), 1u);
  EXPECT_EQ(shared.useCount(), 2) << "replacing the response releases the store's reference";
  TCSEtchResponse got;
  ASSERT_TRUE(store.get(2, 5, &got));
  EXPECT_EQ(got.etchType, 2);
  uint32_t at = 0;
  // The order of the two keys matters: the response is stored under (2, 5), and (5, 2) finds
  // nothing.
  EXPECT_FALSE(store.find(5, 2, at));
}

}  // namespace

// ---- the display built-ins on a runner's material settings

#include "data/txtreadyoutputs.h"
#include "expr/expression.h"
#include "expr/parser.h"

namespace {

// The runner is built from the address of out, so out must stay declared before it: members are
// initialised in declaration order and destroyed in reverse.
struct Settings {
  txtStringOutput out{4096};
  exprRunnerBase runner{0, ccRefOutput(&out), nullptr, 64};
  exprWidthProfiles profiles;
  Settings() {
    // The parser is installed first because compile has script text to parse. The variables it
    // declares give the display records their keys in the second test.
    exInstallParser();
    runner.compile("var Si; var Ge;", false);
  }
  exprValue colour(std::vector<double> rgb) { return exprValue(rgb.data(), static_cast<uint32_t>(rgb.size())); }
};

TEST(MaterialDisplay, AddMaterialTakesTheNextLayerAndReplacesTheRecord) {
  Settings s;
  // The material travels in materialArgs, not in args; args[0] is the key of the record, here 7.
  s.runner.materialArgs.push_back(ccRefPtr<defMaterial>(new defMaterial("Si$3")));
  exprValue result;
  exprValue args[2] = {exprValue(int32_t{7}), s.colour({1, 2, 3})};
  s.runner.AddMaterial(result, args, s.profiles, 2);
  // The last argument is the number of args in use. With 1 the colour is ignored even though
  // args[1] still holds it, so red goes from 1 to 255.
  s.runner.AddMaterial(result, args, s.profiles, 1);
  ASSERT_EQ(s.runner.displayMaterials.size(), 1u);
  const TCSMaterial& record = s.runner.displayMaterials.at(7);
  // A fresh runner starts at 10000, so the second call gets 10001: replacing a record does not
  // reuse its layer.
  EXPECT_EQ(record.index, 10001) << "the second call used the next layer";
  EXPECT_EQ(record.red, 255) << "without a colour: white";
  EXPECT_EQ(std::string(record.name().c_str()), "Si");
}

TEST(MaterialDisplay, SetDisplayPropertiesByDisplayName) {
  Settings s;
  s.runner.materialArgs.push_back(ccRefPtr<defMaterial>(new defMaterial("Si$3")));
  exprValue result;
  // After the colour come visible, here 0, and filled, here 1, as the checks below show.
  exprValue args[4] = {exprValue(int32_t{0}), s.colour({10, 20, 30}), exprValue(int32_t{0}), exprValue(int32_t{1})};
  s.runner.SetMaterialDisplayProperties(result, args, s.profiles, 4);
  // The record is keyed by the index of the script variable that bears the display name, so "Si$3"
  // lands on the variable Si.
  int32_t si = s.runner.variableIndex("Si", false, false);
  ASSERT_EQ(s.runner.displayMaterials.count(static_cast<uint32_t>(si)), 1u) << "Si$3 is shown as Si";
  // This is a reference into the map, so the checks after the second call read the updated record.
  const TCSMaterial& record = s.runner.displayMaterials.at(static_cast<uint32_t>(si));
  EXPECT_EQ(record.green, 20);
  EXPECT_FALSE(record.visible);
  EXPECT_TRUE(record.filled);
  EXPECT_EQ(record.index, 10000);

  exprValue two[2] = {exprValue(int32_t{0}), s.colour({10, 20})};
  s.runner.SetMaterialDisplayProperties(result, two, s.profiles, 2);
  EXPECT_EQ(record.red, 255) << "a colour of two elements gives white";
  EXPECT_EQ(record.blue, 255);
  EXPECT_EQ(s.runner.displayMaterials.size(), 1u) << "Si$3 and Si share one record";
}

}  // namespace
