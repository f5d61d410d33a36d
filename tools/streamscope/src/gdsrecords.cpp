// The record table of the main loop: what each record kind lists and how it
// changes the state of the structure and element being listed.
#include <charconv>
#include <cmath>

#include "gdslister_impl.h"
#include "platform/cnumber.h"
#include "streamscope/gdsfields.h"

namespace streamscope {
namespace {


// One row pairs a record type with the text its line shows. A marked row also flags the line, so
// REFLIBS lists as "1F06>REFLIBS (ignored by Lomira)", with > where other lines have a space.
struct FixedText {
  int type;
  const char* text;
  bool marked;
};

// Records that list a fixed text and change nothing.
constexpr FixedText kFixedTexts[] = {
    {0x17, "PRESENTATION (ignored)", false},
    {0x18, "SPACING (ignored)", false},
    {0x19, "STRING (ignored)", false},
    {0x1D, "UINTEGER (ignored by Lomira)", false},
    {0x1E, "USTRING (ignored by Lomira)", false},
    {0x1F, "REFLIBS (ignored by Lomira)", true},
    {0x20, "FONTS (ignored by Lomira)", true},
    {0x22, "GENERATIONS (ignored by Lomira)", true},
    {0x23, "ATTRTABLE (name of attribute definition file, ignored by Lomira)", true},
    {0x24, "STYPTABLE (unreleased feature, ignored by Lomira)", true},
    {0x25, "STRTYPE (unreleased feature, ignored by Lomira)", true},
    {0x26, "ELFLAGS (ignored by Lomira)", true},
    {0x27, "ELKEY (unreleased feature, ignored by Lomira)", true},
    {0x28, "LINKTYPE (unreleased feature, ignored by Lomira)", true},
    {0x29, "LINKKEYS (unreleased feature, ignored by Lomira)", true},
    {0x2B, "PROPATTR (ignored by Lomira)", true},
    {0x2C, "PROPVALUE (ignored by Lomira)", true},
    {0x2F, "PLEX (ignored by Lomira)", true},
    {0x30, "BGNEXTN (ignored by Lomira)", true},
    {0x31, "ENDEXTN (ignored by Lomira)", true},
    {0x32, "TAPENUM (ignored by Lomira)", true},
    {0x33, "TAPECODE (ignored by Lomira)", true},
    {0x34, "STRCLASS (ignored by Lomira)", true},
    {0x35, "RESERVED (ignored by Lomira)", true},
    {0x36, "FORMAT (ignored by Lomira)", true},
    {0x37, "MASK (ignored by Lomira)", true},
    {0x38, "ENDMASKS (ignored by Lomira)", true},
    {0x39, "LIBDIRSIZE (ignored by Lomira)", true},
    {0x3A, "SRFNAME (ignored by Lomira)", true},
    {0x3B, "LIBSECUR (ignored by Lomira)", true},
};
// Kept out of the table because it stands for a range of types. Its -1 equals no stored type,
// since a record holds its type in an unsigned byte.
constexpr FixedText kUnrecognized = {-1, "Unrecognized record!", true};

// Null means the type has no fixed text and needs a lister of its own. Types past the last known
// record skip the search: 0x3C lists as "Unrecognized record!".
const FixedText* FixedTextOf(int type) {
  if (type > lom::gds::kLastKnownRecord) return &kUnrecognized;
  for (const FixedText& f : kFixedTexts) {
    if (f.type == type) return &f;
  }
  return nullptr;
}

// Indexed by type - 0x08, so the order must follow the types 0x08 to 0x0C: 0x0A takes entry 2, the
// structure reference.
constexpr const char* kBanners[] = {
    "-----BEGIN OF NEW ELEMENT: BOUNDARY-----------------------",
    "-----BEGIN OF NEW ELEMENT: PATH---------------------------",
    "-----BEGIN OF NEW ELEMENT: STRUCTURE REFERENCE------------",
    "-----BEGIN OF NEW ELEMENT: ARRAY--------------------------",
    "-----BEGIN OF NEW ELEMENT: TEXT---------------------------"};

}  // namespace

// Integers are locale-free; to_chars spares the many small ones a printf.
void GdsLister::AppendNumber(int64_t v) {
  // The longest int64_t takes 20 characters with its sign, so to_chars cannot run out of room and
  // its error code needs no check.
  char digits[24];
  line_.append(digits, std::to_chars(digits, digits + sizeof digits, v).ptr);
}

// The fallback keeps the result usable in string concatenation, where a null pointer would be
// undefined behaviour.
const char* RecordName(int type) {
  const char* name = lom::gds::KnownRecordName(type);
  return name ? name : "record";
}

// False means nothing was appended, so the caller can still hand the record to another lister.
bool GdsLister::ListFixedText(const Record& r) {
  const FixedText* fixed = FixedTextOf(r.type);
  if (!fixed) return false;
  Append(fixed->text);
  if (fixed->marked) Mark();
  return true;
}

// BGNSTR opens an ordinary structure, a matching STRNAME turns it into the top structure, and
// ENDSTR closes either kind. The two flags therefore stand for one state and are changed together.
void GdsLister::ListStructureRecord(const Record& r) {
  switch (r.type) {
    case 0x04:
      text_.AppendLine("#====END OF LIBRARY======================================#");
      Append("ENDLIB");
      // Set directly and not through Stop, because ENDLIB is the regular end of a listing and must
      // leave no error behind.
      stop_ = true;
      result_.ok = true;
      return;
    case 0x05:
      text_.AppendLine("#====BEGIN OF NEW STRUCTURE DEFINITION===================#");
      Append("BGNSTR");
      if (structureOpen_) {
        Note("Missing ENDSTR record!");
        Stop("Missing ENDSTR record.");
      }
      structureOpen_ = true;
      topStructureOpen_ = false;
      return;
    case 0x06:
      return ListName(r, "STRNAME, structure name: ", "STRNAME record without data.");
    case 0x07:
      Append("ENDSTR");
      if (!structureOpen_ && !topStructureOpen_) StopWithLine("ENDSTR record without BGNSTR.");
      structureOpen_ = topStructureOpen_ = false;
      return;
    default:  // HEADER, BGNLIB, LIBNAME or UNITS inside the library
      Append(RecordName(r.type));
      Stop(std::string("Unexpected ") + RecordName(r.type) + " record.");
  }
}

// Shared by STRNAME and SNAME, which differ in label and error text. Data type 6 is the GDS-II
// code for a character string; any other type counts as a record without data.
void GdsLister::ListName(const Record& r, const char* label, const char* missing) {
  if (r.dataType != 6) return StopWithLine(missing);
  std::string name = NameText(r.data, r.size, true);
  Append(label);
  Append(name);
  // The comparison uses the converted name, so a stored "Lomira~Main" matches too, its tilde
  // having become a space. The type check keeps an SNAME that refers to the top structure from
  // changing the state.
  if (r.type == 0x06 && name == "Lomira Main") {
    structureOpen_ = false;
    topStructureOpen_ = true;
    Note("Lomira will recognize this as the top symbol");
  }
}

bool IsElementStart(int t) { return (t >= 0x08 && t <= 0x0C) || t == 0x14 || t == 0x15 || t == 0x2D; }

// Expects a type that IsElementStart accepts: the banner lookup subtracts 0x08 from anything up to
// 0x0C, and a smaller type would index before the array. TEXTNODE returns early and leaves kind_
// and the numbers as they were.
void GdsLister::ListElementStart(const Record& r) {
  int t = r.type;
  if (t == 0x14) {
    text_.AppendLine("-----BEGIN OF NEW ELEMENT: TEXTNODE-----------------------");
    return Append("TEXTNODE (not used in GDS-II)");
  }
  if (t == 0x15) text_.AppendLine("-----BEGIN OF NEW ELEMENT: NODE---------------------------");
  if (t == 0x2D) text_.AppendLine("-----BEGIN OF NEW ELEMENT: BOX----------------------------");
  if (t <= 0x0C) text_.AppendLine(kBanners[t - 0x08]);
  Append(RecordName(t));
  if (t == 0x0C || t == 0x15) Mark();
  kind_ = t;
  // -1 means not seen yet in this element. Stored values are read as unsigned 16-bit numbers, so
  // even 65535 cannot be taken for it.
  layer_ = typeNumber_ = -1;
  // STRANS, MAG and ANGLE are optional in a reference or text. Without these defaults an element
  // lacking them would inherit the values of the one before.
  if (t >= 0x0A && t <= 0x0C) {
    reflected_ = absoluteMagnification_ = absoluteAngle_ = false;
    magnification_ = 1.0;
    angle_ = 0.0;
  }
}

// Need checks that the payload holds the bytes about to be read and, when it does not, ends the
// listing with an error line. A new field must call it before touching r.data.
void GdsLister::ListElementField(const Record& r) {
  switch (r.type) {
    case 0x0D: return ListLayer(r);
    case 0x0E: return ListTypeNumber(r, "DATATYPE, ", "Duplicate DATATYPE record.");
    case 0x0F:
      Append("WIDTH, ");
      if (!Need(r, 4)) return;
      Append("value: ");
      // scale_ turns database units into hundredths of a micrometre. With units of 1 nm it is 0.1,
      // so -1235 becomes -123.5 and is listed as -124.
      return AppendNumber(RoundHalfAway(GetInt32(r.data) * scale_));
    case 0x10: return ListXY(r);
    case 0x11:
      Append("ENDEL");
      // With kind_ at 0, an XY record that follows before the next element lists as an unknown
      // element.
      kind_ = 0;
      return;
    case 0x12: return ListName(r, "SNAME, name: ", "SNAME record without data.");
    case 0x13:
      if (!Need(r, 4)) return;
      Append("COLROW, columns: ");
      AppendNumber(GetUInt16(r.data));
      Append(", rows: ");
      return AppendNumber(GetUInt16(r.data + 2));
    case 0x16: return ListTypeNumber(r, "TEXTTYPE", "Duplicate TEXTTYPE record.");
    case 0x1A: return ListStrans(r);
    case 0x1B:
      if (!Need(r, 8)) return;
      magnification_ = GetReal8(r.data);
      Append(lom::CFormat("MAG, magnification factor: %lg", magnification_));
      return;
    case 0x1C:
      if (!Need(r, 8)) return;
      angle_ = GetReal8(r.data);
      Append(lom::CFormat("ANGLE, rotation-angle: %lg degrees", angle_));
      return;
    case 0x21:
      if (!Need(r, 2)) return;
      Append("PATHTYPE ");
      return AppendNumber(GetUInt16(r.data));
    case 0x2A: return ListTypeNumber(r, "NODETYPE", "Duplicate NODETYPE record.");
    case 0x2E: return ListTypeNumber(r, "BOXTYPE", "Duplicate BOXTYPE record.");
  }
}

// DATATYPE lists "DATATYPE, (duplicate) 3"; TEXTTYPE, NODETYPE and BOXTYPE
// list "TEXTTYPE 3" and only say so in the box.
void GdsLister::ListTypeNumber(const Record& r, const char* label, const char* duplicate) {
  if (!Need(r, 2)) return;
  bool isDatatype = r.type == 0x0E;
  // All four type records share typeNumber_, so a TEXTTYPE after a DATATYPE in the same element
  // counts as a duplicate as well.
  bool twice = typeNumber_ != -1;
  Append(label);
  if (isDatatype && twice) Append("(duplicate) ");
  if (!isDatatype) Append(" ");
  AppendNumber(GetUInt16(r.data));
  typeNumber_ = GetUInt16(r.data);
  // Stopping comes last so that the line still shows the second value.
  if (twice) Stop(duplicate);
}

void GdsLister::ListLayer(const Record& r) {
  if (!Need(r, 2)) return;
  unsigned index = GetUInt16(r.data);
  // Must be read before layer_ is overwritten below, or each layer would look like a duplicate.
  bool twice = layer_ != -1;
  Append("LAYER, ");
  if (twice) Append("(duplicate) ");
  layer_ = static_cast<int>(index);
  if (index == 0) {
    Append("index: 0 (will be renumbered in Lomira 2.x)");
    Mark();
  } else if (index > 255) {
    Append("index: ");
    AppendNumber(index);
    Append(" (interpreted as 255 by Lomira 2.x)");
    Mark();
    // The line shows the stored index while layer_ keeps the limited one: 300 is listed as 300 and
    // held as 255.
    layer_ = 255;
  } else {
    Append("index: ");
    AppendNumber(index);
  }
  if (twice) Stop("Duplicate LAYER record.");
}

void GdsLister::ListXY(const Record& r) {
  // A point is two 4-byte integers. Division drops an incomplete point at the end, so 12 bytes
  // count as one point, and the check for zero guarantees ListOnePoint its 8 bytes.
  size_t n = r.size / 8;
  if (n == 0) return StopWithLine("XY record without points.");
  Append("XY, ");
  if (n >= 2) {
    AppendNumber(static_cast<int64_t>(n));
    return Append(" points");
  }
  ListOnePoint(r);
}

void GdsLister::ListOnePoint(const Record& r) {
  // The factor 0.01 leads from hundredths to whole micrometres: at 1 nm, 4500 becomes 4.5 and
  // rounds away from zero to 5. Adding 0.0 turns a negative zero into a plain one, so -3 lists as
  // 0.00 and not as -0.00.
  double x = std::round(GetInt32(r.data) * scale_ * 0.01) + 0.0;
  double y = std::round(GetInt32(r.data + 4) * scale_ * 0.01) + 0.0;
  std::string at = lom::CFormat("(%.2lf,%.2lf)", x, y);
  switch (kind_) {
    case 0x08: case 0x09: case 0x2D:
      Append("only 1 node: " + at);
      return Mark();
    case 0x0A:
      return Append("position: " + at);
    case 0x0B:
      Append("array, only 1 node: " + at);
      return Mark();
    case 0x0C:
      return Append("position: " + at + ", ignored by Lomira");
    case 0x15:
      Append("position: " + at + ", ignored by Lomira");
      return Mark();
    default:
      Append("unknown element, ignored by Lomira");
      return Mark();
  }
}

void GdsLister::ListStrans(const Record& r) {
  if (!Need(r, 2)) return;
  Append("STRANS");
  // The flags sit in a big-endian 16-bit word. 0x8006 arrives as the bytes 0x80 and 0x06 and sets
  // all three; reflection alone leaves the line unmarked.
  reflected_ = (r.data[0] & 0x80) != 0;
  absoluteMagnification_ = (r.data[1] & 0x04) != 0;
  absoluteAngle_ = (r.data[1] & 0x02) != 0;
  if (reflected_) Append(", reflected");
  if (absoluteMagnification_) Append(", absolute magnification");
  if (absoluteAngle_) Append(", absolute angle");
  if (absoluteMagnification_ || absoluteAngle_) Mark();
}

}  // namespace streamscope
