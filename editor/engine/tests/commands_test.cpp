// The engine's side of the commands: the enable rules, the typed keys, the
// open command with its guards and the recent-file list, and the command
// text of the local socket.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "database/symbol.h"
#include "engine/lom_engine.h"
#include "engine/open_command.h"
#include "engine/typed_keys.h"
#include "platform/fileutil.h"
#include "platform/messages.h"
#include "platform/testing/temphome.h"

namespace {

// A main window whose "layout windows" are names in a list; opening one
// can be made to re-enter the open command (a drop arriving mid-read).
class FakeFrame : public lom::TLomEngineHost {
 public:
  bool windowOpen = true;
  bool inserting = false;
  lom::Layout layout;
  std::vector<std::string> opened;
  // Runs before the name joins the list, so a nested open arrives while the outer one is still
  // under way.
  std::function<void()> whileOpening;

  // The interface is const but hands out a layout the engine may change, hence the cast.
  lom::Layout* ActiveLayout() const override {
    return windowOpen ? const_cast<lom::Layout*>(&layout) : nullptr;
  }
  bool InsertInProgress() const override { return inserting; }
  bool IsFileOpen(const std::string& name) const override {
    return std::find(opened.begin(), opened.end(), name) != opened.end();
  }
  // Reads nothing from disk, so the contents of the test files do not matter here.
  bool OpenLayoutWindow(const std::string& name) override {
    if (whileOpening) whileOpening();
    opened.push_back(name);
    return true;
  }
};

// The members are built in this order and destroyed in reverse: the engine holds a pointer to the
// frame, and the message scope points at the recorder, so both come after what they use.
class EngineCommands : public ::testing::Test {
 protected:
  // Files go into the temporary home, and the returned path is absolute, which the comparisons
  // with the recent-file list rely on.
  std::string MakeFile(const std::string& name) {
    const std::string path = home.ConfigFolder() + "/" + name;
    EXPECT_TRUE(lom::WriteFileAtomically(path, "E;\n"));
    return path;
  }
  lom::testing::TempHome home;
  lom::RecordingMessages messages;
  lom::ScopedMessages scoped{&messages};
  FakeFrame frame;
  lom::TLomEngine engine{&frame, lom::ScriptEngineProbe{}};
};

// ---- enable rules -------------------------------------------------------------------

struct RuleCase {
  const char* what;
  // The numbers are those of the switch in the test: 16 a group, 17 a reference, 19 a script
  // object, and any other number a rectangle.
  std::vector<int> kinds;  // object types selected, in order
  uint32_t mode;
  bool inserting;
  // CanEditSelection, HasMultipleSelection, IsSingleReference, IsSingleCompound, IsSingleScript
  std::string expected;
};

// The cases run on one layout and one engine. A reference, a group and a script object all count
// as compound, but just the first is a single reference and just the last a single script. The
// insert flag blocks the rules in mode 3 and is ignored in mode 0, while mode 12 blocks them
// without it.
TEST_F(EngineCommands, EnableRulesFollowTheSelectionTheModeAndTheInsert) {
  const RuleCase cases[] = {
      {"nothing selected", {}, 0, false, "00000"},
      {"one rectangle", {1}, 0, false, "10000"},
      {"two rectangles", {1, 1}, 0, false, "11000"},
      {"one reference", {17}, 0, false, "10110"},
      {"one group", {16}, 0, false, "10010"},
      {"one script object", {19}, 0, false, "10011"},
      {"insert mode, nothing drawn", {1}, 3, false, "10000"},
      {"insert mode while drawing", {1, 1}, 3, true, "00000"},
      {"select mode ignores the insert flag", {1}, 0, true, "10000"},
      {"a mode above 11", {1}, 12, false, "00000"},
  };
  lom::SymbolDescription& main = *frame.layout.MainSymbol();
  // The reference case needs a symbol to point at; it gets a rectangle so that it is not empty.
  const int32_t part = frame.layout.NextSymbolNumber();
  frame.layout.NewSymbol(part, "part")->InsertRectangle(0, 0, 10, 10, 0);
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Objects and selection of the previous case must go, or they would add to this one's count.
    main.Clear();
    for (int kind : c.kinds) {
      lom::ObjectRecord* r = nullptr;
      switch (kind) {
        case 17: r = main.InsertReferenceAt(part, 0, 0); break;
        case 16: r = main.InsertGroup(0, 0, 0, 0); break;
        case 19: r = main.InsertScriptObject(lom::ObjectType::CScript, 0, 0, 0, 0, 0, "", 100,
                                                 lom::LOGFONTA{}, 0); break;
        default: r = main.InsertRectangle(0, 0, 100, 100, 0); break;
      }
      ASSERT_NE(r, nullptr);
      main.SelectObject(r);
    }
    // The selection is complete before the engine is asked; the rules read its state rather than
    // the list of kinds.
    main.UpdateSelection();
    frame.inserting = c.inserting;
    engine.SetMode(c.mode);
    // The characters follow the order given at the expected field, so a failure shows which rule
    // differs by its position.
    const std::string got = {engine.CanEditSelection() ? '1' : '0',
                             engine.HasMultipleSelection() ? '1' : '0',
                             engine.IsSingleReference() ? '1' : '0',
                             engine.IsSingleCompound() ? '1' : '0',
                             engine.IsSingleScript() ? '1' : '0'};
    EXPECT_EQ(got, c.expected);
  }
}

