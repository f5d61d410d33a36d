/*
 * Describes the members of an object by tags, each with a name, a kind and an untyped pointer, and
 * writes objects as indented text by walking these tags. IO_Object::write asks the object for its
 * type name and tags and writes the fields between the hooks beginWrite and endWrite; nested
 * objects go through the same function. The kind alone decides how a pointer is cast, so the typed
 * constructors check it. writeFile gathers the whole text before it touches the file. A registry
 * of creator functions makes objects from their type names.
 */
#include "div/io_object.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "data/replacefile.h"
#include "data/userfiles.h"
#include "data/lineend.h"
#include "data/stderror.h"
#include "div/io_object_text.h"

// ---------------------------------------------------------------------------
// Tags

IO_Object_Tag::IO_Object_Tag() : name("Invalid") {}

// The common form that the others delegate to. It checks nothing: kind must fit the type behind
// member, because later casts rely on it.
IO_Object_Tag::IO_Object_Tag(IO_Object* owner, const char* name, uint32_t kind, void* member, bool required)
    : kind(kind), owner(owner), name(name), required(required), member(member) {}

// ioInvalid as alsoAllowed means that there is no second kind. Without the extra test a tag of
// kind ioInvalid would pass for such members.
void IO_Object_Tag::requireKind(const char* name, uint32_t kind, uint32_t allowed, uint32_t alsoAllowed) {
  if (kind == allowed || (alsoAllowed != ioInvalid && kind == alsoAllowed)) return;
  TR2L_RAISE_FORMAT("Field %s: kind %u does not fit its member", name ? name : "", kind);
}

// The typed forms: each member type takes its own kind (two for ints and
// unsigned numbers).
#define IO_TAG_FORM(Member, allowed, alsoAllowed)                                                      \
  IO_Object_Tag::IO_Object_Tag(IO_Object* owner, const char* name, Member* member, bool required,      \
                               uint32_t kind)                                                          \
      : IO_Object_Tag(owner, name, kind, member, required) {                                           \
    requireKind(name, kind, allowed, alsoAllowed);                                                     \
  }
// An int32_t may be tagged ioUnit and is then written as the name of a unit instead of a number.
// ioULong has the same 32-bit storage as ioUnsigned.
IO_TAG_FORM(int32_t, ioInt, ioUnit)
IO_TAG_FORM(btUnit::Unit, ioUnit, ioInvalid)
IO_TAG_FORM(ccVarArray<int32_t>, ioIntArray, ioInvalid)
IO_TAG_FORM(uint32_t, ioUnsigned, ioULong)
IO_TAG_FORM(ccVarArray<uint32_t>, ioUnsignedArray, ioULongArray)
IO_TAG_FORM(double, ioDouble, ioInvalid)
IO_TAG_FORM(ccVarArray<double>, ioDoubleArray, ioInvalid)
IO_TAG_FORM(std::complex<double>, ioComplex, ioInvalid)
IO_TAG_FORM(ccVarArray<std::complex<double>>, ioComplexArray, ioInvalid)
IO_TAG_FORM(shapePoint, ioPoint, ioInvalid)
IO_TAG_FORM(ccVarArray<shapePoint>, ioPointArray, ioInvalid)
IO_TAG_FORM(VectFld, ioVectFld, ioInvalid)
IO_TAG_FORM(ccVarArray<VectFld>, ioVectFldArray, ioInvalid)
IO_TAG_FORM(IO_Object*, ioObject, ioInvalid)
IO_TAG_FORM(ccVarArray<IO_Object*>, ioObjectArray, ioInvalid)
IO_TAG_FORM(ccVarArray<strLabelSize<768>>, ioTextArray, ioInvalid)
#undef IO_TAG_FORM

