/*
 * Translates a PtolemyII XML model into script text during parsing. The start hook classifies each
 * XML element and collects components, parameters and links in the layout on top of the context
 * stack. The end hook completes a component's argument text and, at the end of a composite or
 * class, follows the links and writes the statements. In a record's type, a leading '#' marks a
 * special actor and '$' one that is already written. Names and values without a script form raise
 * an exception, which translate turns into an error text.
 */
#include "netlist/ptolemy.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "data/label.h"
#include "data/stderror.h"
#include "data/txtoutput.h"
#include "netlist/ptolemy_text.h"
#include "netlist/registry.h"

namespace {

const char kCompositeClass[] = "ptolemy.actor.TypedCompositeActor";
// What follows this prefix is the component's name in the script: a class ending in
// cpp_code.ptOffset gives Offset, which findDefinition looks up.
const char kLibraryPrefix[] = "ptolemy.brantel.actor.cpp_code.pt";
constexpr size_t kLibraryPrefixLength = sizeof kLibraryPrefix - 1;

// The numeric order matters: classify takes kindLibrary to kindSelect as containers of arguments,
// and endElementHook takes kindTrans to kindSelect as special actors. A new kind has to be
// numbered with both ranges in mind.
enum Kind : int32_t {
  kindIgnored = 0,
  kindComposite = 1,
  kindClass = 2,
  kindVariable = 3,
  kindArgument = 4,
  kindLibrary = 5,
  kindLocal = 6,
  kindLink = 7,
  kindTrans = 8,
  kindBranchOpen = 9,
  kindBranchClose = 10,
  kindSource = 11,
  kindDrop = 12,
  kindSelect = 13,
  kindOther = 200,
};

struct Actor {
  const char* className;
  Kind kind;
  const char* type;
};
// Several classes can share a type. '#Branch' opens a loop and '#branch' closes it, so types must
// be compared with regard to case.
const Actor kActors[] = {
    {"ptolemy.brantel.actor.optics.mode.optMode2Mask", kindTrans, "#trans"},
    {"ptolemy.brantel.actor.optics.mode.ptMask2Mode", kindTrans, "#trans"},
    {"ptolemy.brantel.actor.optics.layout.IOMxN.branch.optBranchSplitter", kindBranchOpen, "#Branch"},
    {"ptolemy.brantel.actor.optics.layout.IOMxN.branch.optBranchMerger", kindBranchClose, "#branch"},
    {"ptolemy.brantel.actor.toolbox.ptMaskLaunch", kindSource, "#source"},
    {"ptolemy.brantel.actor.optics.mode.optModeLaunch", kindSource, "#source"},
    {"ptolemy.brantel.actor.toolbox.ptMaskPlug", kindDrop, "#drop"},
    {"ptolemy.brantel.actor.toolbox.ptMaskSink", kindDrop, "#drop"},
    {"ptolemy.brantel.actor.optics.mode.optModeSink", kindDrop, "#drop"},
    {"ptolemy.brantel.actor.toolbox.ptCSselect", kindSelect, "#cs-select"},
};

bool isParameterClass(const std::string& c) {
  return c == "ptolemy.data.expr.Parameter" || c == "ptolemy.brantel.data.expr.btParameter";
}

const char* specialType(int32_t kind, const std::string& classText) {
  for (const Actor& a : kActors)
    if (a.kind == kind && classText == a.className) return a.type;
  return "";
}

// Records and lookups must cut names to the same size, or link would miss an element with a long
// name.
std::string cut(const std::string& text, size_t size) { return text.size() > size ? text.substr(0, size) : text; }

// The identifier form of text, cut to size - 1 characters (size at most 768).
std::string identifier(const std::string& text, size_t size, const char* allowed) {
  char out[768];
  strLabelText::makeIdentifier(text.c_str(), out, std::min(size, sizeof out), allowed);
  return out;
}

// One pair of surrounding quotes removed, entities decoded (768 bytes).
std::string decoded(const std::string& text) {
  char out[768];
  strLabelText::decodeEntities(text.c_str(), out, sizeof out, true);
  return out;
}

// The script name of a model's port name: its identifier form, quoted where
// the scanner would read a keyword.
std::string nameOf(const std::string& text, size_t size = 64) {
  return ptolemyText::scriptName(identifier(text, size, nullptr));
}

// The script name of a model's element: its identifier form, quoted or
// renamed where the scanner would not read it as a name.
std::string elementName(const std::string& text, size_t size = 64) {
  return ptolemyText::modelName(identifier(text, size, nullptr));
}

// writeElement sets the '$' once it has dealt with an element. '$this' has it from the start, so
// the composite is not written as an element of itself.
bool written(const SAX2PYX_Ptolemy::btElmDef& r) { return !r.type.empty() && r.type[0] == '$'; }

// Why a model's text has no script form: a function the language lacks, or
// the kind of text it should have been.
std::string notTranslated(const std::string& missing, const char* kind) {
  if (missing.empty()) return std::string("is no script ") + kind;
  return "calls " + missing + ", which the script language does not have";
}

}  // namespace

