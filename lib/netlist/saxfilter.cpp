/*
 * Feeds a document to expat and turns the callbacks into calls on a SAX2PYX_Bt reader, which
 * passes each element to a filter or to its subclass's hooks. The reader's stacks move in step:
 * startElement pushes one entry on values_, levels_ and active_, and endElement takes it off
 * again, so the two calls must be balanced. Text gathers in the session until the next start, end
 * or instruction. An exception from the reader is kept until expat has returned and is then thrown
 * again.
 */
#include "netlist/saxfilter.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <cstring>
#include <memory>
#include <string>

#include "data/label.h"
#include "data/stderror.h"
#include "netlist/expatlibrary.h"
#include "platform/fileutil.h"

namespace {

// A pointer returned by attribute survives 255 further calls on the same thread; the call after
// those writes into the same buffer. Callers that keep a value longer must copy it.
constexpr uint32_t kRotatingBuffers = 256;
constexpr size_t kAttributeBuffer = 768;
constexpr uint32_t kMostIndent = 127;
// The largest document a file may hold.
constexpr size_t kLargestDocument = size_t{256} << 20;

// The text with every line feed written as a backslash and n.
std::string oneLine(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\n') out += "\\n";
    else out += c;
  }
  return out;
}

}  // namespace

SAX2PYX_Bt::SAX2PYX_Bt(const char* fileName, exprDebugger_Interface* traceSink, bool trace)
    : file_(fileName ? fileName : ""), trace_(traceSink, "XML_BT") {
  // The entry beneath the outermost element. startElement looks one level down for the enclosing
  // element's filter count, and with this 0 the outermost element can match filters registered
  // before the parse.
  levels_.push(0);
  // The trace lines carry their own indentation.
  trace_.level = -1;
  // Without a host the trace would go nowhere: it is not even formatted.
  trace_.enabled = trace && traceSink != nullptr;
}

SAX2PYX_Bt::~SAX2PYX_Bt() {
  // Filters still open (a parse that ended early) that asked to be deleted.
  while (active_.depth() > 0) {
    xmlFilter* filter = active_.pop();
    if (filter && filter->deleteAtEnd()) delete filter;
  }
}

const char* SAX2PYX_Bt::indent(uint32_t n) {
  static const std::string blanks(2 * kMostIndent, ' ');
  // Points into the tail of the one shared string: n = 3 skips 248 of the 254 blanks and leaves 6.
  // Nothing is allocated per call, and larger n are held at 127.
  return blanks.c_str() + blanks.size() - 2 * std::min(n, kMostIndent);
}

const char* SAX2PYX_Bt::attribute(const saxAttributes& attributes, const char* name) {
  // Made on a thread's first call: every thread's static thread-local block is
  // cleared when the thread starts, so the buffers would cost every thread
  // (the main one included) their size whether it reads XML or not.
  static thread_local std::unique_ptr<char[][kAttributeBuffer]> buffers;
  static thread_local uint32_t next = 0;
  if (!buffers) buffers = std::make_unique<char[][kAttributeBuffer]>(kRotatingBuffers);
  char* out = buffers[next];
  next = (next + 1) % kRotatingBuffers;
  // Buffers are reused, so without this an absent attribute would return the text of an earlier
  // call.
  out[0] = '\0';
  for (const saxAttribute& a : attributes) {
    if (a.localName != (name ? name : "")) continue;
    strLabelText::decodeEntities(a.value.c_str(), out, kAttributeBuffer, false);
    break;
  }
  return out;
}

const char* SAX2PYX_Bt::attributeText(const saxAttributes& attributes, const char* name) const {
  for (const saxAttribute& a : attributes) {
    if (a.localName != (name ? name : "")) continue;
    // Entities only shorten a text: a short one fits as it stands.
    if (a.value.size() >= kAttributeBuffer) {
      // A long raw value may still fit once decoded: 1000 characters can shrink to 700. So it is
      // decoded in full here, with one byte more for the terminator, before it is judged.
      std::string whole(a.value.size() + 1, '\0');
      strLabelText::decodeEntities(a.value.c_str(), whole.data(), whole.size(), false);
      if (std::strlen(whole.c_str()) >= kAttributeBuffer)
        throw saxParseError(file_ + ":" + std::to_string(line_) + ": the attribute \"" + a.localName + "\" holds " +
                            std::to_string(std::strlen(whole.c_str())) + " characters, more than the " +
                            std::to_string(kAttributeBuffer - 1) + " a value may have");
    }
    break;
  }
  return attribute(attributes, name);
}

