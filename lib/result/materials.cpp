/*
 * Answers optical, thermal and electrical properties of materials, with a small library table that
 * is filled on first use. One bit stands for one property: the table of kinds ties names to bits,
 * and propertyValue turns a bit into a call of the matching virtual method. A material reference
 * is both a counted pointer and a material itself, so it forwards property calls to its target and
 * answers fixed fallbacks when it has none. Its three bit masks are copies taken when it is made
 * or assigned, so later changes to the target's masks do not reach it.
 */
#include "result/materials.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "data/stderror.h"
#include "result/exprvalue.h"

namespace {

// The bits are distinct powers of two so that they can be combined in masks, and the rows are not
// in bit order. SO_Tensor has a null second field, which readers must test before using it as
// text.
const matPropertyKind kKinds[matPropertyKindCount] = {
    {"RefractiveIndex", "-", 1},      {"ThermalConduct", "W/m/K", 4},   {"ThermoOptic", "1/K", 8},
    {"ElectricConduct", "S/m", 16},   {"ElectroOptic", "1/V", 32},      {"LinearExpansion", "1/K", 64},
    {"PoissonRatio", "-", 2},         {"YoungsModulus", "GPa", 128},    {"SO_Tensor", nullptr, 256},
    {"SO_ProcessTemp", "K", 512},     {"SpecificHeat", "kcal/kg/K", 1024}, {"HeatCapacity", "J/mol/K", 2048},
    {"Resistivity", "Omega*m", 4096}, {"Density", "kg/m^3", 8192},     {"YieldStrength", "GPa", 16384},
    {"PiezoStrain", "pC/N", 32768},   {"PiezoElectric", "m/V", 65536}, {"Dielectric", "-", 131072},
};

constexpr uint32_t kAllFamilies = 1 | 2 | 4 | 8 | 16 | 32 | 64 | 512 | 131072;

}  // namespace

const matPropertyKind* matPropertyKinds() { return kKinds; }

// The match is exact, including case. The answer points into the static table, so it stays valid
// and must not be deleted.
const matPropertyKind* matFindPropertyKind(const char* name) {
  if (!name) return nullptr;
  for (const matPropertyKind& k : kKinds)
    if (std::strcmp(k.name, name) == 0) return &k;
  return nullptr;
}

// Gives the position of the highest set bit, counted from 1: 1 gives 1, 8 gives 4, and 0 gives 0.
// For a combined mask the lower bits do not count, so 12 also gives 4.
int32_t matPropertyIndex(uint32_t bit) {
  int32_t index = 0;
  for (; bit != 0; bit >>= 1) ++index;
  return index;
}

// ---- property families -------------------------------------------------------------------

matComplex defMatIndex::index(double wavelength) const {
  // With the isotropic bit set, one polarization is enough; otherwise the answer is the mean, such
  // as 1.55 for 1.5 and 1.6.
  if (isotropicBits & 1) return index(wavelength, polTE);
  return 0.5 * (index(wavelength, polTM) + index(wavelength, polTE));
}

// The other three methods end up here, so a material that overrides this one changes them all.
matComplex defMatIndex::index(double, int32_t) const { return {1.0, 0.0}; }

// Squares the mean index rather than averaging the squares: indices 1 and 2 give 2.25, not 2.5.
matComplex defMatIndex::indexSquared(double wavelength) const {
  matComplex n = index(wavelength);
  return n * n;
}

matComplex defMatIndex::indexSquared(double wavelength, int32_t polarization) const {
  matComplex n = index(wavelength, polarization);
  return n * n;
}

// ---- materials ---------------------------------------------------------------------------

defMaterial::defMaterial(const char* text) { name = text ? text : ""; }

bool defMaterial::getValue(exprValue& value) const {
  value = exprValue(1.0);
  return false;
}

// Expects a single bit; a combined mask or an unlisted bit gives 0. The wavelength and
// polarization matter only for bit 1, where any polarization other than 0 is read as polTM.
matComplex defMaterial::propertyValue(uint32_t bit, double wavelength, int32_t polarization) const {
  switch (bit) {
    case 1: return index(wavelength, polarization != 0 ? polTM : polTE);
    case 2: return poissonRatio();
    case 4: return thermalConduct(0);
    case 8: return thermoOptic();
    case 16: return electricConduct(0);
    case 32: return electroOptic(0);
    case 64: return linearExpansion();
    case 512: return processTemp();
    case 2048: return heatCapacity();
    case 131072: return dielectric(0);
    default: return 0.0;
  }
}

// Cuts the text at the first dollar sign: "abc$2" shows as "abc". Null gives an empty text.
strLabelSize<128> matDisplayName(const char* text) {
  strLabelSize<128> shown;
  if (!text) return shown;
  const char* dollar = std::strchr(text, '$');
  std::string head = dollar ? std::string(text, static_cast<size_t>(dollar - text)) : std::string(text);
  shown = head.c_str();
  return shown;
}

// ---- material references ------------------------------------------------------------------

refMaterial::refMaterial() : defMaterial("-none-") {}

refMaterial::refMaterial(const char* text) : defMaterial(text) {
  // These masks describe a reference without a target; copyProperties replaces them when the
  // material is found. If it is not, the reference keeps the requested name, a warning is given
  // and the fallbacks answer.
  definedBits &= ~kAllFamilies;
  isotropicBits |= kAllFamilies;
  availableBits |= kAllFamilies;
  ccRefPtr<defMaterial> found = findLibraryMaterial(text);
  if (found) {
    // The base operator is named so that only the pointer changes. The reference keeps the text it
    // was asked for, for example "Air" where the material is "_bt_Air".
    ccRefPtr<defMaterial>::operator=(found);
    copyProperties();
    return;
  }
  char message[256];
  std::snprintf(message, sizeof message, "Material '%s' can not be found!", text ? text : "");
  std::printf("%s @ %s/%d\n", message, "../lib/data/def_mat", 82);
  std::fflush(stdout);
  stdError_Warning("lib/result/materials", __LINE__, message);
}

