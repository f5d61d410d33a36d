// Layout > Insert text headless: the defaults of the dialog, one undo step
// that takes the text away again, and a stretched text turned upwards.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "database/layer.h"
#include "database/layout.h"
#include "database/record_views.h"
#include "database/symbol.h"
#include "database/undo_list.h"
#include "engine/insert_text_command.h"
#include "engine/lom_engine.h"
#include "engine/properties_requests.h"
#include "platform/messages.h"
#include "platform/testing/temphome.h"

namespace lom {
namespace {

// Runs InsertText against an engine whose host hands out a layout owned by the test, with a
// callback answering the text dialog in place of a user. The fixture ties engine and layout
// together through the host; a test sets onDialog before the call and then reads the outcome from
// the records of the main symbol. With a null layout pointer the host reports that no layout
// window is open.
class OneWindow : public TLomEngineHost {
 public:
  Layout* layout = nullptr;
  bool CurrentLayoutWindow() override { return layout != nullptr; }
  SymbolDescription* CurrentSymbol() override { return layout ? layout->CurrentSymbol() : nullptr; }
  Layout* ActiveLayout() const override { return layout; }
};

class InsertTextCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int n : {0, 3}) layout.SetLayer(std::make_unique<LayerDescription>(n, "", -1, 0, 0, 0, 0, 1));
    host.layout = &layout;
  }
  // Gives the first text record of the main symbol, or null when there is none, which is how the
  // undo check sees that the text has gone.
  const ObjectRecord* TheText() {
    for (const ObjectRecord* r : layout.MainSymbol()->Objects())
      if (RecordType(r) == ObjectType::Text) return r;
    return nullptr;
  }
  testing::TempHome home;
  RecordingMessages messages;
  ScopedMessages scoped{&messages};
  OneWindow host;
  // Members are built in the order they are declared, so the temporary home, the message recorder
  // and the host must stay above the engine that starts with them.
  TLomEngine engine{&host, ScriptEngineProbe{}};
  Layout layout;
};

TEST_F(InsertTextCommand, DefaultsGiveATwoMillimetreTextThatUndoRemoves) {
  messages.onDialog = [&](DialogRequest& r) {
    auto& q = dynamic_cast<TextPropsRequest&>(r);
    EXPECT_EQ(q.height, "2000");
    EXPECT_EQ(q.xscale, "100");
    EXPECT_TRUE(q.lockAspect);
    EXPECT_EQ(q.layer, 0);
    EXPECT_FALSE(engine.Settings().ShowCoordinates);
    q.text = "ABC";
    return true;
  };
  const bool coordinates = engine.Settings().ShowCoordinates;
  ASSERT_TRUE(InsertText(engine));
  EXPECT_EQ(engine.Settings().ShowCoordinates, coordinates);
  const ObjectRecord* text = TheText();
  ASSERT_NE(text, nullptr);
  const TextView v(text);
  EXPECT_EQ(v.Text(), "ABC");
  // Dialog lengths are multiplied by 1000 for the record: 2000 * 1000 = 2000000.
  EXPECT_EQ(v.Height(), 2000000);
  EXPECT_EQ(v.Layer(), 0);
  EXPECT_TRUE(IsSelected(text));
  EXPECT_EQ(v.Matrix().tx, 0);
  layout.MainSymbol()->UndoList().Undo();
  EXPECT_EQ(TheText(), nullptr);
}

TEST_F(InsertTextCommand, StretchedThenTurnedUpwards) {
  messages.onDialog = [](DialogRequest& r) {
    auto& q = dynamic_cast<TextPropsRequest&>(r);
    q.text = "I";
    q.xscale = "200";
    q.lockAspect = false;
    q.angle = "90";
    q.x = "10";
    q.layer = 3;
    return true;
  };
  ASSERT_TRUE(InsertText(engine));
  const TextView v(TheText());
  const TransformMatrix m = v.Matrix();
  // A width factor of 2 turned by 90 degrees gives a = 2 * cos 90 = 0, b = 2 * sin 90 = 2 and c =
  // -sin 90 = -1. The tolerance is there because the cosine is not exactly zero in floating point.
  EXPECT_NEAR(m.a, 0, 1e-12);
  EXPECT_NEAR(m.b, 2, 1e-12);  // x runs up, twice as wide
  EXPECT_NEAR(m.c, -1, 1e-12);
  EXPECT_EQ(m.tx, 10000);
  EXPECT_EQ(v.Layer(), 3);
  messages.onDialog = [](DialogRequest&) { return false; };
  EXPECT_FALSE(InsertText(engine));
  host.layout = nullptr;
  EXPECT_FALSE(InsertText(engine));
}

}  // namespace
}  // namespace lom