IO_Object_Tag::IO_Object_Tag(IO_Object* owner, const char* name, uint32_t kind, void* label,
                             IO_TextReadCallback textReader, IO_TextWriteCallback textWriter, bool required)
    : IO_Object_Tag(owner, name, ioText, nullptr, required) {
  // The base form was given ioText, so the kind the caller passed is checked here. The label goes
  // into data for the callbacks, while member stays null.
  requireKind(name, kind, ioText);
  data = label;
  reader = textReader;
  writer = textWriter;
}
IO_Object_Tag::IO_Object_Tag(IO_Object* owner, const char* name, strLabelSize<40>* member, bool required,
                             uint32_t kind)
    : IO_Object_Tag(owner, name, kind, member, IO_Object::textReader40Callback(), IO_Object::textWriterCallback(),
                    required) {}
IO_Object_Tag::IO_Object_Tag(IO_Object* owner, const char* name, strLabelSize<768>* member, bool required,
                             uint32_t kind)
    : IO_Object_Tag(owner, name, kind, member, IO_Object::textReader768Callback(), IO_Object::textWriterCallback(),
                    required) {}
// No label is passed: the callbacks have just the owner and the field name to find the text by.
IO_Object_Tag::IO_Object_Tag(IO_Object* owner, const char* name, IO_OwnerText, bool required, uint32_t kind)
    : IO_Object_Tag(owner, name, kind, nullptr, ioOwnerTextRead, ioOwnerTextWrite, required) {}

// A new array kind needs a case here and in clearTarget, memberArrayEmpty and writeValue. Missing
// in memberArrayEmpty, it would never count as empty; missing in writeValue, writing it would
// raise.
bool IO_Object_Tag::isArrayKind(uint32_t kind) {
  switch (kind) {
    case ioIntArray: case ioUnsignedArray: case ioULongArray: case ioDoubleArray: case ioComplexArray:
    case ioPointArray: case ioVectFldArray: case ioObjectArray: case ioTextArray:
      return true;
    default:
      return false;
  }
}

// Answers 0 when the tag has a target and 1 when it has none. Kinds without a case, ioText among
// them, keep their content and still answer 0.
int IO_Object_Tag::clearTarget() {
  if (!hasTarget()) return 1;
  switch (kind) {
    case ioInt: *target<int32_t>() = 0; break;
    case ioUnsigned: case ioULong: *target<uint32_t>() = 0; break;
    case ioDouble: *target<double>() = 0.0; break;
    case ioComplex: *target<std::complex<double>>() = 0.0; break;
    case ioPoint: *target<shapePoint>() = shapePoint(); break;
    case ioVectFld: *target<VectFld>() = VectFld(); break;
    case ioObject: *target<IO_Object*>() = nullptr; break;  // an object it held is the class's own
    case ioUnit: ioSetUnit(member, 999); break;  // a kind that the unit table does not know
    case ioIntArray: target<ccVarArray<int32_t>>()->clear(); break;
    case ioUnsignedArray: case ioULongArray: target<ccVarArray<uint32_t>>()->clear(); break;
    case ioDoubleArray: target<ccVarArray<double>>()->clear(); break;
    case ioComplexArray: target<ccVarArray<std::complex<double>>>()->clear(); break;
    case ioPointArray: target<ccVarArray<shapePoint>>()->clear(); break;
    case ioVectFldArray: target<ccVarArray<VectFld>>()->clear(); break;
    case ioObjectArray: target<ccVarArray<IO_Object*>>()->clear(); break;
    case ioTextArray: target<ccVarArray<strLabelSize<768>>>()->clear(); break;
    default: break;
  }
  return 0;
}

// Compares case sensitively and gives the first match when a name occurs twice; null when there is
// none. name must not be null.
IO_Object_Tag* Parse_IO_Object::findTag(const char* name) {
  for (uint32_t i = 0; i < tags.count(); ++i) {
    if (std::strcmp(tags[i].name.c_str(), name) == 0) return &tags[i];
  }
  return nullptr;
}

