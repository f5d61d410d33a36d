// The mat:: functions: a script describes an active (doped) material step by
// step; the material settings keep the description until the next material
// instance takes it over.
#include <string>

#include "expr/exprarg_bodies.h"
#include "expr/expression.h"
#include "expr/material_builtins.h"
#include "data/units.h"

namespace {

using Arg = exprArgChecker::Arg;
using Def = exprArgChecker::sptGlbDef;

// Element types of script values.
constexpr int32_t kInteger = 1;
constexpr int32_t kDouble = 2;
constexpr int32_t kText = 6;

// Position i of the call; fallback when the call left it out.
exprValue valueAt(const exprValue* args, int32_t count, int32_t i, const exprValue& fallback = exprValue()) {
  // An argument that is present but holds no data counts as left out too. Without an explicit
  // fallback the answer is an empty value, which addTransition uses to see whether its last
  // argument was given.
  return args && i < count && args[i].hasData() ? args[i] : fallback;
}

// Compares the element type as it stands, with no conversion here between integer and double, so
// each fallback below must itself be built with the type its check asks for.
bool isType(const exprValue& value, int32_t type) { return value.elementType() == type; }

activeText textOf(const exprValue& value) { return activeText(value.asText().c_str()); }

// Reports text as the call's run-time error; the call fails.
bool refused(exprArgChecker& self, const char* text) {
  self.runtimeError(text);
  // The answer is false on every path, so a body can report and leave in one return statement.
  return false;
}

// Body is a template argument, not a run-time one, so each builtin gets its own instance of
// bodyCallback that can be passed on as the callback.
template <bool (exprArgChecker::*Body)(exprValue&, exprValue*, exprWidthProfiles&, int32_t)>
Def* define(const char* name, uint32_t count) {
  // In each definition below, count equals the number of arguments appended afterwards: 7 for
  // addQuadraticProcess is six names and a rate. Keep the two in step when adding an argument.
  return new Def(groupMat, name, &exprArgChecker::bodyCallback<Body>, count);
}

// The three level names and the cross-section of a transition.
void transitionArguments(Def* def) {
  // The order here is the order in which addTransition reads the call: names at positions 0 to 2,
  // the cross-section at 3, the index pair at 4.
  def->args.append(Arg::makeString("IonName", "", 0));
  def->args.append(Arg::makeString("From level", "", 0));
  def->args.append(Arg::makeString("To level", "", 0));
  def->args.append(Arg::makeExpression("Cross-section", 1e-24, 0));
  def->args.append(optionalArg(Arg::makeArray("Starklevel indices (from,to)", 1, 2, "", 0)));
}

}  // namespace

void registerActiveMaterialBuiltins() {
  // The initializer of a function-local static runs once, even when several threads arrive
  // together, so calling this function again creates no second set of definitions.
  static const bool registered = [] {
    // The values given here appear again as fallbacks in the bodies below, for example "Er" in
    // addIon and 1e26 in setIonConcentration. Change both places together.
    define<&exprArgChecker::addIon>("addIon", 1)->args.append(Arg::makeString("Name", "Er", 0));
    define<&exprArgChecker::setIonConcentration>("setIonConcentration", 1)
        ->args.append(Arg::makeExpression("Concentration", 1e26, 0));
    define<&exprArgChecker::addMultiplet>("addMultiplet", 1)->args.append(Arg::makeString("Name", "4I15/2", 0));
    Def* stark = define<&exprArgChecker::addStarkLevel>("addStarkLevel", 2);
    stark->args.append(Arg::makeArray("Level(s)", 1, 1000, "", 0));
    stark->args.append(Arg::makeExpression("Degeneracy", 1, 0));
    define<&exprArgChecker::setFluorescentLifetime>("setFluorescentLifetime", 1)
        ->args.append(Arg::makeExpression("tau", 1e-12, btUnit::Seconds));
    define<&exprArgChecker::setNonRadiativeFraction>("setNonRadiativeFraction", 1)
        ->args.append(Arg::makeExpression("gamma", 1, 0));
    Def* ratio = define<&exprArgChecker::setBranchingRatio>("setBranchingRatio", 3);
    ratio->args.append(Arg::makeString("From", "level", 0));
    ratio->args.append(Arg::makeString("To", "level", 0));
    ratio->args.append(Arg::makeExpression("Fraction", 1, 0));
    Def* quadratic = define<&exprArgChecker::addQuadraticProcess>("addQuadraticProcess", 7);
    // These six names fill positions 0 to 5, and addQuadraticProcess copies them by index, relax
    // process first and then up-process. Reordering the list changes what a script's arguments
    // mean.
    for (const char* name : {"Relax-process IonName", "Initial level relax-process", "Terminating level relax-process",
                             "Up-process IonName", "Initial level up-process", "Terminating level up-process"})
      quadratic->args.append(Arg::makeString(name, "", 0));
    quadratic->args.append(Arg::makeExpression("process rate", 1, 0));
    transitionArguments(define<&exprArgChecker::addPumpProcess>("addPumpProcess", 5));
    transitionArguments(define<&exprArgChecker::addLaserProcess>("addLaserProcess", 5));
    return true;
  }();
  (void)registered;
}

