// The program listing, the text of each instruction and the identifier dumps.
#include <cstdint>
#include <cstdio>
#include <string>

#include "data/txtoutput.h"
#include "data/txtoutputstream.h"
#include "expr/expression.h"
#include "num/findcode.h"

namespace {

// The order follows the identifier kinds 1 to 6, since describeRecord indexes this table with the
// kind less 1.
const char* const kTypedVariables[] = {"int(%d) #%d",   "double(%d) #%d", "complex(%d) #%d",
                                       "point(%d) #%d", "string(%d) #%d", "time(%d) #%d"};

}  // namespace

// Builds the text in the runner's 100-character buffer (names cut to fit):
// the code's listing text (exprcodes.def) filled with what its operand names;
// a number that is no code shows as a maths function.
const char* exprRunnerBase::instructionText(const exprInst& instruction) {
  const int32_t op = instruction.operand;
  const int32_t code = instruction.code;
  // The buffer is shared by all calls on this runner, so a returned text must be used before the
  // next call; writeListing prints each one at once.
  strLabelSize<100>& t = instructionBuffer;
  auto str = [this](int32_t index) -> const char* {
    const char* text = stringConstantText(index);
    return text ? text : "?";
  };
  auto dbl = [this](int32_t index) -> double {
    // An index outside the pool shows as 0.0, and str shows "?" likewise, so a bad operand can
    // still be listed without reading past the pools.
    return index >= 0 && static_cast<uint32_t>(index) < doubleConstants.count()
               ? doubleConstants[static_cast<uint32_t>(index)]
               : 0.0;
  };
  auto triple = [this, op]() { return operandTriple(op); };
  const char* const text = exprCode::listingText(code);
  t = "";
  if (!text) {
    t = exprCode::listingText(exprCode::mathRad);
    return t.c_str();
  }
  switch (code) {
    case exprCode::loadDouble: t.format(text, dbl(op)); break;
    case exprCode::loadString: t.format(text, str(op)); break;
    // The imaginary part is the next pool entry. At INT32_MAX, op + 1 would overflow, which is
    // undefined for a signed number, so -1 is passed and shows as 0.0.
    case exprCode::loadComplex: t.format(text, dbl(op), dbl(op == INT32_MAX ? -1 : op + 1)); break;
    case exprCode::blockSet:
    case exprCode::loadVar:
    case exprCode::storeVar:
    case exprCode::size0:
    case exprCode::sizeAll:
    case exprCode::dims:
    case exprCode::postIncrement:
    case exprCode::postDecrement:
    case exprCode::preIncrement:
    case exprCode::preDecrement:
    case exprCode::referenceVar:
    case exprCode::virtualCall: { Triple r = triple(); t.format(text, r.first, r.second, r.third); break; }
    case exprCode::loadExt:
    case exprCode::storeExt: { Triple r = triple(); t.format(text, identifierName(r.second), r.third); break; }
    case exprCode::checkType: t.format(text, static_cast<unsigned>(op / 256), op % 256); break;
    case exprCode::attribute: {
      const char* name = op >= 0 && static_cast<uint32_t>(op) < attributeRecords.count()
                             ? attributeRecords[static_cast<uint32_t>(op)].name.c_str()
                             : "?";
      t.format(text, name);
      break;
    }
    case exprCode::objectCopy: {
      Triple r = triple();
      static const char* const kinds[] = {"O->O", "O->S", "S->O"};
      // The third number packs a direction above a remainder: 32773 is 1 * 32768 + 5, which prints
      // "O->S" and 5. The first two numbers are themselves triple numbers, with 0 for none.
      int32_t direction = r.third / 32768;
      Triple to = r.first != 0 ? operandTriple(r.first) : Triple{0, 0, 0};
      Triple from = r.second != 0 ? operandTriple(r.second) : Triple{0, 0, 0};
      t.format(text, direction >= 0 && direction <= 2 ? kinds[direction] : "<O>", r.third % 32768, to.first,
               to.second, from.first, from.second);
      break;
    }
    case exprCode::createArray:
    case exprCode::createArrayStack: { Triple r = triple(); t.format(text, r.third, r.second); break; }
    // The operand packs a triple number and a count: 5123 is 5 * 1024 + 3, so triple 5 is shown
    // with 3.
    case exprCode::assignArray: { Triple r = operandTriple(op / 1024); t.format(text, r.first, r.second, op % 1024); break; }
    case exprCode::classArray: {
      Triple r = triple();
      exprIdentInfo record;
      // The record's contents are not used; the lookup only checks that the class array is known.
      // A failure is recorded as an error, and the text is still built from the triple.
      if (!identifiers.get(static_cast<unsigned long>(r.first), static_cast<unsigned long>(r.second), &record))
        evaluationError("fail on class store");
      t.format(text, r.first, r.second, r.third);
      break;
    }
    case exprCode::findExtremum: {
      // (code address, variables x 140 + position x 14 + method, variables)
      const Triple r = triple();
      // The two 32-bit halves are joined into one number, the second being the high one. Each goes
      // through uint32_t first, because a negative low half would otherwise be sign-extended and
      // overwrite the high half with ones.
      const findOperand find = decodeFindOperand(uint64_t{static_cast<uint32_t>(r.second)} << 32 |
                                                 static_cast<uint32_t>(r.first));
      t.format(text, find.position ? "x-" : "f-", find.method > 4 ? "ax" : "in", r.first, find.variables,
               find.method);
      break;
    }
    case exprCode::findRoot: t.format(text, triple().first); break;
    case exprCode::integral:
    case exprCode::derivative:
    case exprCode::functionArgument:
    case exprCode::widthFun: { Triple r = triple(); t.format(text, r.third, r.first, r.second); break; }
    case exprCode::makeDate: t.format(text, op != 0 ? 6 : 3, op != 0 ? "DateTime" : "Date"); break;
    case exprCode::classFrame:
      // -1 is a marker and not a triple number, so it must be caught before the lookup.
      if (op == -1) {
        t = "BSetClas->X";
      } else {
        Triple r = triple();
        t.format(text, r.first, r.second, r.third);
      }
      break;
    case exprCode::layoutElement:
      if (op < 0) {
        // A negative operand holds the complement of an identifier number: -6 stands for 5. Unlike
        // a plain minus sign, the complement can also carry 0, as -1.
        t.format("MaskLayout<%.255s>", identifierName(~op));
      } else {
        int32_t arguments = 0;
        const mlElmDef* definition = findDefinition(op, arguments);
        const char* name = definition ? definitionName(definition) : nullptr;
        t.format(text, name ? name : "-undef-", arguments);
      }
      break;
    case exprCode::portConnect: {
      // The low part is a string index plus 2 and the high part another plus 1, which frees the
      // small values for special cases. 65541 is 2 * 32768 + 5 and shows string 3 moved to string
      // 1. Negative operands are tested first, since their remainder would be negative too.
      int32_t o = op % 32768;
      if (op < 0) t.format("ML@mv %s->newport", str(~op));
      else if (op == 0) t = "ML @last";
      else if (o == 1) t = "ML@mv stack";
      else if (op / 32768 != 0) t.format("ML@mv %s->%s", str(o - 2), str(op / 32768 - 1));
      else t.format(text, str(o - 2));
      break;
    }
    case exprCode::portQuery: t.format(text, str(op % 32768)); break;
    case exprCode::portFlip: t.format(text, op == 1 ? "X" : "Y"); break;
    case exprCode::layoutName:
    case exprCode::crossSectionName:
    case exprCode::etchantArgument: t.format(text, identifierName(op)); break;
    case exprCode::layoutPushPop: t.format(text, op != 0 ? "Push" : "Pop"); break;
    case exprCode::csElectrode: t.format(text, op == 0 ? "Volt" : op == 1 ? "Power" : "Temp"); break;
    case exprCode::materialProperty: t.format(text, static_cast<unsigned>(decodeProperty(op))); break;
    case exprCode::crossSectionMove: t.format(text, str(op)); break;
    case exprCode::materialArgument: {
      const char* name = identifierName(op);
      // identifierName gives "?" for a number without a name, and this turns it into the listing's
      // own word for such an operand.
      t.format(text, name[0] == '?' && name[1] == '\0' ? "-MatObj-" : name);
      break;
    }
    case exprCode::builtinCall: {
      int32_t variant = 0;
      // This undoes the packing done by emitBuiltinCall, and variant receives the second part of
      // the operand.
      const exprArgChecker::sptGlbDef* definition = exprArgChecker::decodeCallId(op, variant);
      t.format(text, definition ? definition->name.c_str() : "-*-()", variant);
      break;
    }
    default: t.format(text, op); break;  // the plain texts: the operand or nothing
  }
  return t.c_str();
}

