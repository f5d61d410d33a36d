/*
 * Builds and checks the model of a doped material: names are looked up, energies compared, and a
 * step is stored only after its checks pass. Refusals throw an activeText, and ion and multiplet
 * do so when a name is missing. Ions and their levels must therefore be added before the ratios
 * and processes that name them. Overlapping energy ranges and unset lifetimes are found only by
 * validate, which belongs after the last multiplet is complete.
 */
#include "result/activematerial.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "data/stderror.h"

namespace {

[[noreturn]] void refuse(const activeText& text) { throw text; }

activeText joined(std::initializer_list<const char*> parts) {
  activeText text;
  for (const char* part : parts) text += part;
  return text;
}

// Orders energies as activeEnergyBelow does.
struct EnergyOrder {
  bool operator()(double a, double b) const { return activeEnergyBelow(a, b); }
};

// The ion of that name, whose levels from and to both exist.
const Ion& ionWithLevels(const ActiveMaterial& material, const char* ionName, const char* from, const char* to) {
  const Ion& ion = material.ion(ionName);
  for (const char* level : {from, to}) {
    if (!ion.hasMultiplet(level))
      refuse(joined({"Ion ", ion.nameText(), " doesn't contain a energylevel named ", level}));
  }
  return ion;
}

}  // namespace

bool activeEnergyBelow(double a, double b) {
  // NaN is below nothing and every number is below NaN, so two NaNs count as equal; a plain a < b
  // would break the strict weak ordering that lower_bound and std::map need.
  if (std::isnan(a)) return false;
  return std::isnan(b) || a < b;
}

// ---- multiplets

void Multiplet::addStarkLevel(const StarkLevel& level) {
  // Keeps the levels sorted, which lowestEnergy and highestEnergy rely on when they take the two
  // ends. A level equal to a stored one goes in front of it.
  auto at = std::lower_bound(starkLevels_.begin(), starkLevels_.end(), level,
                             [](const StarkLevel& a, const StarkLevel& b) { return activeEnergyBelow(a.energy, b.energy); });
  starkLevels_.insert(at, level);
}

double Multiplet::lowestEnergy() const {
  if (starkLevels_.empty()) refuse(joined({"No Starklevels defined for ", nameText()}));
  return starkLevels_.front().energy;
}

double Multiplet::highestEnergy() const {
  if (starkLevels_.empty()) refuse(joined({"No Starklevels defined for ", nameText()}));
  return starkLevels_.back().energy;
}

// ---- ions

bool Ion::ByFrom::operator()(const BranchingRatio& a, const BranchingRatio& b) const {
  return std::strcmp(a.from.c_str(), b.from.c_str()) < 0;
}

// A linear search in definition order: of two multiplets with one name, the first added answers.
const Multiplet* Ion::findMultiplet(const char* name) const {
  for (const Multiplet& m : multiplets_)
    if (m.isNamed(name)) return &m;
  return nullptr;
}

const Multiplet& Ion::multiplet(const char* name) const {
  const Multiplet* found = findMultiplet(name);
  if (!found) refuse(joined({"Ion-", nameText(), " doesn't contain a level named ", name}));
  return *found;
}

Multiplet& Ion::currentMultiplet() {
  if (multiplets_.empty()) TR2L_RAISE("Dereference empty Ion");
  return multiplets_.back();
}

void Ion::setBranchingRatio(const char* from, const char* to, double ratio) {
  // A NaN fraction would pass both bounds and then every later sum check.
  if (!(ratio >= 0.0 && ratio <= 1.0)) refuse("Branching ratio must be in [0..1]");
  const Multiplet& upper = multiplet(from);
  const Multiplet& lower = multiplet(to);
  if (!activeEnergyBelow(lower.lowestEnergy(), upper.lowestEnergy()))
    refuse(joined({from, " must be a higher energy level than ", to}));
  double stored = 0.0;
  const BranchingRatio key(from, to, 0.0);
  // The key matters only by its from name, all that ByFrom compares, so the range holds every
  // ratio stored for that level. With 0.5 and 0.25 stored the remainder is 0.25: a ratio of 0.5 is
  // refused, 0.25 is accepted.
  for (auto [at, end] = ratios_.equal_range(key); at != end; ++at) stored += at->ratio();
  if (ratio > 1.0 - stored) {
    activeText text("Ratio must be <= ");
    text.appendFormat("%g", 1.0 - stored);
    refuse(text);
  }
  ratios_.insert(BranchingRatio(from, to, ratio));
}

