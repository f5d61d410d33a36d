// The Ptolemy II import: a model's elements, parameters, relations and links
// translated into script text, with the first context the import pushes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "netlist/ptolemy.h"
#include "netlist/registry.h"
#include "netlist/waveguides.h"
#include "platform/testing/tempfolder.h"
#include "ptolemy_shape.h"
#include "script_run_fixture.h"

namespace {

std::string fixture(const char* name) { return std::string(LOM_PTOLEMY_DIR) + "/" + name; }

// A translator that keeps what it writes to standard output.
class Translator : public SAX2PYX_Ptolemy {
 public:
  explicit Translator(const mlElementRegistry* registry, const char* exclusion = nullptr)
      : SAX2PYX_Ptolemy("model.xml", nullptr, exclusion, registry) {}
  void standardOutput(const char* text) override { console += text; }
  std::string console;
};

struct Library {
  mlElementRegistry registry;
  Library() { registerElement_Waveguides(registry, nullptr); }
};

// The text of a model, or "ERROR " and the reason. A text must read as the
// statements the translator wrote, its strings strings.
std::string translate(const std::string& xml, const char* exclusion = nullptr, std::string* console = nullptr,
                      bool withLibrary = true) {
  Library library;
  Translator t(withLibrary ? &library.registry : nullptr, exclusion);
  std::string error;
  const bool ok = mlTranslatePtolemy(t, xml.data(), xml.size(), error);
  if (console) *console = t.console;
  if (!ok) return "ERROR " + error;
  const PtolemyTextShape shape = ptolemyTextShape(t.text());
  EXPECT_EQ(shape.fault, "") << t.text().substr(0, 400);
  EXPECT_EQ(shape.statements, t.statementCount()) << t.text().substr(0, 400);
  return t.text();
}

const char* const kLaunch = "ptolemy.brantel.actor.toolbox.ptMaskLaunch";
const char* const kSink = "ptolemy.brantel.actor.toolbox.ptMaskSink";
const char* const kStraight = "ptolemy.brantel.actor.cpp_code.ptStraight";

std::string param(const std::string& name, const std::string& value) {
  return "<property name=\"" + name + "\" class=\"ptolemy.data.expr.Parameter\" value=\"" + value + "\"/>";
}
std::string entity(const std::string& name, const std::string& cls, const std::string& inside = "") {
  return "<entity name=\"" + name + "\" class=\"" + cls + "\">" + inside + "</entity>";
}
std::string link(const std::string& port, const std::string& relation) {
  return "<link port=\"" + port + "\" relation=\"" + relation + "\"/>";
}
std::string model(const std::string& body) {
  return "<entity name=\"m\" class=\"ptolemy.actor.TypedCompositeActor\">" + body + "</entity>";
}
// A class definition whose layout places one straight of length inner between
// its ports "input" and "output"; parameters is its parameters.
std::string padClass(const std::string& name, const std::string& parameters, const std::string& inner) {
  return "<class name=\"" + name + "\" extends=\"ptolemy.actor.TypedCompositeActor\">" + parameters +
         entity("inner", kStraight, param("Length", inner)) + link("input", "i1") + link("inner.cin", "i1") +
         link("inner.cout", "i2") + link("output", "i2") + "</class>";
}
// A string as an element's parameter value: the import takes one pair of
// quotes off.
std::string stringValue(const std::string& text) { return "&quot;&quot;" + text + "&quot;&quot;"; }
// The lines of a model after its first: the arguments of the element on line
// 4 run past the longest element text inside a string; the element after it
// carries tail as a string. A text cut there would make tail code, and the
// strings of the rest code.
std::string cutBody(const std::string& tail) {
  std::string arguments;
  for (const char* name : {"a", "b", "c"}) arguments += param(name, stringValue(std::string(700, *name)));
  return "\n" + padClass("C", param("a", "1") + param("b", "1") + param("c", "1") + param("d", "1"), "1") + "\n" +
         entity("src", kLaunch) + "\n" + entity("inst", "C", arguments) + "\n" +
         entity("s", kStraight, param("Length", stringValue(tail))) + "\n" + link("src.output", "r1") +
         link("inst.input", "r1") + link("inst.output", "r2") + link("s.cin", "r2") + "\n";
}
const std::string kHead = " /* --- variable list --- */\n\n /* --- element list --- */\n";

TEST(Ptolemy, ChainFromTheLauncherThroughALocalClassToTheSink) {
  Library library;
  Translator t(&library.registry);
  std::string text, error;
  ASSERT_TRUE(mlImportPtolemy(fixture("chain.xml").c_str(), nullptr, &library.registry, nullptr, nullptr, text,
                              error))
      << error;
  EXPECT_EQ(text,
            " /* --- variable list --- */\n"
            " var w=2;\n"
            " var 'len'=40;\n"
            "\n"
            " /* --- element list --- */\n"
            "  layout 'ptII$Pad' (plen=5) {\n"
            "   ml::Straight(cin->this@input  :wfix(0.5),plen) inner;\n"
            "   }\n"
            " ml::ptLauncher( : ) launch;\n"
            " ml::Straight(cin->launch@output  :wlin(w,4),'len') s1;\n"
            " ml::'ptII$Pad'(input->s1@cout  :7) pad;\n");
}

TEST(Ptolemy, ClassLinesAndFailedLinksGoToStandardOutput) {
  std::string console;
  const std::string text = translate(model(entity("src", kLaunch) + link("src.output", "r") + link("ghost.cin", "r")),
                                     nullptr, &console);
  EXPECT_EQ(console,
            "ptolemy.actor.TypedCompositeActor\n" + std::string(kLaunch) +
                "\n    :->fail on element for portname: ghost.cin\n");
  EXPECT_EQ(text, kHead + " ml::ptLauncher( : ) src;\n");
}

TEST(Ptolemy, ExclusionListMakesLaunchersGroupsAndLeavesOutTheModelsParameters) {
  const std::string xml = model(param("a", "1") + param("keep", "2") + param("b", "3") + entity("src", kLaunch) +
                                entity("s", kStraight, param("Length", "a")) + link("src.output", "r") +
                                link("s.cin", "r"));
  EXPECT_EQ(translate(xml, "a,b"),
            " /* --- variable list --- */\n var keep=2;\n\n /* --- element list --- */\n"
            " ml::ptGroup(output->this@input : ) src;\n"
            " ml::Straight(cin->src@output  :wfix(0.5),a) s;\n");
  // An empty list is no list: launchers stay launchers, parameters stay.
  const std::string plain = translate(xml, "");
  EXPECT_NE(plain.find(" var a=1;\n var keep=2;\n var b=3;\n"), std::string::npos) << plain;
  EXPECT_NE(plain.find(" ml::ptLauncher( : ) src;\n"), std::string::npos) << plain;
}

TEST(Ptolemy, WidthProfileArgumentsForEveryChoice) {
  struct Case {
    std::string params;
    const char* width;
  } cases[] = {
      {"", "wfix(0.5)"},
      {param("Width choices", "&quot;'Fixed'&quot;") + param("Width In", "3"), "wfix(3)"},
      {param("Width choices", "&quot;'Linear'&quot;") + param("Width In", "2") + param("Width Out", "4"), "wlin(2,4)"},
      {param("Width choices", "&quot;'Parabolic'&quot;"), "wapr(0.5,1)"},
      {param("Width choices", "&quot;'Exponential'&quot;") + param("Width N (exp)", "3"), "wexp(0.5,1,3)"},
      {param("Width choices", "&quot;'User Defined'&quot;"), "wfun{t->2+cos(t)}"},
      {param("Width choices", "&quot;'User Defined'&quot;") + param("Width function", "&quot;t->1+t&quot;"),
       "wfun{t->1+t}"},
      {param("Width choices", "&quot;'Spiral'&quot;"), " /*width values 'Width' missing*/ wfix(1)"},
      {param("Width", "wfix(7)"), "wfix(7)"},
  };
  for (const Case& c : cases) {
    const std::string text = translate(model(entity("src", kLaunch) + entity("s", kStraight, c.params + param("Length", "9")) +
                                             link("src.output", "r") + link("s.cin", "r")));
    EXPECT_NE(text.find(std::string(" :") + c.width + ",9) s;\n"), std::string::npos) << c.width << "\n" << text;
  }
}

TEST(Ptolemy, MissingArgumentGetsACommentAndItsDefault) {
  const std::string text =
      translate(model(entity("src", kLaunch) + entity("s", kStraight) + link("src.output", "r") + link("s.cin", "r")));
  EXPECT_NE(text.find(" ml::Straight(cin->src@output  :wfix(0.5), /*arg 'Length' missing*/ "), std::string::npos)
      << text;
}

TEST(Ptolemy, UnreachableAndUnknownElementsAreLeftOut) {
  std::string console;
  const std::string text = translate(
      model(entity("src", kLaunch) + entity("a", kStraight, param("Length", "1")) +
            entity("lonely", kStraight, param("Length", "2")) +
            entity("odd", "ptolemy.brantel.actor.cpp_code.ptNoSuchElement") + entity("sink", kSink) +
            link("src.output", "r1") + link("a.cin", "r1") + link("a.cout", "r2") + link("odd.cin", "r2") +
            link("sink.input", "r2")),
      nullptr, &console);
  EXPECT_EQ(text, kHead + " ml::ptLauncher( : ) src;\n ml::Straight(cin->src@output  :wfix(0.5),1) a;\n");
  // The dropped element's links go with it: "odd" is no element of the model.
  EXPECT_NE(console.find(":->fail on element for portname: odd.cin"), std::string::npos) << console;
  // Without a registry compiled elements have no definition at all.
  EXPECT_EQ(translate(model(entity("src", kLaunch) + entity("a", kStraight) + link("src.output", "r1") +
                            link("a.cin", "r1")),
                      nullptr, nullptr, false),
            kHead + " ml::ptLauncher( : ) src;\n");
}

TEST(Ptolemy, BranchLoopWritesSplitterLoopAndMerger) {
  std::string console;
  const std::string text = translate(
      model(entity("src", kLaunch) +
            entity("split", "ptolemy.brantel.actor.optics.layout.IOMxN.branch.optBranchSplitter",
                   param("Amount of branches", "4")) +
            entity("arm", kStraight, param("Length", "10")) +
            entity("merge", "ptolemy.brantel.actor.optics.layout.IOMxN.branch.optBranchMerger") +
            link("src.output", "r1") + link("split.input", "r1") + link("split.output", "r2") +
            link("arm.cin", "r2") + link("arm.cout", "r3") + link("merge.input", "r3")),
      nullptr, &console);
  EXPECT_EQ(text, kHead +
                      " ml::ptLauncher( : ) src;\n"
                      " ml::ptBranchSplitter(input->src@output  :) split;\n"
                      " for(int i_branch=0,n_branch=max(1,4);i_branch<n_branch;i_branch++) {double "
                      "branch=i_branch*1.0/max(1,n_branch-1);\n"
                      "   ml::Straight(cin->split@output  :wfix(0.5),10) arm;\n"
                      "   if(i_branch==0) ml::setPort(split : seqI->arm@cout );\n"
                      "   }\n"
                      " ml::ptBranchSplitter(Input->split@seqI :) merge;\n");
  EXPECT_EQ(console.find("Error"), std::string::npos);
}

TEST(Ptolemy, MergerWithoutOpenerIsReported) {
  std::string console;
  const std::string text =
      translate(model(entity("src", kLaunch) +
                      entity("merge", "ptolemy.brantel.actor.optics.layout.IOMxN.branch.optBranchMerger") +
                      link("src.output", "r1") + link("merge.input", "r1")),
                nullptr, &console);
  EXPECT_EQ(text, kHead + " ml::ptLauncher( : ) src;\n");
  EXPECT_NE(console.find("Error: branch close without open\n"), std::string::npos) << console;
}

TEST(Ptolemy, CrossSectionSelectionBeforeItsConnector) {
  const std::string text =
      translate(model(entity("src", kLaunch) +
                      entity("cs", "ptolemy.brantel.actor.toolbox.ptCSselect", param("Cross section", "&quot;rib&quot;")) +
                      link("src.output", "r1") + link("cs.input", "r1")));
  EXPECT_EQ(text, kHead + " ml::ptLauncher( : ) src;\n mask::CSselect(\"rib\");\n ml::ptConnector(input->src@output  : ) 'cs';\n");
}

TEST(Ptolemy, FirstContextReadsTheModelLikeANestedComposite) {
  // The document context is never written: the model's own header has the
  // variable-list form, its composites become layouts placed by name.
  const std::string text = translate(model(
      param("g", "5") + entity("src", kLaunch) +
      "<entity name=\"inner\" class=\"ptolemy.actor.TypedCompositeActor\">" + param("k", "1") +
      entity("x", kStraight, param("Length", "k")) + link("in", "q") + link("x.cin", "q") + "</entity>" +
      link("src.output", "r") + link("inner.in", "r")));
  EXPECT_EQ(text,
            " /* --- variable list --- */\n var g=5;\n\n /* --- element list --- */\n"
            "  layout 'ptII$inner' (k=1) {\n"
            "   ml::Straight(cin->this@'in'  :wfix(0.5),k) x;\n"
            "   }\n"
            " ml::ptLauncher( : ) src;\n"
            " ml::'ptII$inner'('in'->src@output  : ) inner;\n");
  // A document whose outermost element is no model writes nothing.
  EXPECT_EQ(translate(entity("src", kLaunch)), "");
  // A class without elements is an empty layout, head and end.
  EXPECT_EQ(translate(model("<class name=\"E\" extends=\"ptolemy.actor.TypedCompositeActor\">" + param("x", "1") +
                            "</class>")),
            kHead + "  layout 'ptII$E' (x=1) {\n   }\n");
}

TEST(Ptolemy, MirrorAndFlipTurnPortsIntoFlippedPorts) {
  const std::string text = translate(
      model(entity("src", kLaunch) + entity("a", kStraight, param("Length", "1")) +
            entity("b", kStraight, param("Length", "2") + param("Mirror input and output", "true") + param("Flip", "true")) +
            link("src.output", "r1") + link("a.cin", "r1") + link("a.cout", "r2") + link("b.cin", "r2")));
  EXPECT_NE(text.find(" ml::Straight(cin->a@flipPortXY(cout)  :wfix(0.5),2) b;\n"), std::string::npos) << text;
}

TEST(Ptolemy, EventsWithoutContextRaiseEmptyStack) {
  Translator t(nullptr);
  const std::string xml = model("");
  testing::internal::CaptureStderr();
  EXPECT_ANY_THROW(saxParseText(t, xml.data(), xml.size()));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Empty stack"), std::string::npos);
}

// Attribute values of up to 767 characters are read whole; a longer one is
// refused with its element's line, never cut (a cut value says something else:
// 764 blanks and 12345 read as 123). Names of records are cut to 63.
TEST(Ptolemy, LongValuesAreReadWholeOrRefused) {
  const std::string name(767, 'n'), value(767, 'v'), element(700, 'n');
  const std::string text = translate(model(param(name, value) + entity("src", kLaunch) +
                                           entity(element, kStraight, param("Length", value)) +
                                           link("src.output", "r") + link(element + ".cin", "r")));
  EXPECT_NE(text.find(" var " + name + "=" + value + ";\n"), std::string::npos) << text.substr(0, 300);
  EXPECT_NE(text.find(") " + std::string(63, 'n') + ";\n"), std::string::npos) << text.substr(0, 300);

  const struct {
    const char* what;
    std::string body;
    std::string error;
  } refused[] = {
      {"blanks before a number", "\n\n" + param("a", std::string(764, ' ') + "12345"),
       "ERROR model.xml:3: the attribute \"value\" holds 769 characters, more than the 767 a value may have"},
      {"a long name", "\n" + param(std::string(5000, 'n'), "1"),
       "ERROR model.xml:2: the attribute \"name\" holds 5000 characters, more than the 767 a value may have"},
      // Entities count as the characters they stand for: 768 of them.
      {"entities", "\n" + param("a", "1&lt;" + std::string(766, '2')),
       "ERROR model.xml:2: the attribute \"value\" holds 768 characters, more than the 767 a value may have"},
  };
  for (const auto& c : refused) {
    const std::string refusal =
        translate("<entity name=\"m\" class=\"ptolemy.actor.TypedCompositeActor\">" + c.body + "</entity>");
    EXPECT_EQ(refusal.rfind(c.error, 0), 0u) << c.what << "\n" << refusal.substr(0, 300);
  }
  // 767 characters after decoding pass, however long the text in the file.
  const std::string entities = translate(model(param("a", "1&lt;" + std::string(765, '2')) + entity("src", kLaunch)));
  EXPECT_NE(entities.find(" var a=1<" + std::string(765, '2') + ";\n"), std::string::npos) << entities.substr(0, 200);
}

TEST(Ptolemy, MalformedModelEndsWithTheParseError) {
  const std::string text = translate("<entity name=\"m\" class=\"ptolemy.actor.TypedCompositeActor\"><entity>");
  EXPECT_EQ(text.rfind("ERROR model.xml:1:", 0), 0u) << text;
  std::string error, out;
  EXPECT_FALSE(mlImportPtolemy("/no/such/model.xml", nullptr, nullptr, nullptr, nullptr, out, error));
  EXPECT_EQ(error, "/no/such/model.xml: cannot be read");
}

// A FIFO would hold the open for ever, a device would be read without end.
TEST(Ptolemy, ModelThatIsNoRegularFileIsRefusedUnread) {
  const std::string pipe = ::testing::TempDir() + "ptolemy-model-" + std::to_string(::getpid()) + ".xml";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  for (const std::string& path : {pipe, std::string("/dev/zero")}) {
    std::string error, out;
    EXPECT_FALSE(mlImportPtolemy(path.c_str(), nullptr, nullptr, nullptr, nullptr, out, error));
    EXPECT_EQ(error, path + ": not a regular file");
  }
  ::unlink(pipe.c_str());
}

TEST(Ptolemy, FuzzSeedsTranslateOrFailCleanly) {
  // Deep nesting, long values and names, a relation with hundreds of links
  // (a text far beyond a megabyte), links without a point, a lone merger,
  // nested classes, invalid UTF-8, external entities, an element text too
  // long to keep, names that are words of the language.
  const std::filesystem::path seeds = std::filesystem::path(LOM_PTOLEMY_SEEDS);
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(seeds)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string console;
    const std::string text = translate(xml, nullptr, &console);
    ++count;
    const std::string name = entry.path().filename().string();
    if (name == "wide_relation.xml") {
      EXPECT_GT(text.size(), 1000000u);
    } else if (name == "invalid_utf8.xml") {
      EXPECT_EQ(text.rfind("ERROR ", 0), 0u);
    } else if (name == "external_entity.xml") {
      EXPECT_EQ(text.find("root:"), std::string::npos);
    } else if (name == "cut_text.xml") {
      EXPECT_NE(text.find("\"inst\" has a text of more than 2047 characters"), std::string::npos) << text;
    } else if (name == "word_names.xml") {
      EXPECT_NE(text.find(" var minimum_=1;\n var minimum__=2;\n var this_=3;\n var max_=4;"), std::string::npos)
          << text;
      EXPECT_NE(text.find(":wfix(0.5),max(minimum_, minimum__) + this_) maximum_;"), std::string::npos) << text;
    } else if (name == "deep.xml") {
      EXPECT_NE(text.find("layout 'ptII$c0'"), std::string::npos) << text.substr(0, 200);
    }
  }
  EXPECT_GE(count, 10);
}

