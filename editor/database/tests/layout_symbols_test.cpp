// Symbols of a layout document: numbering and naming of new symbols, the
// names a file read gives them, the symbol the user asks for, and the choice
// of the main symbol after a read.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "database/symbol_names.h"
#include "test_support.h"

namespace lom {
namespace {

using test::DatabaseTest;
using test::FakeView;

class LayoutSymbols : public DatabaseTest {};

// The limit is 64 characters, so k70 is six too long and k64 is what remains after the cut.
const std::string k70(70, 'n');
const std::string k64(64, 'n');

TEST_F(LayoutSymbols, NewSymbolNumbersAndNames) {
  // The main symbol has the number -1 and does not count here, so a fresh layout starts at 1.
  EXPECT_EQ(layout.NextSymbolNumber(), 1);
  ASSERT_NE(layout.NewSymbol(5, "cell"), nullptr);
  ASSERT_NE(layout.NewSymbol(6, k70), nullptr);
  // The next number is the largest one plus 1, here 6 + 1. The gap from 1 to 4 is not filled.
  EXPECT_EQ(layout.NextSymbolNumber(), 7);
  struct Case {
    int32_t number;
    std::string name;
    std::optional<std::string> expected;  // nothing: refused
  } cases[] = {
      {5, "other", {}},                                // number taken
      {7, "cell", {}},                                 // name taken
      {8, "Cell", "Cell"},                             // names compare case-sensitively
      {9, std::string(64, 'y'), std::string(64, 'y')}, // 64 characters fit
      {10, "a(b)", "a[b]"},                            // parentheses become brackets
      {11, "", "Symbol 11"},                           // never an empty name
      {12, k70, k64.substr(0, 62) + "_1"},             // the cut name is taken
      {13, "a[b]", {}},                                // taken exactly
  };
  // The rows share one layout and run in order, so an accepted symbol affects the rows after it.
  // Row 10 stores "a[b]", which is why row 13 is refused. Row 12 finds k64 already held by symbol
  // 6, so the base is cut to 62 characters to let "_1" fit within 64.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    SymbolDescription* s = layout.NewSymbol(c.number, c.name);
    if (!c.expected) {
      EXPECT_EQ(s, nullptr);
      continue;
    }
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Name(), *c.expected);
  }
  EXPECT_EQ(layout.FindSymbolByNumber(6)->Name(), k64);
  // Neither the refusals nor the cut and changed names produce a message. NewSymbol reports a
  // refusal through its null result alone.
  EXPECT_TRUE(Texts().empty());
}

TEST_F(LayoutSymbols, UniqueNamesStayShortAndDistinctUnderManyCollisions) {
  std::set<std::string> names;
  for (int i = 1; i <= 150; ++i) {
    // Odd numbers offer k70 and even ones the same text in parentheses, so two groups of 75 names
    // collide after the cut. One digit cannot tell 75 names apart, so longer suffixes have to take
    // more characters from the base to stay within the limit.
    SymbolDescription* s = layout.NewSymbol(i, i % 2 ? k70 : "x(" + k70 + ")");
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->Name().empty());
    EXPECT_LE(s->Name().size(), SymbolDescription::kMaxNameLength);
    EXPECT_EQ(s->Name().find_first_of("()"), std::string::npos);
    EXPECT_TRUE(names.insert(s->Name()).second) << s->Name();
  }
  // A symbol may keep its own name.
  SymbolDescription* first = layout.FindSymbolByNumber(1);
  // The second argument leaves that symbol out of the check for taken names. Without it the symbol
  // would collide with itself and get a suffix.
  EXPECT_EQ(layout.UniqueSymbolName(first->Name(), first), first->Name());
}

