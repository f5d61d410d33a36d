/*
 * Supplies the database's tag, creator and kind test, which asks the object base and the tree
 * store.
 */
#include "result/resultdb.h"

#include <new>

char* btResultDB::getTypeName(char* buffer) const { return putTypeName(buffer, "btResultdB"); }

bool btResultDB::isKindOf(const char* name) const {
  return IO_Object::isKindOf(name) || btResultTreeDB<int32_t>::isKindOf(name);
}

IO_Object* createResultDB() { return new (std::nothrow) btResultDB; }
