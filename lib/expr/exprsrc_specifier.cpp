// The source specifiers of the include directive ("@kind:fields...") and the
// run-time database form of the standard function MySQL.
#include "expr/exprsrc.h"
#include "sql/exprsql.h"

namespace {

// The internal mask-set definition: the layer outlines of the built-in mask set.
const char kInternalMaskSet[] =
    "string MaskSet=\"Internal mask definition\";\n"
    "if(1) {\n"
    "sys::varAttrSet(&MaskSet,\"Xleft\",-5);\n"
    "sys::varAttrSet(&MaskSet,\"Xright\",5);\n"
    "sys::varAttrSet(&MaskSet,\"l0\",{-1.0,1.0});\n"
    "sys::varAttrSet(&MaskSet,\"l1\",{-0.9,0.9});\n"
    "sys::varAttrSet(&MaskSet,\"l2\",{-1.1,1.1});\n"
    "sys::varAttrSet(&MaskSet,\"l10\",{-3.0,-2.0,2.0,3.0});\n"
    "sys::varAttrSet(&MaskSet,\"l11\",{-2.9,-2.1,2.1,2.9});\n"
    "sys::varAttrSet(&MaskSet,\"l12\",{-3.1,-1.9,1.9,3.1});\n"
    "sys::varAttrSet(&MaskSet,\"l20\",{-3.0,-2.0,-1.0,1.0,2.0,3.0});\n"
    "sys::varAttrSet(&MaskSet,\"l21\",{-2.9,-2.1,-0.9,0.9,2.1,2.9});\n"
    "sys::varAttrSet(&MaskSet,\"l22\",{-3.1,-1.9,-1.1,1.1,1.9,3.1});\n"
    "// Buried single\n"
    "sys::varAttrSet(&MaskSet,\"bs1\",{-0.2, 0.2});\n"
    "sys::varAttrSet(&MaskSet,\"bs2\",{-0.03, 0.03});\n"
    "// Buried connect\n"
    "sys::varAttrSet(&MaskSet,\"bc1\",{-1.5, -1.1, -0.2, 0.2, 1.1, 1.5});\n"
    "sys::varAttrSet(&MaskSet,\"bc2\",{-1.33, -1.27, -0.03, 0.03, 1.27, 1.33});\n"
    "}\n";

bool isOneOf(const std::string& kind, std::initializer_list<const char*> kinds) {
  for (const char* k : kinds) {
    if (kind == k) return true;
  }
  return false;
}

}  // namespace

const char* exprSrc::internalMaskSet() { return kInternalMaskSet; }

bool exprSrc::acceptDatabase(const sqlDatabaseAddress& /*address*/) { return true; }

bool exprSrc::sourceText(const std::string& /*kind*/, const std::vector<std::string>& /*fields*/,
                         std::string& /*text*/) {
  return false;
}

bool exprSrc::xmlSourceText(const char* /*file*/, const char* /*argument*/, std::string& /*text*/) { return false; }

bool exprSrc::resolveSpecifier(const char* specifier, std::string& text) {
  text.clear();
  if (!specifier) return false;
  const std::string whole(specifier);
  std::vector<std::string> fields = sqlSplitFields(whole, ':');
  const std::string kind = fields[0];
  fields.erase(fields.begin());
  if (kind == "db" || kind == "sql") {
    sqlSpecifier parsed;
    if (!sqlParseSpecifier(whole, parsed) || !acceptDatabase(parsed.database)) return false;
    database = parsed.database;
    return sqlQueryText(database, parsed.query.c_str(), parsed.tail.empty() ? "," : parsed.tail.c_str(), text);
  }
  if (isOneOf(kind, {"option", "structure", "cmd", "result", "oda"})) return sourceText(kind, fields, text);
  if (kind == "xml") {
    if (fields.size() < 2 || fields[0] != "ptII") return false;
    std::string file;
    if (!findInclude(fields[1].c_str(), file)) file = fields[1];
    return xmlSourceText(file.c_str(), fields.size() > 2 ? fields[2].c_str() : "", text);
  }
  if (kind == "masklayer") {
    // No host supplies a mask-layer text here: a file on the include path,
    // else the internal definition.
    if (!includeText("masklayer.spt", text)) text = kInternalMaskSet;
    return true;
  }
  // "coredb" and "material" answer through host hooks, none of which is
  // installed; any other kind has no text.
  return false;
}

bool exprSrc::queryValue(exprValue& value) {
  sqlSpecifier parsed;
  if (!sqlParseSpecifier(value.asText().c_str(), parsed) || !acceptDatabase(parsed.database)) return false;
  database = parsed.database;
  return sqlQueryInto(database, parsed.query.c_str(), parsed.tail.empty() ? "d" : parsed.tail.c_str(), value);
}