// ---- lclElem -------------------------------------------------------------------------------------

lclElem::lclElem(const char* className)
    : mlElmDef(nullptr, (std::string("ptII$") + (className ? className : "")).c_str(), parameterCapacity, 0,
               groupHidden) {}

// Parameters beyond the capacity given to the base class are ignored.
void lclElem::addParameter(const char* name, const char* value) {
  if (arguments.count() >= parameterCapacity) return;
  // The default is written as a string: it keeps no quote of its own.
  std::string text = value ? value : "";
  text.erase(std::remove(text.begin(), text.end(), '"'), text.end());
  addArgument(exprArgRecord::makeString(name, text.c_str(), 0));
}

// ---- construction ----------------------------------------------------------------------------------

SAX2PYX_Ptolemy::SAX2PYX_Ptolemy(const char* fileName, exprDebugger_Interface* traceSink, const char* exclusion,
                                 const mlElementRegistry* registry)
    : SAX2PYX_Bt(fileName, traceSink, true),
      exclusion_(exclusion ? exclusion : ""),
      hasExclusion_(exclusion != nullptr),
      registry_(registry) {}

// A parse ended by an exception can leave several contexts open; a completed one leaves the
// context of the document.
SAX2PYX_Ptolemy::~SAX2PYX_Ptolemy() {
  while (contexts_.depth() > 0) delete contexts_.pop();
}

// Gives the outermost composite a parent context. Its header counts as written, so it produces no
// text. With '$this' at index 0, real elements start at 1, and link can use 0 for a name it did
// not find.
void SAX2PYX_Ptolemy::beginDocument() {
  auto* first = new layout;
  first->headerWritten = true;
  first->elements.push_back({"$this", "this", "", false, false, false});
  contexts_.push(first);
}

void SAX2PYX_Ptolemy::standardOutput(const char* text) { std::fputs(text, stdout); }

// Does not return. A value in at is the recorded line of a text translated after it was read; 0
// means the line the parser has reached.
void SAX2PYX_Ptolemy::refuse(const std::string& text, const char* what, unsigned long at) const {
  throw saxParseError(fileName() + ":" + std::to_string(at ? at : line()) + ": \"" + ptolemyText::shown(text) +
                      "\" " + what);
}

std::string SAX2PYX_Ptolemy::valueText(const std::string& text, unsigned long at) const {
  std::string out, missing;
  if (!ptolemyText::scriptValue(text, out, &missing)) refuse(text, notTranslated(missing, "value").c_str(), at);
  return out;
}

// Gives 0 for a parameter that the model does not set, which makes refuse name the current line.
unsigned long SAX2PYX_Ptolemy::parameterLine(const layout& c, const std::string& name) {
  const auto at = c.parameterLines.find(name);
  return at == c.parameterLines.end() ? 0 : at->second;
}

// Returns its argument, so the result for a temporary lasts only to the end of the full
// expression.
const std::string& SAX2PYX_Ptolemy::plainName(const std::string& text) const {
  if (!ptolemyText::isPlainName(text)) refuse(text, "is no script name");
  return text;
}

// ---- text --------------------------------------------------------------------------------------------

void SAX2PYX_Ptolemy::append(const std::string& text) {
  // Tested before the text is added, so the buffer does not pass the limit even once.
  if (out_.size() + text.size() > largestText)
    throw saxParseError(fileName() + ": the model translates to more than " + std::to_string(largestText) +
                        " bytes");
  out_ += text;
}

