// The picture back ends: what each writes for the primitives, colours, pens
// and labels, read back from the page text or the picture file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <fstream>
#include <sstream>
#include <string>

#include "data/userfiles.h"
#include "data/textfunc.h"
#include "data/txtfactories.h"
#include "data/txtreadyoutputs.h"
#include "graphics/drawpictures.h"
#include "graphics/drawplotfiles.h"
#include "graphics/drawsvg.h"

namespace {

// Draws small shapes with the script, SVG, PostScript and HPGL pictures and compares the text they
// leave behind, then runs the factory over a range of kinds. Page pictures are read from a
// txtStringOutput, file pictures from disk in binary mode, so line ends are compared as stored.
// Each picture that is read back lives in an inner block, because its closing text appears only
// when it is destroyed. The fixture gives each test a fresh page and a temporary folder. Expected
// file text has CR LF where the back ends write a bare newline.
std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Steps on by one character after a hit, so overlapping matches count too.
size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Point lists of device points.
struct points {
  drawOutput::pointList xs{16}, ys{16};
  // Each pair adds to both lists, so they start equal in length; a test that needs unequal lists
  // drops a value afterwards.
  points(std::initializer_list<std::pair<int32_t, int32_t>> list) {
    for (const auto& p : list) {
      xs.append(p.first);
      ys.append(p.second);
    }
  }
};

const btColor kRed{255, 0, 0}, kBlue{0, 0, 255}, kGrey{128, 128, 128};

class Backends : public ::testing::Test {
 protected:
  // The variable is set before forgetUserFolder(), so that the next lookup of the folder finds the
  // temporary one.
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path().string();
    setenv("BRANTEL_USERDIR", folder_.c_str(), 1);
    forgetUserFolder();
  }
  std::string folder_;
  txtStringOutput page_{1024};
};

TEST_F(Backends, JavaScriptWritesColoursOnlyWhenTheyChange) {
  {
    drawSVG_JavaScript js(&page_, 200, 100, 7, kGrey);
    points square{{0, 0}, {10, 0}, {10, 10}};
    js.polygon(kGrey, true, square.xs, square.ys);  // the background colour: no colour call
    js.polygon(kRed, false, square.xs, square.ys);
    js.polygon(kRed, true, square.xs, square.ys);
  }
  const std::string text = page_.text();
  EXPECT_EQ(text.find("<div id='myCanvas0007' style='position:relative;height:100px;width:200px;background:#808080;'>"),
            0u);
  // One call for three shapes: grey is the colour the picture starts from, and the second red
  // shape finds red already set.
  EXPECT_EQ(count(text, "setColor"), 1u);
  EXPECT_LT(text.find("fillPolygon"), text.find("setColor(\"#ff0000\")"));
  EXPECT_NE(text.find(" jg0007.drawPolygon(\n   new Array(0,10,10),\n   new Array(100,100,90));\n"), std::string::npos);
  EXPECT_NE(text.find(" jg0007.paint();\n //-->\n</script>\n\n"), std::string::npos);
}

TEST_F(Backends, JavaScriptLinesAndPolygonsByPointCount) {
  const struct {
    const char* name;
    bool polygon;
    points list;
    const char* expected;  // null: the picture writes nothing at all
  } cases[] = {
      {"line of two points", false, {{1, 2}, {3, 4}}, " jg0001.drawLine(1,98,3,96);\n"},
      {"line of three points", false, {{1, 2}, {3, 4}, {5, 6}}, " jg0001.drawPolyLine(\n   new Array(1,3,5),"},
      {"line of one point", false, {{1, 2}}, nullptr},
      {"polygon of two points", true, {{1, 2}, {3, 4}}, nullptr},
  };
  for (const auto& c : cases) {
    txtStringOutput page(256);
    {
      drawSVG_JavaScript js(&page, 100, 100, 1, kGrey);
      // Copied because the drawing methods take non-const lists and the table is const.
      points list = c.list;
      if (c.polygon) {
        js.polygon(kRed, true, list.xs, list.ys);
      } else {
        js.polyline(kRed, list.xs, list.ys);
      }
    }
    if (c.expected) {
      EXPECT_NE(std::string(page.text()).find(c.expected), std::string::npos) << c.name;
    } else {
      // The whole page must stay empty, closing lines included, as neither shape reached start().
      EXPECT_STREQ(page.text(), "") << c.name;
    }
  }
}

