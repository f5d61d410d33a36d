// The core's registration: a runner alone fills the built-in registry and the
// class factory, in order and once, in a program linked against the static
// libraries that registers nothing itself.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "data/exprarg.h"
#include "div/io_object.h"
#include "expr/coreregistry.h"
#include "expr/expression.h"

namespace {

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
};

// Constructing runners registers the core tables, and only the first time.
void constructRunners() {
  exprRunnerBase first(0, ccRefOutput(), nullptr, 64);
  exprRunnerBase second(0, ccRefOutput(), nullptr, 64);
  registerCoreTables();
}

TEST(CoreRegistry, RunnerRegistersEveryDefinitionOnceInOrder) {
  constructRunners();
  const ccVarArray<exprArgChecker::sptGlbDef*>& registry = exprArgChecker::registry();
  ASSERT_EQ(registry.count(), std::size(kCoreDefinitions));
  std::map<int32_t, int32_t> counts;
  for (uint32_t i = 0; i < registry.count(); ++i) {
    const exprArgChecker::sptGlbDef* definition = registry.get(i);
    ASSERT_NE(definition, nullptr) << i;
    EXPECT_EQ(definition->group, kCoreDefinitions[i].group) << i;
    EXPECT_STREQ(definition->name.c_str(), kCoreDefinitions[i].name) << i;
    EXPECT_EQ(definition->registryIndex(), static_cast<int32_t>(i));
    EXPECT_EQ(exprArgChecker::findDefinition(definition->group, definition->name.c_str()), static_cast<int32_t>(i))
        << "the first match is the definition itself: " << definition->name.c_str();
    ++counts[definition->group];
  }
  // The groups registered so far; the material, mask, simulation and report
  // definitions join these counts when they exist.
  const std::map<int32_t, int32_t> expected = {
      {groupSim, 2}, {groupSys, 35}, {groupDsp, 4}, {groupRes, 7}, {groupNum, 2}};
  EXPECT_EQ(counts, expected);
}

TEST(CoreRegistry, LookupsOfSharedNames) {
  constructRunners();
  const int32_t delay = exprArgChecker::findDefinition(groupSys, "delay");
  ASSERT_GE(delay, 0);
  EXPECT_NE(exprArgChecker::registry().get(static_cast<uint32_t>(delay))->callback, nullptr);
  const int32_t sysInclude = exprArgChecker::findDefinition(groupSys, "include");
  ASSERT_GE(sysInclude, 0);
  EXPECT_EQ(exprSrc::registerSetIncl(), sysInclude);
  EXPECT_EQ(exprRunnerBase::registerSysSetLevel(), exprArgChecker::findDefinition(groupSys, "sysSetLevel"));
  // "dsp::include" belongs to the report definitions: whatever it finds is
  // never the "sys" one.
  EXPECT_NE(exprArgChecker::findDefinition(groupDsp, "include"), sysInclude);
  EXPECT_EQ(exprArgChecker::findDefinition(groupDsp, "delay"), -1);
}

TEST(CoreRegistry, EveryFactoryNameCreatesAnObjectOfThatName) {
  constructRunners();
  const IO_Object::Factory& factory = IO_Object::factory();
  ASSERT_GT(factory.count(), 0u);
  const char* const mustHave[] = {"btResItemSub<double>", "exprValue"};
  for (const char* name : mustHave) EXPECT_NE(factory.lookup(strLabelSize<2048>(name)), nullptr) << name;
  for (const IO_Object::Factory::Entry& entry : factory) {
    const char* name = entry.key.c_str();
    std::unique_ptr<IO_Object> object(IO_Object::create(name));
    ASSERT_NE(object, nullptr) << name;
    char typeName[IO_Object::typeNameSize] = {};
    EXPECT_STREQ(object->getTypeName(typeName), name);
  }
}

}  // namespace
