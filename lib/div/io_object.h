// The object text: how the engine saves objects to files and reads them back.
//
// A serialisable object derives from IO_Object and describes its stored
// fields itself: declareTags appends one field descriptor (IO_Object_Tag) per
// field to a tag list (Parse_IO_Object), naming the field, its kind and the
// member that holds its value. The writer walks that list; the reader walks
// the same list to store what it parses. Neither knows a concrete class: the
// reader creates objects by class name through the class factory, which every
// readable class joins at load time (IO_ObjectRegistration).
//
// The text of an object at level L (0 at the top of a file), with indent(n) =
// 2n blanks and EOL the line end (carriage return, line feed):
//   indent(L-1) class name EOL
//   indent(L-1) "  {" EOL
//   for each field: indent(L+1) name " = " value ";" EOL
//   indent(L-1) "  }"                        (no line end follows)
// A nested object follows the " = " of its field; the elements of an object
// list follow "[" or ", ". Numbers are written in the C locale, doubles in the
// shortest form that reads back exactly; texts between double quotes with
// '"' and '\' escaped by a backslash and each line break as EOL. The reader
// takes a line feed alone as a line end too; a line end inside a text reads
// as one line feed.
//
// Errors go through the error routine: "Error writing file: <field>",
// "Required field not set in writing.", "Error writing object to file <path>"
// when writing; "File does not exist.\n", "syntax error", "Unknown object.",
// "Unknown type.\n", "Error in file", "parser stack overflow" and
// "Token too long." when reading.
#pragma once

#include <complex>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

#include "data/fieldvalues.h"
#include "data/keystore.h"
#include "data/label.h"
#include "data/sorted.h"
#include "data/store.h"
#include "data/units.h"
#include "platform/fileutil.h"

class IO_Object;
class Parse_IO_Object;

// The kinds of stored fields, with the member each refers to.
enum IO_FieldKind : uint32_t {
  ioInvalid = 0,
  ioInt = 1,              // int32_t
  ioIntArray = 2,         // ccVarArray<int32_t>
  ioUnsigned = 3,         // uint32_t
  ioUnsignedArray = 4,    // ccVarArray<uint32_t>
  ioULong = 5,            // uint32_t (the 32-bit unsigned long of keys)
  ioULongArray = 6,       // ccVarArray<uint32_t>
  ioDouble = 7,           // double
  ioDoubleArray = 8,      // ccVarArray<double> (or Array1D<double>)
  ioComplex = 9,          // std::complex<double>
  ioComplexArray = 10,    // ccVarArray<std::complex<double>>
  ioPoint = 11,           // shapePoint
  ioPointArray = 12,      // ccVarArray<shapePoint>
  ioVectFld = 13,         // VectFld
  ioVectFldArray = 14,    // ccVarArray<VectFld>
  ioObject = 15,          // IO_Object* (the member is the pointer)
  ioObjectArray = 16,     // ccVarArray<IO_Object*>
  ioUnit = 17,            // btUnit::Unit (or int32_t), written by the unit's name (quoted unless one word)
  ioTextArray = 18,       // ccVarArray<strLabelSize<768>>
  ioText = 19,            // a text reached through callbacks
};

// The root of every serialisable object (always inherited virtually): hooks
// around reading and writing. Every hook answers 0 by default.
class IO_Base {
 public:
  virtual ~IO_Base() = default;
  // After the object was created, before its fields are read.
  virtual int beginRead() { return 0; }
  // After its closing brace was read (the answer is not used).
  virtual int endRead() { return 0; }
  // Before the first and after the last field is written (answers not used).
  virtual int beginWrite() { return 0; }
  virtual int endWrite() { return 0; }
  // After the value of a field was stored; non-zero fails the read with
  // "Error in file".
  virtual int fieldRead(Parse_IO_Object& tags, const char* name) { return 0; }
};

// Callbacks of text fields (kind 19): the read callback receives the text
// read; the write callback writes the text (unquoted, unescaped) and answers
// 0 on success.
using IO_TextReadCallback = int (*)(IO_Object* owner, const char* name, const char* value, void* data);
using IO_TextWriteCallback = int (*)(IO_Object* owner, const char* name, std::ostream& out, int level, void* data);

// Selects the text field whose owner reads and writes the text itself
// (IO_Object::readTextField, IO_Object::writeTextField).
struct IO_OwnerText {};
inline constexpr IO_OwnerText ioOwnerText{};

