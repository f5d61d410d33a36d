// The mask database: layers, the element tree and its groups, bounds, the
// text dump, notification and which elements reach a writer.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "../../data/tests/temp_userdir.h"
#include "data/txtreadyoutputs.h"
#include "graphics/tests/recordingdraw.h"
#include "num/viewdc.h"
#include "mask/annotations.h"
#include "mask/layercolors.h"
#include "mask/maskgroup.h"
#include "mask/maskreport.h"
#include "mask_test_support.h"

using namespace masktest;

namespace {

std::string dump(btMask& mask) {
  txtStringOutput out(1 << 16);
  EXPECT_TRUE(mask.save(out));
  return out.text();
}

// The top-level elements' layers in list order; a group's children follow
// between brackets.
void listLayers(const btMask::List& list, std::string& into) {
  // Writes a group's own layer first, then its children by recursion. A group call on layer 0 that
  // holds an element on layer 2 thus reads "0[2 ] ".
  for (auto* node = list.first(); node; node = node->next) {
    into += std::to_string(node->value->layer());
    if (node->hasChildren()) {
      into += "[";
      listLayers(node->children(), into);
      into += "]";
    }
    into += " ";
  }
}

struct MaskDb : ::testing::Test {
  // Declared before the mask, so the folder is set up before the mask is built and removed after
  // the mask is gone.
  TempUserDir home;  // the host writer reads its limits from ~/bt.ini
  btMask mask{512};
};

TEST_F(MaskDb, EmptyMaskHasTheEmptyBoxAndDumpsLayersAndBrackets) {
  shapePoint low, high;
  mask.getBounds(&low, &high);
  // The empty box is inside out, low above high. The first element joined to it by minimum and
  // maximum then gives its own box, with no special case for an empty mask.
  EXPECT_EQ(low.x, 1e100);
  EXPECT_EQ(low.y, 1e100);
  EXPECT_EQ(high.x, -1e100);
  EXPECT_EQ(high.y, -1e100);
  EXPECT_EQ(dump(mask), "{\n}\n");
  mask.addLayer(btMaskLayer("Lomira-baselayer", 256, true), false);
  EXPECT_EQ(dump(mask), "btL(\"Lomira-baselayer\",256,);\n{\n}\n");

  lomscript::HostCallbacks host = recordingHost();
  // Having nothing to write counts as success, and the host is not called at all, not even to
  // select a layer.
  EXPECT_TRUE(mask.exportHost(nullptr, nullptr, nullptr, &host));
  EXPECT_TRUE(hostRecord().calls.empty());
}

TEST_F(MaskDb, FindLayerCutsAtDollarAndTakesTheFirstRecord) {
  mask.addLayer(btMaskLayer("metal", 5, false), false);
  mask.addLayer(btMaskLayer("metal", 6, true), false);
  mask.addLayer(btMaskLayer("poly", 5, true), false);
  struct Case {
    const char* name;
    // A name is cut at its first dollar, so "poly$x$y" is looked up as "poly". The rest must match
    // in full and in case: "Metal" and "meta" find nothing. Of the two records called "metal", the
    // earlier one answers.
    int32_t number;
  } cases[] = {{"metal$2", 5}, {"metal", 5}, {"metal$", 5}, {"Metal", -1}, {"meta", -1}, {"poly$x$y", 5}, {"", -1}};
  for (const Case& c : cases) EXPECT_EQ(mask.findLayer(c.name), c.number) << c.name;

  // The first record with the number decides: layer 5 is not enabled.
  btMaskFixPolygon* on5 = square(5, 0, 0);
  btMaskFixPolygon* on6 = square(6, 0, 0);
  mask.addElement(on5);
  mask.addElement(on6);
  // Two records have the number 5: "metal", not enabled, and later "poly", enabled. The earlier
  // one wins, although the later would allow the layer.
  EXPECT_FALSE(mask.isLayerEnabled(on5));
  EXPECT_TRUE(mask.isLayerEnabled(on6));
  // A null element is a permitted argument and counts as not enabled.
  EXPECT_FALSE(mask.isLayerEnabled(nullptr));
}

TEST_F(MaskDb, FindLayerTakesNamesOfAnyLength) {
  std::string longName(127, 'n');
  mask.addLayer(btMaskLayer((longName + "cut off").c_str(), 3, true), false);
  EXPECT_EQ(mask.findLayer(longName.c_str()), 3) << "the record keeps 127 characters";
  // What follows the dollar does not take part, so its 5000 characters neither matter nor push the
  // name out of reach.
  EXPECT_EQ(mask.findLayer((longName + "$" + std::string(5000, 'x')).c_str()), 3);
  // The name asked for is not shortened to the record's length; otherwise its first 127 letters
  // would match the record.
  EXPECT_EQ(mask.findLayer(std::string(5000, 'n').c_str()), -1);
}

TEST_F(MaskDb, GroupsNestAndClosingPastTheMainLevelChangesNothing) {
  mask.closeGroup();  // none open
  mask.addElement(square(1, 0, 0));
  // openGroup() puts the call into the current level and makes it the new current level, so later
  // elements become its children until closeGroup().
  mask.openGroup(new btMaskGroupCall("a", 1));
  mask.addElement(square(2, 0, 0));
  mask.openGroup(new btMaskGroupCall("b", 2));
  mask.openGroup(new btMaskGroupCall("c", 3));
  mask.addElement(square(3, 0, 0));
  mask.closeGroup();
  mask.closeGroup();
  mask.addElement(square(4, 0, 0));  // back in the first group
  std::string layers;
  listLayers(mask.tree(), layers);
  // Group calls show their layer 0. The outer brackets hold 2, the second call with the third
  // inside it, and then 4, which proves that two closes led back to the first group and not to the
  // main level.
  EXPECT_EQ(layers, "1 0[2 0[0[3 ] ] 4 ] ");
  mask.closeGroup();
  // The fourth close for three opened groups. It finds the main level already reached and leaves
  // it current, so element 5 lands beside element 1.
  mask.closeGroup();
  mask.addElement(square(5, 0, 0));
  layers.clear();
  listLayers(mask.tree(), layers);
  EXPECT_EQ(layers, "1 0[2 0[0[3 ] ] 4 ] 5 ");
}

TEST_F(MaskDb, OnlyMainLevelGeometryOnAnEnabledRecordedLayerReachesTheWriter) {
  mask.addLayer(btMaskLayer("one", 1, true), false);
  mask.addLayer(btMaskLayer("System", 30000, false), false);
  mask.addLayer(btMaskLayer("off", 4, false), false);
  mask.addElement(square(1, 0, 0));
  mask.addElement(square(2, 0, 0));  // no record
  mask.addElement(square(4, 0, 0));  // record not enabled
  // A label lies on layer 30000, which has a record here that is not enabled.
  mask.addElement(new btNodeLabel("n", 0, 0, 0));
  mask.addElement(new btRegionDefine({0, 0}, {1, 1}, 1, "zone"));
  mask.openGroup(new btMaskGroupCall("g", 1));
  // The layer is recorded and enabled, so it is the place inside the group alone that keeps this
  // square from the writer.
  mask.addElement(square(1, 5, 5));  // inside a group
  mask.closeGroup();
  lomscript::HostCallbacks host = recordingHost();
  EXPECT_TRUE(mask.exportHost(nullptr, nullptr, nullptr, &host));
  // The layer is announced before its polygon, and the 4 is the number of points in that polygon.
  EXPECT_EQ(hostRecord().calls, (std::vector<std::string>{"L:#1", "P:4"}));
  // The third corner of the square at the origin is at x = 1. The square in the group begins at x
  // = 5, so this tells which of the two was written.
  EXPECT_EQ(hostRecord().polygons[0][2].x, 1.0);
}

// The legend of a report: every layer that is drawn or has a colour gets its row, in the
// colour the report draws it in (a mask without colours once had an empty legend).
TEST_F(MaskDb, LegendListsEveryDrawnLayerInTheColourItIsDrawnIn) {
  mask.addLayer(btMaskLayer("base", 256, true), false);
  mask.addLayer(btMaskLayer("coloured, empty", 5, true), false);
  mask.addLayer(btMaskLayer("plain, empty", 6, true), false);
  mask.addElement(square(256, 0, 0));
  mask.addElement(square(9, 0, 0));  // no record
  mask.openGroup(new btMaskGroup("g", 1));
  mask.addElement(square(3, 0, 0));  // no record, inside a group
  mask.closeGroup();
  // The expected default colours come from the same function that serves layers without a colour
  // of their own, so the test does not fix the palette.
  auto colourOf = [](uint32_t layer) {
    const maskLayerColor c = maskDefaultLayerColor(layer);
    return btColor{c.red, c.green, c.blue};
  };
  const struct {
    const char* name;
    maskLayerColours colours;
    // Recorded layers come first in the order of their records, then the others by number: 3
    // stands before 9 although 9 was added earlier. Layer 6 has neither shape nor colour and gets
    // no row, and layer 5 gets one only where it has a colour.
    std::vector<maskLegendRow> rows;
  } cases[] = {
      {"no colours",
       nullptr,
       {{256, "base", colourOf(256)}, {3, "Layer 3", colourOf(3)}, {9, "Layer 9", colourOf(9)}}},
      {"some colours",
       [](int32_t layer, btColor& colour) {
         // Returning false means that the layer has no colour of its own, and the default colour
         // is used.
         if (layer != 5 && layer != 9) return false;
         colour = btColor{1, 2, 3};
         return true;
       },
       {{256, "base", colourOf(256)},
        {5, "coloured, empty", {1, 2, 3}},
        {3, "Layer 3", colourOf(3)},
        {9, "Layer 9", {1, 2, 3}}}},
  };
  for (const auto& c : cases) {
    const std::vector<maskLegendRow> rows = maskLegend(mask, c.colours);
    ASSERT_EQ(rows.size(), c.rows.size()) << c.name;
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].layer, c.rows[i].layer) << c.name << " " << i;
      EXPECT_EQ(rows[i].name, c.rows[i].name) << c.name << " " << i;
      EXPECT_EQ(rows[i].colour.red, c.rows[i].colour.red) << c.name << " " << i;
      EXPECT_EQ(rows[i].colour.green, c.rows[i].colour.green) << c.name << " " << i;
      EXPECT_EQ(rows[i].colour.blue, c.rows[i].colour.blue) << c.name << " " << i;
      // Drawing and legend have to get their colours by the same rule, or the legend would explain
      // colours that the picture does not show.
      const btColor drawn = maskReportColour(c.colours, rows[i].layer);
      EXPECT_EQ(drawn.red, rows[i].colour.red) << c.name << ": the colour the report draws in";
    }
  }
}