// Texts of the model that would be code in the script are refused with the
// model's file and line; names are put in their identifier form.
TEST(Ptolemy, ModelTextsNeverBecomeCode) {
  struct Case {
    const char* name;
    std::string body;  // the model's lines after its first
    std::string expected;  // the error's start, or a text the translation holds
  } cases[] = {
      {"argument value", "\n" + entity("src", kLaunch) + "\n" + entity("s", kStraight, param("Length", "1); exit(1") + "\n") +
                             link("src.output", "r") + link("s.cin", "r"),
       "ERROR model.xml:3: \"1); exit(1\" is no script value"},
      {"variable value", "\n" + param("a", "1; printf(2)"), "ERROR model.xml:2: \"1; printf(2)\" is no script value"},
      {"variable name", "\n\n" + param("a=1;b", "2"), "ERROR model.xml:3: \"a=1;b\" is no script name"},
      {"class name", "\n<class name=\"P(){}\" extends=\"ptolemy.actor.TypedCompositeActor\"></class>",
       "ERROR model.xml:2: \"P(){}\" is no script name"},
      {"comment", "\n" + param("a", "1 /* rest"), "ERROR model.xml:2: \"1 /* rest\" is no script value"},
      // A bracket the value does not close (or closes without opening) would
      // take the rest of its statement into the value, or end the call.
      {"open bracket", "\n" + param("a", "max(1, [2"), "ERROR model.xml:2: \"max(1, [2\" is no script value"},
      {"closing bracket", "\n\n" + param("a", "1), (2"), "ERROR model.xml:3: \"1), (2\" is no script value"},
      {"call", "\n" + param("a", "fopen(&quot;f&quot;, &quot;w&quot;)"),
       "ERROR model.xml:2: \"fopen(\"f\", \"w\")\" calls fopen, which the script language does not have"},
      // Functions of the model's expressions the script language lacks are
      // refused at the import; fabs is the language's abs.
      {"pow", "\n\n" + param("a", "pow(2, 3)"), "ERROR model.xml:3: \"pow(2, 3)\" calls pow, which the script language does not have"},
      {"floor", "\n" + param("a", "1 + floor(2.5)"),
       "ERROR model.xml:2: \"1 + floor(2.5)\" calls floor, which the script language does not have"},
      {"ceil", "\n" + param("a", "ceil (2.5)"), "ERROR model.xml:2: \"ceil (2.5)\" calls ceil, which the script language does not have"},
      {"fabs", "\n" + param("a", "fabs(-2)*2") + entity("src", kLaunch), " var a=abs(-2)*2;\n"},
      {"width function with pow", entity("src", kLaunch) + "\n" +
                                      entity("s", kStraight, param("Width choices", "&quot;'User Defined'&quot;") +
                                                                 param("Width function", "t->pow(t, 2)") + "\n") +
                                      link("src.output", "r") + link("s.cin", "r"),
       "ERROR model.xml:2: \"t->pow(t, 2)\" calls pow, which the script language does not have"},
      {"long", "\n" + param("a", std::string(50, 'x') + ";"),
       "ERROR model.xml:2: \"" + std::string(40, 'x') + "...\" is no script value"},
      {"width function", entity("src", kLaunch) + "\n" +
                             entity("s", kStraight, param("Width choices", "&quot;'User Defined'&quot;") +
                                                        param("Width function", "t->1}; exit(1); {") + "\n") +
                             link("src.output", "r") + link("s.cin", "r"),
       "ERROR model.xml:2: \"t->1}; exit(1); {\" is no script function"},
      {"cross section", entity("src", kLaunch) + "\n\n" +
                            entity("cs", "ptolemy.brantel.actor.toolbox.ptCSselect",
                                   param("Cross section", "rib&quot;); exit(1); (&quot;")) +
                            link("src.output", "r1") + link("cs.input", "r1"),
       "ERROR model.xml:3: \"rib\"); exit(1); (\"\" is no cross-section name"},
      {"branch count", entity("src", kLaunch) + "\n" +
                           entity("split", "ptolemy.brantel.actor.optics.layout.IOMxN.branch.optBranchSplitter",
                                  param("Amount of branches", "4);exit(1);(")),
       "ERROR model.xml:2: \"4);exit(1);(\" is no script value"},
      // Element and port names become identifiers; keywords are quoted.
      {"element name", entity("src", kLaunch) + entity("a;exit(1)", kStraight, param("Length", "1")) +
                           link("src.output", "r") + link("a;exit(1).cin", "r"),
       " ml::Straight(cin->src@output  :wfix(0.5),1) a_exit_1_;\n"},
      {"port name", entity("src", kLaunch) + entity("a", kStraight, param("Length", "1")) +
                        link("src.out);exit(1", "r") + link("a.cin);exit(1", "r"),
       " ml::Straight(cin__exit_1->src@out__exit_1  :wfix(0.5),1) a;\n"},
      {"keyword names", entity("for", kLaunch) + entity("len", kStraight, param("Length", "printf")) +
                            link("for.in", "r") + link("len.cin", "r"),
       " ml::ptLauncher( : ) 'for';\n ml::Straight(cin->'for'@'in'  :wfix(0.5),'printf') 'len';\n"},
      // An element named "this" is no composite's port: it is renamed, as
      // quoting leaves "this" what it is.
      {"element named this", entity("src", kLaunch) + entity("this", kStraight, param("Length", "1")) +
                                 entity("b", kStraight, param("Length", "2")) + link("src.output", "r") +
                                 link("this.cin", "r") + link("this.cout", "q") + link("b.cin", "q"),
       " ml::Straight(cin->src@output  :wfix(0.5),1) this_;\n ml::Straight(cin->this_@cout  :wfix(0.5),2) b;\n"},
      // A text that does not fit is refused whole, at its element's line:
      // a cut could end inside a string.
      {"element text too long", cutBody("2"),
       "ERROR model.xml:4: \"inst\" has a text of more than 2047 characters"},
      {"element inside an element", entity("src", kLaunch) + "\n" +
                                        entity("a", kStraight, "\n" + entity("b", kStraight, param("Length", "1"))),
       "ERROR model.xml:3: \"b\" lies inside another element"},
  };
  for (const Case& c : cases) {
    const std::string text =
        translate("<entity name=\"m\" class=\"ptolemy.actor.TypedCompositeActor\">" + c.body + "</entity>");
    EXPECT_NE(text.find(c.expected), std::string::npos) << c.name << "\n" << text;
    if (text.rfind("ERROR ", 0) == 0) {
      EXPECT_EQ(text.rfind(c.expected, 0), 0u) << c.name << "\n" << text;
    }
  }
}