// The descriptor of one stored field; copied by value into tag lists.
class IO_Object_Tag {
 public:
  // Kind 0, no owner, the name "Invalid", no member.
  IO_Object_Tag();
  // One form per member type. The kind argument names the kind the declaring
  // class means; it defaults to the member's own kind, and a kind that does
  // not fit the member raises "Field <name>: kind <k> does not fit its member".
  // kind ioInt (default) or ioUnit.
  IO_Object_Tag(IO_Object* owner, const char* name, int32_t* member, bool required, uint32_t kind = ioInt);
  IO_Object_Tag(IO_Object* owner, const char* name, btUnit::Unit* member, bool required, uint32_t kind = ioUnit);
  IO_Object_Tag(IO_Object* owner, const char* name, ccVarArray<int32_t>* member, bool required,
                uint32_t kind = ioIntArray);
  // kind ioUnsigned (default) or ioULong.
  IO_Object_Tag(IO_Object* owner, const char* name, uint32_t* member, bool required, uint32_t kind = ioUnsigned);
  // kind ioUnsignedArray (default) or ioULongArray.
  IO_Object_Tag(IO_Object* owner, const char* name, ccVarArray<uint32_t>* member, bool required,
                uint32_t kind = ioUnsignedArray);
  IO_Object_Tag(IO_Object* owner, const char* name, double* member, bool required, uint32_t kind = ioDouble);
  IO_Object_Tag(IO_Object* owner, const char* name, ccVarArray<double>* member, bool required,
                uint32_t kind = ioDoubleArray);
  IO_Object_Tag(IO_Object* owner, const char* name, std::complex<double>* member, bool required,
                uint32_t kind = ioComplex);
  IO_Object_Tag(IO_Object* owner, const char* name, ccVarArray<std::complex<double>>* member, bool required,
                uint32_t kind = ioComplexArray);
  IO_Object_Tag(IO_Object* owner, const char* name, shapePoint* member, bool required, uint32_t kind = ioPoint);
  IO_Object_Tag(IO_Object* owner, const char* name, ccVarArray<shapePoint>* member, bool required,
                uint32_t kind = ioPointArray);
  IO_Object_Tag(IO_Object* owner, const char* name, VectFld* member, bool required, uint32_t kind = ioVectFld);
  IO_Object_Tag(IO_Object* owner, const char* name, ccVarArray<VectFld>* member, bool required,
                uint32_t kind = ioVectFldArray);
  IO_Object_Tag(IO_Object* owner, const char* name, IO_Object** member, bool required, uint32_t kind = ioObject);
  IO_Object_Tag(IO_Object* owner, const char* name, ccVarArray<IO_Object*>* member, bool required,
                uint32_t kind = ioObjectArray);
  IO_Object_Tag(IO_Object* owner, const char* name, ccVarArray<strLabelSize<768>>* member, bool required,
                uint32_t kind = ioTextArray);
  // Text fields (kind 19) in a 40- or 768-byte label, or read and written by
  // the owner.
  IO_Object_Tag(IO_Object* owner, const char* name, strLabelSize<40>* member, bool required, uint32_t kind = ioText);
  IO_Object_Tag(IO_Object* owner, const char* name, strLabelSize<768>* member, bool required,
                uint32_t kind = ioText);
  IO_Object_Tag(IO_Object* owner, const char* name, IO_OwnerText, bool required, uint32_t kind = ioText);

  // Writes the field line at level: 0 when it was written or left out, 1
  // when the value could not be written (the line stays incomplete).
  int write(std::ostream& out, int level);
  // Resets the member to its empty value (0, empty array, zero vector, null
  // object, unit 999; text fields stay); 1 for a tag without a member.
  int clearTarget();
  void copy(const IO_Object_Tag& other) { *this = other; }
  void clearValue() {
    member = nullptr;
    data = nullptr;
  }
  bool hasTarget() const { return kind == ioText ? reader != nullptr : member != nullptr; }
  template <class T>
  T* target() const {
    return static_cast<T*>(member);
  }
  static bool isArrayKind(uint32_t kind);

  uint32_t kind = ioInvalid;
  IO_Object* owner = nullptr;
  strLabelSize<256> name;
  bool read = false;      // the reader met the field
  bool required = false;  // always written; an object read without it is dropped
  void* member = nullptr;
  void* data = nullptr;  // text fields: the label
  IO_TextReadCallback reader = nullptr;
  IO_TextWriteCallback writer = nullptr;

 private:
  IO_Object_Tag(IO_Object* owner, const char* name, uint32_t kind, void* member, bool required);
  // A text field (kind must be ioText): the label it reads into and writes
  // from (null when the owner keeps the text) and the two callbacks.
  IO_Object_Tag(IO_Object* owner, const char* name, uint32_t kind, void* label, IO_TextReadCallback textReader,
                IO_TextWriteCallback textWriter, bool required);
  // Raises unless kind is one of the kinds the member type takes.
  static void requireKind(const char* name, uint32_t kind, uint32_t allowed, uint32_t alsoAllowed = ioInvalid);
  bool leftOut() const;
  bool writeValue(std::ostream& out, int level);
};

// A tag list with a level: the fields of one object.
class Parse_IO_Object {
 public:
  explicit Parse_IO_Object(int level = 0) : level(level) {}

  void addTag(const IO_Object_Tag& tag) { tags.append(tag); }
  // The first tag of that name, or null.
  IO_Object_Tag* findTag(const char* name);
  // Resets the tags' members in order, up to the first tag without one.
  void resetTags();