TEST_F(MaskDb, BoundsComeFromTheMainLevelAndGroupCallsAndStayCachedAfterATransform) {
  // The group holds a square from 10 to 11 and the main level one from 0 to 1, so the high corner
  // can come only from the group call.
  mask.openGroup(new btMaskGroupCall("g", 1));
  mask.addElement(square(1, 10, 10));
  mask.closeGroup();
  mask.addElement(square(1, 0, 0));
  shapePoint low, high;
  mask.getBounds(&low, &high);
  EXPECT_EQ(low.x, 0);
  EXPECT_EQ(low.y, 0);
  EXPECT_EQ(high.x, 11) << "the group call shows its group's extent";
  EXPECT_EQ(high.y, 11);

  // Moves the main level by 100 in x but does not drop the cached box, so the next query still
  // answers with the old values.
  mask.transformTopLevel(afTranslation(100, 0));
  mask.getBounds(&low, &high);
  EXPECT_EQ(low.x, 0) << "the cache stays until the next element";
  // Adding an element makes the box be computed anew. The label at (100, 5) lies within the other
  // extents, so it triggers the update without changing the result.
  mask.addElement(new btNodeLabel("", 100, 5, 0));
  mask.getBounds(&low, &high);
  EXPECT_EQ(low.x, 10) << "a call's placement does not move its group's extent";
  // The moved square now spans 100 to 101, while the low x of 10 comes from the group's square,
  // which stayed where it was.
  EXPECT_EQ(high.x, 101);
  EXPECT_EQ(high.y, 11);
  EXPECT_EQ(low.y, 0);

  shapePoint groupLow, groupHigh;
  mask.reportBounds(groupLow, groupHigh);
  EXPECT_EQ(groupLow.x, 1e100) << "a group call is not a group: no group union";
}

