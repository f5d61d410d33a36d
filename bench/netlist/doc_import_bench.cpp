// Timed work of the library's two ways in: a generated Ptolemy II model of
// N actors chained by links translated into script text, and the whole
// waveguide registry documented with pictures into a recording output.
// Prints milliseconds and the peak resident size; asserts nothing.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_timing.h"
#include "data/txtreadyoutputs.h"
#include "graphics/drawoutput.h"
#include "netlist/elmdoc.h"
#include "netlist/ptolemy.h"
#include "netlist/registry.h"
#include "netlist/waveguides.h"

namespace {

using netbench::Clock;
using netbench::Milliseconds;
using netbench::PeakKilobytes;
// The peak never falls, so the figure for "document" also includes whatever "translate" reached.
void Report(const char* name, double ms) { std::printf("%-12s %10.1f ms   peak RSS %8ld kB\n", name, ms, PeakKilobytes()); }

// A launcher and count straights, each linked to the next through a relation of its own.
std::string Model(long count) {
  std::string xml = "<entity name=\"m\" class=\"ptolemy.actor.TypedCompositeActor\">\n"
                    " <property name=\"w\" class=\"ptolemy.data.expr.Parameter\" value=\"2\"/>\n"
                    " <entity name=\"src\" class=\"ptolemy.brantel.actor.toolbox.ptMaskLaunch\"/>\n";
  for (long i = 0; i < count; ++i)
    xml += " <entity name=\"s" + std::to_string(i) +
           "\" class=\"ptolemy.brantel.actor.cpp_code.ptStraight\"><property name=\"Length\" "
           "class=\"ptolemy.data.expr.Parameter\" value=\"10\"/></entity>\n";
  // The launcher shares r0 with the input of s0. Each straight then reads from its own number and
  // writes to the next: with two straights the chain is src, r0, s0, r1, s1, r2, where r2 has a
  // single end.
  xml += " <link port=\"src.output\" relation=\"r0\"/>\n";
  for (long i = 0; i < count; ++i) {
    xml += " <link port=\"s" + std::to_string(i) + ".cin\" relation=\"r" + std::to_string(i) + "\"/>\n";
    xml += " <link port=\"s" + std::to_string(i) + ".cout\" relation=\"r" + std::to_string(i + 1) + "\"/>\n";
  }
  return xml + "</entity>\n";
}

// Drops what the translator sends to its standard output, so that terminal writing stays out of
// the timing; the script itself is read through text().
class QuietTranslator : public SAX2PYX_Ptolemy {
 public:
  explicit QuietTranslator(const mlElementRegistry* registry) : SAX2PYX_Ptolemy("bench.xml", nullptr, nullptr, registry) {}
  void standardOutput(const char*) override {}
};

// A picture that draws nowhere.
class NullPicture : public drawOutput {
 public:
  NullPicture(uint32_t w, uint32_t h) : drawOutput(nullptr, w, h, {255, 255, 255}) {}
  // The point lists are already worked out when these are called, so the cost of preparing a
  // picture is still measured and only the drawing is left out.
  void polygon(const btColor&, bool, pointList&, pointList&) override {}
  void polyline(const btColor&, pointList&, pointList&) override {}
};
// Gathers text in the base class and counts the pictures requested. The starting size of 1 MiB is
// passed to the base.
class RecordingOutput : public txtStringOutput {
 public:
  RecordingOutput() : txtStringOutput(1 << 20) {}
  // Each call makes a new picture and hands it to the caller; nothing here keeps the pointer or
  // deletes it.
  drawOutput* newPicture(int32_t, int32_t width, int32_t height, const uint8_t*, const char*) override {
    ++pictures;
    return new NullPicture(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
  }
  int pictures = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const long actors = argc > 1 ? std::atol(argv[1]) : 10000;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 20;
  mlElementRegistry registry;
  // No network exists in this program, so null is passed: the definitions are only looked up and
  // documented, and no element is placed.
  registerElement_Waveguides(registry, nullptr);

  const std::string xml = Model(actors);
  // The model text is finished before the clock starts, while building the translator falls inside
  // it.
  auto start = Clock::now();
  QuietTranslator translator(&registry);
  std::string error;
  // A failure is printed with its message but does not stop the run, and the documentation is
  // still timed.
  const bool ok = mlTranslatePtolemy(translator, xml.data(), xml.size(), error);
  Report("translate", Milliseconds(start));
  std::printf("  %ld actors, %zu bytes of model, %zu bytes of script%s%s\n", actors, xml.size(),
              translator.text().size(), ok ? "" : ", failed: ", error.c_str());

  start = Clock::now();
  size_t text = 0;
  int pictures = 0;
  // A new output each round starts its length and picture count from zero, and the sums run over
  // all rounds: 20 rounds of 30 pictures print 600. Creating and destroying the outputs is part of
  // the time.
  for (int i = 0; i < rounds; ++i) {
    RecordingOutput out;
    mlWriteLibraryDocumentation(registry, out, true, 2, 2);
    text += out.length();
    pictures += out.pictures;
  }
  Report("document", Milliseconds(start));
  std::printf("  %d rounds of %u definitions: %d pictures, %zu bytes of text\n", rounds, registry.count(), pictures,
              text);
  return 0;
}
