// An array of objects held by value that is stored as one object-list field.
//
// A class A that keeps its items as a ccVarArray<T> by value (T an IO_Object)
// derives from IO_ObjectArray<T, A> and declares the list field through
// declareTag after its own fields. Around writing the hooks list the items as
// objects; after reading they convert every object read back into an item,
// checking its class: an object that is not a T ends the conversion with the
// warning "Reading <A>: One item is not a <T>", keeping the items before it.
// A class that overrides the IO_Base hooks itself calls these from its own.
#pragma once

#include <cstring>
#include <string>

#include "data/stderror.h"
#include "div/io_object.h"

template <class T, class A>
class IO_ObjectArray : public virtual IO_Base {
 public:
  IO_ObjectArray() = default;
  IO_ObjectArray(const IO_ObjectArray& other) : IO_Base(), items(other.items) {}
  IO_ObjectArray& operator=(const IO_ObjectArray& other) {
    items = other.items;
    return *this;
  }
  ~IO_ObjectArray() override {
    dropListed();
    delete list_;
  }

  // Empties the object list (creating it when absent) and appends a required
  // object-list field of that name, which refers to the list.
  int declareTag(const char* name, IO_Object* owner, Parse_IO_Object& tags) {
    ensureList();
    dropListed();
    tags.addTag(IO_Object_Tag(owner, name, list_, true));
    return 0;
  }

  int beginWrite() override {
    ensureList();
    dropListed();
    readObjects_ = false;
    for (uint32_t i = 0; i < items.count(); ++i) list_->append(&items[i]);
    return 0;
  }
  int endWrite() override {
    if (list_) list_->clear();
    return 0;
  }
  int beginRead() override {
    ensureList();
    dropListed();
    items.clear();
    readObjects_ = true;
    return 0;
  }
  // Converts the objects read into items (see above); 1 after a mismatch.
  int endRead() override {
    if (!list_) return 0;
    T probe;
    char itemName[IO_Object::typeNameSize] = {};
    probe.getTypeName(itemName);
    int answer = 0;
    for (uint32_t i = 0; i < list_->count(); ++i) {
      IO_Object* object = (*list_)[i];
      T* item = object && object->isKindOf(itemName) ? dynamic_cast<T*>(object) : nullptr;
      if (!item) {
        warnMismatch(itemName);
        answer = 1;
        break;
      }
      items.append(*item);
    }
    dropListed();  // what was converted, and the items after a mismatch
    readObjects_ = false;
    return answer;
  }

  ccVarArray<T> items;

 private:
  void ensureList() {
    if (!list_) list_ = new ccVarArray<IO_Object*>(32);
  }
  // Empties the list, deleting the objects that a read put there.
  void dropListed() {
    if (!list_) return;
    if (readObjects_) {
      for (IO_Object* object : *list_) delete object;
    }
    list_->clear();
  }
  void warnMismatch(const char* itemName) {
    char ownerName[IO_Object::typeNameSize] = {};
    static_cast<const A*>(this)->getTypeName(ownerName);
    std::string text = std::string("Reading ") + ownerName + ": One item is not a " + itemName;
    if (text.size() > 767) text.resize(767);
    TR2L_WARNING(text.c_str());
  }

  ccVarArray<IO_Object*>* list_ = nullptr;
  bool readObjects_ = false;  // the list holds objects created by a read
};