TEST_F(MaskDb, ReportBoundsUnitesTheGroupsOfTheWholeTree) {
  mask.openGroup(new btMaskGroup("outer", 1));
  mask.addElement(square(1, 0, 0));
  mask.openGroup(new btMaskGroup("inner", 2));
  // This square spans x from -5 to -4 and y from 3 to 4. Joined with the outer one from 0 to 1, it
  // gives the box from (-5, 0) to (1, 4).
  mask.addElement(square(1, -5, 3));
  mask.closeGroup();
  mask.closeGroup();
  // An empty group must leave the union as it is and not pull in the origin or spoil the box.
  mask.openGroup(new btMaskGroup("empty", 3));
  mask.closeGroup();
  shapePoint low, high;
  mask.reportBounds(low, high);
  EXPECT_EQ(low.x, -5);
  EXPECT_EQ(low.y, 0);
  EXPECT_EQ(high.x, 1);
  EXPECT_EQ(high.y, 4);
}

TEST_F(MaskDb, DumpWritesLayersElementsAndNestedLevels) {
  mask.addLayer(btMaskLayer("metal", 7, true), false);
  btMaskFixPolygon* placed = polygon(7, {{0, 0}, {1, 0}, {0, 1}});
  // The dump keeps the transform and the points apart: afT(3,4) is followed by the points as they
  // were given.
  placed->applyTransform(afTranslation(3, 4));
  mask.addElement(placed);
  mask.openGroup(new btMaskGroupCall("cell", 1));
  // The label's arguments come back in another order: the fourth is printed directly after the
  // text, then the position 1,2.
  mask.addElement(new btNodeLabel("in", 1, 2, 3));
  mask.closeGroup();
  EXPECT_EQ(dump(mask),
            "btL(\"metal\",7,);\n"
            "{\n"
            "L(7)afT(3,4)shFixPolygon(0,0,1,0,0,1);\n"
            "L(0)afId()btGroupCall:cell;\n"
            "  {\n"
            "  L(30000)afId()btNodeLabel:in,3,1,2;\n"
            "  }\n"
            "}\n");
}