// Records warnings.
class warningSink : public stdError_Interface {
 public:
  // Codes are gathered with a trailing space, so two level-30 messages read as "30 30 ". A warning
  // adds its text but no code.
  void message(int32_t code, const char* text, int32_t) override {
    texts += text;
    codes += std::to_string(code) + " ";
  }
  void warning(const char* text, int32_t) override { texts += text; }
  std::string texts, codes;
};

// Lists of unequal length draw nothing and tell the error sink: the page and
// the picture files come out as if the bad shapes had not been asked for (no
// message inside a script element, no half-written path).
TEST_F(Backends, UnmatchedListsGoToTheErrorSinkAndLeaveThePictureWhole) {
  // The bad shapes sit between two good ones and in another colour, so a stray command, colour
  // change or pen selection would change the output around them.
  const auto draw = [](drawOutput& picture, bool withBadShapes) {
    points good{{1, 2}, {30, 4}, {5, 60}};
    points bad{{1, 2}, {30, 4}, {5, 60}};
    bad.ys.dropLast();
    picture.polygon(kRed, true, good.xs, good.ys);
    if (withBadShapes) {
      picture.polygon(kBlue, true, bad.xs, bad.ys);
      picture.polyline(kBlue, bad.xs, bad.ys);
    }
    picture.polyline(kRed, good.xs, good.ys);
  };
  // Each kind has its own maker, because a picture must be made anew for the run with and the run
  // without bad shapes. The SVG kinds are absent: they shorten unequal lists instead of refusing
  // them.
  const struct {
    const char* name;
    bool file;
    std::function<drawOutput*(txtOutput&, const std::string&)> make;
  } kinds[] = {
      {"JavaScript", false,
       [](txtOutput& page, const std::string&) { return new drawSVG_JavaScript(&page, 100, 100, 1, kGrey); }},
      {"PostScript", true,
       [](txtOutput&, const std::string& prefix) { return new drawSVG_PostScript(prefix.c_str(), 1, kGrey); }},
      {"HPGL", true,
       [](txtOutput&, const std::string& prefix) { return new drawSVG_HPGL_A4(prefix.c_str(), 1, kGrey); }},
  };
  for (const auto& kind : kinds) {
    std::string written[2];
    for (bool withBadShapes : {false, true}) {
      warningSink sink;
      stdErrorSinkScope scope(&sink);
      txtStringOutput page(256);
      const std::string prefix = folder_ + "/unmatched" + (withBadShapes ? "_bad" : "_good");
      std::string path;
      {
        std::unique_ptr<drawOutput> picture(kind.make(page, prefix));
        if (auto* file = dynamic_cast<drawFileOutput*>(picture.get())) path = file->path();
        draw(*picture, withBadShapes);
      }
      // Read after the block above, when the destructor has written the trailer and closed the
      // file.
      written[withBadShapes] = kind.file ? fileText(path) : std::string(page.text());
      EXPECT_EQ(sink.texts, withBadShapes ? "Graph output: unmatched point countGraph output: unmatched point count" : "")
          << kind.name;
      EXPECT_EQ(sink.codes, withBadShapes ? "30 30 " : "") << kind.name;
    }
    // Two empty results would also be equal, so the comparison below needs this check.
    EXPECT_FALSE(written[0].empty()) << kind.name;
    EXPECT_EQ(written[1], written[0]) << kind.name;
  }
}

TEST_F(Backends, LabelsAreEscapedForWhereTheyLand) {
  // One label with special characters of all three targets, so each escaper also shows what it
  // leaves alone: psString keeps the script tag and --, xmlEscape keeps the backslash, the
  // apostrophe and the line break.
  const char* label = "a<b & \"c\" (d)\\ </script> --\n'";
  const std::string js = drawSVG_JavaScript::scriptString(label);
  EXPECT_EQ(js.find("</"), std::string::npos);
  EXPECT_EQ(js.find("--"), std::string::npos);
  EXPECT_EQ(js.find('\n'), std::string::npos);
  EXPECT_NE(js.find("\\\"c\\\" (d)\\\\"), std::string::npos);
  EXPECT_EQ(xmlEscape(label), "a&lt;b &amp; &quot;c&quot; (d)\\ &lt;/script&gt; --\n'");
  EXPECT_EQ(drawSVG_PostScript::psString(label), "a<b & \"c\" \\(d\\)\\\\ </script> --\\n'");
}