refMaterial::refMaterial(const ccRefPtr<defMaterial>& material, const char* text)
    : ccRefPtr<defMaterial>(material), defMaterial(text) {
  copyProperties();
}

// A written copy constructor default-constructs every base it does not name, so defMatProperty has
// to be listed for its part to be copied.
refMaterial::refMaterial(const refMaterial& other)
    : defMatProperty(other), ccRefPtr<defMaterial>(other), defMaterial(other) {}

refMaterial& refMaterial::operator=(const refMaterial& other) {
  if (this != &other) assign(other);
  return *this;
}

void refMaterial::assign(const refMaterial& other) {
  ccRefPtr<defMaterial>::operator=(other);
  name = other.name;
  definedBits = other.definedBits;
  isotropicBits = other.isotropicBits;
  availableBits = other.availableBits;
}

// Without a target the masks stay as they are.
void refMaterial::copyProperties() {
  if (const defMaterial* m = get()) {
    definedBits = m->definedBits;
    isotropicBits = m->isotropicBits;
    availableBits = m->availableBits;
  }
}

// Expands to two statements and so must be the whole body of a method. The index fallbacks name
// defMatIndex explicitly; a plain call would come back to the same method without end.
#define REF_FORWARD(type, call, fallback) \
  const defMaterial* m = get();           \
  return m ? m->call : fallback;

matComplex refMaterial::index(double w) const { REF_FORWARD(matComplex, index(w), defMatIndex::index(w)) }
matComplex refMaterial::index(double w, int32_t p) const {
  REF_FORWARD(matComplex, index(w, p), defMatIndex::index(w, p))
}
matComplex refMaterial::indexSquared(double w) const {
  REF_FORWARD(matComplex, indexSquared(w), defMatIndex::indexSquared(w))
}
matComplex refMaterial::indexSquared(double w, int32_t p) const {
  REF_FORWARD(matComplex, indexSquared(w, p), defMatIndex::indexSquared(w, p))
}
double refMaterial::poissonRatio() const { REF_FORWARD(double, poissonRatio(), 0.25) }
double refMaterial::thermalConduct(int32_t d) const { REF_FORWARD(double, thermalConduct(d), 1.0) }
double refMaterial::heatCapacity() const { REF_FORWARD(double, heatCapacity(), 100000.0) }
double refMaterial::thermoOptic() const { REF_FORWARD(double, thermoOptic(), 0.00001) }
double refMaterial::electricConduct(int32_t d) const { REF_FORWARD(double, electricConduct(d), 1.0) }
double refMaterial::electroOptic(int32_t d) const { REF_FORWARD(double, electroOptic(d), 0.000001) }
double refMaterial::processTemp() const { REF_FORWARD(double, processTemp(), 293.0) }
double refMaterial::linearExpansion() const { REF_FORWARD(double, linearExpansion(), 0.000001) }
double refMaterial::dielectric(int32_t d) const { REF_FORWARD(double, dielectric(d), 1.0) }

#undef REF_FORWARD

// ---- the library ----------------------------------------------------------------------------

mat_Air::mat_Air() : defMaterial("_bt_Air") { setIndex({1.0, 0.0}); }

mat_SiO2::mat_SiO2() : defMaterial("_bt_Thermal SiO2") {
  definedBits |= 1;
  availableBits |= 1;
  // With the bit cleared, index(wavelength) averages both polarizations. They are equal here, as
  // index ignores its second argument.
  isotropicBits &= ~1u;
}

matComplex mat_SiO2::index(double wavelength, int32_t) const {
  // The factor 1000 turns micrometres into nanometres before squaring. A wavelength of 1.55 gives
  // L2 = 2402500 and an index of about 1.4501. The denominator reaches zero near 0.0924, so the
  // wavelength must lie above that.
  double L2 = 1000.0 * wavelength * 1000.0 * wavelength;
  return {std::sqrt(1.0 + 1.09877 * L2 / (L2 - 8543.61916489)), 0.0};
}

namespace {

std::map<std::string, ccRefPtr<defMaterial>>& libraryTable() {
  // The table is made once and not deleted, so it still exists while other static objects are
  // destroyed at exit. References to the same library name share one material object.
  static std::map<std::string, ccRefPtr<defMaterial>>* table = [] {
    auto* t = new std::map<std::string, ccRefPtr<defMaterial>>;
    (*t)["_bt_Air"] = ccRefPtr<defMaterial>(new mat_Air);
    (*t)["_bt_Thermal SiO2"] = ccRefPtr<defMaterial>(new mat_SiO2);
    return t;
  }();
  return *table;
}

}  // namespace

ccRefPtr<defMaterial> findLibraryMaterial(const char* text) {
  if (!text) return {};
  auto& table = libraryTable();
  auto found = table.find(text);
  // The full name is tried first, then the prefixed one, so "Air" and "_bt_Air" find the same
  // entry.
  if (found == table.end()) found = table.find(std::string("_bt_") + text);
  return found == table.end() ? ccRefPtr<defMaterial>() : found->second;
}

strLabelSize<128> TCSMaterial::name() const {
  if (const defMaterial* m = get()) return matDisplayName(m->name.c_str());
  strLabelSize<128> none;
  none = "-none-";
  return none;
}
