// The material model: the property kinds a material can carry, the property
// families every material answers, materials (defMaterial), counted material
// references (refMaterial), the built-in material library and the records
// that show a material as a mask layer (TCSMaterial).
//
// A property family is an interface with a virtual base, defMatProperty,
// that all families of one material share: its three property sets say which
// properties the material defines itself, which do not depend on direction or
// polarisation, and which it answers. A family's default answers are the
// values a material gives when nothing overrides them.
#pragma once

#include <complex>
#include <cstdint>

#include "result/activematerial.h"
#include "data/label.h"
#include "data/refptr.h"
#include "data/store.h"
#include "num/affine.h"

class exprValue;

using matComplex = std::complex<double>;

// --- property kinds
struct matPropertyKind {
  const char* name;
  const char* unit;  // null for none
  uint32_t bit;
};
inline constexpr uint32_t matPropertyKindCount = 18;
// The 18 kinds, in table order.
const matPropertyKind* matPropertyKinds();
// The kind of a name (exact, case-sensitive); null when none.
const matPropertyKind* matFindPropertyKind(const char* name);
// The position of the highest set bit counted from 1 (bit 1 gives 1, bit 4
// gives 3); 0 for no bit.
int32_t matPropertyIndex(uint32_t bit);

// Polarisation: 0 TE, 1 TM (a script material also takes 2).
enum TPol : int32_t { polTE = 0, polTM = 1, polBoth = 2 };

class defMatProperty {
 public:
  virtual ~defMatProperty() = default;
  uint32_t definedBits = 0;
  uint32_t isotropicBits = 0;
  uint32_t availableBits = 0;

 protected:
  // A family's constructor: its bit is not defined by the material itself,
  // isotropic and available.
  void declareFamily(uint32_t bit) {
    definedBits &= ~bit;
    isotropicBits |= bit;
    availableBits |= bit;
  }
};

class defMatIndex : public virtual defMatProperty {
 public:
  defMatIndex() { declareFamily(1); }
  // The index of a wavelength alone: polarisation 0 when isotropic, else the
  // mean of TM and TE.
  virtual matComplex index(double wavelength) const;
  virtual matComplex index(double wavelength, int32_t polarization) const;
  virtual matComplex indexSquared(double wavelength) const;
  virtual matComplex indexSquared(double wavelength, int32_t polarization) const;
};

// A constant index n (and n squared) for every wavelength and polarisation.
class defMatConstIndex : public virtual defMatIndex {
 public:
  void setIndex(matComplex n) {
    n_ = n;
    n2_ = n * n;
  }
  matComplex index(double) const override { return n_; }
  matComplex index(double, int32_t) const override { return n_; }
  matComplex indexSquared(double) const override { return n2_; }
  matComplex indexSquared(double, int32_t) const override { return n2_; }

 private:
  matComplex n_{1.0, 0.0}, n2_{1.0, 0.0};
};

class defMatPoissonRatio : public virtual defMatProperty {
 public:
  defMatPoissonRatio() { declareFamily(2); }
  virtual double poissonRatio() const { return 0.25; }
};

class defMatThermalConduct : public virtual defMatProperty {
 public:
  defMatThermalConduct() { declareFamily(4); }
  virtual double thermalConduct(int32_t /*direction*/) const { return 1.0; }
  virtual double heatCapacity() const { return 100000.0; }
};

class defMatThermoOptic : public virtual defMatProperty {
 public:
  defMatThermoOptic() { declareFamily(8); }
  virtual double thermoOptic() const { return 0.00001; }
};

class defMatElectricConduct : public virtual defMatProperty {
 public:
  defMatElectricConduct() { declareFamily(16); }
  virtual double electricConduct(int32_t /*direction*/) const { return 1.0; }
};

class defMatElectroOptic : public virtual defMatProperty {
 public:
  defMatElectroOptic() { declareFamily(32); }
  virtual double electroOptic(int32_t /*direction*/) const { return 0.000001; }
};

class defMatProcessTemp : public virtual defMatProperty {
 public:
  defMatProcessTemp() { declareFamily(512); }
  virtual double processTemp() const { return 293.0; }
};

class defMatLinearExpansion : public virtual defMatProperty {
 public:
  defMatLinearExpansion() { declareFamily(64); }
  virtual double linearExpansion() const { return 0.000001; }
};

class defMatDiElectric : public virtual defMatProperty {
 public:
  defMatDiElectric() { declareFamily(131072); }
  virtual double dielectric(int32_t /*direction*/) const { return 1.0; }
};