// ---- checks -------------------------------------------------------------------------------

bool exprMatSettings::ionCheck(bool withIon) {
  // With withIon false, a material is enough: the process builtins name their ions themselves and
  // do not depend on the current one. The pointer is tested first because hasCurrentIon is called
  // through it.
  if (activeMaterial && (!withIon || activeMaterial->hasCurrentIon())) return true;
  return refused(*this, "Please use a mat::addIon() first");
}

bool exprMatSettings::multipletCheck() {
  // ionCheck has already reported its error when it fails, so nothing is added here. It must come
  // first, as the next line asks the current ion.
  if (!ionCheck(true)) return false;
  if (activeMaterial->currentIon().hasCurrentMultiplet()) return true;
  return refused(*this, "Please use a mat::addMultiplet() first");
}

// ---- ions and multiplets ------------------------------------------------------------------

bool exprMatSettings::addIon(exprValue&, exprValue* args, exprWidthProfiles&, int32_t count) {
  // The material is created on demand, and this is the one builtin that does so; the others are
  // refused until it has run. Later calls add to the same material until handOverActiveMaterial
  // passes it on.
  if (!activeMaterial) activeMaterial = ccRefPtr<ActiveMaterial>(new ActiveMaterial);
  const exprValue name = valueAt(args, count, 0, exprValue("Er"));
  if (!isType(name, kText)) return refused(*this, "Invalid argument type: should be string");
  try {
    // The previous ion is validated at the moment a new one takes its place, because the builtins
    // for ions and multiplets reach only the current ion. If validation throws its text, the new
    // ion is not added.
    if (activeMaterial->hasCurrentIon()) activeMaterial->currentIon().validate();
    activeMaterial->addIon(Ion(textOf(name).c_str()), -1.0);
  } catch (const activeText& text) {
    return refused(*this, text.c_str());
  }
  return true;
}

bool exprMatSettings::setIonConcentration(exprValue&, exprValue* args, exprWidthProfiles&, int32_t count) {
  if (!ionCheck(true)) return false;
  const exprValue value = valueAt(args, count, 0, exprValue(1e26));
  if (!isType(value, kDouble)) return refused(*this, "Invalid argument type: should be double");
  // Written through the reference the model returns, so a second call for the same ion replaces
  // the first value.
  activeMaterial->currentConcentration() = value.asDouble();
  return true;
}

bool exprMatSettings::addMultiplet(exprValue& result, exprValue* args, exprWidthProfiles&, int32_t count) {
  if (!ionCheck(true)) return false;
  const exprValue name = valueAt(args, count, 0, exprValue("4I15/2"));
  if (!isType(name, kText)) return refused(*this, "Invalid argument type: should be string");
  Ion& ion = activeMaterial->currentIon();
  // A multiplet needs at least one Stark level before the next may start. Calling addMultiplet for
  // A and then directly for B is refused with a message naming A; with an addStarkLevel in
  // between, it passes. The first multiplet of an ion has no predecessor to test.
  if (ion.hasCurrentMultiplet() && ion.currentMultiplet().starkLevels().empty()) {
    const std::string text = std::string("Definition of multiplet-") + ion.currentMultiplet().nameText() + " incomplete!";
    return refused(*this, text.c_str());
  }
  const activeText multiplet = textOf(name);
  ion.addMultiplet(Multiplet(multiplet.c_str()));
  // The call yields the multiplet's name, so a script can keep it and pass it on as a level name.
  // The other builtins here leave their result untouched.
  result = exprValue(multiplet.c_str());
  return true;
}

