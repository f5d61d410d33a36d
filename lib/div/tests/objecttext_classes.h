// Serialisable classes for the object text tests and the fuzz target: one
// with a field of every kind, a small leaf, a chain for deep nesting, an owner
// of an object array, and classes that refuse fields or declare none.
#pragma once

#include <cstring>
#include <ostream>
#include <string>

#include "div/io_object.h"
#include "div/io_objectarray.h"

// Deletes the objects of a list member (the class owns what it holds).
inline void deleteObjects(ccVarArray<IO_Object*>& list) {
  // Deleting a null entry does nothing, but an object must not be in the list twice, as it would
  // be deleted twice.
  for (IO_Object* object : list) delete object;
  list.clear();
}

class TestLeaf : public IO_Object {
 public:
  TestLeaf() = default;
  TestLeaf(int32_t x, const char* name) : x(x), name(name) {}
  char* getTypeName(char* buffer) const override { return putTypeName(buffer, "test_Leaf"); }
  // Hands the reader and writer the addresses of this object's members. The last argument marks a
  // field as required: without x a leaf is dropped on reading, while name may be missing. The
  // order of the calls is the order in the written text.
  int declareTags(Parse_IO_Object& tags) override {
    tags.addTag(IO_Object_Tag(this, "x", &x, true));
    tags.addTag(IO_Object_Tag(this, "name", &name, false));
    return 0;
  }
  bool operator==(const TestLeaf& o) const { return x == o.x && name == o.name; }

  int32_t x = 0;
  strLabelSize<40> name;
};

// A leaf under a class name with two template arguments.
class TestPair : public TestLeaf {
 public:
  char* getTypeName(char* buffer) const override { return putTypeName(buffer, "test_Pair<Leaf,2>"); }
  // Answers to both class names, so a list that asks for test_Leaf objects accepts a pair. The
  // name must not be null, as strcmp reads it.
  bool isKindOf(const char* name) const override {
    return std::strcmp(name, "test_Pair<Leaf,2>") == 0 || std::strcmp(name, "test_Leaf") == 0;
  }
};

// Owns sub and the objects in list through raw pointers, so an instance must not be copied: both
// copies would delete the same objects.
class TestEveryKind : public IO_Object {
 public:
  ~TestEveryKind() override {
    delete sub;
    deleteObjects(list);
  }
  char* getTypeName(char* buffer) const override { return putTypeName(buffer, "test_EveryKind"); }
  int declareTags(Parse_IO_Object& tags) override {
    tags.addTag(IO_Object_Tag(this, "i", &i, true));
    tags.addTag(IO_Object_Tag(this, "ia", &ia, false));
    tags.addTag(IO_Object_Tag(this, "u", &u, true));
    tags.addTag(IO_Object_Tag(this, "ua", &ua, false));
    // The kind is given explicitly because the member is a uint32_t just like u, and the type
    // alone cannot tell the two kinds apart. The same holds for ula below.
    tags.addTag(IO_Object_Tag(this, "ul", &ul, false, ioULong));
    tags.addTag(IO_Object_Tag(this, "ula", &ula, true, ioULongArray));
    tags.addTag(IO_Object_Tag(this, "d", &d, false));
    tags.addTag(IO_Object_Tag(this, "da", &da, false));
    tags.addTag(IO_Object_Tag(this, "c", &c, false));
    tags.addTag(IO_Object_Tag(this, "ca", &ca, false));
    tags.addTag(IO_Object_Tag(this, "p", &p, false));
    tags.addTag(IO_Object_Tag(this, "pa", &pa, false));
    tags.addTag(IO_Object_Tag(this, "v", &v, false));
    tags.addTag(IO_Object_Tag(this, "va", &va, false));
    tags.addTag(IO_Object_Tag(this, "sub", &sub, true));
    tags.addTag(IO_Object_Tag(this, "list", &list, false));
    tags.addTag(IO_Object_Tag(this, "unit", &unit, false));
    tags.addTag(IO_Object_Tag(this, "texts", &texts, false));
    tags.addTag(IO_Object_Tag(this, "label", &label, false));
    tags.addTag(IO_Object_Tag(this, "note", &note, false));
    // Has no member address: the value passes through readTextField and writeTextField, which find
    // it by the field name.
    tags.addTag(IO_Object_Tag(this, "owner", ioOwnerText, false));
    return 0;
  }
  int readTextField(const char* name, const char* value) override {
    // A non-zero result tells the caller that the name is not handled here.
    if (std::strcmp(name, "owner") != 0) return 1;
    ownerText = value;
    return 0;
  }
  int writeTextField(const char* name, std::ostream& out, int) override {
    if (std::strcmp(name, "owner") != 0) return 1;
    // Puts out the bare value. The quotes around it in the file text come from the writer and must
    // not be added here.
    out << ownerText;
    return 0;
  }

