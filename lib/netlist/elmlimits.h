// The count and size limits of the element units, in one place: beyond them a
// placement would build an unreasonable number of pieces or coordinates that
// leave the plane. The definitions refuse larger arguments with their own
// messages (refuseCount in shapeargs.h).
#pragma once

#include <cstdint>

// Spirals and meanders: the most turns.
inline constexpr double mlMaxSpiralTurns = 1000;
inline constexpr double mlMaxMeanderTurns = 1000;

// Couplers: the most guides an MMI or a star coupler builds on one side, and
// the most channels a bare star coupler's angles are computed for.
inline constexpr double mlMaxCouplerPorts = 1000;
inline constexpr double mlMaxStarChannels = 100000;

// MEMS: the largest tooth, spring, turn or bar count a placement may ask for.
inline constexpr double mlMemsMaxCount = 10000;

// Marks: the largest number of vernier ticks on each side of the centre tick.
inline constexpr double mlVernierMaxTicks = 10000;

// The highest mask layer number.
inline constexpr int32_t mlMaxMaskLayer = 255;

// The largest magnitude of a length, angle or height the MEMS, mark and text
// definitions accept: with counts of at most mlMemsMaxCount every coordinate
// they make stays finite.
inline constexpr double mlMaxDimension = 1e9;