void SAX2PYX_Bt::startElement(const std::string& uri, const std::string& localName, const std::string& qName,
                              const saxAttributes& attributes) {
  // Both pushes come before the hook runs. The hook therefore sees the new element's own entry on
  // top of values_, and filters it registers lie above the saved count and go when this element
  // ends.
  values_.push(0);
  levels_.push(filters_.count());
  const uint32_t d = depth();
  const uint32_t enclosing = levels_.peek(1);
  xmlFilter* found = nullptr;
  // Searches the filters registered since the enclosing element began, newest first, so the latest
  // of two with the same name wins. If that element began with 2 filters and there are now 5, i
  // takes the values 5, 4 and 3.
  for (uint32_t i = filters_.count(); i > enclosing && !found; --i)
    if (filters_[i - 1]->name == localName) found = filters_[i - 1];
  if (!found) {
    trace_.print("%s>>>>> %s / %s / %s :-> %s\n", indent(d), uri.c_str(), localName.c_str(), qName.c_str(),
                 attribute(attributes, "value"));
    for (const saxAttribute& a : attributes)
      trace_.print("%s Arg(%s ==> %s)\n", indent(d), a.qName.c_str(), oneLine(a.value).c_str());
    found = startElementHook(uri, localName, qName, attributes);
  }
  // A null is pushed as well: it keeps active_ level with the open elements and tells endElement
  // to call the hook. Pushing before attributes is called lets the destructor still find a filter
  // whose attributes call throws.
  active_.push(found);
  if (found && !found->attributes(*this, attributes))
    trace_.print("Attribute: %s is not read correctly; you are missing required attributes\n", found->name.c_str());
}

void SAX2PYX_Bt::endElement(const std::string& uri, const std::string& localName, const std::string& qName) {
  const uint32_t d = depth();
  // Cuts the filter list back to its length at the element's start: a saved count of 2 with 5
  // present drops the last three. This happens before endElementHook is called.
  const uint32_t saved = levels_.pop();
  while (filters_.count() > saved) filters_.removeAt(filters_.count() - 1);
  xmlFilter* filter = active_.pop();
  if (!filter) {
    trace_.print("%s<<<<< %s / %s / %s\n", indent(d), uri.c_str(), localName.c_str(), qName.c_str());
    endElementHook(uri, localName, qName);
  } else if (filter->deleteAtEnd()) {
    delete filter;
  }
  // Popped last, because endElementHook may still read the element's entry and its depth.
  values_.pop();
}

void SAX2PYX_Bt::characters(const std::string& text) {
  // The innermost open element decides. A null entry means it has no filter, and its text then
  // goes to the trace alone.
  xmlFilter* filter = active_.depth() > 0 ? active_.top() : nullptr;
  if (filter) {
    if (!filter->content(text)) TR2L_WARNING("Content copy failed");
    return;
  }
  trace_.print("%s((%s))\n", indent(depth()), oneLine(text).c_str());
}

void SAX2PYX_Bt::processingInstruction(const std::string& target, const std::string& data) {
  trace_.print("%s ?? %s / %s\n", indent(depth()), target.c_str(), data.c_str());
}

// ---- the expat adapter --------------------------------------------------------------------------

namespace {

// Separates the URI, the local name and the prefix of a name.
constexpr char kSeparator = '\x01';

struct saxName {
  std::string uri, localName, qName;
};

// Takes apart a name of one to three parts. Written with | for the separator, "u|n|p" gives URI u,
// local name n and qualified name p:n; "u|n" has no prefix, so both names are n; a plain "n" has
// no URI either.
saxName splitName(const char* name) {
  saxName out;
  const char* first = std::strchr(name, kSeparator);
  if (!first) {
    out.localName = out.qName = name;
    return out;
  }
  out.uri.assign(name, first);
  const char* second = std::strchr(first + 1, kSeparator);
  if (!second) {
    out.localName = out.qName = first + 1;
    return out;
  }
  out.localName.assign(first + 1, second);
  out.qName = std::string(second + 1) + ":" + out.localName;
  return out;
}

// The state of one parse: the reader, the text node being collected and an
// exception a handler raised (re-thrown once expat has stopped).
struct saxSession {
  SAX2PYX_Bt& reader;
  const ExpatLibrary& xml;
  XML_Parser parser;
  std::string text;
  bool hasText = false;
  std::exception_ptr failure;