TEST_F(LayoutSymbols, OneFileNameStandsForOneSymbolWithinARead) {
  SymbolNameMap names(layout);
  // Once cut to 64 characters the two names are equal, so the symbols' own names cannot tell them
  // apart. The map has to compare the full file names.
  const std::string longA = k70 + "A", longB = k70 + "B";  // the same first 64 characters
  SymbolDescription* a = names.FindOrCreate(longA, 3);
  SymbolDescription* b = names.FindOrCreate(longB, 3);  // number taken: the next one
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->Number(), 3);
  EXPECT_EQ(b->Number(), 4);
  // Looking up by the full file name gives back the same symbol although the symbol itself carries
  // a shorter name.
  EXPECT_EQ(names.FindOrCreate(longA), a);
  EXPECT_EQ(names.Find(longB), b);
  EXPECT_EQ(names.Find("unknown"), nullptr);
  EXPECT_LE(b->Name().size(), SymbolDescription::kMaxNameLength);
  EXPECT_NE(a->Name(), b->Name());

  // A symbol made first and named afterwards (a definition and its name).
  SymbolDescription* c = layout.NewSymbol(10, "tmp");
  // The name of a is the cut text, which no file name has claimed in this map yet. So c gets a
  // different name in the layout, while the map lets the requested text stand for c.
  names.Name(*c, a->Name());  // collides with a's name
  EXPECT_NE(c->Name(), a->Name());
  EXPECT_EQ(names.Find(a->Name()), c);
  // The first symbol bound to a file name keeps it. A later Name call with the same text does not
  // redirect the entry from c to the new symbol.
  names.Name(*layout.NewSymbol(11, "tmp2"), a->Name());  // the name already stands for c
  EXPECT_EQ(names.Find(a->Name()), c);
}

// Many names: every one still finds its symbol after the map has grown, and
// names that are prefixes of others, or unknown, find none.
TEST_F(LayoutSymbols, EveryFileNameFoundAfterTheMapGrew) {
  SymbolNameMap names(layout);
  std::vector<SymbolDescription*> made;
  // No number is passed here, so the layout's numbering is left to FindOrCreate. The pointers are
  // kept to prove that growth changes no entry.
  for (int i = 0; i < 700; ++i) made.push_back(names.FindOrCreate("S" + std::to_string(i)));
  for (int i = 0; i < 700; ++i) {
    ASSERT_NE(made[i], nullptr);
    EXPECT_EQ(names.Find("S" + std::to_string(i)), made[i]) << i;
    EXPECT_EQ(names.FindOrCreate("S" + std::to_string(i)), made[i]) << i;
  }
  EXPECT_EQ(names.Find("S"), nullptr);
  // "S700" begins with the stored "S70" and is one past the last name made, so a match has to
  // cover the whole length.
  EXPECT_EQ(names.Find("S700"), nullptr);
  EXPECT_EQ(names.Find(""), nullptr);
}