class defMaterial : public virtual defMatIndex,
                    public virtual defMatPoissonRatio,
                    public virtual defMatThermalConduct,
                    public virtual defMatThermoOptic,
                    public virtual defMatElectricConduct,
                    public virtual defMatElectroOptic,
                    public virtual defMatProcessTemp,
                    public virtual defMatLinearExpansion,
                    public virtual defMatDiElectric {
 public:
  // The name is cut to 127 characters; null gives the empty name.
  explicit defMaterial(const char* name = nullptr);
  defMaterial(const defMaterial&) = default;
  defMaterial& operator=(const defMaterial&) = default;
  ~defMaterial() override = default;
  // Stores the double 1.0 into value; answers false.
  virtual bool getValue(exprValue& value) const;

  // The value of the property of bit as a property query answers it
  // (bit 1: the index at wavelength and polarisation, any non-zero one
  // counting as TM; the other bits their direction-0 value); 0 for bits that
  // no family answers.
  matComplex propertyValue(uint32_t bit, double wavelength, int32_t polarization) const;

  strLabelSize<128> name;
  // The active (doped) part of the material, taken over from the script's
  // mat:: description when the material was made; empty for most materials.
  ccRefPtr<ActiveMaterial> active;
};

// The name shown for a material name: the text before the first "$".
strLabelSize<128> matDisplayName(const char* name);

// A counted reference to a material with a material part of its own whose
// properties forward to the referenced material; empty, the family defaults.
class refMaterial : public ccRefPtr<defMaterial>, public defMaterial {
 public:
  // An empty reference named "-none-".
  refMaterial();
  // Found in the material library by name; when not found the reference
  // stays empty and "Material '<name>' can not be found!" goes to standard
  // output and, as a warning, to the error sink.
  explicit refMaterial(const char* name);
  refMaterial(const ccRefPtr<defMaterial>& material, const char* name);
  refMaterial(const refMaterial& other);
  refMaterial& operator=(const refMaterial& other);
  // Shares other's material and copies its property sets.
  void assign(const refMaterial& other);

  matComplex index(double wavelength) const override;
  matComplex index(double wavelength, int32_t polarization) const override;
  matComplex indexSquared(double wavelength) const override;
  matComplex indexSquared(double wavelength, int32_t polarization) const override;
  double poissonRatio() const override;
  double thermalConduct(int32_t direction) const override;
  double heatCapacity() const override;
  double thermoOptic() const override;
  double electricConduct(int32_t direction) const override;
  double electroOptic(int32_t direction) const override;
  double processTemp() const override;
  double linearExpansion() const override;
  double dielectric(int32_t direction) const override;

 private:
  void copyProperties();
};

// --- the built-in material library
class mat_Air : public defMaterial, public defMatConstIndex {
 public:
  mat_Air();
  using defMatConstIndex::index;
  using defMatConstIndex::indexSquared;
  matComplex index(double w) const override { return defMatConstIndex::index(w); }
  matComplex index(double w, int32_t p) const override { return defMatConstIndex::index(w, p); }
  matComplex indexSquared(double w) const override { return defMatConstIndex::indexSquared(w); }
  matComplex indexSquared(double w, int32_t p) const override { return defMatConstIndex::indexSquared(w, p); }
};

// Thermal oxide: n(L) = sqrt(1 + 1.09877 L^2 / (L^2 - 8543.61916489)), L the
// wavelength in nanometres; its index bit is defined and not isotropic.
class mat_SiO2 : public defMaterial {
 public:
  mat_SiO2();
  matComplex index(double wavelength, int32_t polarization) const override;
};

// The library material of that name, searched as given and then with the
// prefix "_bt_"; empty when neither exists.
ccRefPtr<defMaterial> findLibraryMaterial(const char* name);

// --- a material shown as a mask layer
class TCSMaterial : public ccRefPtr<defMaterial> {
 public:
  TCSMaterial() = default;
  explicit TCSMaterial(const ccRefPtr<defMaterial>& material) : ccRefPtr<defMaterial>(material) {}
  TCSMaterial(const TCSMaterial&) = default;
  TCSMaterial& operator=(const TCSMaterial&) = default;
  // The material's display name, or "-none-".
  strLabelSize<128> name() const;

  int32_t index = 0;
  uint8_t red = 0, green = 0, blue = 0;
  bool filled = true;
  bool visible = true;
  ccVarArray<shapePoint> outline{32};
  ccVarArray<double> levels{32};
  double depth = 0.0;
  uint8_t state = 0;
};