// A script that includes a model after the launcher's layout, then tail.
std::string including(const std::string& model, const std::string& tail) {
  return "layout ptLauncher() { ml::setPort(this : output -> [0, 0]); }\n#include @xml:ptII:" + model + ":;\n" +
         tail;
}

// A local class, a nested composite, ports named "input" and "output" (cut
// to "inpu" and "outp" alike wherever they are written) and a parameter named
// like a keyword: the chain is placed end to end, 40 + 7 + 12 long.
TEST(Ptolemy, ImportedModelCompilesAndPlacesItsChain) {
  for (const char* model : {"chain.xml", "classes.xml"}) {
    ScriptRun r;
    const std::string last = std::string(model) == "chain.xml" ? "pad @ input" : "arm @ output";
    ASSERT_TRUE(r.script(
        including(fixture(model), "ml::setPort(s1 : cin -> [0, 0]);\nprintf(ml::getPort(" + last + "), \"\\n\");\n")
            .c_str()))
        << model << "\n" << r.text();
    EXPECT_EQ(r.text().find("err"), std::string::npos) << model << "\n" << r.text();
    EXPECT_NE(r.text().find(std::string(model) == "chain.xml" ? "[40,0,0]" : "[59,0,0]"), std::string::npos)
        << model << "\n" << r.text();
  }
}