void Parse_IO_Object::resetTags() {
  for (uint32_t i = 0; i < tags.count(); ++i) {
    if (tags[i].clearTarget() != 0) return;
  }
}

// ---------------------------------------------------------------------------
// Writing

namespace {

// The cast is unchecked: T must be the element type that belongs to the tag's kind.
template <class T>
bool arrayEmpty(const void* member) {
  return static_cast<const ccVarArray<T>*>(member)->count() == 0;
}

bool memberArrayEmpty(uint32_t kind, const void* member) {
  switch (kind) {
    case ioIntArray: return arrayEmpty<int32_t>(member);
    case ioUnsignedArray: case ioULongArray: return arrayEmpty<uint32_t>(member);
    case ioDoubleArray: return arrayEmpty<double>(member);
    case ioComplexArray: return arrayEmpty<std::complex<double>>(member);
    case ioPointArray: return arrayEmpty<shapePoint>(member);
    case ioVectFldArray: return arrayEmpty<VectFld>(member);
    case ioObjectArray: return arrayEmpty<IO_Object*>(member);
    case ioTextArray: return arrayEmpty<strLabelSize<768>>(member);
    default: return false;
  }
}

// "[ ]" for an empty array, else "[" the elements separated by ", " "]".
template <class T, class Put>
void putArray(std::ostream& out, const void* member, Put put) {
  const auto& array = *static_cast<const ccVarArray<T>*>(member);
  if (array.count() == 0) {
    out << "[ ]";
    return;
  }
  out << "[";
  for (uint32_t i = 0; i < array.count(); ++i) {
    if (i > 0) out << ", ";
    put(out, array[i]);
  }
  out << "]";
}

void putNestedObject(std::ostream& out, IO_Object* object, int level) {
  // An optional null member never gets here, as leftOut skips it. What remains is a required
  // member or an array element, for which the format has no empty form.
  if (!object) TR2L_RAISE("Required field not set in writing.");
  object->write(out, level);
}

// The text a write callback produced, between double quotes; false when the
// callback failed.
bool putCallbackText(std::ostream& out, IO_Object_Tag& tag, int level) {
  // Collected apart, so that a failing callback puts no part of its text into out and the quoting
  // sees the text as a whole.
  std::ostringstream text;
  if (!tag.writer || tag.writer(tag.owner, tag.name.c_str(), text, level, tag.data) != 0) return false;
  ioPutQuoted(out, text.str().c_str());
  return true;
}

}  // namespace

bool IO_Object_Tag::leftOut() const {
  // A required array is therefore written even when empty, as "[ ]".
  if (required) return false;
  if (isArrayKind(kind)) return !member || memberArrayEmpty(kind, member);
  // An optional nested object that is not there is left out: a line without
  // a value could not be read back.
  if (kind == ioObject) return !member || *target<IO_Object*>() == nullptr;
  // Plain values are written even when optional and 0; only arrays and nested objects can be left
  // out.
  return false;
}