// The layout is given a selection and a modified flag first, so each rule that says no does so
// because of the closed window. Opening it again turns save and edit back on, which proves the
// state was there all along.
TEST_F(EngineCommands, WithoutAWindowEveryRuleSaysNo) {
  lom::SymbolDescription& main = *frame.layout.MainSymbol();
  main.SelectObject(main.InsertRectangle(0, 0, 100, 100, 0));
  main.UpdateSelection();
  frame.layout.SetModified(true);
  frame.windowOpen = false;
  EXPECT_FALSE(engine.HasActiveLayout());
  EXPECT_FALSE(engine.CanEditSelection());
  EXPECT_FALSE(engine.HasMultipleSelection());
  EXPECT_FALSE(engine.CanSave());
  EXPECT_FALSE(engine.CanUndo());
  frame.windowOpen = true;
  EXPECT_TRUE(engine.CanSave());
  EXPECT_TRUE(engine.CanEditSelection());
}

// ---- typed keys ----------------------------------------------------------------------

TEST(TypedKeys, LettersChooseModesSpaceTogglesZoomKeysZoom) {
  struct Case {
    char32_t c;
    lom::TypedKey::Kind kind;
    uint32_t mode;
  };
  // A letter's mode is its place in the order n z r p w c a t s m f, counted from 1. Some letters
  // are upper case to check the folding, and the last three rows must pass through: a letter
  // without a mode, a digit and a letter outside ASCII.
  const Case cases[] = {
      {' ', lom::TypedKey::ToggleMode, 0}, {'n', lom::TypedKey::Mode, 1},
      {'Z', lom::TypedKey::Mode, 2},       {'r', lom::TypedKey::Mode, 3},
      {'p', lom::TypedKey::Mode, 4},       {'W', lom::TypedKey::Mode, 5},
      {'c', lom::TypedKey::Mode, 6},       {'a', lom::TypedKey::Mode, 7},
      {'t', lom::TypedKey::Mode, 8},       {'s', lom::TypedKey::Mode, 9},
      {'m', lom::TypedKey::Mode, 10},      {'F', lom::TypedKey::Mode, 11},
      {'i', lom::TypedKey::ZoomIn, 0},     {'+', lom::TypedKey::ZoomIn, 0},
      {'O', lom::TypedKey::ZoomOut, 0},    {'-', lom::TypedKey::ZoomOut, 0},
      {'x', lom::TypedKey::Pass, 0},       {'1', lom::TypedKey::Pass, 0},
      {U'\u00e9', lom::TypedKey::Pass, 0},
  };
  for (const Case& c : cases) {
    const lom::TypedKey k = lom::TypedKeyCommand(c.c);
    EXPECT_EQ(k.kind, c.kind) << static_cast<uint32_t>(c.c);
    // The mode number is compared just for keys that choose a mode.
    if (c.kind == lom::TypedKey::Mode) {
      EXPECT_EQ(k.mode, c.mode) << static_cast<uint32_t>(c.c);
    }
  }
}

// ---- open command and recent files ----------------------------------------------------

TEST_F(EngineCommands, OpenRefusesMissingOpenAndReenteredFiles) {
  const std::string a = MakeFile("a.cif");
  EXPECT_FALSE(engine.OpenFile(home.ConfigFolder() + "/none.cif"));
  EXPECT_EQ(messages.Texts(),
            std::vector<std::string>{"The file:\n" + home.ConfigFolder() + "/none.cif\ndoes not exist!"});
  EXPECT_EQ(messages.boxes.back().caption, "Error");
  messages.Clear();

  // The frame receives the bare path, so the quotes are gone before the file is looked up.
  EXPECT_TRUE(engine.OpenFile("\"" + a + "\""));  // a quoted name
  EXPECT_EQ(frame.opened, std::vector<std::string>{a});
  EXPECT_FALSE(engine.OpenFile(a));
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{"File is already open"});
  messages.Clear();

  // A second open arriving while the first reads is refused; the first goes on.
  const std::string b = MakeFile("b.cif");
  // The nested call names a file that is both present and already open, yet the one message
  // recorded is about simultaneous opens. The re-entry guard therefore has to come before the
  // already-open check.
  frame.whileOpening = [&] { EXPECT_FALSE(engine.OpenFile(a)); };
  EXPECT_TRUE(engine.OpenFile(b));
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Cannot open multiple files simultaneously"});
  // The flag must be cleared once the outer open ends, or every later open would be refused.
  EXPECT_FALSE(engine.OpenInProgress());
}

