// The base of the engine's XML readers: it receives a document's events
// (element start and end, text, processing instructions), keeps one entry
// per open element, hands each element either to a registered element
// filter or to the hooks of its subclass, and writes a trace of the
// document, one line per event, to a debug console named "XML_BT".
//
// saxParseText and saxParseFile deliver a document's events through expat:
// namespaces split into URI and local name, the qualified name rebuilt from
// the prefix, every text node delivered whole, no external entity and no
// external DTD loaded (they read as empty), expat's guard against entity
// amplification on. Any complaint of the parser ends the parse with a
// saxParseError.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/stack.h"
#include "data/store.h"
#include "div/dbgconsole.h"

// One attribute of an element start.
struct saxAttribute {
  std::string uri, localName, qName, value;
};
using saxAttributes = std::vector<saxAttribute>;

// What a parse ends with when the parser complains: "FILE:LINE:COLUMN: text".
class saxParseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SAX2PYX_Bt {
 public:
  // A handler for the elements of one local name.
  class xmlFilter {
   public:
    explicit xmlFilter(const char* filterName) : name(filterName ? filterName : "") {}
    virtual ~xmlFilter() = default;
    // Whether the element's attributes were read.
    virtual bool attributes(SAX2PYX_Bt& reader, const saxAttributes& attributes) = 0;
    // Whether the element's text was taken.
    virtual bool content(const std::string& text) = 0;
    // Whether the filter is deleted when its element ends.
    virtual bool deleteAtEnd() const { return false; }
    std::string name;
  };

  // traceSink: the run reporter whose output receives the trace (may be null).
  SAX2PYX_Bt(const char* fileName, exprDebugger_Interface* traceSink, bool trace);
  virtual ~SAX2PYX_Bt();
  SAX2PYX_Bt(const SAX2PYX_Bt&) = delete;
  SAX2PYX_Bt& operator=(const SAX2PYX_Bt&) = delete;

  // The subclass's hooks: the filter for the new element (or null), and the
  // end of an element that had no filter.
  virtual xmlFilter* startElementHook(const std::string& uri, const std::string& localName, const std::string& qName,
                                      const saxAttributes& attributes) = 0;
  virtual void endElementHook(const std::string& /*uri*/, const std::string& /*localName*/,
                              const std::string& /*qName*/) {}

  // ---- the document's events
  void startElement(const std::string& uri, const std::string& localName, const std::string& qName,
                    const saxAttributes& attributes);
  void endElement(const std::string& uri, const std::string& localName, const std::string& qName);
  void characters(const std::string& text);
  void processingInstruction(const std::string& target, const std::string& data);

  // Registers a filter (not owned unless it asks to be deleted): it applies
  // to the descendants of the element open now, and goes when that ends.
  void registerFilter(xmlFilter* filter) { filters_.append(filter); }
  // The value of the first attribute of that local name, entities decoded
  // (quotes kept), cut to 767 characters; "" when there is none. The text
  // lives in one of 256 rotating buffers.
  static const char* attribute(const saxAttributes& attributes, const char* name);
  // The same for a value the document's translation uses: one that does not
  // fit the 767 characters is refused (saxParseError with the file and the
  // element's line), for a cut value would change what the model says.
  const char* attributeText(const saxAttributes& attributes, const char* name) const;
  // 2n blanks, at most 254.
  static const char* indent(uint32_t n);

  // The number of open elements (the outermost element has depth 1).
  uint32_t depth() const { return values_.depth(); }
  // The document line of the element event being handled (0 outside a parse).
  unsigned long line() const { return line_; }
  void setLine(unsigned long line) { line_ = line; }
  const std::string& fileName() const { return file_; }
  dbgOutput& trace() { return trace_; }

 protected:
  // One integer per open element, 0 when pushed: subclasses keep their
  // element kinds here.
  ccVarStack<int32_t> values_{32};

 private:
  std::string file_;
  unsigned long line_ = 0;
  ccVarArray<xmlFilter*> filters_{32};
  ccVarStack<uint32_t> levels_{32};
  ccVarStack<xmlFilter*> active_{32};
  dbgCmdConsole trace_;
};

void saxParseText(SAX2PYX_Bt& reader, const char* data, size_t size);
// Reads a local file; one that cannot be read is a saxParseError too.
void saxParseFile(SAX2PYX_Bt& reader, const char* path);