void exprRunnerBase::writeListing(txtOutput* out, uint32_t first, uint32_t end) {
  if (!out) return;
  out->write("Program\n");
  if (hasErrors()) return;
  // emitPositionMarker puts no marker into an empty program, so the instructions before the first
  // marker are listed with this start position.
  exprSrcPosition at{0, 1, 1};
  const uint32_t size = store.codeArray.count();
  for (uint32_t i = first; i < end && i < size; ++i) {
    const exprInst& inst = store.codeArray[i];
    if (inst.code == exprCode::marker) {
      at = exprSrcPosition::unpack(static_cast<uint32_t>(inst.operand));
      // A marker gets no line of its own but keeps its index, so the printed numbers have gaps and
      // still match the addresses used by calls and jumps.
      continue;
    }
    out->printf("%4u[%3d %2d]: %s\n", i, static_cast<int>(at.line), static_cast<int>(at.column), instructionText(inst));
  }
  // The check comes after the loop, so the existing instructions are written before an end beyond
  // the program raises.
  if (end > size) TR2L_RAISE("Out of bound");
}

void exprRunnerBase::writeIdentifiers(txtOutput* out) {
  if (!out) return;
  out->write("vId Name\n");
  for (const auto& [name, number] : identifierNumbers.byName()) out->printf("%3d '%s'\n", number, name.c_str());
  writeIdentifierTable(out);
  dumpTypes(out);
}