TEST_F(MaskDb, DumpIndentsAnyDepth) {
  const int depth = 60;
  for (int i = 0; i < depth; ++i) mask.openGroup(new btMaskGroupCall("g", i));
  mask.addElement(square(1, 0, 0));
  std::istringstream lines(dump(mask));
  std::string line, element;
  int lineCount = 0;
  while (std::getline(lines, line)) {
    ++lineCount;
    // Only the square is on layer 1; the calls are written with L(0), so this search finds a
    // single line.
    if (line.find("L(1)") != std::string::npos) element = line;
  }
  // Two spaces per level: sixty open groups put 120 spaces before the element.
  EXPECT_EQ(element.find_first_not_of(' '), 2u * depth) << "the element inside sixty groups";
  // The main level has its own pair of braces, hence 61 pairs: 1 + 122 + 60 = 183 lines.
  EXPECT_EQ(lineCount, 1 + 2 * (depth + 1) + depth) << "a call, '{' and '}' per level and the element";
}

TEST_F(MaskDb, SaveToFileWritesTheDumpWithCrLf) {
  mask.addLayer(btMaskLayer("m", 1, true), false);
  std::string path = home.path().string() + "/export.btf";
  EXPECT_TRUE(mask.saveToFile(path.c_str()));
  // Opened in binary mode, because text mode may turn CR LF into a single line feed on some
  // platforms and hide what is being tested.
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "btL(\"m\",1,);\r\n{\r\n}\r\n");
  // A folder that does not exist makes the save return false.
  EXPECT_FALSE(mask.saveToFile((home.path().string() + "/missing/folder/x.btf").c_str()));
}