// count is the number of statements in the text: a splitter with its loop head counts as 2. Layout
// heads and braces go through append and are not counted.
void SAX2PYX_Ptolemy::appendStatements(const std::string& text, uint32_t count) {
  append(text);
  statements_ += count;
}

SAX2PYX_Ptolemy::btElmDef& SAX2PYX_Ptolemy::ownRecord(layout& c) {
  btElmDef& last = c.elements.back();
  // Records start in document order: a record opened deeper than this element
  // belongs to an element inside it.
  if (last.depth != depth()) refuse(last.name, "lies inside another element", last.line);
  return last;
}

std::string SAX2PYX_Ptolemy::fitted(const btElmDef& r, std::string text) const {
  if (text.size() > elementTextSize)
    refuse(r.name, ("has a text of more than " + std::to_string(elementTextSize) + " characters").c_str(), r.line);
  return text;
}

void SAX2PYX_Ptolemy::appendf(const char* format, ...) {
  va_list args, again;
  va_start(args, format);
  // The first pass only measures but uses up its argument list, so the second needs a copy. A
  // negative length, which means a format error, adds nothing.
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  append(text);
}

// ---- classification and element start ------------------------------------------------------------------

int32_t SAX2PYX_Ptolemy::classify(const saxAttributes& attributes, std::string& classText) {
  // The nesting below the context's own XML element: with a composite at depth 2, its own
  // parameter at depth 3 gives 1, and a parameter inside one of its components gives 2.
  const uint32_t r = depth() - top().startDepth;
  // Has to precede the test for an empty class, which would ignore a definition that has no class
  // attribute.
  if (std::strcmp(attributeText(attributes, "extends"), kCompositeClass) == 0) return kindClass;
  classText = attributeText(attributes, "class");
  if (classText.empty()) return kindIgnored;
  standardOutput((classText + "\n").c_str());
  if (classText == kCompositeClass) return kindComposite;
  if (isParameterClass(classText)) {
    if (r == 0) return kindArgument;
    if (r == 1) return kindVariable;
    // The kind of the enclosing XML element lies one below the top of values_; a parameter is an
    // argument only if that kind is a component.
    const int32_t container = depth() >= 2 ? values_.peek(1) : kindIgnored;
    return container >= kindLibrary && container <= kindSelect ? kindArgument : kindOther;
  }
  if (classText.compare(0, kLibraryPrefixLength, kLibraryPrefix) == 0) return kindLibrary;
  // The 5 skips the prefix 'ptII$' that lclElem puts before the name. Only definitions already
  // read are found, so a class must precede its instances.
  for (uint32_t i = 0; i < localClasses_.count(); ++i)
    if (classText == localClasses_[i]->name() + 5) return kindLocal;
  for (const Actor& a : kActors)
    if (classText == a.className) return a.kind;
  return kindOther;
}

SAX2PYX_Bt::xmlFilter* SAX2PYX_Ptolemy::startElementHook(const std::string&, const std::string& localName,
                                                         const std::string&, const saxAttributes& attributes) {
  top();  // no context: "Empty stack"
  std::string classText;
  int32_t kind = classify(attributes, classText);
  // The tag name counts only where the class has not decided.
  if ((kind == kindIgnored || kind == kindOther) && localName == "link") kind = kindLink;
  // Read again by the end hook of this XML element, and by classify for its children.
  values_.top() = kind;
  startKind(kind, classText, attributes);
  return nullptr;
}

void SAX2PYX_Ptolemy::appendElement(layout& c, const std::string& type, const char* name) {
  btElmDef record;
  record.type = cut(type, nameSize);
  record.name = cut(name, nameSize);
  record.depth = depth();
  record.line = line();
  // Keeps the first of several elements with one name, so links by that name go to the first.
  c.byName.emplace(record.name, static_cast<uint32_t>(c.elements.size()));
  c.elements.push_back(std::move(record));
}