bool Ion::validate() const {
  bool result = std::all_of(multiplets_.begin(), multiplets_.end(),
                            [](const Multiplet& m) { return !m.starkLevels().empty(); });
  std::map<double, const Multiplet*, EnergyOrder> byEnergy;
  for (const Multiplet& m : multiplets_) {
    // emplace leaves the map unchanged when an equal energy is present; at then points to the
    // multiplet stored first, which the message names.
    auto [at, added] = byEnergy.emplace(m.lowestEnergy(), &m);
    if (!added) refuse(joined({"Energy ranges of ", at->second->nameText(), " and ", m.nameText(), "Overlap"}));
  }
  const Multiplet* below = nullptr;
  for (const auto& [energy, m] : byEnergy) {
    // Comparing neighbours is enough because the map runs by lowest energy. Ranges may touch:
    // after 100 to 200, a multiplet starting at 200 passes and one at 150 is refused.
    if (below && activeEnergyBelow(energy, below->highestEnergy()))
      refuse(joined({"Energy ranges of ", below->nameText(), " and ", m->nameText(), "Overlap"}));
    below = m;
  }
  // The ground multiplet (the lowest) needs no lifetime.
  for (auto at = byEnergy.begin(); at != byEnergy.end(); ++at) {
    // A negative lifetime, such as the default -1, counts as unset; zero passes.
    if (at != byEnergy.begin() && at->second->fluorescentLifetime < 0.0)
      refuse(joined({"FluorescentLifetime of ", at->second->nameText(), " not specified"}));
  }
  return result;
}

// ---- the active material

const Ion* ActiveMaterial::findIon(const char* name) const {
  for (const auto& [ion, concentration] : ions_)
    if (ion.isNamed(name)) return &ion;
  return nullptr;
}

const Ion& ActiveMaterial::ion(const char* name) const {
  const Ion* found = findIon(name);
  if (!found) refuse(joined({"There isn't an Ion named ", name}));
  return *found;
}

void ActiveMaterial::addPumpProcess(const TransitionProcess& p) {
  const Ion& ion = ionWithLevels(*this, p.ionName.c_str(), p.fromLevel.c_str(), p.toLevel.c_str());
  const double from = ion.multiplet(p.fromLevel.c_str()).lowestEnergy();
  const double to = ion.multiplet(p.toLevel.c_str()).lowestEnergy();
  // Equal energies pass; only a target strictly below the start is refused.
  if (activeEnergyBelow(to, from))
    refuse(joined({"Pump process: E[", p.fromLevel.c_str(), "] > E[", p.toLevel.c_str(), "]"}));
  pumpProcesses_.push_back(p);
}

void ActiveMaterial::addLaserProcess(const TransitionProcess& p) {
  // Called for its checks alone; no energy order is required of the two levels.
  ionWithLevels(*this, p.ionName.c_str(), p.fromLevel.c_str(), p.toLevel.c_str());
  laserProcesses_.push_back(p);
}

void ActiveMaterial::addQuadraticProcess(const QuadraticProcess& q) {
  // Both halves are checked before the push_back at the end, so a refused process leaves the list
  // as it was. The two ion names may be equal.
  const Ion& relax = ionWithLevels(*this, q.relaxIon.c_str(), q.relaxInitial.c_str(), q.relaxTerminating.c_str());
  const Ion& up = ionWithLevels(*this, q.upIon.c_str(), q.upInitial.c_str(), q.upTerminating.c_str());
  const double relaxFrom = relax.multiplet(q.relaxInitial.c_str()).lowestEnergy();
  const double relaxTo = relax.multiplet(q.relaxTerminating.c_str()).lowestEnergy();
  if (activeEnergyBelow(relaxFrom, relaxTo))
    refuse(joined({"Relax process: E[", q.relaxInitial.c_str(), "] < E[", q.relaxTerminating.c_str(), "]"}));
  const double upFrom = up.multiplet(q.upInitial.c_str()).lowestEnergy();
  const double upTo = up.multiplet(q.upTerminating.c_str()).lowestEnergy();
  if (activeEnergyBelow(upTo, upFrom))
    refuse(joined({"Upconversion process: E[", q.upInitial.c_str(), "] > E[", q.upTerminating.c_str(), "]"}));
  quadraticProcesses_.push_back(q);
}

bool ActiveMaterial::validate() const {
  for (const auto& [ion, concentration] : ions_) ion.validate();
  return true;
}