class CountingListener : public ccEventListenerBase {
 public:
  // Packs the event's class and code into one number, so that the order of events can be compared
  // as a plain list.
  int handle(ccEvent& event) override {
    codes.push_back(event.classNumber * 10 + event.code);
    return 2;
  }
  std::vector<int> codes;
};

TEST_F(MaskDb, ClearEmptiesEverythingAndTellsTheListeners) {
  CountingListener first, second;
  mask.events().attach(&first);
  mask.events().attach(&second);
  mask.addLayer(btMaskLayer("m", 1, true), true);
  mask.openGroup(new btMaskGroupCall("open", 1));
  mask.addElement(square(1, 0, 0));
  // notifyUpdate() returns the sum of the listeners' answers: two listeners with 2 each give 4.
  EXPECT_EQ(mask.notifyUpdate(), 4);
  mask.clear();
  // 12 is the update and 11 the clear. Adding the layer, the group and the element sent nothing,
  // or more codes would stand before them.
  EXPECT_EQ(first.codes, (std::vector<int>{12, 11}));
  EXPECT_EQ(second.codes, (std::vector<int>{12, 11}));
  EXPECT_EQ(mask.layerCount(), 0u);
  EXPECT_FALSE(mask.layerTableInUse());
  EXPECT_TRUE(mask.tree().isEmpty());
  // If the open group had survived, this element would go into it and not appear on the main
  // level.
  mask.addElement(square(2, 0, 0));  // the open group went with the clear
  EXPECT_EQ(mask.tree().count(), 1u);
}

// A view that refuses layer 2.
class PickyView : public viewDC {
 public:
  explicit PickyView(drawOutput& out) : viewDC(out, 0) {}
  void selectPen(int32_t) override {}
  bool accepts(int32_t layer) override { return layer != 2; }
};