void SAX2PYX_Ptolemy::startKind(int32_t kind, const std::string& classText, const saxAttributes& attributes) {
  layout& c = top();
  const char* name = attributeText(attributes, "name");
  // A class keeps its name, as instances refer to it, while a composite's becomes an identifier.
  // startDepth is the depth of this XML element, which gives its direct children the value 1 in
  // classify.
  auto pushContext = [&](bool classDefinition) {
    auto* inner = new layout;
    inner->classDefinition = classDefinition;
    inner->name = classDefinition ? cut(name, nameSize) : identifier(name, nameSize + 1, nullptr);
    inner->startDepth = depth();
    inner->elements.push_back({"$this", "this", "", false, false, false});
    contexts_.push(inner);
  };
  switch (kind) {
    case kindComposite:
      // The header must be in the buffer before the inner layout, whose text follows when its XML
      // element ends. It lists the variables collected up to this point.
      writeHeader(c);
      appendElement(c, "#model", name);
      pushContext(false);
      return;
    case kindClass:
      // Instances name their class by the class attribute: the name stays as
      // it is, so it must be a script name.
      localClasses_.append(ccRefPtr<mlElmDef>(new lclElem(plainName(cut(name, nameSize)).c_str())));
      writeHeader(c);
      pushContext(true);
      return;
    case kindVariable: {
      // The exclusion list names parameters the including script gives: the
      // outermost model's own are left out (and any of the document element).
      const bool outermost = depth() == 1 || contexts_.depth() == 2;
      if (outermost && hasExclusion_ && !exclusion_.empty()) {
        // The commas on both sides make whole names match: in the list 'width,gap' the name 'gap'
        // is found as ',gap,', but 'ga' is not.
        const std::string list = "," + exclusion_ + ",";
        if (list.find("," + std::string(name) + ",") != std::string::npos) return;
      }
      const std::string value = valueText(attributeText(attributes, "value"));
      c.variables.emplace_back(plainName(name), value);
      // The class being defined is the one appended last; its variables become the arguments of
      // its instances, with these values as defaults.
      if (c.classDefinition && localClasses_.count() > 0)
        static_cast<lclElem*>(localClasses_[localClasses_.count() - 1].get())->addParameter(name, value.c_str());
      return;
    }
    case kindArgument: {
      // Only stored here, because the definition is looked up when the component ends. An empty
      // value is skipped, so that the default applies.
      const char* value = attributeText(attributes, "value");
      if (value[0]) {
        c.elementParameters[name] = value;
        c.parameterLines[name] = line();
      }
      return;
    }
    case kindLibrary:
    case kindLocal:
      writeHeader(c);
      // Without the reset a component would take over the parameters of the one before it.
      c.elementParameters.clear();
      c.parameterLines.clear();
      appendElement(c, kind == kindLibrary ? classText.substr(kLibraryPrefixLength) : "ptII$" + classText, name);
      return;
    case kindTrans:
    case kindBranchOpen:
    case kindBranchClose:
    case kindSource:
    case kindDrop:
    case kindSelect:
      writeHeader(c);
      c.elementParameters.clear();
      c.parameterLines.clear();
      appendElement(c, specialType(kind, classText), name);
      return;
    case kindLink:
      link(attributes);
      return;
    default:
      return;
  }
}

// Files one end of a connection. The port 'wg1.output' with relation 'r3' is stored as port
// 'output' of 'wg1' under the pair of wg1's index and r3's number, and the index joins the set of
// that relation. A port without a point belongs to the composite, index 0. The two ends meet in
// portText through the shared relation number.
void SAX2PYX_Ptolemy::link(const saxAttributes& attributes) {
  layout& c = top();
  const std::string port = attributeText(attributes, "port");
  const size_t point = port.find('.');
  uint32_t index = 0;
  std::string text;
  if (point != std::string::npos) {
    const auto found = c.byName.find(cut(port.substr(0, point), nameSize));
    if (found != c.byName.end()) index = found->second;
    // The name is not known so far: the link is reported and left out, and parsing goes on.
    if (index == 0) {
      standardOutput((std::string(indent(depth())) + ":->fail on element for portname: " + port + "\n").c_str());
      return;
    }
    text = port;
  } else {
    text = "this." + port;
  }
  const std::string relation = attributeText(attributes, "relation");
  auto found = c.relations.find(relation);
  if (found == c.relations.end()) found = c.relations.emplace(relation, ++relationCounter_).first;
  // A second link of the same element to the same relation replaces the first.
  portRef& ref = c.links[{index, found->second}];
  const size_t split = text.find('.');
  ref.point = split != std::string::npos;
  ref.element = ref.point ? text.substr(0, split) : text;
  ref.port = ref.point ? text.substr(split + 1) : std::string();
  c.linked[found->second].insert(index);
}

