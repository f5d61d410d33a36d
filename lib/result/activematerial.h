// Active materials: a host material doped with ions (rare earths for optical
// amplifiers and lasers). The model holds, per ion, its energy multiplets
// with their Stark levels, lifetimes, non-radiative fractions and branching
// ratios, and the pump, laser and quadratic (relaxation plus up-conversion)
// processes between the levels of the ions.
//
// A script builds one model step by step with the mat:: functions; the
// material instance made next takes it over. The model checks every step;
// a refused step throws its message as a strLabelSize<768> (messages are cut
// at 767 characters) and leaves what was stored before it.
//
// Energies are compared in an order in which a NaN energy lies above every
// number, so that sorting and searching stay well defined whatever a script
// hands in.
#pragma once

#include <cstdint>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "data/label.h"

using activeText = strLabelSize<768>;

// An object named by a text: name answers it.
template <class T>
class Nameable {
 public:
  Nameable() = default;
  explicit Nameable(const char* text) : name_(text) {}
  const activeText& name() const { return name_; }
  const char* nameText() const { return name_.c_str(); }
  // Exact, case-sensitive, whole text.
  bool isNamed(const char* text) const { return std::strcmp(name_.c_str(), text ? text : "") == 0; }

 private:
  activeText name_;
};

struct StarkLevel {
  double energy = 0.0;
  int32_t degeneracy = 1;
};

class Multiplet : public Nameable<Multiplet> {
 public:
  explicit Multiplet(const char* name) : Nameable<Multiplet>(name) {}
  // Inserted before the first level whose energy is not lower.
  void addStarkLevel(const StarkLevel& level);
  const std::vector<StarkLevel>& starkLevels() const { return starkLevels_; }
  // The energies of the first and of the last Stark level; without levels
  // both throw "No Starklevels defined for <name>".
  double lowestEnergy() const;
  double highestEnergy() const;

  // Negative: not specified.
  double fluorescentLifetime = -1.0;
  double nonRadiativeFraction = 1.0;

 private:
  std::vector<StarkLevel> starkLevels_;
};

class BranchingRatio {
 public:
  BranchingRatio(const char* fromLevel, const char* toLevel, double fraction)
      : from(fromLevel), to(toLevel), ratio_(fraction) {}
  double ratio() const { return ratio_; }
  activeText from;
  activeText to;

 private:
  double ratio_;
};

class Ion : public Nameable<Ion> {
 public:
  // The branching ratios, ordered by their "from" name (text order).
  struct ByFrom {
    bool operator()(const BranchingRatio& a, const BranchingRatio& b) const;
  };
  using Ratios = std::multiset<BranchingRatio, ByFrom>;

  explicit Ion(const char* name) : Nameable<Ion>(name) {}
  const Multiplet* findMultiplet(const char* name) const;
  bool hasMultiplet(const char* name) const { return findMultiplet(name) != nullptr; }
  // Throws "Ion-<ion> doesn't contain a level named <name>" when missing.
  const Multiplet& multiplet(const char* name) const;
  // The multiplet added last; without one the error routine raises
  // "Dereference empty Ion".
  Multiplet& currentMultiplet();
  bool hasCurrentMultiplet() const { return !multiplets_.empty(); }
  void addMultiplet(const Multiplet& multiplet) { multiplets_.push_back(multiplet); }
  const std::vector<Multiplet>& multiplets() const { return multiplets_; }

  // Stores the fraction of the decay of from that goes to to: from must lie
  // above to, and the fractions leaving one level add up to at most 1.
  void setBranchingRatio(const char* from, const char* to, double ratio);
  const Ratios& branchingRatios() const { return ratios_; }

  // Every multiplet has Stark levels, no two share a lowest energy, their
  // energy ranges do not overlap and each but the ground multiplet has a
  // fluorescent lifetime; throws the first fault found.
  bool validate() const;

 private:
  std::vector<Multiplet> multiplets_;
  Ratios ratios_;
};

// A pump or laser transition between two multiplets of one ion.
struct TransitionProcess {
  double crossSection = 0.0;
  activeText ionName;
  activeText fromLevel;
  activeText toLevel;
  int32_t fromStarkIndex = 0;
  int32_t toStarkIndex = 0;
  bool hasStarkIndices = false;
};

// One ion relaxing (relaxInitial to relaxTerminating) while another is
// excited (upInitial to upTerminating).
struct QuadraticProcess {
  activeText relaxIon;
  activeText upIon;
  activeText upInitial;
  activeText upTerminating;
  activeText relaxInitial;
  activeText relaxTerminating;
  double rate = 0.0;
};

class ActiveMaterial {
 public:
  virtual ~ActiveMaterial() = default;

  // The ions with their concentrations (-1 until set), in definition order.
  void addIon(const Ion& ion, double concentration) { ions_.emplace_back(ion, concentration); }
  const Ion* findIon(const char* name) const;
  // Throws "There isn't an Ion named <name>" when missing.
  const Ion& ion(const char* name) const;
  bool hasCurrentIon() const { return !ions_.empty(); }
  // The ion added last; call only when there is one.
  Ion& currentIon() { return ions_.back().first; }
  double& currentConcentration() { return ions_.back().second; }
  const std::vector<std::pair<Ion, double>>& ions() const { return ions_; }

  // Pump transitions run upwards; laser transitions in either direction.
  void addPumpProcess(const TransitionProcess& process);
  void addLaserProcess(const TransitionProcess& process);
  // Relaxation runs downwards and up-conversion upwards.
  void addQuadraticProcess(const QuadraticProcess& process);
  const std::vector<TransitionProcess>& pumpProcesses() const { return pumpProcesses_; }
  const std::vector<TransitionProcess>& laserProcesses() const { return laserProcesses_; }
  const std::vector<QuadraticProcess>& quadraticProcesses() const { return quadraticProcesses_; }

  // Validates every ion in order; answers true or throws.
  bool validate() const;

 private:
  // The lowest energies of two levels of one named ion, after the checks
  // that the ion and both levels exist.
  std::pair<double, double> levelEnergies(const char* ionName, const char* from, const char* to) const;

  std::vector<std::pair<Ion, double>> ions_;
  std::vector<QuadraticProcess> quadraticProcesses_;
  std::vector<TransitionProcess> pumpProcesses_;
  std::vector<TransitionProcess> laserProcesses_;
};

// The energy order: numbers ascending, NaN above all of them.
bool activeEnergyBelow(double a, double b);
