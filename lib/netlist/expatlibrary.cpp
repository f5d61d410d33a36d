/*
 * Looks up expat's functions in the shared library at run time and hands them out as one table.
 * Both public functions go through loadOnce, so whichever is called first does the loading, and a
 * failure is remembered and not tried again.
 */
#include "netlist/expatlibrary.h"

#include "platform/dynlib.h"

namespace {

constexpr const char* kLibraryName = "libexpat.so.1";

bool bindAll(lom::DynamicLibrary& library, ExpatLibrary& x) {
  // The chain stops at the first name that does not bind and leaves the later entries null, so the
  // table may be used only when this answers true.
  return library.Bind(x.parserCreateNS, "XML_ParserCreateNS") && library.Bind(x.parserFree, "XML_ParserFree") &&
         library.Bind(x.setReturnNSTriplet, "XML_SetReturnNSTriplet") &&
         library.Bind(x.setParamEntityParsing, "XML_SetParamEntityParsing") &&
         library.Bind(x.setExternalEntityRefHandler, "XML_SetExternalEntityRefHandler") &&
         library.Bind(x.setUserData, "XML_SetUserData") && library.Bind(x.setElementHandler, "XML_SetElementHandler") &&
         library.Bind(x.setCharacterDataHandler, "XML_SetCharacterDataHandler") &&
         library.Bind(x.setProcessingInstructionHandler, "XML_SetProcessingInstructionHandler") &&
         library.Bind(x.parse, "XML_Parse") && library.Bind(x.stopParser, "XML_StopParser") &&
         library.Bind(x.currentLineNumber, "XML_GetCurrentLineNumber") &&
         library.Bind(x.currentColumnNumber, "XML_GetCurrentColumnNumber") &&
         library.Bind(x.errorCode, "XML_GetErrorCode") && library.Bind(x.errorString, "XML_ErrorString");
}

// The library with its table, made on first use and never freed.
struct Loaded {
  lom::DynamicLibrary library;
  ExpatLibrary functions{};
  bool ok = false;
};

Loaded& loadOnce() {
  // A local static is initialised once even when threads arrive together, and a plain pointer has
  // no destructor that would unload the library at exit.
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
