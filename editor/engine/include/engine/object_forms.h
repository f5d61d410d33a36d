// Filling the property dialogs from an object record and reading them back
// into a working copy of it. Coordinates and lengths are micrometre text,
// angles degrees, scales percent. The readers that can fail show
// "'<text>' is not a valid number" (caption "Error") for the first bad field
// and return false; the fields parsed before it stay in the copy, the bad one
// keeps its old value.
#pragma once

#include <string>

#include "database/object_record.h"
#include "database/transform_matrix.h"
#include "engine/properties_requests.h"

namespace lom {

class Layout;
class SymbolDescription;

// Rectangle, box, circle, ring and arc wire: false sends the dialog back to
// the user (the retry loop). The layer choice is taken only on success.
void FillRectangle(const ObjectRecord* r, RectanglePropsRequest& q);
bool ReadRectangle(const RectanglePropsRequest& q, ObjectRecord* work);
void FillBox(const ObjectRecord* r, BoxPropsRequest& q);
bool ReadBox(const BoxPropsRequest& q, ObjectRecord* work);  // a bad angle gives 0
void FillCircle(const ObjectRecord* r, CirclePropsRequest& q);
bool ReadCircle(const CirclePropsRequest& q, ObjectRecord* work);
void FillRing(const ObjectRecord* r, RingPropsRequest& q);
bool ReadRing(const RingPropsRequest& q, ObjectRecord* work);
// The arc's direction bit is kept; a width that does not fit the width bits
// (2^28 units or more, or negative) is refused with a message.
void FillArcWire(const ObjectRecord* r, ArcWirePropsRequest& q);
bool ReadArcWire(const ArcWirePropsRequest& q, ObjectRecord* work);

// References and arrays: shown once; a bad field keeps its old value or
// the stated default. The symbol list leaves out `edited` and its users.
void FillReference(const Layout& layout, const SymbolDescription* edited, const ObjectRecord* r,
                   SymbolPropsRequest& q);
void ReadReference(const Layout& layout, const SymbolPropsRequest& q, ObjectRecord* work);
void FillArray(const Layout& layout, const SymbolDescription* edited, const ObjectRecord* r,
               ArrayPropsRequest& q);
// False, after a message, for rows or columns below 1: such an array cannot
// be drawn or written, so the dialog comes back.
bool ReadArray(const Layout& layout, const ArrayPropsRequest& q, ObjectRecord* work);
// An angle in degrees brought into [-180, 180].
double NormaliseDegrees(double degrees);

// Texts: the placement and height; the string is compared by the command.
void FillText(const ObjectRecord* r, TextPropsRequest& q);
// The matrix of a scale, angle and position form; the position starts from
// the old matrix's offset when its text is not a number.
TransformMatrix ReadScaledPlacement(const ScaledPlacement& q, const TransformMatrix& old);
// The matrix (scales, angle, position) and the height into the copy; words
// 1 and 2 follow the position. No retry: a bad number keeps the old value.
void ReadTextPlacement(const TextPropsRequest& q, ObjectRecord* work);

// The aspect lock of the text and reference dialogs: the y scale text the
// lock shows for an x scale text.
inline std::string LockedYScale(const std::string& xscale, const std::string& yscale, bool lock) {
  return lock ? xscale : yscale;
}

// A double as the general decimal text (at most 15 significant digits).
std::string GeneralText(double v);

// The wire settings: width as micrometres (a bad one keeps the old width
// after the message), end style 0..2.
void FillWireSettings(int32_t width, int endStyle, WireSettingsRequest& q);
bool ReadWireSettings(const WireSettingsRequest& q, int32_t& width, int& endStyle);

}  // namespace lom