TEST_F(Backends, SvgShapesFlipYAndCarryTheirStyles) {
  {
    drawSVG_W3C svg(&page_, 50, 100, 1, kGrey);
    svg.rectangle(kRed, true, 10, 70, 20, 30);
    points line{{0, 0}, {5, 5}, {9, 0}};
    svg.polyline(kBlue, line.xs, line.ys);
    svg.polygon(kBlue, false, line.xs, line.ys);
    // textColor() is the contrast colour chosen for the grey background, expected below as black.
    svg.text(svg.textColor(), 3, 90, "x & y", 9, 4);
  }
  const std::string text = page_.text();
  EXPECT_EQ(text.find("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 50 100\" width=\"50\" height=\"100\">\n"
                      "  <polygon points=\"0,100 50,100 50,0 0,0\" style=\"fill:rgb(128,128,128);"),
            0u);
  EXPECT_NE(text.find("  <rect x=\"10px\" y=\"30px\" width=\"20px\" height=\"30px\" style=\"fill:rgb(255,0,0);"
                      "stroke:rgb(255,0,0)\" />\n"),
            std::string::npos);
  EXPECT_NE(text.find("  <polyline points=\"0,100 5,95 9,100\" style=\"fill:none;stroke:rgb(0,0,255)\" />\n"),
            std::string::npos);
  EXPECT_NE(text.find("  <polygon points=\"0,100 5,95 9,100\" style=\"fill:none;stroke:rgb(0,0,255)\" />\n"),
            std::string::npos);
  EXPECT_NE(text.find("fill: #000000\">x &amp; y</text>\n"), std::string::npos);
  EXPECT_NE(text.find("</svg>\n"), std::string::npos);
}

TEST_F(Backends, SvgWithoutBackgroundDrawsInTheShapesColours) {
  {
    drawSVG_W3C_nb svg(&page_, 50, 100, 1, "");
    svg.rectangle(kBlue, true, 0, 10, 5, 5);
  }
  const std::string text = page_.text();
  EXPECT_EQ(text.find("<svg viewBox=\"0 0 50 100\""), 0u);
  EXPECT_EQ(text.find("green"), std::string::npos);
  EXPECT_NE(text.find("fill:rgb(0,0,255)"), std::string::npos);
  // No polygon was drawn, so one found here would be a background.
  EXPECT_EQ(count(text, "<polygon"), 0u);
}

TEST_F(Backends, HpglSelectsPensInTheOrderColoursAppear) {
  std::string path;
  {
    drawSVG_HPGL_A4 hpgl((folder_ + "/pens").c_str(), 1, kGrey);
    path = hpgl.path();
    EXPECT_EQ(hpgl.width(), 21000u);
    EXPECT_EQ(hpgl.height(), 29700u);
    // This list ends on its first point and the next one does not; both must give the same closed
    // path, with no doubled end point in the first.
    points closed{{0, 0}, {10, 0}, {10, 10}, {0, 0}};
    points open{{0, 0}, {10, 0}, {10, 10}};
    hpgl.polygon(kRed, true, closed.xs, closed.ys);
    hpgl.polygon(kBlue, true, open.xs, open.ys);
    // Red comes back as pen 1 instead of a third pen, and a polyline gets no closing pair.
    hpgl.polyline(kRed, open.xs, open.ys);
  }
  EXPECT_EQ(path, folder_ + "/pens0001.hpgl");
  EXPECT_EQ(fileText(path),
            "IN;SC0 21000 0 29700;SP1;PA;VS0.0;\r\n"
            "SP1;PU0 0;PD10 0 10 10 0 0;\r\n"
            "SP2;PU0 0;PD10 0 10 10 0 0;\r\n"
            "SP1;PU0 0;PD10 0 10 10;\r\n"
            "PU0,0;SP0;AF;\r\n");
  uint32_t w = 0, h = 0;
  EXPECT_TRUE(drawSVG_HPGL::paperSize('A', 0, w, h));
  EXPECT_EQ(w * 10000 + h, 84100u * 10000 + 118900u);
  EXPECT_TRUE(drawSVG_HPGL::paperSize('B', 10, w, h));
  EXPECT_EQ(w * 10000 + h, 3100u * 10000 + 4400u);
  // Refused although the table has a twelfth entry, which only serves as the short side of size
  // 10.
  EXPECT_FALSE(drawSVG_HPGL::paperSize('A', 11, w, h));
}