// Parameters named like words of the language: keywords (quoted), maths
// functions (renamed: quoting leaves them functions), a material property,
// "this", the layouts the import calls, and names that meet such a word once
// renamed. Each model compiles and places its chain of straights: the model's
// own, whose lengths are its parameters 1, 2, 4 ..., and the one inside a
// class whose parameters have the same names, so the chain's end tells that
// every reference found its own parameter.
TEST(Ptolemy, ParametersOfAnyNameCompileAndPlace) {
  const std::vector<std::vector<std::string>> cases = {
      {"len", "for", "in"},   {"minimum", "maximum"},  {"min", "max", "cos"},   {"this"},
      {"RefractiveIndex"},    {"ptLauncher", "ptGroup"}, {"minimum", "minimum_", "minimum__"},
      {"this_", "this"},      {"max_", "max", "x"},
  };
  for (const std::vector<std::string>& names : cases) {
    const size_t k = names.size();
    std::string variables, classParameters, sum, padArguments, elements;
    std::string links = link("src.output", "r0");
    for (size_t i = 0; i < k; ++i) {
      variables += param(names[i], std::to_string(1 << i));
      classParameters += param(names[i], "0");
      padArguments += param(names[i], std::to_string(1 << (k + i)));
      sum += (i > 0 ? "+" : "") + names[i];
      const std::string e = "e" + std::to_string(i);
      // The first length calls max: the call stays a call, its argument is
      // the parameter.
      elements += entity(e, kStraight, param("Length", i == 0 ? "max(" + names[i] + ", 0)" : names[i]));
      links += link(e + ".cin", "r" + std::to_string(i)) + link(e + ".cout", "r" + std::to_string(i + 1));
    }
    const std::string last = "r" + std::to_string(k);
    const std::string xml = model(variables + padClass("Pad", classParameters, sum) + entity("src", kLaunch) +
                                  elements + entity("pad", "Pad", padArguments) + entity("sink", kSink) + links +
                                  link("pad.input", last) + link("pad.output", "rp") + link("sink.input", "rp"));
    const std::string text = translate(xml);
    ASSERT_EQ(text.rfind("ERROR", 0), std::string::npos) << names[0] << "\n" << text;
    lom::testing::TempFolder folder;
    const std::string file = folder.file("model.xml");
    std::ofstream(file) << xml;
    ScriptRun r;
    EXPECT_TRUE(r.script(including(file, "printf(ml::getPort(pad @ output), \"\\n\");\n").c_str()))
        << names[0] << "\n" << text << r.text();
    const std::string end = "[" + std::to_string((1 << (2 * k)) - 1) + ",0,0]";
    EXPECT_NE(r.text().find(end), std::string::npos) << names[0] << " " << end << "\n" << text << r.text();
    EXPECT_EQ(r.text().find("err"), std::string::npos) << names[0] << "\n" << r.text();
  }
}