// The list holds four names, oldest first.
TEST_F(EngineCommands, RecentFilesAreAbsoluteOneEntryPerFileFifthDropsTheOldest) {
  std::vector<std::string> files;
  for (const char* n : {"1.cif", "2.cif", "3.cif", "4.cif", "5.cif"}) files.push_back(MakeFile(n));
  // A relative name from the file's folder is stored absolute.
  char cwd[4096];
  // The working folder belongs to the whole process, so it is saved here and put back before the
  // other files are opened.
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(home.ConfigFolder().c_str()), 0);
  EXPECT_TRUE(engine.OpenFile("1.cif"));
  EXPECT_FALSE(engine.OpenFile("./1.cif"));  // the same file: already open
  ASSERT_EQ(chdir(cwd), 0);
  // The folder sub is not created, so the name has to be reduced without it. The result equals the
  // first entry and adds no second one.
  engine.Mru().Add(home.ConfigFolder() + "/sub/../1.cif");
  EXPECT_EQ(engine.Mru().Names(), std::vector<std::string>{files[0]});
  for (int i = 1; i < 4; ++i) EXPECT_TRUE(engine.OpenFile(files[i]));
  // Emptying the frame's list stands for closing the windows; otherwise reopening would be refused
  // as already open.
  frame.opened.clear();
  EXPECT_TRUE(engine.OpenFile(files[1]));  // reopening keeps the order
  EXPECT_EQ(engine.Mru().Names(), (std::vector<std::string>{files[0], files[1], files[2], files[3]}));
  // The fifth name pushes out files[0], and the others move up one place.
  EXPECT_TRUE(engine.OpenFile(files[4]));
  EXPECT_EQ(engine.Mru().Names(), (std::vector<std::string>{files[1], files[2], files[3], files[4]}));
  // The index counts from 0 but the caption from 1, so index 3 gives "4" followed by the name
  // without its folder.
  EXPECT_EQ(engine.Mru().Caption(3).value_or(""), "4 5.cif");
}

// ---- the socket's command text ---------------------------------------------------------

TEST(OpenCommandText, OnlyTheOpenCommandIsAccepted) {
  struct Case {
    std::string text;
    bool ok;
    // For accepted text this is the whole file name; for refused text it is a fragment that the
    // reason must contain.
    std::string nameOrReason;
  };
  const Case cases[] = {
      {"[open(\"/data/chip.cif\")]", true, "/data/chip.cif"},
      {"[OPEN(\"/data/a b.gds\")]\r\n", true, "/data/a b.gds"},
      {"[open(\"/data/chip.cif\")]\n", true, "/data/chip.cif"},
      // The name ends at the next double quote, or with the text.
      {"[open(\"/data/chip.cif)]", true, "/data/chip.cif)]"},
      {"[open(\"/data/\"chip.cif\")]", true, "/data/"},
      {"before [Open(\"/data/chip.cif\")] after", true, "/data/chip.cif"},
      {"[open(/data/chip.cif)]", false, "no file"},
      {"[open(\"\")]", false, "no file"},
      {"[close(\"/data/chip.cif\")]", false, "only"},
      {"open(\"/data/chip.cif\")", false, "only"},
      {"[open(\"/a\")][open(\"/b\")]", true, "/a"},
      {"[open(\"/a\nb\")]", false, "control"},
      {"", false, "only"},
      {"[open(\"/" + std::string(100 * 1024, 'x') + "\")]", false, "longer than"},
  };
  for (const Case& c : cases) {
    const lom::OpenCommand r = lom::ParseOpenCommand(c.text);
    EXPECT_EQ(r.ok, c.ok) << c.text.substr(0, 60);
    if (c.ok) {
      EXPECT_EQ(r.fileName, c.nameOrReason);
    } else {
      // Refusals share this prefix, and the case's fragment then tells which rule refused.
      EXPECT_NE(r.refusal.find("refused: "), std::string::npos);
      EXPECT_NE(r.refusal.find(c.nameOrReason), std::string::npos) << r.refusal;
    }
  }
}

// The words after the program's name are one file name.
TEST(CommandLine, TheRemainingWordsFormOneName) {
  const char* plain[] = {"lomira4", "/data/chip.cif"};
  EXPECT_EQ(lom::CommandLineFileName(2, plain), "/data/chip.cif");
  const char* blanks[] = {"lomira4", "/data/my", "chip", " layout.gds "};
  // Words are joined with one blank and the ends are trimmed. The blank in front of the last word
  // stays, which makes two blanks after "chip".
  EXPECT_EQ(lom::CommandLineFileName(4, blanks), "/data/my chip  layout.gds");
  const char* none[] = {"lomira4"};
  EXPECT_EQ(lom::CommandLineFileName(1, none), "");
}

}  // namespace
