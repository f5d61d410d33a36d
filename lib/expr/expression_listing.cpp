// The program listing, the text of each instruction and the identifier dumps.
#include <cstdint>
#include <cstdio>
#include <string>

#include "data/txtoutput.h"
#include "data/txtoutputstream.h"
#include "expr/expression.h"
#include "num/findcode.h"

namespace {

const char* const kOperators[] = {"+", "-", "*", "/", "neg", "^", "&&", "||", "!", "==", "!=", "<", ">", "<=", ">="};
const char* const kPlainTexts1000[] = {"JMP %d", "STCK - #%d", "JMPtrue %d", "JMPfalse %d", "INITJMP %d", "Call %d"};
const char* const kPlainTexts1012[] = {"CSthis load", "ArgMarker", "ArgSrch %d", "ArgEnd", "Dup->glb #%d", "Print",
                                       "Runtime error"};
const char* const kCrossSection[] = {"CS call", "CS background", "CS line", "CS rect", "CS trap", "CS ellipse"};
const char* const kTypedVariables[] = {"int(%d) #%d",   "double(%d) #%d", "complex(%d) #%d",
                                       "point(%d) #%d", "string(%d) #%d", "time(%d) #%d"};

}  // namespace

// Builds the text in the runner's 100-character buffer (names cut to fit).
const char* exprRunnerBase::instructionText(const exprInst& instruction) {
  const int32_t op = instruction.operand;
  const int32_t code = instruction.code;
  strLabelSize<100>& t = instructionBuffer;
  auto str = [this](int32_t index) -> const char* {
    const char* text = stringConstantText(index);
    return text ? text : "?";
  };
  auto dbl = [this](int32_t index) -> double {
    return index >= 0 && static_cast<uint32_t>(index) < doubleConstants.count()
               ? doubleConstants[static_cast<uint32_t>(index)]
               : 0.0;
  };
  auto triple = [this, op]() { return operandTriple(op); };
  t = "";
  if (code >= 40 && code <= 54) {
    t = kOperators[code - 40];
    return t.c_str();
  }
  if (code >= 61 && code <= 76) {
    t = "PhysConst";
    return t.c_str();
  }
  if (code >= 1000 && code <= 1005) {
    t.format(kPlainTexts1000[code - 1000], op);
    return t.c_str();
  }
  if (code >= 1012 && code <= 1018) {
    t.format(kPlainTexts1012[code - 1012], op);
    return t.c_str();
  }
  if (code >= 1100 && code <= 1105) {
    t = kCrossSection[code - 1100];
    return t.c_str();
  }
  switch (code) {
    case 0: t.format("nop[%d]", op); break;
    case 1: break;
    case 2: t.format("POP #%d", op); break;
    case 3: t = "PSH -empty-"; break;
    case 4: t.format("Swap%d", op); break;
    case 5: t = "Dup"; break;
    case 6: t.format("Toggle%d", op); break;
    case 7: t.format("LD-const %d", op); break;
    case 8: t.format("LD-d %lg", dbl(op)); break;
    case 9: t.format("LD-s %s", str(op)); break;
    case 10: t.format("LD-c %lg+I%lg", dbl(op), dbl(op == INT32_MAX ? -1 : op + 1)); break;
    case 11: t.format("BLKpush(%d)", op); break;
    case 12: t.format("SEGpush(%d)", op); break;
    case 13: t = "BLKpop()"; break;
    case 14: { Triple r = triple(); t.format("BLKset %d#%d seg%d", r.first, r.second, r.third); break; }
    case 15: t.format("BLKdel(%d)", op); break;
    case 16: { Triple r = triple(); t.format("LDvar %d#%d (#=%d)", r.first, r.second, r.third); break; }
    case 17: { Triple r = triple(); t.format("STvar %d#%d (#=%d)", r.first, r.second, r.third); break; }
    case 18: { Triple r = triple(); t.format("LDext %s (#=%d)", identifierName(r.second), r.third); break; }
    case 19: { Triple r = triple(); t.format("SText %s (#=%d)", identifierName(r.second), r.third); break; }
    case 20: t.format("CHKtp@%u %d", static_cast<unsigned>(op / 256), op % 256); break;
    case 21: {
      const char* name = op >= 0 && static_cast<uint32_t>(op) < attributeRecords.count()
                             ? attributeRecords[static_cast<uint32_t>(op)].name.c_str()
                             : "?";
      t.format(" attr->%s", name);
      break;
    }
    case 22: { Triple r = triple(); t.format("size(0) %d#%d (#=%d)", r.first, r.second, r.third); break; }
    case 23: t.format("stck->reg%d", op); break;
    case 24: t.format("reg%d->stck", op); break;
    case 25: { Triple r = triple(); t.format("size(*) %d#%d (#=%d)", r.first, r.second, r.third); break; }
    case 26: { Triple r = triple(); t.format("dim(0) %d#%d", r.first, r.second); break; }
    case 27: {
      Triple r = triple();
      static const char* const kinds[] = {"O->O", "O->S", "S->O"};
      int32_t direction = r.third / 32768;
      Triple to = r.first != 0 ? operandTriple(r.first) : Triple{0, 0, 0};
      Triple from = r.second != 0 ? operandTriple(r.second) : Triple{0, 0, 0};
      t.format("Obj=[%s sz=%d] %d,%d<=%d,%d", direction >= 0 && direction <= 2 ? kinds[direction] : "<O>",
               r.third % 32768, to.first, to.second, from.first, from.second);
      break;
    }
    case 28: { Triple r = triple(); t.format("var++ %d#%d (#=%d)", r.first, r.second, r.third); break; }
    case 29: { Triple r = triple(); t.format("var-- %d#%d (#=%d)", r.first, r.second, r.third); break; }
    case 30: { Triple r = triple(); t.format("++var %d#%d (#=%d)", r.first, r.second, r.third); break; }
    case 31: { Triple r = triple(); t.format("--var %d#%d (#=%d)", r.first, r.second, r.third); break; }
    case 32: { Triple r = triple(); t.format("REFvar %d#%d (#=%d)", r.first, r.second, r.third); break; }
    case 33: { Triple r = triple(); t.format("Create#[]=%d %d", r.third, r.second); break; }
    case 34: { Triple r = triple(); t.format("Create#[*stck]=%d %d", r.third, r.second); break; }
    case 35: t.format("ArrIndex #%d", op); break;
    case 36: { Triple r = operandTriple(op / 1024); t.format("Ass %d#%d #=%d", r.first, r.second, op % 1024); break; }
    case 37: t = "Init array/matrix"; break;
    case 38: {
      Triple r = triple();
      exprIdentInfo record;
      if (!identifiers.get(static_cast<unsigned long>(r.first), static_cast<unsigned long>(r.second), &record))
        evaluationError("fail on class store");
      t.format("Class#[*stck]=%d %d %d", r.first, r.second, r.third);
      break;
    }
    case 39: t.format("Cl.Ref->top %d", op); break;
    case 55: {
      // (code address, variables x 140 + position x 14 + method, variables)
      const Triple r = triple();
      const findOperand find = decodeFindOperand(uint64_t{static_cast<uint32_t>(r.second)} << 32 |
                                                 static_cast<uint32_t>(r.first));
      t.format("Find-%sm%s %d, dim=%d,alg=%d", find.position ? "x-" : "f-", find.method > 4 ? "ax" : "in", r.first,
               find.variables, find.method);
      break;
    }
    case 56: t.format("Find-root %d", triple().first); break;
    case 57: { Triple r = triple(); t.format("Integral %d [var=%d#%d]", r.third, r.first, r.second); break; }
    case 58: { Triple r = triple(); t.format("Derivative %d [var=%d#%d]", r.third, r.first, r.second); break; }
    case 59: { Triple r = triple(); t.format("spt-F(*) @%d [var=%d#%d]", r.third, r.first, r.second); break; }
    case 60: t = "xy->pnt"; break;
    case 77: t = op != 0 ? "Pop(6)->DateTime" : "Pop(3)->Date"; break;
    case 78: t = "Regr-Analyse(lin)"; break;
    case 79: t = "SPC-Analyse"; break;
    case 80: t.format("AnaArgs #=%d", op); break;
    case 81: t = "fprnt"; break;
    case 82: t = "fclose"; break;
    case 83: t = "fopen"; break;
    case 84: t = "fselect"; break;
    case 915: t = "MySQL"; break;
    case 948: t = "%"; break;
    case 1006: { Triple r = triple(); t.format("vCall bid=%d,v=%d,baseaddr=%d", r.first, r.second, r.third); break; }
    case 1007: t = "RET"; break;
    case 1008: t = "RETnv"; break;
    case 1009: t = "END"; break;
    case 1010: t = "ERR"; break;
    case 1011:
      if (op == -1) {
        t = "BSetClas->X";
      } else {
        Triple r = triple();
        t.format("BSetClas %d#%d seg%d", r.first, r.second, r.third);
      }
      break;
    case 1019:
      if (op < 0) {
        t.format("MaskLayout<%.255s>", identifierName(~op));
      } else {
        int32_t arguments = 0;
        const mlElmDef* definition = findDefinition(op, arguments);
        const char* name = definition ? definitionName(definition) : nullptr;
        t.format("MaskGen<%s> #arg=%d", name ? name : "-undef-", arguments);
      }
      break;
    case 1020: t = "ml::wFix"; break;
    case 1021: t = "ml::wLin"; break;
    case 1022: t = "ml::wPar"; break;
    case 1023: t = "ml::wExp"; break;
    case 1024: { Triple r = triple(); t.format("ml::wFun @%d [var=%d#%d]", r.third, r.first, r.second); break; }
    case 1025: t = "ml::wRef"; break;
    case 1026: {
      int32_t o = op % 32768;
      if (op < 0) t.format("ML@mv %s->newport", str(~op));
      else if (op == 0) t = "ML @last";
      else if (o == 1) t = "ML@mv stack";
      else if (op / 32768 != 0) t.format("ML@mv %s->%s", str(o - 2), str(op / 32768 - 1));
      else t.format("ML@mv %s", str(o - 2));
      break;
    }
    case 1027: t = "MLmv stck"; break;
    case 1028: t.format("ML@gt %s", str(op % 32768)); break;
    case 1029: t = "ML @ diff"; break;
    case 1030: t.format("ML push %d", op); break;
    case 1031: t.format("ML-flip%s", op == 1 ? "X" : "Y"); break;
    case 1032: t.format("LayoutName '%s'", identifierName(op)); break;
    case 1033: t = op != 0 ? "ml::Push" : "ml::Pop"; break;
    case 1034: t = "mlElmDone"; break;
    case 1035: t = "addPort"; break;
    case 1036: t = "MatCrt"; break;
    case 1106: t.format("CS elec %s", op == 0 ? "Volt" : op == 1 ? "Power" : "Temp"); break;
    case 1107: t.format("CS poly (#=%d)", op); break;
    case 1108: t.format("CrossName '%s'", identifierName(op)); break;
    case 1109: t.format("MatF>%06X", static_cast<unsigned>(decodeProperty(op))); break;
    case 1110: t.format("CS @move %s", str(op)); break;
    case 1111: t = "CS done"; break;
    case 1112: t = "CSpush 0,0,0"; break;
    case 1113: t = "CSpush *,0,0"; break;
    case 1114: t = "CSpush *,*,0"; break;
    case 1115: t = "CSpush *,*,*"; break;
    case 1116: t = "CSpop"; break;
    case 1117: t = "list->0"; break;
    case 1118: {
      const char* name = identifierName(op);
      t.format("Mat '%s'->listMat", name[0] == '?' && name[1] == '\0' ? "-MatObj-" : name);
      break;
    }
    case 1119: t.format("Etch '%s'->listEtch", identifierName(op)); break;
    case 1200: {
      int32_t variant = 0;
      const exprArgChecker::sptGlbDef* definition = exprArgChecker::decodeCallId(op, variant);
      t.format("spt() %s #%d", definition ? definition->name.c_str() : "-*-()", variant);
      break;
    }
    default: t = " StdMathFunc"; break;
  }
  return t.c_str();
}

void exprRunnerBase::writeListing(txtOutput* out, uint32_t first, uint32_t end) {
  if (!out) return;
  out->write("Program\n");
  if (hasErrors()) return;
  exprSrcPosition at{0, 1, 1};
  const uint32_t size = store.codeArray.count();
  for (uint32_t i = first; i < end && i < size; ++i) {
    const exprInst& inst = store.codeArray[i];
    if (inst.code == exprCode::marker) {
      at = exprSrcPosition::unpack(static_cast<uint32_t>(inst.operand));
      continue;
    }
    out->printf("%4u[%3d %2d]: %s\n", i, static_cast<int>(at.line), static_cast<int>(at.column), instructionText(inst));
  }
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
  if (txtOutputStream* stream = out->stream()) stream->flush();
}