// ---- element end ------------------------------------------------------------------------------------------

void SAX2PYX_Ptolemy::endElementHook(const std::string&, const std::string&, const std::string&) {
  layout& c = top();
  const int32_t kind = values_.top();
  switch (kind) {
    case kindComposite:
    case kindClass:
      // The context must still be on the stack, since writeLayout takes the nesting depth from it.
      writeLayout(c);
      delete contexts_.pop();
      return;
    case kindLibrary:
    case kindLocal:
      completeElement(c);
      return;
    default:
      break;
  }
  if (c.elements.size() < 2 || kind < kindTrans || kind > kindSelect) return;
  btElmDef& last = ownRecord(c);
  if (kind == kindBranchOpen) {
    const char* amount = "Amount of branches";
    const std::string count = valueText(parameter(c, amount, "1"), parameterLine(c, amount));
    // branch runs from 0 to 1: three branches give 0, 0.5 and 1. A single one gives 0, as the
    // inner max keeps the divisor at 1.
    last.text = fitted(last, " for(int i_branch=0,n_branch=max(1," + count +
                                 ");i_branch<n_branch;i_branch++) {double branch=i_branch*1.0/max(1,n_branch-1);\n");
  } else if (kind == kindBranchClose) {
    last.text = "}\n";
  } else if (kind == kindSelect) {
    const std::string name = parameter(c, "Cross section", "");
    std::string literal;
    if (!ptolemyText::scriptString(name, literal))
      refuse(name, "is no cross-section name", parameterLine(c, "Cross section"));
    last.text = fitted(last, " mask::CSselect(" + literal + ");\n");
  }
}

// found tells a parameter that was set from a fallback; the fallback is returned as given, without
// decoding.
std::string SAX2PYX_Ptolemy::parameter(layout& c, const std::string& name, const char* fallback, bool* found) {
  const auto at = c.elementParameters.find(name);
  if (found) *found = at != c.elementParameters.end();
  return at == c.elementParameters.end() ? std::string(fallback) : decoded(at->second);
}

// Local classes are searched first; without a registry they are the only definitions known.
const mlElmDef* SAX2PYX_Ptolemy::findDefinition(const std::string& type) const {
  for (uint32_t i = 0; i < localClasses_.count(); ++i)
    if (type == localClasses_[i]->name()) return localClasses_[i].get();
  if (!registry_) return nullptr;
  for (uint32_t i = 0; i < registry_->count(); ++i)
    if (type == registry_->at(i)->name()) return registry_->at(i);
  return nullptr;
}

// Turns the collected parameters into positional arguments in the definition's order. For an
// Offset named o1 the text may be ' :10,0,90) o1;', which writeElement puts behind 'ml::Offset('
// and the port text.
void SAX2PYX_Ptolemy::completeElement(layout& c) {
  if (c.elements.size() < 2) return;
  const uint32_t index = static_cast<uint32_t>(c.elements.size() - 1);
  btElmDef& b = ownRecord(c);
  const mlElmDef* def = findDefinition(b.type);
  if (!def) {
    // Dropped: links made to it so far go too, so that no later element
    // inherits them.
    for (auto it = c.links.lower_bound({index, INT32_MIN}); it != c.links.end() && it->first.first == index;) {
      c.linked[it->first.second].erase(index);
      it = c.links.erase(it);
    }
    // The name may stand for an earlier element, whose entry must stay. The record removed below
    // is the last one, so the other indices keep their meaning.
    const auto named = c.byName.find(b.name);
    if (named != c.byName.end() && named->second == index) c.byName.erase(named);
    c.elements.pop_back();
    return;
  }
  b.mirror = c.elementParameters.count("Mirror input and output") &&
             c.elementParameters["Mirror input and output"] == "true";
  b.flip = c.elementParameters.count("Flip") && c.elementParameters["Flip"] == "true";
  // A text cut short could end inside a string and turn the strings of every
  // later statement into code: a text that does not fit is refused whole.
  std::string text = " :";
  // Stops once the text is too long; fitted then refuses it.
  for (uint32_t i = 0; i < def->arguments.count() && text.size() <= elementTextSize; ++i) {
    if (i > 0) text += ",";
    text += argumentText(*def, def->arguments[i], c);
  }
  b.text = fitted(b, text + ") " + elementName(b.name, 768) + ";\n");
}

