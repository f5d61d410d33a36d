// The script value: what copies share and clones do not, the attribute table
// made on first use, the accessors with their defaults for an empty value,
// and the constructors.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/tests/test_support.h"
#include "result/tests/value_fixtures.h"
#include "result/resultarray.h"
#include "result/tests/result_probes.h"

namespace {

using Numbers = std::vector<double>;

TEST(Value, CopiesShareClonesDoNot) {
  exprValue first = doubles({1, 2, 3});
  exprValue copy = first;
  EXPECT_EQ(copy.setElement(exprValue(9.0), 0), 1);
  EXPECT_EQ(numbersOf(first), (Numbers{9, 2, 3}));

  exprValue clone = first.clone();
  clone.setElement(exprValue(7.0), 0);
  EXPECT_EQ(numbersOf(first), (Numbers{9, 2, 3}));
  EXPECT_EQ(numbersOf(clone), (Numbers{7, 2, 3}));

  // The error mark travels with copies, not with clones.
  first.errorFlag = 1;
  exprValue marked = first;
  exprValue assigned;
  assigned = first;
  EXPECT_EQ(marked.errorFlag, 1);
  EXPECT_EQ(assigned.errorFlag, 1);
  EXPECT_EQ(first.clone().errorFlag, 0);
  exprValue other(1.0);
  other.swap(marked);
  EXPECT_EQ(other.errorFlag, 1);
  EXPECT_EQ(marked.errorFlag, 0);
}

TEST(Value, AttributeTableSharing) {
  exprValue first(1.0);
  exprValue before = first;  // taken before the first attribute
  first.setAttribute("x", exprValue(1.0));
  EXPECT_FALSE(before.hasAttributeTable());
  EXPECT_EQ(before.findAttribute("x"), nullptr);

  exprValue after = first;  // shares the table
  after.setAttribute("y", exprValue(2.0));
  ASSERT_NE(first.findAttribute("y"), nullptr);
  EXPECT_EQ(first.findAttribute("y")->asDouble(), 2.0);

  first.addAttribute("x", exprValue(5.0));
  EXPECT_EQ(first.findAttribute("x")->asDouble(), 1.0);  // add keeps
  first.setAttribute("x", exprValue(5.0));
  EXPECT_EQ(first.findAttribute("x")->asDouble(), 5.0);  // set replaces
  EXPECT_EQ(first.attributeCount(), 2u);
  EXPECT_STREQ(first.attributeName(0), "x");
  EXPECT_STREQ(first.attributeName(2), "");
  EXPECT_EQ(first.attributeValue(2), nullptr);

  exprValue plain(3.0);
  EXPECT_FALSE(plain.getAttribute("missing").hasData());
  EXPECT_TRUE(plain.hasAttributeTable());
  EXPECT_EQ(plain.attributeCount(), 0u);
  EXPECT_FALSE(plain.clone().hasAttributeTable());  // an empty table is not cloned

  // Names are cut to 767 characters before every look-up.
  plain.setAttribute(std::string(800, 'n').c_str(), exprValue(4.0));
  ASSERT_NE(plain.findAttribute(std::string(767, 'n').c_str()), nullptr);
  EXPECT_EQ(plain.getAttribute(std::string(900, 'n').c_str()).asDouble(), 4.0);
}

TEST(Value, CloneHasItsOwnTableSharingTheEntries) {
  exprValue first(1.0);
  first.setAttribute("k", doubles({1, 2}));
  exprValue clone = first.clone();
  ASSERT_NE(clone.attributes.get(), first.attributes.get());
  EXPECT_EQ(clone.findAttribute("k")->result(), first.findAttribute("k")->result());
  clone.setAttribute("only in the clone", exprValue(1.0));
  EXPECT_EQ(first.findAttribute("only in the clone"), nullptr);
}

// An entry handed back to its own table while the table grows.
TEST(Value, AttributeFromItsOwnTable) {
  exprValue value(1.0);
  value.setAttribute("a", doubles({1, 2, 3}));
  for (int i = 0; i < 40; ++i) {
    value.setAttribute(("b" + std::to_string(i)).c_str(), *value.findAttribute("a"));
    value.addAttribute(("c" + std::to_string(i)).c_str(), *value.attributeValue(0));
  }
  EXPECT_EQ(value.attributeCount(), 81u);
  EXPECT_EQ(value.findAttribute("c39")->result(), value.findAttribute("a")->result());
}

// A value's text with its attributes, nested: "1{k:2,m:3{n:4}}".
std::string outline(const exprValue& value) {
  char text[resultTextSize];
  std::string out = value.toText(text, 0);
  if (!value.hasAttributeTable()) return out;
  out += "{";
  for (uint32_t i = 0; i < value.attributeCount(); ++i) {
    out += std::string(i ? "," : "") + value.attributeName(i) + ":" + outline(*value.attributeValue(i));
  }
  return out + "}";
}

// Storing a value into a table it leads back to stores a copy cut loose, as
// it was before the store: no table holds itself, printing and cloning end,
// and every table is freed (the counted objects in the attributes show it;
// the sanitizer build checks the rest).
TEST(Value, AttributeLoopsAreCut) {
  using Loop = void (*)(exprValue& a, exprValue& b);
  struct Case {
    const char* what;
    Loop loop;
    const char* a;  // outline of a afterwards
    const char* b;
  } cases[] = {
      {"itself", [](exprValue& a, exprValue&) { a.setAttribute("x", a); }, "1{o:,x:1{o:}}", "2{o:}"},
      {"a copy of itself, added",
       [](exprValue& a, exprValue&) {
         exprValue copy = a;
         a.addAttribute("x", copy);
       },
       "1{o:,x:1{o:}}", "2{o:}"},
      {"a to b to a",
       [](exprValue& a, exprValue& b) {
         a.setAttribute("x", b);
         b.setAttribute("y", a);
       },
       "1{o:,x:2{o:,y:1{o:,x:2{o:}}}}", "2{o:,y:1{o:,x:2{o:}}}"},
      {"into the table of an entry",
       [](exprValue& a, exprValue& b) {
         a.setAttribute("x", b);
         a.getAttribute("x").setAttribute("y", a);
       },
       "1{o:,x:2{o:,y:1{o:,x:2{o:}}}}", "2{o:,y:1{o:,x:2{o:}}}"},
      {"through a script-value scalar", [](exprValue& a, exprValue&) { a.setAttribute("x", exprValue(a, "w")); },
       "1{o:,x:1}", "2{o:}"},
      {"through an element of a script-value array",
       [](exprValue& a, exprValue&) {
         exprValue list(new btResArrayItemSub<exprValue>(2));
         list.result()->setElementAt(a, 1);
         a.setAttribute("x", list);
       },
       "1{o:,x:X}", "2{o:}"},
  };
  for (const Case& c : cases) {
    int deleted = 0;
    {
      exprValue a(1.0), b(2.0);
      a.setAttribute("o", exprValue(ccRefPtr<genResultObject>(new CountedObject(deleted)), ""));
      b.setAttribute("o", exprValue(ccRefPtr<genResultObject>(new CountedObject(deleted)), ""));
      c.loop(a, b);
      EXPECT_EQ(outline(a), c.a) << c.what;
      EXPECT_EQ(outline(b), c.b) << c.what;
      EXPECT_EQ(printed(a.clone()), printed(a)) << c.what;
      EXPECT_NE(printed(b).find("Attribute"), std::string::npos) << c.what;
    }
    EXPECT_EQ(deleted, 2) << c.what;
  }
}

// Only what leads back is copied: the stored value keeps sharing its result,
// and a value that does not lead back keeps sharing its table too.
TEST(Value, AttributeLoopCutSharesTheRest) {
  exprValue a = doubles({1, 2});
  exprValue b(2.0);
  b.setAttribute("k", exprValue(new btResItemSub<double>(3.0, "", 0)));  // held in a result: shared
  a.setAttribute("b", b);
  EXPECT_EQ(a.findAttribute("b")->attributes.get(), b.attributes.get());

  b.setAttribute("a", a);
  const exprValue* stored = b.findAttribute("a");
  EXPECT_EQ(stored->result(), a.result());
  EXPECT_NE(stored->attributes.get(), a.attributes.get());
  const exprValue* bAsItWas = stored->findAttribute("b");
  EXPECT_NE(bAsItWas->attributes.get(), b.attributes.get());
  EXPECT_EQ(bAsItWas->findAttribute("a"), nullptr);
  EXPECT_EQ(bAsItWas->findAttribute("k")->result(), b.findAttribute("k")->result());
}

TEST(Value, ElementsAndNamedElements) {
  exprValue three(new btResArrayItemSub<double>(3, "v", 0));
  three.setElement(exprValue(5.0), 2);
  exprValue outside = three.element(5);
  EXPECT_EQ(outside.elementType(), resultDouble);
  EXPECT_EQ(outside.asDouble(), 0.0);
  exprValue last = three.namedElement(5);
  EXPECT_EQ(last.asDouble(), 5.0);
  EXPECT_STREQ(last.result()->name.c_str(), "v");
  EXPECT_STREQ(three.element(2).result()->name.c_str(), "");
  EXPECT_EQ(three.elementCount(), 3u);
  EXPECT_EQ(three.setElement(exprValue(1.0), 3), 0);

  EXPECT_EQ(raisedMessage([&] { three.setElementChecked(doubles({1, 2}), 0); }), "Dimension mismatch");
  EXPECT_EQ(raisedMessage([&] { three.setElementChecked(exprValue(1.0), 3); }), "Out of bound");
  EXPECT_EQ(three.setElementChecked(exprValue(int32_t{4}), 1), 1);
  three.addToElement(2, 1);
  three.addToElement(2, 7);  // outside: nothing
  three.increment(-1);
  EXPECT_EQ(numbersOf(three), (Numbers{-1, 6, 5}));
  ASSERT_NE(three.axis(0), nullptr);
  EXPECT_EQ(three.axis(1), nullptr);
  EXPECT_EQ(exprValue(1.0).elementCount(), 1u);
}

// Complex numbers and points stored into arrays of each type and read back,
// and the elements and components of such scalars.
TEST(Value, ComplexAndPointElements) {
  using Complex = std::complex<double>;
  exprValue complexes(new btResArrayItemSub<Complex>(3));
  complexes.setElement(exprValue(Complex(1, -2), ""), 0);
  EXPECT_EQ(complexes.setElementChecked(exprValue(shapePoint{3, 4}), 1), 1);
  complexes.setElement(exprValue(2.5), 2);
  EXPECT_EQ(complexes.element(0).complexValue(), Complex(1, -2));
  EXPECT_EQ(complexes.element(1).complexValue(), Complex(3, 4));
  EXPECT_EQ(complexes.namedElement(9).complexValue(), Complex(2.5, 0));
  EXPECT_EQ(complexes.element(1).elementType(), resultComplex);
  EXPECT_EQ(printed(complexes), "[1+I-2,3+I4,2.5+I0]");

  exprValue points(new btResArrayItemSub<shapePoint>(2));
  points.setElement(exprValue(Complex(5, 6), ""), 0);
  points.setElement(exprValue(shapePoint{-1, 0.5}), 1);
  EXPECT_EQ(points.element(0).asComplex(), Complex(5, 6));
  EXPECT_EQ(points.namedElement(1).elementType(), resultPoint);
  EXPECT_EQ(printed(points), "[[5,6],[-1,0.5]]");

  exprValue reals(new btResArrayItemSub<double>(1));
  reals.setElement(exprValue(Complex(7, 8), ""), 0);
  EXPECT_EQ(numbersOf(reals), (Numbers{7}));

  // A scalar's element 0 is the number, unnamed; any other element 0.0.
  const exprValue z(Complex(1, -2), "");
  EXPECT_EQ(z.element(0).complexValue(), Complex(1, -2));
  EXPECT_EQ(z.element(1).elementType(), resultDouble);
  EXPECT_EQ(z.namedElement(4).complexValue(), Complex(1, -2));
  EXPECT_EQ(z.dimensionCount(), 0u);
  EXPECT_EQ(z.elementCount(), 1u);
  EXPECT_EQ(z.axis(0), nullptr);
  EXPECT_TRUE(z.isTrue());
  EXPECT_FALSE(exprValue(Complex(0.5, 3), "").isTrue());  // by the real part
  EXPECT_EQ(z.asInt(), 1);
  EXPECT_EQ(z.componentByLetter("real").asDouble(), 1.0);
  EXPECT_EQ(z.componentByLetter("Imag").asDouble(), -2.0);
  EXPECT_EQ(z.componentByLetter("norm").asDouble(), 5.0);
  EXPECT_FALSE(z.componentByLetter("x").hasData());
  const exprValue p(shapePoint{3, 4});
  EXPECT_EQ(p.componentByLetter("y").asDouble(), 4.0);
  EXPECT_FALSE(p.componentByLetter("real").hasData());
  EXPECT_EQ(p.asDouble(), 3.0);
  EXPECT_EQ(exprValue(2.5).componentByLetter("r").asDouble(), 2.5);
  EXPECT_FALSE(exprValue().componentByLetter("r").hasData());

  // The result a held number makes on demand is its unnamed scalar, which
  // the value reads from then on.
  exprValue held(Complex(1, -2), "");
  ASSERT_NE(held.result(), nullptr);
  EXPECT_EQ(held.result()->typeCode(), resultComplex);
  EXPECT_STREQ(held.result()->name.c_str(), "");
  held.result()->operateAllScalar(2, opMultiply);
  EXPECT_EQ(held.complexValue(), Complex(2, -4));
  EXPECT_EQ(held.clone().complexValue(), Complex(2, -4));
}

TEST(Value, EmptyValueDefaults) {
  exprValue empty;
  EXPECT_EQ(empty.dimensionCount(), 0u);
  EXPECT_EQ(empty.dimensionSize(0), 0u);
  EXPECT_EQ(empty.elementType(), 0);
  EXPECT_EQ(empty.elementCount(), 0u);
  for (const exprValue& e : {empty.element(0), empty.namedElement(3)}) {
    EXPECT_EQ(e.asDouble(), 0.0);
    EXPECT_EQ(e.elementType(), resultDouble);
    EXPECT_STREQ(e.result()->name.c_str(), "no data");
  }
  EXPECT_FALSE(empty.isTrue());
  EXPECT_EQ(empty.axis(0), nullptr);
  EXPECT_FALSE(empty.objectRefOrNull());
  EXPECT_EQ(empty.setElementChecked(exprValue(1.0), 0), 0);
  empty.addToElement(1, 0);
  empty.increment(1);
  EXPECT_FALSE(empty.hasData());
  regression fit;
  fit.kind = 2;
  EXPECT_EQ(empty.regression(fit, 1, 0).kind, 0);
  spcData spc;
  EXPECT_EQ(empty.spcStatistics(spc, 0, 1, 2, 3, 4).warningFactor, 4.0);
  EXPECT_EQ(spc.valid, 0);

  // An empty value given an element takes the value's result.
  exprValue given = doubles({1, 2});
  EXPECT_EQ(empty.setElement(given, 0), 0);
  EXPECT_EQ(empty.result(), given.result());
}

TEST(Value, IsTrueTruncates) {
  struct Case {
    exprValue value;
    bool truth;
  } cases[] = {{exprValue(0.7), false},      {exprValue(-1.2), true},  {exprValue(-0.99), false},
               {exprValue(int32_t{2}), true}, {exprValue("3 mm"), true}, {exprValue("abc"), false},
               {exprValue(4294967296.0), true}, {doubles({0.3, 0.4}), false}, {doubles({3, 4}), true}};
  for (const Case& c : cases) EXPECT_EQ(c.value.isTrue(), c.truth) << c.value.asDouble();
}

// A default value allocates nothing: no result, no attribute record (so a
// copy made before its first attribute cannot see it); values made as array
// elements each get their own table on first use. The sanitizer build checks
// that every table is freed.
TEST(Value, DefaultValues) {
  exprValue value;
  EXPECT_FALSE(value.hasData());
  EXPECT_FALSE(value.hasAttributeTable());
  EXPECT_EQ(value.attributes.useCount(), 0);
  value.ensureAttributeTable(0);
  EXPECT_EQ(value.attributes.useCount(), 1);

  const uint32_t n = 5;
  btResArrayItemSub<exprValue> list(n);
  for (uint32_t i = 0; i < n; ++i) {
    exprValue& element = *list.elements.at(i);
    EXPECT_FALSE(element.hasData());
    EXPECT_FALSE(element.hasAttributeTable());
    element.setAttribute("i", exprValue(int32_t(i)));
  }
  for (uint32_t i = 0; i < n; ++i) {
    EXPECT_EQ(list.elements.at(i)->attributes.useCount(), 1);
    EXPECT_EQ(list.elements.at(i)->findAttribute("i")->asInt(), int32_t(i));
  }
}

TEST(Value, Constructors) {
  EXPECT_EQ(exprValue(std::string(800, 't').c_str()).asText().length(), 767u);
  EXPECT_STREQ(exprValue(static_cast<const char*>(nullptr)).asText().c_str(), "");
  exprValue named("mm", "unit");
  EXPECT_STREQ(named.result()->name.c_str(), "unit");
  EXPECT_EQ(exprValue(uint32_t{0xFFFFFFFF}).asInt(), -1);
  EXPECT_EQ(exprValue(uint32_t{7}).elementType(), resultInt);
  exprValue point(shapePoint{1, 2});
  EXPECT_EQ(point.elementType(), resultPoint);
  EXPECT_EQ(point.asComplex(), std::complex<double>(1, 2));

  exprValue inner = doubles({3, 4});
  exprValue holder(inner, "h");
  EXPECT_EQ(holder.elementType(), resultDouble);  // a script-value scalar answers its element's type
  EXPECT_EQ(holder.asDouble(), 5.0);

  const double raw[] = {1.5, 2.5};
  exprValue fromPointer(raw, 2);
  EXPECT_EQ(numbersOf(fromPointer), (Numbers{1.5, 2.5}));
  ccVarArray<double> store(3);
  store.append(4.0);
  store.append(5.0);
  exprValue fromStore(store);
  EXPECT_EQ(fromStore.dimensionSize(0), 2u);
  EXPECT_EQ(numbersOf(fromStore), (Numbers{4, 5}));

  int deleted = 0;
  {
    exprValue object(ccRefPtr<genResultObject>(new CountedObject(deleted)), "o");
    EXPECT_EQ(object.elementType(), resultObject);
    EXPECT_TRUE(object.objectRefOrNull());
  }
  EXPECT_EQ(deleted, 1);
}

}  // namespace