TEST_F(Backends, PostScriptPathsFillOrStrokeAndPolylinesKeepAllPoints) {
  std::string path;
  {
    drawSVG_PostScript ps((folder_ + "/ps").c_str(), 2, kGrey);
    path = ps.path();
    points tri{{0, 0}, {10, 0}, {10, 10}};
    ps.polygon(kRed, true, tri.xs, tri.ys);
    ps.polygon(kRed, false, tri.xs, tri.ys);
    ps.polyline(kBlue, tri.xs, tri.ys);
    ps.text(kRed, 1, 2, "(a)", 9, 4);
  }
  const std::string text = fileText(path);
  EXPECT_EQ(text.find("%!PS-Adobe-2.0\r\n%%BoundingBox: 0 0 608 862\r\n"), 0u);
  EXPECT_NE(text.find("0.50 0.50 0.50 rgb\r\n0 0 m\r\n18000 0 l\r\n"), std::string::npos);
  EXPECT_NE(text.find("n\r\n1.00 0.00 0.00 rgb\r\n0 0 m\r\n10 0 l\r\n10 10 l\r\nc\r\nfill\r\n"), std::string::npos);
  EXPECT_NE(text.find("10 10 l\r\nc\r\ns\r\n"), std::string::npos);
  EXPECT_NE(text.find("n\r\n0.00 0.00 1.00 rgb\r\n0 0 m\r\n10 0 l\r\n10 10 l\r\ns\r\n"), std::string::npos);
  EXPECT_NE(text.find("1 2 m\r\n(\\(a\\)) show\r\n"), std::string::npos);
  // The last 23 characters are 11 for the trailer line, 10 for showpage and 2 for the empty line,
  // each with its CR LF.
  EXPECT_EQ(text.substr(text.size() - 23), "%%Trailer\r\nshowpage\r\n\r\n");
}

TEST_F(Backends, FileBackEndsNeedAFirstPoint) {
  drawSVG_HPGL_A4 hpgl((folder_ + "/empty").c_str(), 1, kGrey);
  // Two empty lists count as matched, so the error comes from reading the first point.
  drawOutput::pointList none{4};
  EXPECT_THROW(hpgl.polygon(kRed, true, none, none), stdError_Range);
  EXPECT_THROW(hpgl.polyline(kRed, none, none), stdError_Range);
}

TEST_F(Backends, APictureFileThatCannotBeOpenedIsReportedAndWritesNothing) {
  warningSink sink;
  stdErrorSinkScope scope(&sink);
  const std::string prefix = folder_ + "/no/such/folder/p";
  {
    drawSVG_PostScript ps(prefix.c_str(), 1, kGrey);
    EXPECT_FALSE(ps.isOpen());
    points tri{{0, 0}, {10, 0}, {10, 10}};
    ps.polygon(kRed, true, tri.xs, tri.ys);
    ps.polyline(kRed, tri.xs, tri.ys);
  }
  EXPECT_NE(sink.texts.find(prefix + "0001.ps"), std::string::npos) << sink.texts;
}

TEST_F(Backends, FactoryMakesEachKindAndFailsTheBitmapKinds) {
  // The factory pointer belongs to a shared instance, so it is cleared again at the end for the
  // tests that follow.
  txtOutputFactories::instance().makePicture = drawNewPicture;
  const uint8_t grey[3] = {128, 128, 128};
  const std::string prefix = folder_ + "/f";
  // The row order matters: the file numbers count the pictures made on the page, page pictures
  // included, so kind 14 in fifth place gets 0005.
  const struct {
    int32_t kind;
    const char* file;  // the picture file, null for page pictures and none
    bool made;
  } cases[] = {{0, nullptr, true}, {1, "f0002.ps", true}, {2, nullptr, true}, {3, nullptr, true},
               {14, "f0005.hpgl", true}, {31, "f0006.hpgl", true}, {32, nullptr, false}, {33, nullptr, false},
               {35, nullptr, false}, {-1, nullptr, false}};
  for (const auto& c : cases) {
    drawOutput* picture = page_.newPicture(c.kind, 40, 30, grey, prefix.c_str());
    EXPECT_EQ(picture != nullptr, c.made) << c.kind;
    if (auto* file = dynamic_cast<drawFileOutput*>(picture)) {
      ASSERT_TRUE(c.file) << c.kind;
      EXPECT_EQ(std::string(file->path()), folder_ + "/" + c.file);
    }
    // The caller owns the picture; for kinds that gave null the delete does nothing.
    delete picture;
  }
  // A bitmap kind raises the device error; the factory leaves nothing behind.
  try {
    page_.newPicture(6, 40, 30, grey, prefix.c_str());
    ADD_FAILURE() << "no error";
  } catch (const stdError_Range&) {
  }
  // A width of 0 is refused: the result is null and the page carries the message.
  EXPECT_EQ(page_.newPicture(2, 0, 30, grey, nullptr), nullptr);
  EXPECT_NE(std::string(page_.text()).find("Graph output: picture size below 1"), std::string::npos);
  txtOutputFactories::instance().makePicture = nullptr;
}

}  // namespace