// Looks for the parameter itself, then for the parts of a width profile, and last takes the
// definition's default. A profile with the choice 'Linear', In 0.5 and Out 2 gives wlin(0.5,2).
std::string SAX2PYX_Ptolemy::argumentText(const mlElmDef&, const exprArgRecord& arg, layout& c) {
  const std::string key = identifier(arg.name.c_str(), 64, nullptr);
  bool found = false;
  const std::string value = parameter(c, key, "", &found);
  if (found) return valueText(value, parameterLine(c, key));
  if (arg.type == exprArgRecord::typeWidthProfile) {
    const std::string name = arg.name.c_str();
    const std::string choice = parameter(c, name + " choices", "", &found);
    // Both values are translated before the choice is examined, so an unusable Out is refused even
    // where the profile is fixed.
    const std::string in = valueText(parameter(c, name + " In", "0.5"), parameterLine(c, name + " In"));
    const std::string out = valueText(parameter(c, name + " Out", "1"), parameterLine(c, name + " Out"));
    if (!found || choice == "'Fixed'") return "wfix(" + in + ")";
    if (choice == "'Linear'") return "wlin(" + in + "," + out + ")";
    if (choice == "'Parabolic'") return "wapr(" + in + "," + out + ")";
    if (choice == "'Exponential'") {
      const std::string n = name + " N (exp)";
      return "wexp(" + in + "," + out + "," + valueText(parameter(c, n, "1"), parameterLine(c, n)) + ")";
    }
    if (choice == "'User Defined'") {
      const std::string function = parameter(c, name + " function", "t->2+cos(t)");
      std::string text, missing;
      if (!ptolemyText::scriptFunction(function, text, &missing))
        refuse(function, notTranslated(missing, "function").c_str(), parameterLine(c, name + " function"));
      return "wfun{" + text + "}";
    }
    // The place has to be filled even for an unknown choice, or the arguments after it would
    // shift.
    return " /*width values '" + key + "' missing*/ wfix(1)";
  }
  return " /*arg '" + key + "' missing*/ " + arg.defaultText(true).c_str();
}

// ---- headers and layouts ----------------------------------------------------------------------------------

void SAX2PYX_Ptolemy::writeHeader(layout& c) {
  if (c.headerWritten) return;
  c.headerWritten = true;
  const uint32_t k = contexts_.depth();
  // The outermost model writes its variables as var statements. A deeper context becomes a layout
  // with the variables as parameters, such as 'layout ptII$ring (r=5,w=1) {', and writeLayout
  // closes the brace.
  if (k <= 2) {
    append(" /* --- variable list --- */\n");
    for (const auto& [name, value] : c.variables)
      appendStatements(" var " + ptolemyText::modelName(name) + "=" + value + ";\n");
    append("\n /* --- element list --- */\n");
    return;
  }
  std::string head = std::string(indent(k - 2)) + "layout " + ptolemyText::scriptName("ptII$" + c.name) + " (";
  for (size_t i = 0; i < c.variables.size(); ++i)
    head += (i > 0 ? "," : "") + ptolemyText::modelName(c.variables[i].first) + "=" + c.variables[i].second;
  append(head + ") {\n");
}

void SAX2PYX_Ptolemy::writeLayout(layout& c) {
  const uint32_t k = contexts_.depth();
  // A composite without elements is still a layout its instances can place;
  // its closing brace needs the head.
  if (k > 2) writeHeader(c);
  std::vector<uint32_t> work;
  std::set<uint32_t> queued;
  // The outermost model starts from its sources, a nested layout from its first element. Other
  // elements are reached over links as portText adds them to work, and one without a path from a
  // start gets no statement.
  if (k < 3) {
    for (uint32_t i = 0; i < c.elements.size(); ++i)
      if (c.elements[i].type == "#source") work.push_back(i);
  } else if (c.elements.size() > 1) {
    work.push_back(1);
  }
  queued.insert(work.begin(), work.end());
  for (size_t next = 0; next < work.size();) {
    // next is passed by reference, because a merger that closes a branch loop moves it to the end
    // of the list.
    const uint32_t e = work[next++];
    writeElement(c, e, 0, work, queued, next);
  }
  if (k > 2) append(std::string(indent(k - 2)) + " }\n");
}