  void flushText() {
    if (!hasText) return;
    // The flag and the buffer are emptied before the reader is called, so this text cannot be
    // delivered a second time if the reader throws.
    hasText = false;
    std::string whole;
    whole.swap(text);
    reader.characters(whole);
  }
  // Runs a handler body; an exception stops the parser and is kept.
  template <class F>
  void guarded(F&& body) {
    // expat may still make some callbacks after it has been told to stop; they must not reach a
    // reader whose handler broke off halfway.
    if (failure) return;
    try {
      body();
    } catch (...) {
      // A C++ exception must not unwind through expat's C frames, so it is stored here and
      // saxParseText throws it again.
      failure = std::current_exception();
      xml.stopParser(parser, XML_FALSE);
    }
  }
};

void XMLCALL onStart(void* data, const XML_Char* name, const XML_Char** attrs) {
  auto* s = static_cast<saxSession*>(data);
  s->guarded([&] {
    // Text before this tag belongs to the enclosing element, so it has to be delivered while that
    // element's filter is still on top of active_.
    s->flushText();
    const saxName element = splitName(name);
    saxAttributes attributes;
    for (const XML_Char** a = attrs; a[0] && a[1]; a += 2) {
      const saxName n = splitName(a[0]);
      attributes.push_back({n.uri, n.localName, n.qName, a[1]});
    }
    // Set before the element is handled, since attributeText puts this line in its error message.
    s->reader.setLine(static_cast<unsigned long>(s->xml.currentLineNumber(s->parser)));
    s->reader.startElement(element.uri, element.localName, element.qName, attributes);
  });
}

void XMLCALL onEnd(void* data, const XML_Char* name) {
  auto* s = static_cast<saxSession*>(data);
  s->guarded([&] {
    s->flushText();
    const saxName element = splitName(name);
    s->reader.setLine(static_cast<unsigned long>(s->xml.currentLineNumber(s->parser)));
    s->reader.endElement(element.uri, element.localName, element.qName);
  });
}

void XMLCALL onText(void* data, const XML_Char* text, int length) {
  auto* s = static_cast<saxSession*>(data);
  if (s->failure || length <= 0) return;
  s->text.append(text, static_cast<size_t>(length));
  s->hasText = true;
}

void XMLCALL onInstruction(void* data, const XML_Char* target, const XML_Char* body) {
  auto* s = static_cast<saxSession*>(data);
  s->guarded([&] {
    s->flushText();
    s->reader.processingInstruction(target, body ? body : "");
  });
}

// External entities read as empty: nothing is loaded.
int XMLCALL onExternalEntity(XML_Parser, const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*) {
  // A zero return would make expat end the parse with an error; this value lets it carry on after
  // the reference.
  return XML_STATUS_OK;
}

}  // namespace

void saxParseText(SAX2PYX_Bt& reader, const char* data, size_t size) {
  const ExpatLibrary* library = expatLibrary();
  if (!library) throw saxParseError(reader.fileName() + ": no XML parser (" + expatLibraryError() + ")");
  const ExpatLibrary& xml = *library;
  std::unique_ptr<XML_ParserStruct, decltype(xml.parserFree)> parser(xml.parserCreateNS(nullptr, kSeparator),
                                                                      xml.parserFree);
  if (!parser) throw saxParseError(reader.fileName() + ": no XML parser");
  XML_Parser p = parser.get();
  saxSession session{reader, xml, p, std::string(), false, nullptr};
  // Makes expat append the prefix as a third part of a name, from which splitName rebuilds the
  // qualified name.
  xml.setReturnNSTriplet(p, XML_TRUE);
  xml.setParamEntityParsing(p, XML_PARAM_ENTITY_PARSING_NEVER);
  xml.setExternalEntityRefHandler(p, onExternalEntity);
  xml.setUserData(p, &session);
  xml.setElementHandler(p, onStart, onEnd);
  xml.setCharacterDataHandler(p, onText);
  xml.setProcessingInstructionHandler(p, onInstruction);
  // expat takes int lengths: long documents go in pieces.
  constexpr size_t kPiece = 1 << 20;
  bool ok = true;
  size_t at = 0;
  // The body runs at least once, so an empty document also gets its final call and expat can
  // report the missing root element. A size of 2500000 is sent as 1048576, 1048576 and 402848
  // bytes, the last one marked final.
  do {
    const size_t piece = std::min(kPiece, size - at);
    const bool last = at + piece == size;
    ok = xml.parse(p, data ? data + at : "", static_cast<int>(piece), last ? XML_TRUE : XML_FALSE) != XML_STATUS_ERROR;
    at += piece;
  } while (ok && at < size);
  // Checked before ok: stopping the parser makes parse fail too, and the reader's own exception is
  // the real cause.
  if (session.failure) std::rethrow_exception(session.failure);
  if (!ok) {
    char where[64];
    std::snprintf(where, sizeof where, ":%lu:%lu: ", static_cast<unsigned long>(xml.currentLineNumber(p)),
                  static_cast<unsigned long>(xml.currentColumnNumber(p)));
    throw saxParseError(reader.fileName() + where + xml.errorString(xml.errorCode(p)));
  }
}

void saxParseFile(SAX2PYX_Bt& reader, const char* path) {
  const std::string name(path ? path : "");
  std::string bytes;
  // The whole file is in memory before parsing starts. Failures here name the path, while those
  // from saxParseText name the reader's fileName.
  const lom::ReadResult read = lom::ReadRegularFile(name, kLargestDocument, bytes);
  if (read == lom::ReadResult::tooLarge) throw saxParseError(name + ": too large for a model");
  if (read == lom::ReadResult::notRegular) throw saxParseError(name + ": not a regular file");
  if (read != lom::ReadResult::ok) throw saxParseError(name + ": cannot be read");
  saxParseText(reader, bytes.data(), bytes.size());
}
