#include "viewmodel/draw_layers.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "database/layer.h"
#include "database/layout.h"

namespace {

using Layers = std::vector<int>;

// Main places A by a reference; A places B as a 2 x 2 array. Each symbol has a
// shape on its own layer; the main symbol also has a measurement and a node
// on layers nobody draws on.
struct Hierarchy {
  lom::Layout layout;
  lom::SymbolDescription& main = *layout.MainSymbol();
  lom::SymbolDescription& a = *layout.NewSymbol(1, "A");
  lom::SymbolDescription& b = *layout.NewSymbol(2, "B");

  Hierarchy() {
    main.InsertRectangle(0, 0, 10, 10, 3);
    main.InsertMeasurement(0, 20, 10, 20);
    main.InsertNode(5, 5, 0, 9);
    main.InsertReferenceAt(1, 100, 0);
    a.InsertCircle(0, 0, 5, 40);
    a.InsertArray(2, 0, 0, 100, 0, 0, 100, 2, 2, 1.0, 0.0);
    const int32_t triangle[] = {0, 0, 10, 0, 5, 8};
    b.InsertPolygon(triangle, 3, 200);
  }
};

TEST(DrawLayers, MakesTheMissingLayersOfEveryPlacedSymbolOnce) {
  Hierarchy h;
  h.layout.SetLayer(std::make_unique<lom::LayerDescription>(40, "kept", lom::Rgb(1, 2, 3), -1, 4,
                                                            0, 0, 1));
  EXPECT_EQ(lom::MakeLayersForDrawing(h.layout), (Layers{3, 200}));
  ASSERT_NE(h.layout.Layer(200), nullptr);
  EXPECT_EQ(h.layout.Layer(200)->FillColor(), lom::LayerDescription::DefaultColor(200));
  EXPECT_TRUE(h.layout.Layer(200)->visible);
  EXPECT_EQ(h.layout.Layer(40)->name, "kept");  // an existing layer keeps its look
  EXPECT_EQ(h.layout.Layer(40)->FillStyle(), 4);
  EXPECT_EQ(h.layout.Layer(0), nullptr);  // the measurement's
  EXPECT_EQ(h.layout.Layer(9), nullptr);  // the node's
  EXPECT_EQ(lom::MakeLayersForDrawing(h.layout), Layers{});
}

TEST(DrawLayers, OnlyTheSymbolDrawnAndWhatItPlaces) {
  Hierarchy h;
  EXPECT_EQ(lom::MakeLayersForDrawing(h.layout, h.a), (Layers{40, 200}));
  EXPECT_EQ(h.layout.Layer(3), nullptr);
  h.layout.currentSymbol = 77;  // no such symbol
  EXPECT_EQ(lom::MakeLayersForDrawing(h.layout), Layers{});
}

// A damaged file can make symbols place each other; the walk still ends.
TEST(DrawLayers, CyclicPlacementsEnd) {
  Hierarchy h;
  lom::SymbolDescription& c = *h.layout.NewSymbol(3, "C");
  lom::ObjectRecord* r = h.b.InsertReferenceAt(3, 0, 0);
  ASSERT_NE(r, nullptr);
  lom::Int(r, lom::kRefSymbol) = 1;  // B places A, which places B
  c.InsertRectangle(0, 0, 1, 1, 77);  // C is no longer placed
  EXPECT_EQ(lom::MakeLayersForDrawing(h.layout), (Layers{3, 40, 200}));
}

}  // namespace
