#include "netlist/expatlibrary.h"

#include "platform/dynlib.h"

namespace {

constexpr const char* kLibraryName = "libexpat.so.1";

// Each function of the table with the name the library exports it by.
template <class F>
bool bind(lom::DynamicLibrary& library, F& slot, const char* name) {
  slot = library.Function<F>(name);
  return slot != nullptr;
}

bool bindAll(lom::DynamicLibrary& library, ExpatLibrary& x) {
  return bind(library, x.parserCreateNS, "XML_ParserCreateNS") && bind(library, x.parserFree, "XML_ParserFree") &&
         bind(library, x.setReturnNSTriplet, "XML_SetReturnNSTriplet") &&
         bind(library, x.setParamEntityParsing, "XML_SetParamEntityParsing") &&
         bind(library, x.setExternalEntityRefHandler, "XML_SetExternalEntityRefHandler") &&
         bind(library, x.setUserData, "XML_SetUserData") && bind(library, x.setElementHandler, "XML_SetElementHandler") &&
         bind(library, x.setCharacterDataHandler, "XML_SetCharacterDataHandler") &&
         bind(library, x.setProcessingInstructionHandler, "XML_SetProcessingInstructionHandler") &&
         bind(library, x.parse, "XML_Parse") && bind(library, x.stopParser, "XML_StopParser") &&
         bind(library, x.currentLineNumber, "XML_GetCurrentLineNumber") &&
         bind(library, x.currentColumnNumber, "XML_GetCurrentColumnNumber") &&
         bind(library, x.errorCode, "XML_GetErrorCode") && bind(library, x.errorString, "XML_ErrorString");
}

// The library with its table, made on first use and never freed.
struct Loaded {
  lom::DynamicLibrary library;
  ExpatLibrary functions{};
  bool ok = false;
};

Loaded& loadOnce() {
  static Loaded* const loaded = [] {
    auto* made = new Loaded;
    made->ok = made->library.Load(kLibraryName) && bindAll(made->library, made->functions);
    return made;
  }();
  return *loaded;
}

}  // namespace

const ExpatLibrary* expatLibrary() {
  const Loaded& loaded = loadOnce();
  return loaded.ok ? &loaded.functions : nullptr;
}

const std::string& expatLibraryError() { return loadOnce().library.Error(); }
