// "sim::SetResponse" and "sim::GetResponse": how each etchant a script
// declares acts on each material, kept by the runner's etch settings.
#include <cstring>
#include <string>

#include "expr/exprarg_bodies.h"
#include "expr/expression.h"
#include "expr/material_builtins.h"
#include "data/units.h"

namespace {

using Arg = exprArgChecker::Arg;
using Def = exprArgChecker::sptGlbDef;

// The numbers are the places in kEtchTypes, counted from 0, because the body compares the type
// argument as an integer with them: ISOTROPIC is 2 in both. A new type must go to the same place
// in the two lists.
enum EtchType : int32_t { etchNone = 0, etchDirectional, etchIsotropic, etchAnisotropic, etchDrie };
const char* const kEtchTypes = "NONE\tDIRECTIONAL\tISOTROPIC\tANISOTROPIC\tDRIE";
constexpr double kDefaultAngle = 54.74;
// Value positions of SetResponse: the heading holds none, so the deep-etch
// values follow the temperature directly.
constexpr int32_t kAnglePosition = 4;
constexpr int32_t kAlphaPosition = 6;
constexpr int32_t kBetaPosition = 7;
constexpr int32_t kFacetPosition = 8;
constexpr int32_t kNotchPosition = 9;

using builtinArgs::at;

// A number given as 0 still holds data and is kept; only an undefined argument, or a position past
// count, takes the fallback.
double numberOr(const exprValue* args, int32_t count, int32_t i, double fallback) {
  const exprValue& v = at(args, count, i);
  return v.hasData() ? v.asDouble() : fallback;
}

// The speed: a number, or the one element of an array.
double speedOf(const exprValue& v) {
  // A value without dimensions is a plain number. For an array, {2.5} gives 2.5 and an empty one
  // gives 0.
  if (v.dimensionCount() == 0) return v.asDouble();
  return v.elementCount() > 0 ? v.element(0).asDouble() : 0.0;
}

// The text of the "Type" attribute; etchNone and any number outside the enum both read as NONE.
const char* typeText(int32_t type) {
  switch (type) {
    case etchDirectional: return "DIRECTIONAL";
    case etchIsotropic: return "ISOTROPIC";
    case etchAnisotropic: return "ANISOTROPIC";
    case etchDrie: return "ANISOTROPIC_DRIESO";
    default: return "NONE";
  }
}

void defineSetResponse() {
  // The order of the appends fixes the positions the body reads. An argument inserted before the
  // angle shifts every k...Position constant and the entry numbers in setResponseDialogCheck.
  auto* set = new Def(groupSim, "SetResponse", &exprArgChecker::bodyCallback<&exprArgChecker::SetResponse>, 11);
  set->args.append(optionalArg(Arg::makeMaterial("Material name", "Si", 0)));
  set->args.append(optionalArg(Arg::makeEtchant("Etchant name", "BHF")));
  set->args.append(Arg::makeChoice("Etch type", "NONE", kEtchTypes, 0));
  set->args.append(Arg::makeArray("Etch speed", 1, 1, "1.0", btUnit::Rate));
  set->args.append(optionalArg(Arg::makeExpression("Anisotropic angle", kDefaultAngle, btUnit::Degree)));
  set->args.append(optionalArg(Arg::makeExpression("Temperature", 20, btUnit::Temperature)));
  set->args.append(Arg::makeHidden("DRIE-specific arguments"));
  set->args.append(optionalArg(Arg::makeExpression("Angle Alpha", 80, btUnit::Degree)));
  set->args.append(optionalArg(Arg::makeExpression("Angle Beta", 70, btUnit::Degree)));
  set->args.append(optionalArg(Arg::makeExpression("Facet Height", 10, btUnit::Length)));
  set->args.append(optionalArg(Arg::makeFunction("Notch Height", "t", "t", btUnit::Length)));
  set->dialogChecker = &setResponseDialogCheck;
}

void defineGetResponse() {
  auto* get = new Def(groupSim, "GetResponse", &exprArgChecker::bodyCallback<&exprArgChecker::GetResponse>, 2);
  get->args.append(Arg::makeMaterial("Material name", "Si", 0));
  get->args.append(Arg::makeEtchant("Etchant name", "BHF"));
}

}  // namespace

void registerEtchBuiltins() {
  static const bool registered = [] {
    defineSetResponse();
    defineGetResponse();
    return true;
  }();
  (void)registered;
}