// Hostile models: each ends the compile with the model's file, line and what
// is wrong; nothing of the model runs (no file is written, nothing printed),
// and neither does the including script after it.
TEST(Ptolemy, HostileModelsEndTheCompileAndRunNothing) {
  lom::testing::TempFolder folder;
  const std::string written = folder.file("written.txt");
  const std::string model = folder.file("model.xml");
  const std::string open = "<entity name=\"m\" class=\"ptolemy.actor.TypedCompositeActor\">";
  const std::string write = "var f = fopen(&quot;" + written + "&quot;, &quot;txt&quot;, &quot;w&quot;, &quot;x&quot;); "
                            "fprintf(f, 5); fclose(f);";
  struct Case {
    const char* name;
    std::string xml;
    std::string message;  // after "FILE:"
  } cases[] = {
      {"value with statements",
       open + "\n" + entity("src", kLaunch) + "\n" +
           entity("s", kStraight, param("Length", "1) s0; " + write + " ml::Straight(cin->[0,0] : wfix(1), 1")) +
           "\n" + link("src.output", "r") + link("s.cin", "r") + "\n</entity>\n",
       "3: \"1) s0; var f = fopen("},
      // Cut at its longest text, the fourth element's arguments would end
      // inside a string: the string of the next element would run as code
      // (printing a mark), its comment would hide the rest of that line.
      {"element text cut inside a string", open + cutBody(") s0; printf(4242); //") + "</entity>\n",
       "4: \"inst\" has a text of more than 2047 characters"},
      {"element inside an element",
       open + "\n" + entity("src", kLaunch) + "\n" + entity("a", kStraight, "\n" + entity("b", kStraight)) +
           "</entity>\n",
       "4: \"b\" lies inside another element"},
      {"no well-formed XML", open + "\n<entity>\n", "3:"},
  };
  for (const Case& c : cases) {
    std::ofstream(model, std::ios::trunc) << c.xml;
    ScriptRun r;
    EXPECT_FALSE(r.script(including(model, "printf(\"after\\n\");\n").c_str())) << c.name;
    EXPECT_NE(r.text().find(model + ":" + c.message), std::string::npos) << c.name << "\n" << r.text();
    EXPECT_EQ(r.text().find("after"), std::string::npos) << c.name << "\n" << r.text();
    EXPECT_EQ(r.text().find("4242"), std::string::npos) << c.name << "\n" << r.text();
    EXPECT_FALSE(std::filesystem::exists(written)) << c.name;
  }
}

}  // namespace
