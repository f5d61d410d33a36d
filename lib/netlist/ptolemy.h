// The import of Ptolemy II models: a model (nested entities, classes,
// parameters, ports, relations and links, as Ptolemy II 4 writes it) becomes
// the text of a Trellis script that places and connects the same elements.
//
// SAX2PYX_Ptolemy is an event filter over SAX2PYX_Bt: the element hooks keep
// a stack of contexts, one per open composite actor (the model itself, its
// composite instances and its class definitions). A context collects the
// composite's parameters, its elements, its relations and the links between
// element ports and relations; when the composite ends its text is written:
// the outermost model as a variable list and element statements in
// connection order from its launchers, nested composites as layouts from
// their first element, branch splitters and mergers as loops, cross-section
// selectors as statements.
//
// The import starts with a first context of its own (the document, depth 0,
// header never written), so the model's own element is read by the same
// rules as every nested composite. Compiled library elements are looked up
// among the model's local classes first, then in the element registry given.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>
#include <map>
#include <set>

#include "data/refptr.h"
#include "data/store.h"
#include "netlist/elmdef.h"
#include "netlist/saxfilter.h"

class mlElementRegistry;
class txtOutput;

// The definition made for a class definition of a model: "ptII$" and the
// class name, hidden, no ports; its arguments are the class's parameters as
// strings with their values as defaults. It makes no component.
class lclElem : public mlElmDef {
 public:
  // The most parameters a class keeps; later ones are left out.
  static constexpr uint32_t parameterCapacity = 64;
  explicit lclElem(const char* className);
  void addParameter(const char* name, const char* value);
  bool isHidden() const override { return true; }
  mlNetlistObj* create(const mlCS_Def*, exprValue&, exprValue*, exprWidthProfiles&, int32_t, uint32_t,
                       mlNetwork*) override {
    return nullptr;
  }
};

class SAX2PYX_Ptolemy : public SAX2PYX_Bt {
 public:
  // Names are cut to nameSize characters (before they take their identifier
  // form). An element's text (its arguments and name, a loop head, a
  // selection) is never cut: one longer than elementTextSize ends the
  // translation with an error at the element's line.
  static constexpr size_t nameSize = 63;
  static constexpr size_t elementTextSize = 2047;
  // The longest text a translation may give; a model beyond it ends the
  // translation with an error naming the model.
  static constexpr size_t largestText = size_t{64} << 20;
  // Branch loops nested deeper than this end the translation with an error.
  static constexpr uint32_t deepestBranch = 64;

  // One element statement in the making.
  struct btElmDef {
    std::string type, name, text;
    bool mirror = false, flip = false, connected = false;
    // The element depth and the document line of the element's start.
    uint32_t depth = 0;
    unsigned long line = 0;
  };
  // The port text of a link, split at its first point (element, port);
  // point is false for a text without one.
  struct portRef {
    std::string element, port;
    bool point = false;
  };
  // One composite being read.
  struct layout {
    bool headerWritten = false;
    bool classDefinition = false;
    std::unordered_map<std::string, int32_t> relations;
    std::vector<std::pair<std::string, std::string>> variables;
    std::unordered_map<std::string, std::string> elementParameters;
    // The document line of each element parameter.
    std::unordered_map<std::string, unsigned long> parameterLines;
    std::vector<btElmDef> elements;
    // The first element of each name (from index 1), for the links.
    std::unordered_map<std::string, uint32_t> byName;
    // (element index, relation id) -> port text, and the elements on each relation.
    std::map<std::pair<uint32_t, int32_t>, portRef> links;
    std::unordered_map<int32_t, std::set<uint32_t>> linked;
    std::string branchName;
    std::string name;
    uint32_t startDepth = 0;
  };

  // exclusion: comma-separated parameter names (null: none); registry: where
  // compiled elements are looked up after the local classes (may be null).
  SAX2PYX_Ptolemy(const char* fileName, exprDebugger_Interface* traceSink, const char* exclusion,
                  const mlElementRegistry* registry);
  ~SAX2PYX_Ptolemy() override;