bool exprMatSettings::addStarkLevel(exprValue&, exprValue* args, exprWidthProfiles&, int32_t count) {
  if (!multipletCheck()) return false;
  // The fallback is built from an int32_t on purpose: a double 1.0 would fail the integer check
  // that follows.
  const exprValue degeneracy = valueAt(args, count, 1, exprValue(int32_t{1}));
  if (!isType(degeneracy, kInteger)) return refused(*this, "Invalid second argument type: should be positive integer");
  const exprValue levels = valueAt(args, count, 0, exprValue(0.0));
  Multiplet& multiplet = activeMaterial->currentIon().currentMultiplet();
  const int32_t d = degeneracy.asInt();
  // A single value has no dimensions and adds one level. An array adds one level per element, all
  // with the same degeneracy: values 0 and 100 with degeneracy 2 become the levels (0, 2) and
  // (100, 2). An array without elements adds none, so the multiplet still counts as incomplete for
  // addMultiplet.
  if (levels.dimensionCount() == 0) {
    multiplet.addStarkLevel(StarkLevel{levels.asDouble(), d});
    return true;
  }
  for (uint32_t i = 0, n = levels.elementCount(); i < n; ++i)
    multiplet.addStarkLevel(StarkLevel{levels.element(i).asDouble(), d});
  return true;
}

bool exprMatSettings::setFluorescentLifetime(exprValue&, exprValue* args, exprWidthProfiles&, int32_t count) {
  if (!multipletCheck()) return false;
  const exprValue value = valueAt(args, count, 0, exprValue(1e-12));
  if (!isType(value, kDouble)) return refused(*this, "Invalid argument type: should be double");
  // Applies to the multiplet added last, so the script must call this before it starts the next
  // one; a repeated call replaces the value.
  activeMaterial->currentIon().currentMultiplet().fluorescentLifetime = value.asDouble();
  return true;
}

bool exprMatSettings::setNonRadiativeFraction(exprValue&, exprValue* args, exprWidthProfiles&, int32_t count) {
  if (!multipletCheck()) return false;
  const exprValue value = valueAt(args, count, 0, exprValue(1.0));
  if (!isType(value, kDouble)) return refused(*this, "Invalid argument type: should be double");
  activeMaterial->currentIon().currentMultiplet().nonRadiativeFraction = value.asDouble();
  return true;
}

bool exprMatSettings::setBranchingRatio(exprValue&, exprValue* args, exprWidthProfiles&, int32_t count) {
  if (!multipletCheck()) return false;
  const exprValue from = valueAt(args, count, 0, exprValue("level"));
  const exprValue to = valueAt(args, count, 1, exprValue("level"));
  const exprValue fraction = valueAt(args, count, 2, exprValue(1.0));
  if (!isType(from, kText)) return refused(*this, "Invalid 1st argument type: should be string");
  if (!isType(to, kText)) return refused(*this, "Invalid 2nd argument type: should be string");
  if (!isType(fraction, kDouble)) return refused(*this, "Invalid 3rd argument type: should be double");
  try {
    // The ratio is set on the ion, with both levels given by name, so neither has to be the
    // current multiplet. What the model rejects arrives as a thrown activeText and becomes the
    // call's run-time error; other exception types pass through.
    activeMaterial->currentIon().setBranchingRatio(textOf(from).c_str(), textOf(to).c_str(), fraction.asDouble());
  } catch (const activeText& text) {
    return refused(*this, text.c_str());
  }
  return true;
}

// ---- processes ----------------------------------------------------------------------------

namespace {

// The texts of positions 0 to n - 1, after "Argument <i> has invalid type.
// Should be string" for the first that is no text.
bool namesOf(exprArgChecker& self, const exprValue* args, int32_t count, int32_t n, activeText* names) {
  // Stops at the first wrong type, with the earlier entries of names already filled; both callers
  // then give up and drop the array. The message counts from 1, so a fault at i = 2 is reported as
  // argument 3. A position left out falls back to a text and passes the check.
  for (int32_t i = 0; i < n; ++i) {
    const exprValue value = valueAt(args, count, i, exprValue(""));
    if (!isType(value, kText))
      return refused(self, ("Argument " + std::to_string(i + 1) + " has invalid type. Should be string").c_str());
    names[i] = textOf(value);
  }
  return true;
}

}  // namespace