// States the links of e to elements already written and queues the others, which name e when their
// turn comes. A link is thus stated by the end that is written later, for instance
// 'input->wg1@output'.
std::string SAX2PYX_Ptolemy::portText(layout& c, uint32_t e, std::vector<uint32_t>& work,
                                      std::set<uint32_t>& queued) {
  std::string entries;
  btElmDef& self = c.elements[e];
  for (auto it = c.links.lower_bound({e, INT32_MIN}); it != c.links.end() && it->first.first == e; ++it) {
    const portRef& x = it->second;
    for (uint32_t f : c.linked[it->first.second]) {
      if (f == e || f >= c.elements.size()) continue;
      btElmDef& other = c.elements[f];
      if (!written(other)) {
        if (queued.insert(f).second) work.push_back(f);
        continue;
      }
      // A source takes one link; after that its other neighbours pass it over.
      if (other.type == "$source") {
        if (other.connected) continue;
        other.connected = true;
      }
      const auto y = c.links.find({f, it->first.second});
      if (y == c.links.end() || !x.point || !y->second.point) continue;
      const portRef& to = y->second;
      const std::string port = nameOf(to.port);
      // Element 0 is the composite itself, "this" in its layout.
      std::string t = (f == 0 ? std::string("this") : elementName(to.element)) + "@";
      // A mirror on either side flips the port in X, a flip of this element in Y: with both,
      // 'output' becomes flipPortXY(output).
      if (self.mirror || other.mirror || self.flip)
        t += std::string("flipPort") + (self.mirror || other.mirror ? "X" : "") + (self.flip ? "Y" : "") + "(" + port +
             ")";
      else
        t += port;
      if (!entries.empty()) entries += ",";
      entries += nameOf(x.port) + "->" + t;
      if (entries.size() > largestText) throw saxParseError(fileName() + ": port text too long");
    }
  }
  if (!entries.empty()) entries += " ";
  return entries;
}

