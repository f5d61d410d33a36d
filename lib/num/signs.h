// What the root finders and extremum searches share: whether two values lie on one
// side of zero, and the magnitude below which a difference counts as none.
#pragma once

// Both negative or both positive; a zero shares no sign.
inline bool sameSigns(double x, double y) { return (x < 0 && y < 0) || (x > 0 && y > 0); }

// Differences and values below this are taken as zero.
constexpr double kVanishing = 1e-300;