// The name index and the largest number follow renames, deletions,
// renumbering and the choice of a main symbol.
TEST_F(LayoutSymbols, NameIndexAndNextNumberFollowEveryChange) {
  SymbolDescription* a = layout.NewSymbol(3, "a");
  SymbolDescription* b = layout.NewSymbol(9, "b");
  ASSERT_TRUE(a->SetName("renamed"));
  EXPECT_EQ(layout.FindSymbolByName("a"), nullptr);
  EXPECT_EQ(layout.FindSymbolByName("renamed"), a);
  // A rename has to remove the old index entry as well as add the new one, or this call would be
  // refused.
  EXPECT_NE(layout.NewSymbol(4, "a"), nullptr);  // the old name is free again
  EXPECT_EQ(layout.NewSymbol(5, "renamed"), nullptr);
  EXPECT_EQ(layout.UniqueSymbolName("renamed"), "renamed_1");

  // Unlike NewSymbol, SetName accepts a name that another symbol holds, so the index must cope
  // with duplicates.
  ASSERT_TRUE(b->SetName("renamed"));  // two holders: the first in list order is found
  EXPECT_EQ(layout.FindSymbolByNameString("renamed"), a);
  // Leaving a out of the check does not free the name, because b holds it too.
  EXPECT_EQ(layout.UniqueSymbolName("renamed", a), "renamed_1");
  EXPECT_EQ(layout.NextSymbolNumber(), 10);
  EXPECT_TRUE(layout.DeleteSymbol(3));
  // Deleting the holder that was found first must make the index fall back to the remaining one,
  // not drop the name.
  EXPECT_EQ(layout.FindSymbolByNameString("renamed"), b);
  EXPECT_TRUE(layout.RenumberSymbol(b, 7));
  // The largest number can shrink: b moved from 9 to 7, so the next is 8. After symbol 7 is
  // deleted, symbol 4 is the largest and the next is 5.
  EXPECT_EQ(layout.NextSymbolNumber(), 8);
  EXPECT_TRUE(layout.DeleteSymbol(7));
  EXPECT_EQ(layout.FindSymbolByName("renamed"), nullptr);
  EXPECT_EQ(layout.NextSymbolNumber(), 5);

  layout.FindSymbolByNumber(4)->InsertRectangle(0, 0, 10, 10, 1);
  layout.ChooseMainSymbol();  // "a" becomes the main symbol, "MainSymbol" goes
  EXPECT_EQ(layout.FindSymbolByName("a"), layout.MainSymbol());
  EXPECT_EQ(layout.FindSymbolByName(Layout::kMainSymbolName), nullptr);
  // The chosen symbol gave up number 4 for -1, so no positive number is left and counting starts
  // again at 1.
  EXPECT_EQ(layout.NextSymbolNumber(), 1);
  layout.Clear();
  // Clear leaves a new main symbol under the default name, and the index must know it while
  // forgetting the names from before.
  EXPECT_EQ(layout.FindSymbolByName(Layout::kMainSymbolName), layout.MainSymbol());
  EXPECT_EQ(layout.FindSymbolByName("a"), nullptr);
}

// A top structure placing many others: each name and each placement is
// indexed once, and the top-level set is the top structure alone.
TEST_F(LayoutSymbols, ManyPlacedSymbolsKeepUniqueNamesAndOneTopLevel) {
  constexpr int kCount = 2000;
  SymbolDescription* top = layout.NewSymbol(1, "top");
  for (int i = 0; i < kCount; ++i) {
    // The top symbol has number 1, so the cells get 2 to 2001.
    const int32_t number = layout.NextSymbolNumber();
    SymbolDescription* cell = layout.NewSymbol(number, layout.UniqueSymbolName("cell"));
    ASSERT_NE(cell, nullptr);  // the first keeps "cell", the others get "cell_<k>"
    top->InsertReferenceAt(cell->Number(), i, 0);
  }
  // Number 2001 belongs to the 2000th cell. The first has no suffix and the second is "cell_1", so
  // this one is "cell_1999".
  EXPECT_EQ(layout.FindSymbolByNumber(kCount + 1)->Name(), "cell_" + std::to_string(kCount - 1));
  EXPECT_EQ(top->UsedSymbols().size(), static_cast<size_t>(kCount));
  // Adding a number that is already listed returns its existing index. Number 2 sits at index 0,
  // so 2000 sits at 1998.
  EXPECT_EQ(top->AddUsedSymbol(kCount), kCount - 2);
  EXPECT_EQ(layout.TopLevelSymbols(), std::vector<SymbolDescription*>{top});
  EXPECT_FALSE(layout.FindSymbolByNumber(77)->IsTopLevel());
  layout.ChooseMainSymbol();
  EXPECT_EQ(layout.MainSymbol(), top);
}