  int32_t i = 0;
  ccVarArray<int32_t> ia;
  uint32_t u = 0;
  ccVarArray<uint32_t> ua;
  uint32_t ul = 0;
  ccVarArray<uint32_t> ula;
  double d = 0;
  ccVarArray<double> da;
  std::complex<double> c;
  ccVarArray<std::complex<double>> ca;
  shapePoint p;
  ccVarArray<shapePoint> pa;
  VectFld v;
  ccVarArray<VectFld> va;
  IO_Object* sub = nullptr;
  ccVarArray<IO_Object*> list;
  btUnit::Unit unit = btUnit::None;
  ccVarArray<strLabelSize<768>> texts;
  strLabelSize<40> label;
  strLabelSize<768> note;
  std::string ownerText;
};

// A chain: each link may hold the next (optional) and a list of links.
class TestChain : public IO_Object {
 public:
  ~TestChain() override {
    // The next link deletes its own next in turn, so destruction recurses once per level. The
    // parser's stack bound limits how deep a chain that was read can get.
    delete next;
    deleteObjects(links);
  }
  char* getTypeName(char* buffer) const override { return putTypeName(buffer, "test_Chain"); }
  int declareTags(Parse_IO_Object& tags) override {
    // All three fields are optional, so a link is not dropped for a missing field, and a nested
    // chain that fails to read leaves its parent in place.
    tags.addTag(IO_Object_Tag(this, "n", &n, false));
    tags.addTag(IO_Object_Tag(this, "next", &next, false));
    tags.addTag(IO_Object_Tag(this, "links", &links, false));
    return 0;
  }

  int32_t n = 0;
  IO_Object* next = nullptr;
  ccVarArray<IO_Object*> links;
};

// Required nested fields: a dropped child drops the parent too.
class TestStrict : public IO_Object {
 public:
  ~TestStrict() override {
    delete child;
    deleteObjects(items);
  }
  char* getTypeName(char* buffer) const override { return putTypeName(buffer, "test_Strict"); }
  int declareTags(Parse_IO_Object& tags) override {
    tags.addTag(IO_Object_Tag(this, "child", &child, true));
    // Required means that the field must be given, not that it must have elements.
    tags.addTag(IO_Object_Tag(this, "items", &items, true));
    return 0;
  }

  IO_Object* child = nullptr;
  ccVarArray<IO_Object*> items;
};

// Keeps its leaves by value and stores them as the list "Approximation".
class TestHolder : public IO_Object, public IO_ObjectArray<TestLeaf, TestHolder> {
 public:
  char* getTypeName(char* buffer) const override { return putTypeName(buffer, "test_Holder"); }
  int declareTags(Parse_IO_Object& tags) override {
    tags.addTag(IO_Object_Tag(this, "count", &count, true));
    // Comes from the IO_ObjectArray base and declares the leaves as a list field. The name in the
    // text differs from the member, which is items.
    declareTag("Approximation", this, tags);
    return 0;
  }

  // An ordinary required field that nothing here keeps in step with the number of items.
  int32_t count = 0;
};

// Refuses the field "bad" in its field-read hook; records the hooks it saw.
class TestRefuser : public IO_Object {
 public:
  char* getTypeName(char* buffer) const override { return putTypeName(buffer, "test_Refuser"); }
  int declareTags(Parse_IO_Object& tags) override {
    tags.addTag(IO_Object_Tag(this, "good", &good, false));
    tags.addTag(IO_Object_Tag(this, "bad", &bad, false));
    return 0;
  }
  // A non-zero result makes the reader stop and raise "Error in file"; for other fields 0 lets it
  // go on.
  int fieldRead(Parse_IO_Object&, const char* name) override { return std::strcmp(name, "bad") == 0 ? 1 : 0; }

  int32_t good = 0, bad = 0;
};

class TestEmpty : public IO_Object {
 public:
  char* getTypeName(char* buffer) const override { return putTypeName(buffer, "test_Empty"); }
  // Without fields the text is just the class name and a pair of braces, which still reads back as
  // an object.
  int declareTags(Parse_IO_Object&) override { return 0; }
};

// A field of a kind that no reader takes.
class TestBadKind : public IO_Object {
 public:
  char* getTypeName(char* buffer) const override { return putTypeName(buffer, "test_BadKind"); }
  int declareTags(Parse_IO_Object& tags) override {
    // Built empty and filled by hand, so the kind is never set and the constructor's check against
    // the member is bypassed. Reading the field raises "Unknown type." and writing it raises
    // "Error writing file: odd".
    IO_Object_Tag tag;
    tag.name = "odd";
    tag.owner = this;
    tags.addTag(tag);
    return 0;
  }
};

inline void registerObjectTextTestClasses() {
  // Lets the function be called before every test and from the fuzz target while registering just
  // once per process.
  static bool done = false;
  if (done) return;
  done = true;
  // The registration objects are locals that end with this function, but the classes stay
  // registered: the tests create them by name afterwards. A new test class needs a line here, or
  // reading its text raises "Unknown object."
  IO_ObjectRegistration<TestLeaf> leaf;
  IO_ObjectRegistration<TestPair> pair;
  IO_ObjectRegistration<TestEveryKind> everyKind;
  IO_ObjectRegistration<TestChain> chain;
  IO_ObjectRegistration<TestStrict> strict;
  IO_ObjectRegistration<TestHolder> holder;
  IO_ObjectRegistration<TestRefuser> refuser;
  IO_ObjectRegistration<TestEmpty> empty;
  IO_ObjectRegistration<TestBadKind> badKind;
}