// Only a change of the etch type, argument 2, switches other entries on or off. A null text counts
// as empty and so disables them all.
void setResponseDialogCheck(int32_t index, const char* text, exprArgChecker::ArgDialog& dialog) {
  if (index != 2) return;
  const char* type = text ? text : "";
  dialog.enableEntry(kAnglePosition, type[0] == 'A');
  // Two letters are compared because DIRECTIONAL also begins with D.
  const bool deep = std::strncmp(type, "DR", 2) == 0;
  // Dialog entries count the heading at 6, so alpha to notch are 7 to 10 here but 6 to 9 as value
  // positions.
  for (int32_t entry = 7; entry <= 10; ++entry) dialog.enableEntry(entry, deep);
}

// ---- SetResponse --------------------------------------------------------------------------

std::vector<int32_t> exprEtchSettings::declaredMaterials() const {
  std::vector<int32_t> numbers;
  for (const auto& [name, entry] : typeNames) {
    // Names of other kinds share this table, so the kind decides; "__ano_mat" is left out even
    // though it may pass that test.
    const bool material = entry.second == kindMaterial || entry.second == kindExtMaterial;
    if (material && name != "__ano_mat") numbers.push_back(entry.first);
  }
  return numbers;
}

bool exprEtchSettings::SetResponse(exprValue&, exprValue* args, exprWidthProfiles& profiles, int32_t count) {
  const int32_t type = at(args, count, 2).asInt();
  const double speed = speedOf(at(args, count, 3));
  double angle = numberOr(args, count, kAnglePosition, kDefaultAngle);
  // The limits apply to the anisotropic type alone: 0.5 becomes 1, while 95 is reported but kept.
  if (type == etchAnisotropic && angle < 1.0) {
    warning("Anisotropic angle smaller than 1 degree not supported. Setting to 1.");
    angle = 1.0;
  } else if (type == etchAnisotropic && angle > 90.0) {
    warning("Anisotropic angle larger than 90 degrees; merging holes will not be correct!");
  }
  TCSEtchParameters deep;
  deep.alpha = numberOr(args, count, kAlphaPosition, 10.0);
  deep.beta = numberOr(args, count, kBetaPosition, 20.0);
  deep.facetHeight = numberOr(args, count, kFacetPosition, 1.0);
  // A function argument is taken from the width profiles instead of args, here the last one
  // collected. The call loop clears the profiles after each built-in, so they belong to this call.
  if (count > kNotchPosition && profiles.count() > 0) deep.notchHeight = profiles.get(profiles.count() - 1);
  const TCSEtchResponse response(type, speed, angle, deep);

  const auto material = static_cast<unsigned long>(at(args, count, 0).asInt());
  const auto etchant = static_cast<unsigned long>(at(args, count, 1).asInt());
  // A number of 0 leaves that side open, and the response then goes to every partner known at this
  // moment. Materials or etchants declared later get nothing from this call.
  if (material != 0 && etchant != 0) {
    responses.set(material, etchant, response);
  } else if (material != 0) {
    for (int32_t e : etchants) responses.set(material, static_cast<unsigned long>(e), response);
  } else if (etchant != 0) {
    for (int32_t m : declaredMaterials()) responses.set(static_cast<unsigned long>(m), etchant, response);
  } else {
    // With both sides open nothing is stored.
    runtimeError("Set either material or etchant");
    return false;
  }
  return true;
}

// ---- GetResponse --------------------------------------------------------------------------

bool exprEtchSettings::GetResponse(exprValue& result, exprValue* args, exprWidthProfiles&, int32_t count) {
  // When either number is 0 no lookup is made, and the default-constructed response is what the
  // script receives.
  TCSEtchResponse response;
  const int32_t material = at(args, count, 0).asInt();
  const int32_t etchant = at(args, count, 1).asInt();
  if (material != 0 && etchant != 0) {
    const auto m = static_cast<unsigned long>(material), e = static_cast<unsigned long>(etchant);
    if (!responses.get(m, e, &response)) {
      exprRunnerBase* r = runner();
      // Without a runner or a known name, placeholder texts keep the message complete.
      const char* mName = r ? r->identifierName(material) : nullptr;
      const char* eName = r ? r->identifierName(etchant) : nullptr;
      const std::string mText = mName ? mName : "-mat-", eText = eName ? eName : "-etch-";
      warning(("No response known for material '" + mText + "' with etchant '" + eText +
               "' (23), set -> NONE;\nadding:\nsim::SetResponse('" + mText + "','" + eText + "',NONE,0.0);")
                  .c_str());
      // The pair is entered in the table as well as reported, so the query changes the settings.
      responses.set(m, e, response);
    }
  }
  // The result works as a plain number, the speed, with the angle and type carried as attributes.
  result = exprValue(response.speed);
  result.setAttribute("Angle", exprValue(response.angle));
  result.setAttribute("Type", exprValue(typeText(response.etchType)));
  return true;
}