TEST_F(LayoutSymbols, AskNewSymbolProposesAsksAgainAndRefusesParentheses) {
  // The next number is 5, and its default name "Symbol 5" is already held by symbol 4. Answering
  // with that name therefore leads to the second box.
  layout.NewSymbol(4, "Symbol 5");
  messages.inputs = {"Symbol 5", "fresh"};
  SymbolDescription* s = layout.AskNewSymbol();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->Name(), "fresh");
  EXPECT_EQ(s->Number(), 5);
  // A symbol made at the user's request records undo steps from the start.
  EXPECT_TRUE(s->UndoList().Recording());
  ASSERT_EQ(messages.boxes.size(), 2u);
  EXPECT_EQ(messages.boxes[0].caption, "New symbol definition...");
  EXPECT_EQ(messages.boxes[0].text, "Enter a symbol name:");
  EXPECT_EQ(messages.boxes[1].caption, "Symbol already exists!");
  EXPECT_EQ(messages.boxes[1].text, "Enter a new symbol name:");

  messages.Clear();
  messages.inputs = {"bad(1)"};
  // Here parentheses are refused with a message, and the user is not asked again. NewSymbol would
  // have turned them into brackets.
  EXPECT_EQ(layout.AskNewSymbol(), nullptr);
  EXPECT_EQ(Texts(), (std::vector<std::string>{
                         "Enter a symbol name:",
                         "A symbol name cannot contain the '(' or ')' characters!"}));

  messages.Clear();
  // Running out of prepared inputs acts as a cancel, so the second question ends the request
  // without a symbol.
  messages.inputs = {"fresh"};  // taken, then cancelled
  EXPECT_EQ(layout.AskNewSymbol(), nullptr);
  // These are the main symbol, "Symbol 5" and "fresh"; the refused and cancelled requests added
  // none.
  EXPECT_EQ(layout.Symbols().size(), 3u);

  messages.Clear();
  messages.inputs = {k70};  // too long: the symbol gets the cut name
  s = layout.AskNewSymbol();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->Name(), k64);
}

// ---- ChooseMainSymbol --------------------------------------------------------

class MainSymbolChoice : public DatabaseTest {
 protected:
  // NewSymbol returns null for a taken number or name and the result is used unchecked, so pass
  // values that are still free. The rectangle keeps the symbol from being empty.
  SymbolDescription* Make(int32_t number, const char* name) {
    SymbolDescription* s = layout.NewSymbol(number, name);
    s->InsertRectangle(0, 0, 10, 10, 1);
    return s;
  }
  std::string MainName() const { return layout.MainSymbol()->Name(); }
};

TEST_F(MainSymbolChoice, AnIdentityReferenceToAnUnusedSymbolBecomesTheMain) {
  SymbolDescription* top = Make(1, "TOP");
  // A reference at offset 0, 0 as the main symbol's sole content adds nothing of its own, so the
  // placed symbol can take its place.
  main.InsertReferenceAt(1, 0, 0);
  layout.ChooseMainSymbol();
  EXPECT_EQ(layout.MainSymbol(), top);
  // The promoted symbol takes over the number -1 and its old number disappears. The former main
  // symbol is removed, leaving one symbol in the list.
  EXPECT_EQ(top->Number(), -1);
  EXPECT_EQ(MainName(), "TOP");
  EXPECT_EQ(layout.FindSymbolByNumber(1), nullptr);
  EXPECT_EQ(layout.FindSymbolByNumber(-1), top);
  EXPECT_EQ(layout.Symbols().size(), 1u);
}