// False means that there is no target, no case for the kind or a failed text callback. The field
// name is already in out by then, and writeTags turns the failure into an error that names the
// field.
bool IO_Object_Tag::writeValue(std::ostream& out, int level) {
  if (!hasTarget()) return false;
  switch (kind) {
    case ioInt: ioPutInteger(out, *target<int32_t>()); return true;
    case ioUnsigned: case ioULong: ioPutInteger(out, *target<uint32_t>()); return true;
    case ioDouble: ioPutDouble(out, *target<double>()); return true;
    case ioComplex: ioPutComplex(out, *target<std::complex<double>>()); return true;
    case ioPoint: ioPutPoint(out, *target<shapePoint>()); return true;
    case ioVectFld: ioPutVectFld(out, *target<VectFld>()); return true;
    case ioObject: putNestedObject(out, *target<IO_Object*>(), level); return true;
    // find raises for a kind outside the table. This includes the 999 that clearTarget sets, so a
    // unit that was cleared and never set again stops the write.
    case ioUnit: ioPutUnitName(out, btUnitStore::instance().find(ioUnitOf(member)).name); return true;
    case ioText: return putCallbackText(out, *this, level);
    case ioIntArray: putArray<int32_t>(out, member, [](std::ostream& o, int32_t v) { ioPutInteger(o, v); }); return true;
    case ioUnsignedArray: case ioULongArray:
      putArray<uint32_t>(out, member, [](std::ostream& o, uint32_t v) { ioPutInteger(o, v); });
      return true;
    case ioDoubleArray: putArray<double>(out, member, ioPutDouble); return true;
    case ioComplexArray: putArray<std::complex<double>>(out, member, ioPutComplex); return true;
    case ioPointArray: putArray<shapePoint>(out, member, ioPutPoint); return true;
    case ioVectFldArray: putArray<VectFld>(out, member, ioPutVectFld); return true;
    case ioTextArray:
      putArray<strLabelSize<768>>(out, member, [](std::ostream& o, const strLabelSize<768>& t) { ioPutQuoted(o, t.c_str()); });
      return true;
    case ioObjectArray:
      // Elements get the level of the field itself, the same as a single nested object.
      putArray<IO_Object*>(out, member, [level](std::ostream& o, IO_Object* e) { putNestedObject(o, e, level); });
      return true;
    default:
      return false;
  }
}

int IO_Object_Tag::write(std::ostream& out, int level) {
  // Comes before the name check, so a field that is left out cannot raise because of its name. The
  // check in turn comes before any output.
  if (leftOut()) return 0;
  if (!IO_Object::isReadableName(name.c_str())) TR2L_RAISE_FORMAT("Name cannot be read back: %s", name.c_str());
  ioPutIndent(out, level);
  out << name.c_str() << " = ";
  if (!writeValue(out, level)) return 1;
  out << ";" << textLineEnd;
  return 0;
}

int IO_Object::writeTags(Parse_IO_Object& tags, IO_Object* owner, std::ostream& out, int level) {
  (void)owner;
  for (uint32_t i = 0; i < tags.tags.count(); ++i) {
    IO_Object_Tag& tag = tags.tags[i];
    if (tag.write(out, level + 1) != 0) TR2L_RAISE_FORMAT("Error writing file: %s", tag.name.c_str());
  }
  return 0;
}

// An object at level n puts its name and braces at n - 1 and its fields at n + 1, and an object
// nested in a field is written at n + 1. An unreadable type name raises before anything is
// written.
int IO_Object::write(std::ostream& out, int level) {
  char name[typeNameSize] = {};
  getTypeName(name);
  // Ends the text even when getTypeName filled the whole buffer.
  name[typeNameSize - 1] = '\0';
  if (!isReadableName(name)) TR2L_RAISE_FORMAT("Name cannot be read back: %s", name);
  ioPutIndent(out, level - 1);
  out << name << textLineEnd;
  ioPutIndent(out, level - 1);
  out << "  {" << textLineEnd;
  Parse_IO_Object tags(0);
  // Tags hold addresses, not values: what beginWrite puts into the members afterwards is still
  // what gets written.
  declareTags(tags);
  // Stands outside the try block: when beginWrite itself throws, endWrite is not called.
  beginWrite();
  try {
    writeTags(tags, this, out, level);
  } catch (...) {
    endWrite();  // hooks that filled members for the write empty them again
    throw;
  }
  endWrite();
  ioPutIndent(out, level - 1);
  // No line end here: a nested object is followed by the ";" or "," of its field, and objectsText
  // adds the line ends between whole objects.
  out << "  }";
  return 0;
}