  // Pushes the first context (name "", start depth 0, header never written),
  // ready for a document's outermost element.
  void beginDocument();
  // The translated text so far.
  const std::string& text() const { return out_; }
  // The statements that text holds outside parentheses and brackets: one per
  // variable and per element written, one more for a branch loop's head, a
  // merger's port statement and a cross-section selection. Layout headers
  // and the braces of layouts and loops are none.
  uint32_t statementCount() const { return statements_; }

  xmlFilter* startElementHook(const std::string& uri, const std::string& localName, const std::string& qName,
                              const saxAttributes& attributes) override;
  void endElementHook(const std::string& uri, const std::string& localName, const std::string& qName) override;

  // What goes to standard output (the class lines, the failed links); the
  // default writes it there.
  virtual void standardOutput(const char* text);

  uint32_t contextCount() const { return contexts_.depth(); }
  uint32_t localClassCount() const { return localClasses_.count(); }

 private:
  int32_t classify(const saxAttributes& attributes, std::string& classText);
  void startKind(int32_t kind, const std::string& classText, const saxAttributes& attributes);
  void link(const saxAttributes& attributes);
  void completeElement(layout& c);
  std::string argumentText(const mlElmDef& def, const exprArgRecord& arg, layout& c);
  std::string parameter(layout& c, const std::string& name, const char* fallback, bool* found = nullptr);
  const mlElmDef* findDefinition(const std::string& type) const;
  void appendElement(layout& c, const std::string& type, const char* name);
  void writeHeader(layout& c);
  void writeLayout(layout& c);
  void writeElement(layout& c, uint32_t e, uint32_t branchDepth, std::vector<uint32_t>& work,
                    std::set<uint32_t>& queued, size_t& next);
  std::string portText(layout& c, uint32_t e, std::vector<uint32_t>& work, std::set<uint32_t>& queued);
  void append(const std::string& text);
  // Appends text that holds count statements.
  void appendStatements(const std::string& text, uint32_t count = 1);
  // The element record that an element end completes: the last one, which
  // must be the element's own (an element holding elements is refused).
  btElmDef& ownRecord(layout& c);
  // text, refused at r's line when longer than elementTextSize.
  std::string fitted(const btElmDef& r, std::string text) const;
  void appendf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  layout& top() { return *contexts_.top(); }
  // Ends the translation: "FILE:LINE: " and the text shown, then what is
  // wrong; at 0 is the line of the element event being handled.
  [[noreturn]] void refuse(const std::string& text, const char* what, unsigned long at = 0) const;
  // A model's value as script text (see ptolemy_text.h), or the refusal.
  std::string valueText(const std::string& text, unsigned long at = 0) const;
  // The line of the current element's parameter name (0 when it has none).
  static unsigned long parameterLine(const layout& c, const std::string& name);
  // A model's name that a script names as it stands, or the refusal.
  const std::string& plainName(const std::string& text) const;

  std::string out_;
  std::string exclusion_;
  bool hasExclusion_;
  const mlElementRegistry* registry_;
  int32_t relationCounter_ = 0;
  uint32_t statements_ = 0;
  // Branch loops written and not yet closed by their merger.
  uint32_t openLoops_ = 0;
  ccVarArray<ccRefPtr<mlElmDef>> localClasses_{128};
  ccVarStack<layout*> contexts_{16};
};

// The import: "Importing '%s' as PtolemyII-4 XML file [%s]\n" to report
// (when given), then the file translated through expat into text. False with
// the reason in error when the file cannot be read, is no well-formed XML or
// translates to too long a text.
bool mlImportPtolemy(const char* file, const char* exclusion, const mlElementRegistry* registry,
                     exprDebugger_Interface* traceSink, txtOutput* report, std::string& text, std::string& error);
// The same for a document in memory (tests and fuzzing), without report.
bool mlTranslatePtolemy(SAX2PYX_Ptolemy& translator, const char* data, size_t size, std::string& error);