TEST_F(MainSymbolChoice, AnythingButASingleIdentityReferenceKeepsTheMain) {
  struct Case {
    const char* what;
    void (*fill)(Layout&);
  } cases[] = {
      {"offset", [](Layout& l) { l.MainSymbol()->InsertReferenceAt(1, 5, 0); }},
      {"two objects",
       [](Layout& l) {
         l.MainSymbol()->InsertReferenceAt(1, 0, 0);
         l.MainSymbol()->InsertRectangle(0, 0, 1, 1, 1);
       }},
      {"a rectangle", [](Layout& l) { l.MainSymbol()->InsertRectangle(0, 0, 1, 1, 1); }},
      {"missing symbol", [](Layout& l) { l.MainSymbol()->InsertReferenceAt(7, 0, 0); }},
      {"used elsewhere",
       [](Layout& l) {
         // B also places A by its number 1. Promotion would change that number to -1 and leave the
         // reference in B without its target.
         l.FindSymbolByNumber(2)->InsertReferenceAt(1, 0, 0);
         l.MainSymbol()->InsertReferenceAt(1, 0, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row gets its own layout, because the fill function and the choice both change it.
    Layout l;
    l.NewSymbol(1, "A")->InsertRectangle(0, 0, 10, 10, 1);
    l.NewSymbol(2, "B");
    c.fill(l);
    const SymbolDescription* before = l.MainSymbol();
    l.ChooseMainSymbol();
    EXPECT_EQ(l.MainSymbol(), before);
    EXPECT_EQ(l.MainSymbol()->Name(), "MainSymbol");
    // The main symbol, A and B all remain, so a choice that keeps the main removes nothing.
    EXPECT_EQ(l.Symbols().size(), 3u);
  }
}

TEST_F(MainSymbolChoice, TheSymbolNamedLomiraMainWinsOverTopLevelSymbols) {
  // This symbol comes earlier in the list and is top-level too, so the name must be tested before
  // the list order.
  Make(1, "first");
  SymbolDescription* named = Make(2, "Lomira Main");
  layout.ChooseMainSymbol();
  EXPECT_EQ(layout.MainSymbol(), named);
  EXPECT_TRUE(messages.dialogs.empty());
}

TEST_F(MainSymbolChoice, TheOnlyTopLevelSymbolIsTaken) {
  SymbolDescription* leaf = Make(1, "leaf");
  SymbolDescription* top = Make(2, "top");
  // Being placed by another symbol takes the leaf out of the top-level set, although it comes
  // first in the list.
  top->InsertReferenceAt(1, 0, 0);
  (void)leaf;
  layout.ChooseMainSymbol();
  EXPECT_EQ(layout.MainSymbol(), top);
}

TEST_F(MainSymbolChoice, NoSymbolsKeepsTheEmptyMain) {
  layout.ChooseMainSymbol();
  EXPECT_EQ(MainName(), "MainSymbol");
}

TEST_F(MainSymbolChoice, SeveralTopLevelSymbolsWithoutAViewTakeTheFirst) {
  SymbolDescription* first = Make(1, "one");
  Make(2, "two");
  // Without a view there is no one to ask, so the first top-level symbol in list order is taken
  // and no dialog is raised.
  layout.ChooseMainSymbol();
  EXPECT_EQ(layout.MainSymbol(), first);
  EXPECT_TRUE(messages.dialogs.empty());
}

TEST_F(MainSymbolChoice, SeveralTopLevelSymbolsWithAViewAreAskedFor) {
  FakeView view;
  for (int answer : {1, -1}) {  // the second, then cancel
    SCOPED_TRACE(answer);
    Layout l(&view);
    l.NewSymbol(1, "one");
    l.NewSymbol(2, "two");
    l.NewSymbol(3, "leaf");
    // The reference makes "leaf" a placed symbol, which keeps it out of the offered names.
    l.FindSymbolByNumber(1)->InsertReferenceAt(3, 0, 0);
    std::vector<std::string> offered;
    messages.onDialog = [&](DialogRequest& request) {
      auto* choice = dynamic_cast<SelectMainSymbolRequest*>(&request);
      if (!choice) return false;
      offered = choice->candidates;
      EXPECT_EQ(choice->selected, 0);
      choice->selected = answer;
      // Returning false stands for cancel. The main symbol then stays, even though -1 was written
      // to the selection.
      return answer >= 0;
    };
    l.ChooseMainSymbol();
    EXPECT_EQ(offered, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(l.MainSymbol()->Name(), answer >= 0 ? "two" : "MainSymbol");
  }
}

}  // namespace
}  // namespace lom