namespace {

std::string describeRecord(const exprIdentInfo& r) {
  char cell[128] = {};
  // The "$" marks variables with a static slot, whose slot number counts separately from those of
  // the block.
  std::string text = r.classMember ? "$" : "";
  switch (r.kind) {
    case 1: case 2: case 3: case 4: case 5: case 6:
      std::snprintf(cell, sizeof cell, kTypedVariables[r.kind - 1], r.slot, r.count);
      break;
    case 7:
      if (r.classField != 0) std::snprintf(cell, sizeof cell, "var(%d) #%d (^%d)", r.slot, r.count, r.classField);
      else std::snprintf(cell, sizeof cell, "var(%d) #%d", r.slot, r.count);
      break;
    case 8: std::snprintf(cell, sizeof cell, "#%d", r.count); break;
    case 9: std::snprintf(cell, sizeof cell, "Arg(%d) #%d", r.slot, r.count); break;
    case 10:
    case 14: std::snprintf(cell, sizeof cell, "obj@%d #size=%d seg=%d", r.slot, r.classField, r.segment); break;
    case 11:
      std::snprintf(cell, sizeof cell, "%sJmp=%d Arg=%d seg=%d", r.memberFunction ? "Mem# " : "", r.slot, r.count,
                    r.segment);
      break;
    case 12: {
      std::snprintf(cell, sizeof cell, "Mat@%d Arg=%d #size=%d :", r.slot, r.count, r.classField);
      // The 17 entries together can outgrow the cell, so they are added to the text one by one,
      // and -1 in slotTable shows as X. This case returns directly, because the common return
      // would add the last cell a second time.
      text += cell;
      for (int bit = 0; bit <= 16; ++bit) {
        if (r.slotTable[bit] == -1) std::snprintf(cell, sizeof cell, " X");
        else std::snprintf(cell, sizeof cell, " %d@%d", r.valueTable[bit], r.slotTable[bit]);
        text += cell;
      }
      return text;
    }
    case 13: std::snprintf(cell, sizeof cell, "ExtMat@%d Arg=%d #size=%d", r.slot, r.count, r.classField); break;
    case 15: std::snprintf(cell, sizeof cell, "LayoutJmp=%d Arg=%d seg=%d", r.slot, r.count, r.segment); break;
    default: break;
  }
  return text + cell;
}

}  // namespace

void exprRunnerBase::writeIdentifierTable(txtOutput* out) {
  if (!out) return;
  out->tableOpenWidths(0, 5, 5, 10, 50, 0);
  out->headerRow("Block", "Ident", "Name", "Add. stuff", nullptr);
  for (const auto& [key, record] : identifiers) {
    out->newRow();
    out->cellInt(static_cast<int32_t>(key.first));
    out->cellInt(static_cast<int32_t>(key.second));
    out->cell(identifierName(static_cast<int32_t>(key.second)));
    out->cell(describeRecord(record).c_str());
  }
  out->tableClose();
  // Not every output has a stream behind it; where there is one, the table is flushed as soon as
  // it is closed.
  if (txtOutputStream* stream = out->stream()) stream->flush();
}