  // Reads the object text file at path ("~" expanded) and answers its
  // top-level object, or null when that object was dropped for a missing
  // required field. The caller owns the object.
  IO_Object* readFile(const char* path);
  // The same for a text in memory.
  static IO_Object* readText(const char* text, size_t length);
  // The first object of the file at path, leaving any objects after it
  // unread (a file of saved curve fits may hold two).
  IO_Object* readFirstOfFile(const char* path);
  static IO_Object* readFirstOfText(const char* text, size_t length);

  // The largest object text file read; a larger one is refused unread.
  static constexpr size_t maxFileBytes = size_t{256} << 20;
  // The text of the object file at path ("~" expanded): only a regular file
  // of at most maxFileBytes is read (a FIFO or device is refused without
  // waiting on it).
  static lom::ReadResult fileText(const char* path, std::string& text);

  int level;
  Array1D<IO_Object_Tag> tags;
};

class IO_Object : public virtual IO_Base {
 public:
  static constexpr size_t typeNameSize = 2048;
  using Creator = IO_Object* (*)();
  // Keyed by the class name as registered (no fixed-size slot per class).
  using Factory = ccGenLookup<std::string, Creator>;

  // Writes the class name into buffer (typeNameSize bytes) and answers it.
  virtual char* getTypeName(char* buffer) const = 0;
  // True for the class's own name; classes with serialisable bases also ask
  // their base.
  virtual bool isKindOf(const char* name) const;
  // Appends one tag per stored field, in the order in which they are written.
  virtual int declareTags(Parse_IO_Object& tags) = 0;
  // Owner text fields: receive and write the text of a field (1 by default,
  // which fails the write of such a field).
  virtual int readTextField(const char* name, const char* value) { return 1; }
  virtual int writeTextField(const char* name, std::ostream& out, int level) { return 1; }

  // Writes the object text at level (0 for a file's top object); answers 0,
  // failures raise.
  int write(std::ostream& out, int level);
  // Writes the object to the file at path ("~" expanded), replacing it whole
  // (a new file beside it renamed over it once complete); answers 0. An
  // object or a file that cannot be written raises "Error writing object to
  // file <path>" and leaves an old file as it was.
  int writeFile(const char* path);
  // Writes several objects one after another into one file, each at level 0
  // and ended by a line end, replacing the file whole as writeFile does.
  static int writeFile(const char* path, IO_Object* const* objects, size_t count);
  // Writes every tag of the list at level + 1; a field whose value cannot be
  // written raises "Error writing file: <field>".
  static int writeTags(Parse_IO_Object& tags, IO_Object* owner, std::ostream& out, int level);

  // The class factory: class names to creation functions, created on first use.
  static Factory& factory();
  // A new object of the class registered under name, or null.
  static IO_Object* create(const char* name, const char* unused = "");
  // Registers (or replaces) the creation function of a class name.
  static bool registerClass(const char* name, Creator creator);

  // True when the name can be read back as a class or field name.
  static bool isReadableName(const char* name);

  // The callbacks of text fields in labels.
  static IO_TextReadCallback textReader40Callback();
  static IO_TextReadCallback textReader768Callback();
  static IO_TextWriteCallback textWriterCallback();

 protected:
  // Copies name into a type-name buffer (cut to typeNameSize - 1); answers buffer.
  static char* putTypeName(char* buffer, const char* name);
};

// The element of a two-key store over IO_Object (ccStore<T,M,N,IO_Object>):
// a serialisable record named "ccStoreElem_IO_Object" whose stored fields are
// its keys "m" and "n". The stores that write their elements declare the
// payload themselves.
template <class Elem>
class IO_StoreElem : public IO_Object {
 public:
  char* getTypeName(char* buffer) const override { return putTypeName(buffer, "ccStoreElem_IO_Object"); }
  int declareTags(Parse_IO_Object& tags) override {
    auto& self = static_cast<Elem&>(*this);
    tags.addTag(IO_Object_Tag(this, "m", &self.m, true, ioULong));
    tags.addTag(IO_Object_Tag(this, "n", &self.n, true, ioULong));
    return 0;
  }
};

template <>
struct ccStoreElemBase<IO_Object> {
  template <class Elem>
  using type = IO_StoreElem<Elem>;
};

// Registers class T with the class factory under the name its objects give:
// one static instance per class, e.g.
//   static IO_ObjectRegistration<Curve_Parabolic> registerCurve;
template <class T>
class IO_ObjectRegistration {
 public:
  IO_ObjectRegistration() {
    T probe;
    char name[IO_Object::typeNameSize] = {};
    probe.getTypeName(name);
    IO_Object::registerClass(name, &create);
  }
  static IO_Object* create() { return new T; }
};

// Registers each of the classes T... in turn.
template <class... T>
void registerIOClasses() {
  (IO_ObjectRegistration<T>(), ...);
}