namespace {

// The text of the objects, each at level 0; a line end after each but the
// last when ended is false.
std::string objectsText(IO_Object* const* objects, size_t count, bool ended) {
  std::ostringstream text;
  for (size_t i = 0; i < count; ++i) {
    objects[i]->write(text, 0);
    if (ended || i + 1 < count) text << textLineEnd;
  }
  return std::move(text).str();
}

int writeObjects(const char* path, IO_Object* const* objects, size_t count, bool ended) {
  char expanded[userPathSize];
  expandUserPath(path, expanded, sizeof expanded);
  strLabelSize<768> failure;
  failure.format("Error writing object to file %s", path ? path : "");
  // The whole text first: an object that cannot be written leaves no file
  // behind, and the old file stays whole until the new one is complete.
  std::string bytes;
  // A stdError_Range from an object is replaced by the message with the path; other exceptions
  // pass through unchanged. In both cases the file has not been opened yet.
  try {
    bytes = objectsText(objects, count, ended);
  } catch (stdError_Range) {
    TR2L_RAISE(failure.c_str());
  }
  ccReplacingFile file;
  // The chain stops at the first failure, so commit runs only after every byte was taken. A null,
  // empty or too long path gives an empty expansion and fails before the open.
  const bool written = expanded[0] != '\0' && file.open(expanded, false) &&
                       file.write(bytes.data(), bytes.size()) == bytes.size() && file.commit();
  if (written) return 0;
  // When the path failed before the open there may be no cause to add, and the message names just
  // the path.
  if (!file.error().empty()) failure.appendFormat(": %s", file.error().c_str());
  TR2L_RAISE(failure.c_str());
}

}  // namespace

// The text ends with "}" and no line end, unlike the form for several objects, which ends the last
// one too.
int IO_Object::writeFile(const char* path) {
  IO_Object* self = this;
  return writeObjects(path, &self, 1, false);
}

// No entry may be null, since each is called without a test. A count of 0 writes an empty text.
int IO_Object::writeFile(const char* path, IO_Object* const* objects, size_t count) {
  return writeObjects(path, objects, count, true);
}

// ---------------------------------------------------------------------------
// Names, the class factory and the text callbacks

bool IO_Object::isKindOf(const char* name) const {
  // Compares with the object's own type name alone, so the name of a base class gives false.
  char own[typeNameSize] = {};
  getTypeName(own);
  own[typeNameSize - 1] = '\0';
  return name && std::strcmp(own, name) == 0;
}

// buffer must hold typeNameSize bytes; a longer name is limited to one character less, which
// leaves room for the terminator.
char* IO_Object::putTypeName(char* buffer, const char* name) {
  strLabelText::assign(buffer, typeNameSize, name, typeNameSize - 1);
  return buffer;
}

// The word scan has to reach the end of the name. A character that stops it earlier would make a
// reader take only the front part as the name.
bool IO_Object::isReadableName(const char* name) {
  return name && name[0] != '\0' && ioWordLength(name) == std::strlen(name);
}

// Being local to the function, the map is built on first use, so classes can register during
// static initialisation in whatever order that runs.
IO_Object::Factory& IO_Object::factory() {
  // Destroyed at exit, or when the script engine's library is unloaded.
  static Factory registry(8);
  return registry;
}

IO_Object* IO_Object::create(const char* name, const char* unused) {
  (void)unused;
  if (!name) return nullptr;
  // An unknown name and a name registered with a null creator both give null.
  Creator* creator = factory().lookup(name);
  return creator && *creator ? (*creator)() : nullptr;
}

bool IO_Object::registerClass(const char* name, Creator creator) {
  return factory().add(name ? name : "", creator);
}

// Two readers, because the label arrives as an untyped pointer and the reader must know how much
// it holds. Writing needs only the text, so one writer serves both sizes.
IO_TextReadCallback IO_Object::textReader40Callback() { return ioTextRead40; }
IO_TextReadCallback IO_Object::textReader768Callback() { return ioTextRead768; }
IO_TextWriteCallback IO_Object::textWriterCallback() { return ioTextWrite; }