void SAX2PYX_Ptolemy::writeElement(layout& c, uint32_t e, uint32_t b, std::vector<uint32_t>& work,
                                   std::set<uint32_t>& queued, size_t& next) {
  // An element can be in a branch's list and in the outer one as well; the mark keeps it from
  // being written twice.
  if (e >= c.elements.size() || written(c.elements[e])) return;
  if (b > deepestBranch) throw saxParseError(fileName() + ": branches nested too deep");
  // Signed, because the outer level is -1 for the outermost model outside a branch and must be
  // clamped to 0.
  const int64_t level = int64_t{contexts_.depth()} + b - 2;
  const char* in = indent(static_cast<uint32_t>(std::max<int64_t>(level, 0)));
  const char* outer = indent(static_cast<uint32_t>(std::max<int64_t>(level - 1, 0)));
  {
    const btElmDef& r = c.elements[e];
    trace().print("%04lu: %s/%s/%s\n", static_cast<unsigned long>(e), r.type.c_str(), r.name.c_str(), r.text.c_str());
  }
  std::string p = portText(c, e, work, queued);
  btElmDef& r = c.elements[e];
  const std::string id = elementName(r.name, 768);
  std::string type;
  if (r.type[0] != '#') {
    appendStatements(std::string(" ") + in + "ml::" + ptolemyText::scriptName(r.type) + "(" + p + r.text);
  } else if (r.type == "#Branch") {
    // The splitter, and the loop head with its declaration of branch.
    appendStatements(std::string(" ") + in + "ml::ptBranchSplitter(" + p + " :) " + id + ";\n" + in + r.text, 2);
    // Marked before the loop body is written, so that the elements in it can name the splitter in
    // their port text.
    r.type[0] = '$';
    // The body has a list of its own, starting with the splitter's unwritten neighbours, so that
    // they land between the loop head and its closing brace.
    std::vector<uint32_t> branch;
    std::set<uint32_t> branchQueued;
    for (auto it = c.links.lower_bound({e, INT32_MIN}); it != c.links.end() && it->first.first == e; ++it)
      for (uint32_t f : c.linked[it->first.second])
        if (f != e && f < c.elements.size() && !written(c.elements[f]) && branchQueued.insert(f).second)
          branch.push_back(f);
    c.branchName = id;
    // The merger lowers openLoops_ again, so a higher count after the walk means that this loop is
    // still open.
    const uint32_t open = openLoops_++;
    for (size_t n = 0; n < branch.size();) {
      const uint32_t f = branch[n++];
      writeElement(c, f, b + 1, branch, branchQueued, n);
    }
    // The loop would leave every later statement inside it.
    if (openLoops_ > open) refuse(r.name, "opens a branch loop that no merger closes", r.line);
    return;
  } else if (r.type == "#branch") {
    if (b > 0) {
      // Without a written neighbour there is no port to carry into the loop:
      // the port statement is left out.
      const size_t arrow = p.find('>');
      // Takes the text behind the first arrow: 'input->wg2@output' gives 'seqI->wg2@output', set
      // on the splitter in the first pass of the loop.
      if (arrow != std::string::npos)
        appendStatements(std::string(" ") + in + "if(i_branch==0) ml::setPort(" + c.branchName + " : seqI->" +
                         p.substr(arrow + 1) + ");\n");
      // The text of the merger is the closing brace, so the second splitter stands behind the
      // loop, attached to the seqI port set inside it.
      appendStatements(std::string(" ") + in + r.text + " " + outer + "ml::ptBranchSplitter(Input->" + c.branchName +
                       "@seqI :) " + id + ";\n");
      c.branchName.clear();
      --openLoops_;
      // Ends the caller's walk over the branch list, since the loop body is closed.
      next = work.size();
    } else {
      standardOutput("Error: branch close without open\n");
    }
    r.type[0] = '$';
    return;
  } else if (r.type == "#cs-select") {
    appendStatements(r.text);
    // The selection already stands as a statement before the connector; the shared ending below
    // would write it again.
    r.text.clear();
    type = "ptConnector";
  } else if (r.type == "#drop") {
    // Stays unmarked, so that no port text refers to an element that has no statement.
    return;
  } else if (r.type == "#model") {
    // Has to give the name under which writeHeader wrote the composite's layout.
    type = ptolemyText::scriptName("ptII$" + identifier(r.name, 768, nullptr));
  } else if (r.type == "#source") {
    if (exclusion_.empty()) {
      type = "ptLauncher";
    } else {
      // With a non-empty exclusion list a group takes the launcher's place, tied to the input of
      // the surrounding layout instead of its own links.
      type = "ptGroup";
      p = "output->this@input";
    }
  } else if (r.type == "#trans") {
    type = "ptConnector";
  } else {
    return;
  }
  if (!type.empty())
    appendStatements(std::string(" ") + in + "ml::" + type + "(" + p + " :" + r.text + " ) " + id + ";\n");
  r.type[0] = '$';
}

// ---- the import ----------------------------------------------------------------------------------------

namespace {

// Runs parse over a translator with its first context; false with the
// reason in error when the parse or the translation failed.
template <class Parse>
bool translate(SAX2PYX_Ptolemy& translator, Parse&& parse, std::string& error) {
  error.clear();
  try {
    // The first context must exist before parsing, since the start hook asks for the top one.
    translator.beginDocument();
    parse();
    return true;
  } catch (const std::exception& e) {
    error = e.what();
  } catch (...) {
    // Raised through the error routine, which reported it already.
    error = translator.fileName() + ": the model cannot be translated";
  }
  return false;
}

}  // namespace

// The script stays in the translator and is read through text(). beginDocument resets neither text
// nor classes, so a translator serves one model.
bool mlTranslatePtolemy(SAX2PYX_Ptolemy& translator, const char* data, size_t size, std::string& error) {
  return translate(translator, [&] { saxParseText(translator, data, size); }, error);
}

bool mlImportPtolemy(const char* file, const char* exclusion, const mlElementRegistry* registry,
                     exprDebugger_Interface* traceSink, txtOutput* report, std::string& text, std::string& error) {
  const char* name = file ? file : "";
  if (report) report->printf("Importing '%s' as PtolemyII-4 XML file [%s]\n", name, exclusion ? exclusion : "");
  // Emptied first and filled only after success, so a failed import leaves no partial script.
  text.clear();
  SAX2PYX_Ptolemy translator(name, traceSink, exclusion, registry);
  if (!translate(translator, [&] { saxParseFile(translator, name); }, error)) return false;
  text = translator.text();
  return true;
}
