// A material defined in a script: each property that the definition gives
// code for is computed by running that code on the runner that made the
// material, in a nested run of the run loop; the others answer the defaults
// below. Properties without arguments are computed once and then answered
// from the material; the refractive index keeps the values of up to eight
// (wavelength, polarisation) pairs.
//
// A property's code may query properties itself, of this or another
// material: every query is one more nested run, so the runner counts them
// and refuses to go deeper than kMaxPropertyNesting with the call-depth error
// (the run ends after it), instead of recursing until the process's stack
// runs out.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "data/cache.h"
#include "result/materials.h"
#include "data/pairs.h"

class exprRunnerBase;
class exprValue;

class sptMaterial : public defMaterial {
 public:
  // Where the code of one property lies: the entry of its function, the block
  // of its frame and how many parameters it declares; address -1 for none.
  struct PropertyCode {
    int32_t address = -1;
    int32_t block = 0;
    int32_t parameters = 0;
  };
  // A block of the material's own variables: the definition's body block,
  // and those of the materials it extends, at their offsets in the values.
  struct Frame {
    int32_t offset = 0;
    int32_t block = 0;
  };
  static constexpr int32_t propertySlots = 32;
  static constexpr uint32_t indexCacheSize = 8;
  static constexpr int32_t kMaxPropertyNesting = 64;

  // code is indexed by property index (matPropertyIndex); every property with
  // code is marked available and defined.
  sptMaterial(exprRunnerBase& runner, const char* name, const PropertyCode (&code)[propertySlots]);
  // values: the material's own variables, left by its constructor; property
  // code reads and writes them through frames.
  sptMaterial(exprRunnerBase& runner, const char* name, const PropertyCode (&code)[propertySlots],
              std::vector<exprValue> values, std::vector<Frame> frames);
  ~sptMaterial() override;
  const std::vector<exprValue>& values() const { return *values_; }

  // Runs the code of the property of bit with the given arguments; the run's
  // value goes to result. False when the property has no code or its run
  // failed (the run's error is recorded on the runner).
  bool runProperty(uint32_t bit, const exprValue* args, int32_t count, exprValue& result) const;
  bool hasCode(uint32_t bit) const;
  // Runs of property code so far (answers from the material need none).
  uint32_t runs() const { return runs_; }

  matComplex index(double wavelength, int32_t polarization) const override;
  double poissonRatio() const override;
  double thermalConduct(int32_t polarization) const override;
  double heatCapacity() const override;
  double thermoOptic() const override;
  double electricConduct(int32_t polarization) const override;
  double electroOptic(int32_t polarization) const override;
  double linearExpansion() const override;
  double dielectric(int32_t polarization) const override;

 private:
  // A property without arguments: computed once, or the default.
  double onceValue(uint32_t bit, int32_t slot, double fallback) const;
  // A property with a polarisation argument, computed every time.
  double polarizedValue(uint32_t bit, int32_t polarization, double fallback) const;

  exprRunnerBase* codeRunner;  // not owned
  PropertyCode code_[propertySlots];
  mutable ccCacheData<ccPair<double, int32_t>, matComplex> indexCache_{indexCacheSize};
  mutable double onceValues_[4] = {};
  mutable bool onceSet_[4] = {};
  mutable uint32_t runs_ = 0;
  std::unique_ptr<std::vector<exprValue>> values_;
  std::vector<Frame> frames_;
};
