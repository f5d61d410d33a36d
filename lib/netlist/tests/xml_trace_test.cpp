// The XML filter base: its trace of a document through the expat adapter,
// the hooks with the trace off, element filters and their levels, and a
// malformed document. The peer test compares the trace with the one Python's
// own SAX reader gives for the same documents.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <fstream>
#include <string>
#include <vector>

#include "data/txtreadyoutputs.h"
#include "expr/runreporter.h"
#include "netlist/saxfilter.h"

namespace {

// A reader that records its hooks and may answer filters.
class Reader : public SAX2PYX_Bt {
 public:
  Reader(exprDebugger_Interface* host, bool trace) : SAX2PYX_Bt("doc.xml", host, trace) {}
  xmlFilter* startElementHook(const std::string& uri, const std::string& localName, const std::string& qName,
                              const saxAttributes& attributes) override {
    hooks.push_back("start " + uri + "|" + localName + "|" + qName + " " + attribute(attributes, "value") + " d" +
                    std::to_string(depth()));
    return nullptr;
  }
  void endElementHook(const std::string&, const std::string& localName, const std::string&) override {
    hooks.push_back("end " + localName);
  }
  std::vector<std::string> hooks;
};

struct Traced {
  txtStringOutput out{1 << 16};
  exprDebugger_Reporter host{&out};
  std::string run(const std::string& xml, bool trace = true, std::vector<std::string>* hooks = nullptr) {
    Reader reader(&host, trace);
    saxParseText(reader, xml.data(), xml.size());
    if (hooks) *hooks = reader.hooks;
    return out.text();
  }
};

const char* const kSmall =
    "<?xml version=\"1.0\"?>\n"
    "<model xmlns:p=\"urn:p\" name=\"m\">"
    "<p:prop name=\"a\" value=\"x &amp;lt; y\" note=\"two&#10;lines\"/>"
    "text &amp; more\nline"
    "<?layout keep it?>"
    "</model>";

#ifndef LOM_XML_PEER_ONLY

TEST(XmlTrace, SmallDocumentLineByLine) {
  Traced t;
  EXPECT_EQ(t.run(kSmall),
            "  >>>>>  / model / model :-> \n"
            "   Arg(name ==> m)\n"
            "    >>>>> urn:p / prop / p:prop :-> x < y\n"
            "     Arg(name ==> a)\n"
            "     Arg(value ==> x &lt; y)\n"
            "     Arg(note ==> two\\nlines)\n"
            "    <<<<< urn:p / prop / p:prop\n"
            "  ((text & more\\nline))\n"
            "   ?? layout / keep it\n"
            "  <<<<<  / model / model\n");
}

TEST(XmlTrace, TraceOffWritesNothingButTheHooksRun) {
  Traced t;
  std::vector<std::string> hooks;
  EXPECT_EQ(t.run(kSmall, false, &hooks), "");
  EXPECT_EQ(hooks, (std::vector<std::string>{"start |model|model  d1", "start urn:p|prop|p:prop x < y d2", "end prop",
                                            "end model"}));
}

// A filter that takes the elements of its name and the text inside them.
class Taker : public SAX2PYX_Bt::xmlFilter {
 public:
  Taker(const char* name, bool readAttributes, bool takeText, int* deleted)
      : xmlFilter(name), read_(readAttributes), take_(takeText), deleted_(deleted) {}
  ~Taker() override { ++*deleted_; }
  bool attributes(SAX2PYX_Bt&, const saxAttributes&) override { return read_; }
  bool content(const std::string& text) override {
    taken += text;
    return take_;
  }
  bool deleteAtEnd() const override { return true; }
  std::string taken;

 private:
  bool read_, take_;
  int* deleted_;
};

// Registers a filter for "b" inside every "a".
class FilteringReader : public Reader {
 public:
  using Reader::Reader;
  xmlFilter* startElementHook(const std::string& uri, const std::string& localName, const std::string& qName,
                              const saxAttributes& attributes) override {
    if (localName == "a") registerFilter(new Taker("b", false, true, &deleted));
    return Reader::startElementHook(uri, localName, qName, attributes);
  }
  int deleted = 0;
};

TEST(XmlTrace, FiltersApplyToTheDescendantsOfTheElementThatRegisteredThem) {
  txtStringOutput out(4096);
  exprDebugger_Reporter host(&out);
  FilteringReader reader(&host, true);
  const std::string xml = "<r><a><b>in</b></a><b>out</b></r>";
  saxParseText(reader, xml.data(), xml.size());
  // The filtered "b" is neither traced nor hooked; the one outside "a" is.
  EXPECT_EQ(reader.hooks, (std::vector<std::string>{"start |r|r  d1", "start |a|a  d2", "end a", "start |b|b  d2",
                                                   "end b", "end r"}));
  EXPECT_NE(std::string(out.text()).find("Attribute: b is not read correctly"), std::string::npos) << out.text();
  EXPECT_EQ(std::string(out.text()).find("((in))"), std::string::npos);
  EXPECT_NE(std::string(out.text()).find("((out))"), std::string::npos);
  // The filter went with its element; the one registered for the second
  // "a"-less level never existed.
  EXPECT_EQ(reader.deleted, 1);
}

TEST(XmlTrace, MalformedDocumentsEndWithTheParseError) {
  const char* const cases[] = {
      "",
      "<a>",
      "<a></b>",
      "<a x='1' x='2'/>",
      "<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><a>&e;</a>x",
      "<a>\xff\xfe</a>",
  };
  for (const char* xml : cases) {
    Traced t;
    Reader reader(&t.host, true);
    EXPECT_THROW(saxParseText(reader, xml, std::strlen(xml)), saxParseError) << xml;
  }
  // An external entity reads as empty: nothing of the file arrives.
  Traced t;
  const std::string text = t.run("<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><a>[&e;]</a>");
  EXPECT_EQ(text, "  >>>>>  / a / a :-> \n  (([]))\n  <<<<<  / a / a\n");
}

#else

// ---- the peer ---------------------------------------------------------------------------------

std::string peerTrace(const std::string& path) {
  const std::string command = "/usr/bin/python3 " + std::string(LOM_XML_PEER) + " " + path;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "";
  std::string text;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  pclose(pipe);
  return text;
}

TEST(XmlTracePeer, PythonSaxGivesTheSameTrace) {
  if (!std::ifstream("/usr/bin/python3")) GTEST_SKIP() << "SKIPPED: no /usr/bin/python3";
  const std::string documents[] = {
      kSmall,
      std::string("<r>") + std::string(300, ' ') + "<deep><deeper a=\"1\" b=\"&quot;q&quot;\">x</deeper></deep></r>",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- c -->\n<e:root xmlns:e=\"urn:e\" xmlns=\"urn:d\">"
      "<child e:k=\"v\">caf\xc3\xa9 &#233;&lt;&gt;<![CDATA[<raw>]]></child><?pi?></e:root>",
      std::string(LOM_XML_FIXTURE),
  };
  int index = 0;
  for (const std::string& doc : documents) {
    std::string xml = doc;
    if (doc.find('<') == std::string::npos) {
      std::ifstream in(doc, std::ios::binary);
      xml.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::string path = "doc" + std::to_string(index++) + ".xml";
    std::ofstream(path, std::ios::binary) << xml;
    Traced t;
    const std::string ours = t.run(xml);
    std::string theirs = peerTrace(path);
    // The console indents every trace line by nothing; Python's lines carry
    // the same indentation as ours, so the two must be equal.
    EXPECT_EQ(ours, theirs) << path;
  }
}

#endif

}  // namespace
