// The Gerber reader on small hand-written files: the format's codes, the
// aperture templates, regions, arcs, step and repeat, and hostile input.
#include "output/gerber_reader.h"

#include <gtest/gtest.h>

#include "reader_fixtures.h"

#include <cmath>
#include <new>
#include <sstream>

#include "database/layout.h"
#include "database/settings.h"
#include "database/symbol.h"

namespace lom {
namespace {

std::unique_ptr<lomtest::Read> Gerber(const std::string& text, const GerberReadLimits& limits = {}) {
  return lomtest::ReadText(text, [&](Layout& l, std::streambuf& in) { return ReadGerber(l, in, GerberSettings{}, limits); });
}

int32_t WireWidth(const ObjectRecord* r) { return WidthOf(static_cast<uint32_t>(Int(r, kWireWidth))); }
int WireEnds(const ObjectRecord* r) { return WireEndStyle(static_cast<uint32_t>(Int(r, kWireWidth))); }

const std::string kMmFormat = "%FSLAX24Y24*%%MOMM*%";

TEST(GerberReader, OneWireOfTheFormat) {
  auto r = Gerber("%FSLAX24Y24*%%MOMM*%%ADD10C,0.1*%D10*X0Y0D02*X1000000Y0D01*M02*");
  ASSERT_TRUE(r->result.ok);
  EXPECT_TRUE(r->result.messages.empty());
  ASSERT_EQ(r->records.size(), 1u);
  const ObjectRecord* w = r->records[0];
  ASSERT_EQ(RecordType(w), ObjectType::Wire);
  EXPECT_EQ(RecordLayer(w), 0);
  EXPECT_EQ(WireWidth(w), 100000);
  EXPECT_EQ(WireEnds(w), 0);
  ASSERT_EQ(WirePointCount(w), 2);
  EXPECT_EQ(WirePoints(w)[0], 0);
  EXPECT_EQ(WirePoints(w)[2], 100000000);
  EXPECT_EQ(WirePoints(w)[3], 0);
}

TEST(GerberReader, FormatsUnitsAndModalCodes) {
  // Without a format statement: 3.4 in inches, leading zeros omitted.
  auto r = Gerber("%ADD10R,0.1X0.1*%D10*X10000Y0D03*");
  ASSERT_EQ(r->records.size(), 1u);
  EXPECT_EQ(Int(r->records[0], 1) + Int(r->records[0], 3), 2 * 25400000);
  // Trailing zeros omitted: X1 is 10.0000.
  r = Gerber("%FSTAX24Y24*%%MOMM*%%ADD10R,0.1X0.1*%D10*X1Y0D03*");
  EXPECT_EQ(Int(r->records[0], 1) + Int(r->records[0], 3), 2 * 10000000);
  // Incremental coordinates; a block without X or Y does nothing; operations are modal.
  r = Gerber(kMmFormat + "%ADD10C,0.1*%D10*G91*X10000Y0D02*X10000Y0D01*D03*X10000Y0*%ADD11C,0.2*%X10000Y0*M02*");
  ASSERT_EQ(r->records.size(), 3u);
  EXPECT_EQ(WirePoints(r->records[0])[0], 1000000);
  EXPECT_EQ(WirePoints(r->records[0])[2], 2000000);
  EXPECT_EQ(RecordType(r->records[1]), ObjectType::Circle);  // D03 in force
  EXPECT_EQ(Int(r->records[2], kCircleCx), 4000000);
  // G10 scales the aperture of a linear draw; a sequence number skips the block;
  // a decimal point ends the scan of the block.
  r = Gerber(kMmFormat + "%ADD10C,0.1*%D10*G10*X0Y0D02*X10000D01*N10X0Y0D01*G01X1.5Y20000D01*");
  ASSERT_EQ(r->records.size(), 2u);
  EXPECT_EQ(WireWidth(r->records[0]), 1000000);
  EXPECT_EQ(WirePoints(r->records[1])[2], 100);  // X1 file units, Y not read
  EXPECT_EQ(WirePoints(r->records[1])[3], 0);
}

TEST(GerberReader, FlashesOfTheTemplates) {
  auto r = Gerber(kMmFormat + "%ADD10C,1.0X0.5*%%ADD11C,1.0X0.5X0.2*%%ADD12R,0.2X0.1*%%ADD13P,1.0X6*%"
                        "%ADD14O,0.2X0.6*%%ADD15R,1X1X0.5*%%ADD16P,1X4X0X0.3X0.2*%%ADD17O,2X1X0.3*%"
                        "D10*X0Y0D03*D11*D03*X0Y0D03*D12*X10000D03*D13*X0D03*D14*X1D03*D15*X2D03*D16*X3D03*D17*X4D03*M02*");
  ASSERT_TRUE(r->result.messages.empty()) << r->result.messages[0].text;
  ASSERT_EQ(r->records.size(), 8u);
  EXPECT_EQ(RecordType(r->records[0]), ObjectType::Ring);
  EXPECT_EQ(Int(r->records[0], kRingRadius), 375000);
  EXPECT_EQ(Int(r->records[0], kRingWidth), 250000);
  EXPECT_EQ(PolygonPointCount(r->records[1]), 79);
  EXPECT_EQ(RecordType(r->records[2]), ObjectType::Rectangle);
  EXPECT_EQ(Int(r->records[2], 3) - Int(r->records[2], 1), 200000);
  EXPECT_EQ(PolygonPointCount(r->records[3]), 6);
  EXPECT_EQ(RecordType(r->records[4]), ObjectType::Wire);  // a tall obround
  EXPECT_EQ(WireWidth(r->records[4]), 200000);
  EXPECT_EQ(PolygonPointCount(r->records[5]), 79);
  EXPECT_EQ(PolygonPointCount(r->records[6]), 10);
  EXPECT_EQ(PolygonPointCount(r->records[7]), 77);
}

TEST(GerberReader, DrawsRegionsAndArcs) {
  // A rectangle aperture drawn upwards.
  auto r = Gerber(kMmFormat + "%ADD10R,0.2X0.1*%D10*X0Y0D02*Y100000D01*");
  ASSERT_EQ(r->records.size(), 1u);
  EXPECT_EQ(Int(r->records[0], 1), -100000);
  EXPECT_EQ(Int(r->records[0], 2), -50000);
  EXPECT_EQ(Int(r->records[0], 4), 10050000);
  // Clear polarity is read over: the region is drawn as a dark one.
  r = Gerber(kMmFormat + "%LPC*%G36*X0Y0D02*X1000Y0D01*X1000Y1000D01*X0Y0D01*G37*G36*X0Y0D02*X5Y5D01*G37*");
  ASSERT_EQ(r->records.size(), 1u);
  EXPECT_EQ(RecordType(r->records[0]), ObjectType::Polygon);
  // A clockwise multi-quadrant quarter arc of 1 mm radius: 18 segments.
  r = Gerber(kMmFormat + "%ADD10C,0.1*%D10*G75*X0Y10000D02*G02X10000Y0I0J-10000D01*");
  ASSERT_EQ(r->records.size(), 1u);
  ASSERT_EQ(WirePointCount(r->records[0]), 19);
  EXPECT_NEAR(WirePoints(r->records[0])[36], 1000000, 1);
  EXPECT_NEAR(WirePoints(r->records[0])[37], 0, 1);
}

// Regions that enclose no area (a file of another writer's, rounded to a
// coarse grid) are left out and counted: no polygon of fewer than three
// distinct points, or of points on one line, reaches the layout.
TEST(GerberReader, RegionsWithoutAreaAreLeftOutAndCounted) {
  const std::string degenerate =
      "G36*X-2Y-2D02*X-1Y-1D01*X-2Y-2D01*G37*"             // there and back
      "G36*X0Y0D02*X0Y0D01*X0Y0D01*X0Y0D01*G37*"            // one point
      "G36*X0Y0D02*X10Y10D01*X30Y30D01*X0Y0D01*G37*";       // on one line
  auto r = Gerber(kMmFormat + degenerate + "G36*X0Y0D02*X10Y0D01*X0Y10D01*X0Y0D01*G37*M02*");
  ASSERT_TRUE(r->result.ok);
  ASSERT_EQ(r->records.size(), 1u);
  EXPECT_EQ(RecordType(r->records[0]), ObjectType::Polygon);
  ASSERT_EQ(r->result.messages.size(), 1u);
  EXPECT_EQ(r->result.messages[0].text, "3 regions or shapes of the file enclose no area; they were left out.");
}

TEST(GerberReader, StepAndRepeatMakesSymbols) {
  auto r = Gerber(kMmFormat + "%ADD10C,0.1*%%SRX2Y3I1J1*%D10*X0Y0D03*%SR*%X0Y0D03*M02*");
  const SymbolDescription* sr = r->layout.FindSymbolByName("SR1");
  ASSERT_NE(sr, nullptr);
  EXPECT_EQ(r->layout.FindSymbolByNumber(1), sr);
  int references = 0, circles = 0;
  for (const ObjectRecord* rec : r->records) {
    references += RecordType(rec) == ObjectType::Reference;
    circles += RecordType(rec) == ObjectType::Circle;
  }
  EXPECT_EQ(references, 6);
  EXPECT_EQ(circles, 1);
  EXPECT_EQ(sr->ObjectCount(), 1);
}

TEST(GerberReader, UndefinedAperturesAreReported) {
  auto r = Gerber(kMmFormat + "X0Y0D03*D12*X0Y0D01*M02*");
  ASSERT_TRUE(r->result.ok);
  ASSERT_EQ(r->result.messages.size(), 2u);
  EXPECT_EQ(r->result.messages[0].text, "Invalid aperture number: D-1");
  EXPECT_EQ(r->result.messages[1].text, "Invalid aperture number: D12");
  EXPECT_EQ(r->result.messages[1].caption, "Error");
  std::string many = kMmFormat;
  for (int k = 0; k < 100; ++k) many += "D12*X0Y0D03*";
  EXPECT_EQ(Gerber(many + "M02*")->result.messages.size(), size_t(kMaxApertureMessages));
}

TEST(GerberReader, HostileInputEndsWithAnError) {
  const std::string cases[] = {
      kMmFormat + "%SRX100000Y100000I1J1*%",                  // ten billion references
      kMmFormat + "%SRX-5Y2I1J1*%",
      kMmFormat + "%SRX1e300Y1e300I1J1*%",
      kMmFormat + "%ADD10C,0.1*%D10*X99999999999999Y0D03*",   // beyond the coordinate range
      kMmFormat + "%ADD10C,0.1*%D10*X123456789012345678901234D03*",
      kMmFormat + "%ADD10C,1e300*%D10*X0Y0D03*",
      kMmFormat + "%ADD10C,500*%D10*X0Y0D02*X1Y0D01*",           // wider than a wire can be
      kMmFormat + "%ADD10P,1X100000000*%D10*X0Y0D03*",
      "%FSLAX24Y24" + std::string(100000, 'N'),         // a block without an end
  };
  for (const std::string& text : cases) {
    auto r = Gerber(text);
    EXPECT_FALSE(r->result.ok) << text.substr(0, 60);
    EXPECT_EQ(r->result.Count(MsgKind::Error), 1) << text.substr(0, 60);
  }
  GerberReadLimits small;
  small.maxApertures = 3;
  std::string apertures = kMmFormat;
  for (int k = 10; k < 20; ++k) apertures += "%ADD" + std::to_string(k) + "C,0.1*%";
  EXPECT_FALSE(Gerber(apertures, small)->result.ok);
}

// An aperture whose sizes are not numbers above 0 (once read without a
// word: C,-5 became a 5 mm circle, C,nan an object of no area) is left out
// with a warning that names its line; using it then reports its number.
TEST(GerberReader, AperturesWithoutASoundSizeAreRefusedWithTheirLine) {
  const struct {
    const char* definition;
    const char* fault;
  } cases[] = {
      {"C,nan", "a modifier that is not a number"},  {"C,inf", "a modifier that is not a number"},
      {"C,-5", "a size that is not above 0"},        {"R,nanX1", "a modifier that is not a number"},
      {"C,0X0.5", "a size that is not above 0"},     {"R,1X0", "a size that is not above 0"},
      {"O,-1X2", "a size that is not above 0"},      {"C,1X-0.5", "a hole below 0"},
      {"P,0X6", "a size that is not above 0"},       {"C,1e999", "a modifier that is not a number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.definition);
    auto r = Gerber("%FSLAX24Y24*%\n%MOMM*%\n%ADD11C,0.1*%\n%ADD10" + std::string(c.definition) +
                    "*%\nD10*X0Y0D03*\nD11*X0Y0D03*M02*");
    ASSERT_TRUE(r->result.ok);
    ASSERT_EQ(r->result.messages.size(), 2u);
    EXPECT_EQ(r->result.messages[0].level, MsgKind::Warning);
    EXPECT_EQ(r->result.messages[0].text, "Line 4: the aperture D10 (ADD10" + std::string(c.definition) + ") has " +
                                              c.fault + "; it was left out.");
    EXPECT_EQ(r->result.messages[1].text, "Invalid aperture number: D10");
    EXPECT_EQ(r->records.size(), 1u) << "the flash of D11 only";
  }
  // A sound polygon turned by a negative angle stays.
  auto turned = Gerber(kMmFormat + "%ADD10P,1X6X-30*%D10*X0Y0D03*M02*");
  EXPECT_TRUE(turned->result.messages.empty());
  EXPECT_EQ(turned->records.size(), 1u);
}

// A circle of size 0 is a sound definition (gerbv writes one for the regions of its
// files): used only in regions it gives no word; what it flashes or strokes has no area and
// is left out with one warning that names its line.
TEST(GerberReader, ApertureOfSizeZeroDrawsNothingAndSaysSoOnce) {
  auto r = Gerber("%FSLAX24Y24*%\n%MOMM*%\n%ADD11C,0.1*%\n%ADD10C,0*%\nD10*X0Y0D03*X10000Y0D01*\nD11*X0Y0D03*M02*");
  ASSERT_TRUE(r->result.ok);
  ASSERT_EQ(r->result.messages.size(), 1u);
  EXPECT_EQ(r->result.messages[0].level, MsgKind::Warning);
  EXPECT_EQ(r->result.messages[0].text,
            "Line 4: the aperture D10 (ADD10C,0) has the size 0; what it draws encloses no area and was left out.");
  EXPECT_EQ(r->records.size(), 1u) << "the flash of D11 only";
  auto region = Gerber(kMmFormat + "%ADD10C,0.0000*%D10*G36*X0Y0D02*X10000Y0D01*X10000Y10000D01*X0Y0D01*G37*M02*");
  EXPECT_TRUE(region->result.messages.empty());
  EXPECT_EQ(region->records.size(), 1u);
}

// A file cut before M02 reads what it holds and warns (once it loaded partly
// without a word).
TEST(GerberReader, MissingEndCodeIsWarned) {
  auto r = Gerber(kMmFormat + "%ADD10C,0.1*%D10*X0Y0D03*X1000000Y0D03*");
  EXPECT_TRUE(r->result.ok);
  ASSERT_EQ(r->result.messages.size(), 1u);
  EXPECT_EQ(r->result.messages[0].level, MsgKind::Warning);
  EXPECT_EQ(r->result.messages[0].text,
            "The file ends without its end code M02: it may have been cut short. What it holds was read.");
  EXPECT_EQ(r->records.size(), 2u);
}

// Each block is within its own cap, but together they would make more
// references than one file may (once 30 million from 10 KB, ending in an
// abort, and still 2 GB while the bound was the flat-object limit): the read
// stops at the limit with its reason, having made no more than it allows.
TEST(GerberReader, StepAndRepeatBlocksTogetherStayWithinTheFileCopyLimit) {
  const int64_t saved = DbSettings().maxFileCopies;
  DbSettings().maxFileCopies = 250000;
  std::string text = kMmFormat + "%ADD10C,0.1*%D10*";
  for (int k = 0; k < 30; ++k) text += "%SRX1000Y100I1J1*%X0Y0D03*%SR*%";
  auto r = Gerber(text);
  DbSettings().maxFileCopies = saved;
  EXPECT_FALSE(r->result.ok);
  ASSERT_EQ(r->result.Count(MsgKind::Error), 1);
  EXPECT_NE(r->result.messages[0].text.find("more than 250000 references in all (the limit set by MaxFileCopies)"),
            std::string::npos)
      << r->result.messages[0].text;
  EXPECT_LE(static_cast<int64_t>(r->records.size()), 250000);
}

// The file of the report: 300 blocks of 100,000 copies each (10 KB). The
// default bound stops it after 20 blocks, within a few hundred megabytes.
TEST(GerberReader, ThreeHundredLargeStepAndRepeatBlocksAreRefused) {
  std::string text = kMmFormat + "%ADD10C,0.1*%D10*";
  for (int k = 0; k < 300; ++k) text += "%SRX1000Y100I1J1*%X0Y0D03*%SR*%";
  auto r = Gerber(text);
  EXPECT_FALSE(r->result.ok);
  ASSERT_EQ(r->result.Count(MsgKind::Error), 1);
  EXPECT_NE(r->result.messages[0].text.find("(the limit set by MaxFileCopies)"), std::string::npos);
  EXPECT_LE(static_cast<int64_t>(r->records.size()), DbSettings().maxFileCopies);
}

// An allocation that fails while reading is the reader's error, not an
// abort of the program.
TEST(GerberReader, AllocationFailureIsAnError) {
  struct Exhausted : std::streambuf {
    int_type underflow() override { throw std::bad_alloc(); }
  } in;
  Layout layout;
  const FileResult result = ReadGerber(layout, in, GerberSettings{});
  EXPECT_FALSE(result.ok);
  ASSERT_EQ(result.Count(MsgKind::Error), 1);
  EXPECT_EQ(result.messages[0].text, "There is not enough memory to read the file.");
}

}  // namespace
}  // namespace lom
