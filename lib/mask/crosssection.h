// Cross-section definitions: the named record a component is made in. The
// plain kind carries the discretisation steps, a name and a number (the layer
// of single-layer generations); the mask-file kind adds one generation
// setting per mask layer, each with the material of that part; the filter
// kind adds filter records (materials) on top.
//
// Components borrow their cross section: the runner's netlist environment
// owns every definition for the whole run.
#pragma once

#include <cstdint>

#include "data/label.h"
#include "result/materials.h"
#include "data/refptr.h"
#include "data/store.h"
#include "num/shapesettings.h"

class mlCS_Def {
 public:
  // One part of a cross section: the settings of its generation (layer
  // included) and its material (empty: the built-in air).
  struct Part {
    shapeSettings settings;
    ccRefPtr<defMaterial> material;
  };

  // One filter record of the filter kind: a material.
  struct mlCSobj {
    ccRefPtr<defMaterial> material;
  };

  mlCS_Def(const char* csName, int32_t csNumber) : name(csName), number(csNumber) {}
  virtual ~mlCS_Def() = default;
  mlCS_Def(const mlCS_Def&) = delete;
  mlCS_Def& operator=(const mlCS_Def&) = delete;

  // 1 dAlpha, 2 dPath, 3 GridX, 4 GridY; other numbers change nothing.
  void setAttribute(int32_t attribute, double value);
  // Appends a copy of the settings as a new part (plain kind: nothing).
  virtual void addLayerSettings(const shapeSettings& /*settings*/, const ccRefPtr<defMaterial>& /*material*/) {}
  // The part at index, none past the count (the plain kind has none).
  virtual const Part* part(uint32_t /*index*/) const { return nullptr; }
  virtual uint32_t partCount() const { return 0; }
  const shapeSettings* layerSettings(uint32_t index) const {
    const Part* p = part(index);
    return p ? &p->settings : nullptr;
  }
  // The filter record at index, none past the count (only the filter kind has any).
  virtual const mlCSobj* filterObject(uint32_t /*index*/) const { return nullptr; }
  virtual bool isFilter() const { return false; }
  virtual bool isMaskFile() const { return false; }

  double dAlpha = 0.0017453292519943296;  // 0.1 degree
  double dPath = 0.05;
  double GridX = 0.05;
  double GridY = 0.05;
  strLabelSize<768> name;
  int32_t number;
};

class mlCS_mask : public mlCS_Def {
 public:
  mlCS_mask(const char* csName, int32_t csNumber) : mlCS_Def(csName, csNumber), parts_(8) {}
  void addLayerSettings(const shapeSettings& settings, const ccRefPtr<defMaterial>& material) override;
  const Part* part(uint32_t index) const override { return index < parts_.count() ? &parts_[index] : nullptr; }
  uint32_t partCount() const override { return parts_.count(); }
  bool isMaskFile() const override { return true; }

 private:
  ccVarArray<Part> parts_;
};

class mlCS_filter : public mlCS_mask {
 public:
  mlCS_filter(const char* csName, uint32_t capacity, int32_t csNumber)
      : mlCS_mask(csName, csNumber), filters_(capacity > 0 ? capacity : 1) {}
  void addFilterObject(const ccRefPtr<defMaterial>& material) { filters_.append(mlCSobj{material}); }
  const mlCSobj* filterObject(uint32_t index) const override {
    return index < filters_.count() ? &filters_[index] : nullptr;
  }
  uint32_t filterCount() const { return filters_.count(); }
  bool isFilter() const override { return true; }

 private:
  ccVarArray<mlCSobj> filters_;
};
