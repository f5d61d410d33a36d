// The actions of the grammar (parser.y): each call emits the code of one
// construct through the runner that is being compiled.
#pragma once

#include <cstdint>
#include <string>

namespace exparser {

// --- code positions and jumps
// The index of the next instruction.
int32_t here();
// Emits a jump (code) with an open target; answers its index.
int32_t openJump(int32_t code);
// Pops a jump from the jump stack and lets it jump to the next instruction.
void patchPopped();
void patchTo(int32_t jump, int32_t target);
// A position marker (appended unless the last instruction is one); answers
// its index, the target of a jump back that must cross a marker.
int32_t loopTarget();

// --- expressions
// An integer literal that does not fit 32 bits is read as a real.
void intLiteral(int32_t slot);
// A number of a date literal must fit 32 bits.
void dateNumber(int32_t slot);
void realLiteral(int32_t slot);
void complexLiteral(int32_t slot);
void stringLiteral(int32_t slot);
void choiceLiteral();
void emitOp(int32_t code);
void emitWith(int32_t code, int32_t operand);
// The name of a variable reference: its number goes on the identifier stack.
void nameReference(int32_t slot);
void wordReference(const char* word);
// Reads, writes or steps the referenced variable (access modes of the runner).
void variableAccess(int32_t indexCount, int32_t mode);
void listAssignment(int32_t count);
void indexList(int32_t count);
void memberAttribute(int32_t slot);
void memberWordAttribute(const char* word);
void aggregateAttribute();
void aggregateKey(int32_t key);
// A where clause: a selection named by the text of slot; each condition's
// value is on the stack and adds its kind; the values become one argument.
void whereOpen(int32_t slot);
void whereKey(int32_t kind);
void whereClose(int32_t count);
void dataFunction(int32_t slot, int32_t mode, int32_t count);
void conditionalElse();
void conditionalEnd();
void callOpen(int32_t slot);
void callClose(int32_t count, int32_t superLevel);
void physicsConstant(int32_t slot);
void stdCallClose(int32_t count);
void extremumOpen(int32_t code);
void dateLiteralEnd(bool withTime);

// --- built-in calls and arguments
void builtinOpen(int32_t group, const char* name);
void builtinClose();
void argumentSeen(int32_t kind, int32_t count);
void emptyArgument();
void colourWord(int32_t index);
void referenceArgument(int32_t slot);
void referenceThisArgument();
void functionArgumentOpen(int32_t slot);
void functionArgumentClose(int32_t count);

// --- statements
void expressionStatement(int32_t count);
void blockOpen();
void blockClose();
void loopJump(bool isBreak);
void returnStatement(int32_t values);
void ifElse();
void forCondition();
void forStep(int32_t count);
void forEnd(bool declared);
void forInitOpen();
void doOpen();
void doEnd();
void errorItem();

// --- declarations
void storageClass(int32_t storage);
void declarationType(int32_t type);
int32_t declareName(int32_t slot);
void declarePlain();
void declareAssigned();
void declareArray(int32_t dimensions, int32_t optional, bool sized);
void declareArrayList(int32_t count);
void declareArrayValue(bool sized);
void declaratorEnd();
void declarationEnd();

// --- functions and layouts
void functionBegin(int32_t slot, int32_t kind);
void parameterHead(int32_t slot, int32_t type);
void parameterDefaultOpen();
void parameterEnd(int32_t dimensions, bool withDefault);
void bodyOpen(bool layout);
void bodyClose(int32_t dialogIndex, bool empty);
int32_t dialogName(int32_t slot);

// --- integral, derivative and find
void numericOpen(bool doubleType);
void rangeVariable(int32_t slot);
// An element range NAME "[" n "]" "in" ...: the name is declared before its
// size is read (answers its number, or -1 when it is a redefinition), and
// made a one-dimensional array of n components after it.
int32_t elementRangeOpen(int32_t slot);
void elementRangeSized(int32_t number);
void accuracyDefault(double value);
void numericBody();
void numericExpressionEnd();
void numericEnd(int32_t code);
void numericFind(int32_t position, int32_t method, int32_t ranges);
// The index form "{# range -> list # e}" has no sound meaning: refused.
void rangeIndexOpen();
void rangeIndexRefused();

// --- objects
void objectRedeclared();
// Object assignment; source -1: the values a constructor call of
// constructedClass left.
void objectAssign(int32_t targetSlot, int32_t sourceSlot, int32_t constructedClass);
// The same with elements of object arrays ("row[1] = first;"), the objects
// given by number with their index counts.
void objectElementAssign(int32_t target, int32_t targetIndexes, int32_t source, int32_t sourceIndexes,
                         int32_t constructedClass);
void memberOpen(int32_t objectSlot);
void memberCallOpen(int32_t slot);
void memberCallClose(int32_t count);
// A method called on an element of an object array, "row[i].get()".
int32_t objectNumber(int32_t slot);
void memberElementOpen(int32_t object, int32_t indexes);
void memberElementCallClose(int32_t count);

// --- classes
int32_t classBegin(int32_t slot);
void classParameters();
void classOpen(int32_t number, int32_t base);
void classEnd(int32_t number);
// A constructor call: answers the class number.
int32_t constructorOpen(int32_t slot);
void constructorCall(int32_t count);

// --- element statements, ports and width functions (parser_layout.cpp)
// Placement by a library element's name: answers the definition number.
int32_t elementOpen(int32_t slot);
void elementArguments();
void elementPlace(int32_t definition);
// Placement of a script layout.
void layoutOpen(int32_t slot);
void layoutPorts();
void layoutClose(int32_t count);
void setPortsOpen();
void setPortsClose();
// "element_statement NAME": names the placed element.
void elementName(int32_t slot);
// Port names and targets answer the first operand of a port entry.
int32_t portName(int32_t slot);
// The keyword "in" as a port name.
int32_t portNameWord(const char* word);
int32_t portQueryWord(const char* word);
int32_t portTargetText(int32_t slot);
void portJoinText();
void portFlip(int32_t mode);
void offsetEnd(int32_t values, int32_t sign);
void offsetNone();
void portLast();
void portPlain(int32_t target, int32_t flip);
void portConnected(int32_t target, int32_t source);
void portValued(int32_t target);
void newPortNode();
// Code 1028 with the string index of the port name.
void portQuery(int32_t index);
int32_t portQueryName(int32_t slot);
void portDifference(int32_t first, int32_t second);
void widthArgument(int32_t code);
void widthFunctionOpen(int32_t slot);
void widthFunctionClose(int32_t count);

// --- cross sections and etchants (parser_layout.cpp)
void crossSectionPrefix();
void crossSectionNoPosition();
int32_t crossSectionPointName(int32_t slot);
void crossSectionShape(int32_t code, int32_t operand, int32_t moveText);
// slot -1: the statement ended with ";".
void crossSectionEnd(int32_t slot);
void crossSectionCallOpen(int32_t slot);
void crossSectionCallClose(int32_t count, bool positioned);
void electrodeOpen();
void electrodeEnd(int32_t kind, bool withValue);
void crossSectionFunctionBegin(int32_t slot);
void crossSectionBodyOpen();
void crossSectionBodyClose(bool empty);
void etchantDeclare(int32_t slot);
void etchantArgument(int32_t slot);

// --- material definitions (parser_material.cpp)
// slot -1: an anonymous material. Answers the material's number.
int32_t materialBegin(int32_t slot);
void materialEnd();
// After the parameters: the body starts as the material's constructor.
void materialSignature();
// "extends" base (its number; its constructor call emitted).
void materialBase(int32_t base);
// MATERIAL_NAME "(": the constructor call opened.
void materialConstructorOpen(int32_t slot);
// The code of a property (the name in slot) of the material being read.
void propertyBegin(int32_t slot);
void propertyParameter();
void propertyBodyOpen();
void propertyEnd(bool empty);
// A material made current at run time: by a definition's name (slot, with
// count constructor values to drop) or by a definition read in place.
// Both answer the material's number.
int32_t materialUse(int32_t slot, int32_t count);
int32_t materialUseDefined(int32_t number);
// A material argument of a built-in call: made current, then listed.
void materialArgument(int32_t slot);
void materialUseArgument(int32_t number);
// The query of property (slot) of material (slot) with count values given.
void propertyQuery(int32_t materialSlot, int32_t propertySlot, int32_t count);
// Material variables: declared (the definition's number, name slot) and
// bound to the material just made; made current (a use,
// answering the definition's number); bound to the material just made; a
// declaration of a name that already is one; a property query.
void redefinition(const std::string& name);
void materialVariableDeclare(int32_t definition, int32_t nameSlot);
int32_t materialVariableUse(int32_t slot);
void materialVariableAssign(int32_t slot);
void materialVariableRedeclared(int32_t slot);
void variablePropertyQuery(int32_t variableSlot, int32_t propertySlot, int32_t count);

}  // namespace exparser