TEST_F(MaskDb, DisplayShowsGeometryTextsAndCalledGroupsInPlace) {
  recordingDraw picture(101, 101);
  picture.setEnabled(true);
  PickyView view(picture);
  mask.addElement(square(1, 10, 10));
  mask.addElement(square(2, 20, 20));
  mask.addElement(new btNodeLabel("top", 5, 5, 0));
  mask.addElement(new btRegionDefine({0, 0}, {50, 50}, 1, ""));
  btMaskGroupCall* call = new btMaskGroupCall("g", 1);
  // The placement of the call shifts what is inside it: the square from 0 to 1 has to be drawn
  // from 30 to 31.
  call->applyTransform(afTranslation(30, 0));
  mask.openGroup(call);
  mask.addElement(square(1, 0, 0));
  mask.addElement(new btNodeLabel("inside", 1, 1, 0));
  mask.closeGroup();

  // Layer -1 asks for all layers. The view refuses layer 2, yet that square is drawn, because the
  // view is not consulted while the layer table is not in use.
  mask.display(view, -1);
  std::vector<std::string> polygons, texts;
  // Sorts the recorded calls by their first word; whatever is not a polygon is counted as a text.
  for (const std::string& c : picture.calls) (c.rfind("polygon", 0) == 0 ? polygons : texts).push_back(c);
  EXPECT_EQ(polygons.size(), 3u) << "both squares and the called one";
  ASSERT_EQ(texts.size(), 1u) << "texts inside a called group are not shown";
  EXPECT_NE(texts[0].find("'top'"), std::string::npos);
  EXPECT_NE(polygons[2].find(" 30,"), std::string::npos) << polygons[2];
  EXPECT_NE(polygons[2].find(" 31,"), std::string::npos) << polygons[2];
  EXPECT_TRUE(view.top().isIdentity()) << "the call's transform is popped";
  // One transform, the identity at the bottom, remains on the stack, so each push during the
  // drawing had its pop and the view can be used again.
  EXPECT_EQ(view.count(), 1u);

  picture.calls.clear();
  // A single layer filters the shapes, inside the called group too, but the label on the main
  // level is still shown.
  mask.display(view, 2);
  ASSERT_EQ(picture.calls.size(), 2u) << "layer 2 and the text; the called group's square is on layer 1";
  EXPECT_EQ(picture.calls[0].rfind("polygon", 0), 0u);

  picture.calls.clear();
  // The second argument puts the layer table in use, and from then on accepts() of the view
  // decides what is drawn.
  mask.addLayer(btMaskLayer("in use", 1, true), true);
  mask.display(view, -1);
  size_t polygonCount = 0;
  for (const std::string& c : picture.calls) polygonCount += c.rfind("polygon", 0) == 0;
  EXPECT_EQ(polygonCount, 2u) << "with the layer table in use the view refuses layer 2";
}

}  // namespace

// A report picture's window grows about its middle until a micrometre takes
// as many pixels across as up: a 30 x 20 um block in a square picture is
// drawn wider than tall, as it is.
TEST(MaskPictureAspect, OneScaleBothWays) {
  const struct {
    const char* name;
    double x0, y0, x1, y1;
    int32_t w, h;
    // The window grows in the direction with fewer units per pixel, and the other side stays. A 30
    // x 20 block in 300 x 300 pixels needs a height of 30 about its middle 10, so y runs from -5
    // to 25. A 10 x 10 square in 640 x 480 needs a width of 10 * 640 / 480 = 13.33 about its
    // middle 5.
    double wantX0, wantY0, wantX1, wantY1;
  } cases[] = {
      {"wide block, square picture", 0, 0, 30, 20, 300, 300, 0, -5, 30, 25},
      {"tall block, square picture", 10, 0, 20, 40, 100, 100, -5, 0, 35, 40},
      {"block and picture alike", -4, -2, 4, 2, 640, 320, -4, -2, 4, 2},
      {"wide picture of a square", 0, 0, 10, 10, 640, 480, -1.6666666666666667, 0, 11.666666666666666, 10},
      {"no picture", 0, 0, 30, 20, 0, 300, 0, 0, 30, 20},
  };
  for (const auto& c : cases) {
    double x0 = c.x0, y0 = c.y0, x1 = c.x1, y1 = c.y1;
    // The corners are changed in place, so the case's values are copied first. With a picture of
    // width 0 there is no scale to match and the window stays as it is.
    maskPictureAspect(x0, y0, x1, y1, c.w, c.h);
    EXPECT_DOUBLE_EQ(x0, c.wantX0) << c.name;
    EXPECT_DOUBLE_EQ(y0, c.wantY0) << c.name;
    EXPECT_DOUBLE_EQ(x1, c.wantX1) << c.name;
    EXPECT_DOUBLE_EQ(y1, c.wantY1) << c.name;
    // Units per pixel must agree both ways. The case without a picture is left out, since it would
    // divide by zero.
    if (c.w > 0 && c.h > 0) {
      EXPECT_NEAR((x1 - x0) / c.w, (y1 - y0) / c.h, 1e-12) << c.name;
    }
  }
}