bool exprMatSettings::addQuadraticProcess(exprValue&, exprValue* args, exprWidthProfiles&, int32_t count) {
  if (!ionCheck(false)) return false;
  activeText names[6];
  if (!namesOf(*this, args, count, 6, names)) return false;
  const exprValue rate = valueAt(args, count, 6, exprValue(1.0));
  if (!isType(rate, kDouble)) return refused(*this, "Invalid 7th argument type: should be double");
  // The process is assembled locally and reaches the model only after all seven arguments have
  // passed, so a refused argument adds nothing to the material.
  QuadraticProcess process;
  process.relaxIon = names[0];
  process.relaxInitial = names[1];
  process.relaxTerminating = names[2];
  process.upIon = names[3];
  process.upInitial = names[4];
  process.upTerminating = names[5];
  process.rate = rate.asDouble();
  try {
    activeMaterial->addQuadraticProcess(process);
  } catch (const activeText& text) {
    return refused(*this, text.c_str());
  }
  return true;
}

// Shared body of addPumpProcess and addLaserProcess, which differ only in the model method passed
// as add.
bool exprMatSettings::addTransition(const exprValue* args, int32_t count,
                                    void (ActiveMaterial::*add)(const TransitionProcess&)) {
  if (!ionCheck(false)) return false;
  activeText names[3];
  if (!namesOf(*this, args, count, 3, names)) return false;
  const exprValue crossSection = valueAt(args, count, 3, exprValue(1e-24));
  if (!isType(crossSection, kDouble)) return refused(*this, "Invalid 4th argument type: should be double");
  TransitionProcess process;
  process.ionName = names[0];
  process.fromLevel = names[1];
  process.toLevel = names[2];
  process.crossSection = crossSection.asDouble();
  // No fallback is given, so an omitted pair has no data, the block below is skipped and the
  // process keeps its initial Stark fields.
  const exprValue indices = valueAt(args, count, 4);
  if (indices.hasData()) {
    if (!isType(indices, kInteger)) return refused(*this, "Invalid 5th argument type: should be an IntArray of size 2");
    // The size is checked before any element is read, since both are needed. The first is the
    // index on the from side, the second on the to side: the pair (2, 1) gives fromStarkIndex 2
    // and toStarkIndex 1.
    if (indices.elementCount() != 2) return refused(*this, "Array size should be 2");
    process.fromStarkIndex = indices.element(0).asInt();
    process.toStarkIndex = indices.element(1).asInt();
    process.hasStarkIndices = true;
  }
  try {
    ((*activeMaterial).*add)(process);
  } catch (const activeText& text) {
    return refused(*this, text.c_str());
  }
  return true;
}

bool exprMatSettings::addPumpProcess(exprValue&, exprValue* args, exprWidthProfiles&, int32_t count) {
  return addTransition(args, count, &ActiveMaterial::addPumpProcess);
}

bool exprMatSettings::addLaserProcess(exprValue&, exprValue* args, exprWidthProfiles&, int32_t count) {
  return addTransition(args, count, &ActiveMaterial::addLaserProcess);
}

// ---- validation and hand-over -------------------------------------------------------------

// A fault is shown as a run-time error, followed by what the model found,
// without ending the run: the material is made all the same.
void exprMatSettings::validateActiveMaterial() {
  if (!activeMaterial) return;
  try {
    activeMaterial->validate();
  } catch (const activeText& text) {
    exprRunnerBase* r = runner();
    txtOutput* out = r ? r->errorOutput().get() : nullptr;
    // Without a runner or an error output there is nowhere to report to, and the fault is dropped
    // silently.
    if (!out) return;
    std::string trace;
    r->callTrace(trace, static_cast<uint32_t>(-1));
    // Printed straight to the error output instead of through refused, so no call is made to fail.
    // The first line carries the call trace and the fixed message, the second the text thrown by
    // the model.
    out->printf("Runtime error%s%s\n%s\n", trace.c_str(), "ActiveMaterial is not defined correctly", text.c_str());
  }
}

void exprMatSettings::handOverActiveMaterial(defMaterial& material) {
  // With no description pending, the material's active member stays as it is.
  if (!activeMaterial) return;
  validateActiveMaterial();
  // The material takes its reference before the settings give up theirs; in the other order there
  // would be nothing left to hand over. After this the next material starts without a description
  // until addIon is called again.
  material.active = activeMaterial;
  activeMaterial.release();
}
