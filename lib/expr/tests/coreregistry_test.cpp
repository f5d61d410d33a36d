// The core's registration: a runner alone fills the built-in registry and the
// class factory, in order and once, in a program linked against the static
// libraries that registers nothing itself.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "expr/exprarg.h"
#include "div/io_object.h"
#include "expr/coreregistry.h"
#include "expr/expression.h"

namespace {

// One expected definition. Its position in kCoreDefinitions is the registry index it must have, so
// a new definition has to be inserted where it is registered, not just appended.
struct Entry {
  int32_t group;
  const char* name;
};

// The whole registry of a program that defines nothing of its own.
const Entry kCoreDefinitions[] = {
    {groupSys, "sysSetLevel"},  {groupSys, "include"},

    {groupDsp, "statbar"},      {groupDsp, "clearInfoWin"}, {groupDsp, "saveInfoWin"},     {groupDsp, "message"},

    {groupSys, "delay"},        {groupSys, "DateTime"},     {groupSys, "SysInfo"},         {groupSys, "PctInit"},
    {groupSys, "PctExit"},      {groupSys, "PctPushRange"}, {groupSys, "PctPopRange"},     {groupSys, "PctSet"},
    {groupSys, "PctSetRange"},  {groupSys, "PctSetText"},   {groupSys, "PctSetTitle"},     {groupSys, "fileNew"},
    {groupSys, "fileOpen"},     {groupSys, "fileSave"},     {groupSys, "fileSaveAs"},      {groupSys, "fileExit"},

    {groupSys, "varAttrSet"},   {groupSys, "varAttrFind"},  {groupSys, "varAttrFindValue"}, {groupSys, "varAttrName"},
    {groupSys, "varAttrCount"}, {groupSys, "varAttrValue"}, {groupSys, "leftString"},      {groupSys, "rightString"},
    {groupSys, "midString"},    {groupSys, "truncLeft"},    {groupSys, "truncRight"},      {groupSys, "toHTML"},
    {groupSys, "IniFileGet"},   {groupSys, "IniFileSet"},   {groupSys, "varQueryEmpty"},

    {groupRes, "SaveItem"},     {groupRes, "ReadItem"},     {groupRes, "SetAxisUnit"},     {groupRes, "SetAxisValue"},
    {groupRes, "MultWithComplex"}, {groupRes, "GetAxisValue"}, {groupRes, "SetVariableUnit"},

    {groupNum, "fillMatrix"},   {groupNum, "LinSolve"},

    {groupSim, "general"},      {groupSim, "AddMaterial"},  {groupSys, "SetMaterialDisplayProperties"},
    {groupSys, "showMaterialTable"},

    {groupDsp, "include"},      {groupDsp, "tableOpen"},    {groupDsp, "tableClose"},      {groupDsp, "Row"},
    {groupDsp, "Cell"},         {groupDsp, "CellOpen"},     {groupDsp, "CellClose"},       {groupDsp, "Hdr"},
    {groupDsp, "HdrOpen"},      {groupDsp, "HdrClose"},     {groupDsp, "Header"},          {groupDsp, "Anchor"},
    {groupDsp, "HiddenField"},  {groupDsp, "Link"},         {groupDsp, "Line"},            {groupDsp, "TextAttr"},
    {groupDsp, "MenuBarOpen"},  {groupDsp, "MenuItem"},     {groupDsp, "MenuSubMenu"},     {groupDsp, "MenuSubOpen"},
    {groupDsp, "MenuBarClose"}, {groupDsp, "MenuSubClose"}, {groupDsp, "xmlOpen"},         {groupDsp, "xmlClose"},
    {groupDsp, "setCellIndex"},
    {groupMat, "addIon"}, {groupMat, "setIonConcentration"}, {groupMat, "addMultiplet"},
    {groupMat, "addStarkLevel"}, {groupMat, "setFluorescentLifetime"}, {groupMat, "setNonRadiativeFraction"},
    {groupMat, "setBranchingRatio"}, {groupMat, "addQuadraticProcess"}, {groupMat, "addPumpProcess"},
    {groupMat, "addLaserProcess"},

    {groupSim, "SetResponse"}, {groupSim, "GetResponse"},
};

// Constructing runners registers the core tables, and only the first time.
void constructRunners() {
  // The second runner and the direct call must add nothing; if either did, the count compared with
  // kCoreDefinitions would be too high. Both runners are gone when the function returns, while the
  // registry and the factory they filled are still used by the tests. Every test calls this first,
  // so each also works when run alone or in another order.
  exprRunnerBase first(0, ccRefOutput(), nullptr, 64);
  exprRunnerBase second(0, ccRefOutput(), nullptr, 64);
  registerCoreTables();
}

TEST(CoreRegistry, RunnerRegistersEveryDefinitionOnceInOrder) {
  constructRunners();
  const ccVarArray<exprArgChecker::sptGlbDef*>& registry = exprArgChecker::registry();
  // Asserted, not just expected, because the loop uses the registry's index to read
  // kCoreDefinitions and would run past its end if the registry were longer.
  ASSERT_EQ(registry.count(), std::size(kCoreDefinitions));
  std::map<int32_t, int32_t> counts;
  for (uint32_t i = 0; i < registry.count(); ++i) {
    const exprArgChecker::sptGlbDef* definition = registry.get(i);
    ASSERT_NE(definition, nullptr) << i;
    EXPECT_EQ(definition->group, kCoreDefinitions[i].group) << i;
    EXPECT_STREQ(definition->name.c_str(), kCoreDefinitions[i].name) << i;
    EXPECT_EQ(definition->registryIndex(), static_cast<int32_t>(i));
    // The lookup yields the first match. Were a group and name registered twice, the later entry
    // would get the index of the earlier one and fail here.
    EXPECT_EQ(exprArgChecker::findDefinition(definition->group, definition->name.c_str()), static_cast<int32_t>(i))
        << "the first match is the definition itself: " << definition->name.c_str();
    ++counts[definition->group];
  }
  // The groups registered so far; the material, mask, simulation and report
  // definitions join these counts when they exist.
  const std::map<int32_t, int32_t> expected = {
      {groupSim, 4}, {groupSys, 35}, {groupDsp, 29}, {groupRes, 7}, {groupNum, 2}, {groupMat, 10}};
  EXPECT_EQ(counts, expected);
}

// A name is unique only within its group: "include" exists in both groupSys and groupDsp, and the
// lookup must keep them apart.
TEST(CoreRegistry, LookupsOfSharedNames) {
  constructRunners();
  const int32_t delay = exprArgChecker::findDefinition(groupSys, "delay");
  // Must hold before the index is converted: a missing definition is -1, which as uint32_t would
  // become 4294967295.
  ASSERT_GE(delay, 0);
  EXPECT_NE(exprArgChecker::registry().get(static_cast<uint32_t>(delay))->callback, nullptr);
  const int32_t sysInclude = exprArgChecker::findDefinition(groupSys, "include");
  ASSERT_GE(sysInclude, 0);
  // Calling a registration function again must return the index of the existing entry; the next
  // line asks the same of sysSetLevel.
  EXPECT_EQ(exprSrc::registerSetIncl(), sysInclude);
  EXPECT_EQ(exprRunnerBase::registerSysSetLevel(), exprArgChecker::findDefinition(groupSys, "sysSetLevel"));
  // "dsp::include" belongs to the report definitions: whatever it finds is
  // never the "sys" one.
  EXPECT_NE(exprArgChecker::findDefinition(groupDsp, "include"), sysInclude);
  // The name exists, but under groupSys only, so a lookup that ignored the group would find it. A
  // failed lookup answers -1.
  EXPECT_EQ(exprArgChecker::findDefinition(groupDsp, "delay"), -1);
}

// Checks the round trip that reading stored objects by name relies on: the name under which a
// class is registered must create an object that reports exactly that name.
TEST(CoreRegistry, EveryFactoryNameCreatesAnObjectOfThatName) {
  constructRunners();
  const IO_Object::Factory& factory = IO_Object::factory();
  // Without this an empty factory would pass, as the loop below would have nothing to check.
  ASSERT_GT(factory.count(), 0u);
  const char* const mustHave[] = {"btResItemSub<double>", "exprValue"};
  for (const char* name : mustHave) EXPECT_NE(factory.lookup(name), nullptr) << name;
  for (const IO_Object::Factory::Entry& entry : factory) {
    const char* name = entry.key.c_str();
    // The created object belongs to the test, and the unique_ptr frees it at the end of each
    // round.
    std::unique_ptr<IO_Object> object(IO_Object::create(name));
    ASSERT_NE(object, nullptr) << name;
    // getTypeName takes a buffer from the caller, which must have room for typeNameSize
    // characters; the comparison uses the pointer it returns.
    char typeName[IO_Object::typeNameSize] = {};
    EXPECT_STREQ(object->getTypeName(typeName), name);
  }
}

// Every built-in definition and class-factory name of the whole system, with
// the issue that brings those not registered yet (0: registered now). When an
// issue lands, its entries turn to 0 here.
struct Planned {
  int32_t group;
  const char* name;
  // The tests only ask whether this is zero. Zero demands that the definition is registered, any
  // other value that it is not.
  int issue;
};

// The order is free here, unlike in kCoreDefinitions, because entries are looked up by group and
// name. Of the 120 rows 87 are marked 0, as many as kCoreDefinitions has, so a newly registered
// definition must be entered in both tables.
const Planned kAllDefinitions[] = {
    // "mask": layout, element, export and cross-section commands.
    {groupMask, "showElementTable", 73}, {groupMask, "GridElement", 73}, {groupMask, "RangeElement", 73},
    {groupMask, "getRadius", 73}, {groupMask, "getStretching", 73}, {groupMask, "getPathLength", 73},
    {groupMask, "getVector", 73}, {groupMask, "delElement", 73}, {groupMask, "clearTV", 73},
    {groupMask, "docElement", 73}, {groupMask, "AddGrid", 73}, {groupMask, "AddLayer", 73},
    {groupMask, "view", 73}, {groupMask, "gdsii", 74}, {groupMask, "cif", 74}, {groupMask, "lomira", 74},
    {groupMask, "msk", 74}, {groupMask, "netlist", 73}, {groupMask, "CScreate", 74}, {groupMask, "CSadd", 74},
    {groupMask, "CSselect", 74}, {groupMask, "CSattr", 68}, {groupMask, "saveCurve", 73},
    {groupMask, "Slicer", 74}, {groupMask, "btf", 73}, {groupMask, "Region", 73}, {groupMask, "Arrow", 73},
    {groupMask, "Report", 73},
    // "sim": annotations, reports, materials and etching.
    {groupSim, "Info", 73}, {groupSim, "BezierArrow", 73}, {groupSim, "ReportOption", 73},
    {groupSim, "Report", 73}, {groupSim, "Animate", 73}, {groupSim, "AddMaterial", 0},
    {groupSim, "GetResponse", 0}, {groupSim, "SetResponse", 0}, {groupSim, "general", 0},
    // "sys", first part.
    {groupSys, "sysSetLevel", 0}, {groupSys, "include", 0}, {groupSys, "SetMaterialDisplayProperties", 0},
    {groupSys, "showMaterialTable", 0},
    // "mat": active materials.
    {groupMat, "addIon", 0}, {groupMat, "setIonConcentration", 0}, {groupMat, "setBranchingRatio", 0},
    {groupMat, "addQuadraticProcess", 0}, {groupMat, "addMultiplet", 0}, {groupMat, "addStarkLevel", 0},
    {groupMat, "setFluorescentLifetime", 0}, {groupMat, "setNonRadiativeFraction", 0},
    {groupMat, "addPumpProcess", 0}, {groupMat, "addLaserProcess", 0},
    // "dsp": report functions.
    {groupDsp, "include", 0}, {groupDsp, "tableOpen", 0}, {groupDsp, "tableClose", 0}, {groupDsp, "Row", 0},
    {groupDsp, "Cell", 0}, {groupDsp, "CellOpen", 0}, {groupDsp, "CellClose", 0}, {groupDsp, "Hdr", 0},
    {groupDsp, "HdrOpen", 0}, {groupDsp, "HdrClose", 0}, {groupDsp, "Header", 0}, {groupDsp, "Anchor", 0},
    {groupDsp, "HiddenField", 0}, {groupDsp, "Link", 0}, {groupDsp, "Line", 0}, {groupDsp, "TextAttr", 0},
    {groupDsp, "MenuBarOpen", 0}, {groupDsp, "MenuItem", 0}, {groupDsp, "MenuSubMenu", 0},
    {groupDsp, "MenuSubOpen", 0}, {groupDsp, "MenuBarClose", 0}, {groupDsp, "MenuSubClose", 0},
    {groupDsp, "xmlOpen", 0}, {groupDsp, "xmlClose", 0}, {groupDsp, "setCellIndex", 0},
    // "dsp": user interface.
    {groupDsp, "statbar", 0}, {groupDsp, "clearInfoWin", 0}, {groupDsp, "saveInfoWin", 0}, {groupDsp, "message", 0},
    // "sys": system.
    {groupSys, "delay", 0}, {groupSys, "DateTime", 0}, {groupSys, "SysInfo", 0}, {groupSys, "PctInit", 0},
    {groupSys, "PctExit", 0}, {groupSys, "PctPushRange", 0}, {groupSys, "PctPopRange", 0}, {groupSys, "PctSet", 0},
    {groupSys, "PctSetRange", 0}, {groupSys, "PctSetText", 0}, {groupSys, "PctSetTitle", 0},
    {groupSys, "fileNew", 0}, {groupSys, "fileOpen", 0}, {groupSys, "fileSave", 0}, {groupSys, "fileSaveAs", 0},
    {groupSys, "fileExit", 0},
    // "sys": values and texts.
    {groupSys, "varAttrSet", 0}, {groupSys, "varAttrFind", 0}, {groupSys, "varAttrFindValue", 0},
    {groupSys, "varAttrName", 0}, {groupSys, "varAttrCount", 0}, {groupSys, "varAttrValue", 0},
    {groupSys, "leftString", 0}, {groupSys, "rightString", 0}, {groupSys, "midString", 0},
    {groupSys, "truncLeft", 0}, {groupSys, "truncRight", 0}, {groupSys, "toHTML", 0}, {groupSys, "IniFileGet", 0},
    {groupSys, "IniFileSet", 0}, {groupSys, "varQueryEmpty", 0},
    // "res" and "num".
    {groupRes, "SaveItem", 0}, {groupRes, "ReadItem", 0}, {groupRes, "SetAxisUnit", 0},
    {groupRes, "SetAxisValue", 0}, {groupRes, "MultWithComplex", 0}, {groupRes, "GetAxisValue", 0},
    {groupRes, "SetVariableUnit", 0}, {groupNum, "fillMatrix", 0}, {groupNum, "LinSolve", 0},
};

// The element types of the result items, as their type names read them.
const char* const kItemTypes[] = {"int",     "double",          "ccomplex",  "shapePoint",
                                  "VectFld", "strLabel",        "lowTime",   "lowTimeDuration",
                                  "exprValue", "ccRefPtr<genResultObject>"};

struct PlannedClass {
  // A std::string and not a const char* as in Planned, because most of these names are put
  // together at run time and need an owner.
  std::string name;
  int issue;
};

// Gives 41 names: 7 listed first, 3 families times the 10 types of kItemTypes, and 4 at the end. A
// type added to kItemTypes adds three names, and the expected size in the factory test must
// follow.
std::vector<PlannedClass> allFactoryClasses() {
  std::vector<PlannedClass> classes = {{"btResItemSub<refMaterial>", 0}, {"Curve_Parabolic", 0},
                                       {"Curve_Bezier", 0},            {"Curve_Fit_Bezier", 0},
                                       {"Curve_Fit_Parabolic", 0},                  {"btResult_Axis", 0},
                                       {"btResultdB", 0}};
  // The names must match the factory's keys character for character, for example
  // "btResMatrixItemSub<double>", with no blanks, also where two closing brackets meet as in the
  // ccRefPtr type.
  for (const char* family : {"btResItemSub", "btResArrayItemSub", "btResMatrixItemSub"})
    for (const char* type : kItemTypes) classes.push_back({std::string(family) + "<" + type + ">", 0});
  classes.insert(classes.end(), {{"ccLabel_btResult", 0},
                                 {"ccTreeStore_IO<btResult>", 0},
                                 {"exprValue", 0},
                                 {"ccStoreElem_IO_Object", 0}});
  return classes;
}

// Beyond the list: the three- to six-dimensional items of five element types
// read back too.
std::vector<std::string> extraFactoryClasses() {
  std::vector<std::string> names;
  // Five types times the dimensions 3 to 6 make 20 names, such as "btResSeries<int,3>", without a
  // blank after the comma.
  for (const char* type : {"int", "double", "ccomplex", "shapePoint", "strLabel"})
    for (int n = 3; n <= 6; ++n) names.push_back(std::string("btResSeries<") + type + "," + std::to_string(n) + ">");
  return names;
}

// Compares in both directions: every row must agree with the registry about being registered or
// not, and then every registered definition must have a row. The second pass catches definitions
// that were added without being listed.
TEST(CoreRegistry, RegistryHoldsTheBuiltPartOfTheWholeList) {
  constructRunners();
  // Guards against a row lost or added by accident while the list is edited.
  EXPECT_EQ(std::size(kAllDefinitions), 120u);
  std::map<std::pair<int32_t, std::string>, int> planned;
  for (const Planned& p : kAllDefinitions) {
    // The key needs the group as well as the name, since "include" and "Report" each occur in two
    // groups. emplace reports false for a pair already present, which exposes a row entered twice.
    EXPECT_TRUE(planned.emplace(std::make_pair(p.group, std::string(p.name)), p.issue).second) << p.name;
    const int32_t found = exprArgChecker::findDefinition(p.group, p.name);
    // Both branches can fail: a row marked 0 that is not found, and a row still marked as planned
    // that is. Registering a definition and setting its row to 0 therefore belong in the same
    // change.
    if (p.issue == 0) EXPECT_GE(found, 0) << p.group << "::" << p.name << " is not registered";
    else EXPECT_EQ(found, -1) << p.group << "::" << p.name << " is registered: mark it 0 here";
  }
  const ccVarArray<exprArgChecker::sptGlbDef*>& registry = exprArgChecker::registry();
  for (uint32_t i = 0; i < registry.count(); ++i) {
    const exprArgChecker::sptGlbDef* definition = registry.get(i);
    ASSERT_NE(definition, nullptr) << i;
    // The mark plays no part here; it is enough that the pair of group and name occurs in the
    // list.
    EXPECT_TRUE(planned.count({definition->group, definition->name.c_str()}))
        << definition->group << "::" << definition->name.c_str() << " is no definition of the system";
  }
}

TEST(CoreRegistry, FactoryHoldsTheBuiltPartOfTheWholeList) {
  constructRunners();
  const std::vector<PlannedClass> classes = allFactoryClasses();
  // Counts only the names of allFactoryClasses; the 20 of extraFactoryClasses are joined to the
  // map later and do not change this number.
  EXPECT_EQ(classes.size(), 41u);
  std::map<std::string, int> planned;
  for (const PlannedClass& c : classes) {
    planned.emplace(c.name, c.issue);
    const bool found = IO_Object::factory().lookup(c.name) != nullptr;
    // One comparison covers both cases: found must be true exactly when the class is marked 0, and
    // the message is chosen by what was found.
    EXPECT_EQ(found, c.issue == 0) << c.name << (found ? " is registered: mark it 0 here" : " is not registered");
  }
  // These carry no mark and must all be registered. They also go into planned, or the last loop
  // would reject them as unknown classes.
  for (const std::string& name : extraFactoryClasses()) {
    EXPECT_NE(IO_Object::factory().lookup(name), nullptr) << name;
    planned.emplace(name, 0);
  }
  // The way back: a class registered in the factory but named in neither list fails here, so a new
  // class needs an entry in one of them.
  for (const IO_Object::Factory::Entry& entry : IO_Object::factory())
    EXPECT_TRUE(planned.count(entry.key.c_str())) << entry.key.c_str() << " is no class of the system";
}

}  // namespace
