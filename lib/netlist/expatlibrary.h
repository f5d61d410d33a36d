// The expat XML parser, loaded when a script first reads an XML document, so
// that a run that never does does not map it.
//
// expatLibrary() loads the system's libexpat.so.1 once and gives its
// functions, or null when the library or one of the functions is missing
// (expatLibraryError() then tells why). The library stays loaded until the
// program ends.
#pragma once

#include <expat.h>

#include <string>

struct ExpatLibrary {
  decltype(&XML_ParserCreateNS) parserCreateNS;
  decltype(&XML_ParserFree) parserFree;
  decltype(&XML_SetReturnNSTriplet) setReturnNSTriplet;
  decltype(&XML_SetParamEntityParsing) setParamEntityParsing;
  decltype(&XML_SetExternalEntityRefHandler) setExternalEntityRefHandler;
  decltype(&XML_SetUserData) setUserData;
  decltype(&XML_SetElementHandler) setElementHandler;
  decltype(&XML_SetCharacterDataHandler) setCharacterDataHandler;
  decltype(&XML_SetProcessingInstructionHandler) setProcessingInstructionHandler;
  decltype(&XML_Parse) parse;
  decltype(&XML_StopParser) stopParser;
  decltype(&XML_GetCurrentLineNumber) currentLineNumber;
  decltype(&XML_GetCurrentColumnNumber) currentColumnNumber;
  decltype(&XML_GetErrorCode) errorCode;
  decltype(&XML_ErrorString) errorString;
};

const ExpatLibrary* expatLibrary();
const std::string& expatLibraryError();
