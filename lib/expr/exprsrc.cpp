/*
 * Tracks where in the script sources a compile stands and turns that place into message text. The
 * index of a name in sourceNames is the source field of a packed position, so names may only be
 * appended between two resets. Text moves currentPosition through advancePosition, while addError
 * keeps packed words that errorEntry and errorPrefix later take apart.
 */
#include "expr/exprsrc.h"

#include <cstdio>

#include "data/messagelevels.h"
#include "data/userfiles.h"

namespace {

const char* const kMainFile = "<mainfile>";

}  // namespace

exprSrc::exprSrc(const ccRefOutput& output) : sourceOutput(output) {
  sourceNames.append(kMainFile);
  readIncludeSettings();
}

exprSrc::~exprSrc() = default;

void exprSrc::reset() {
  currentPosition = exprSrcPosition{0, firstLine, 0}.packed();
  errorList.clear();
  sourceNames.clear();
  sourceNames.append(kMainFile);
  clearPhrases();
}

uint32_t exprSrc::addSource(const char* name) {
  uint32_t previous = currentPosition;
  sourceNames.append(name ? name : "");
  uint32_t index = sourceNames.count() - 1;
  // packed() keeps only seven bits, so index 128 would otherwise come out as 0 and name the main
  // script.
  if (index > exprSrcPosition::maxSource) index = exprSrcPosition::maxSource;
  currentPosition = exprSrcPosition{index, 1, 0}.packed();
  return previous;
}

const char* exprSrc::sourceName(uint32_t index) const {
  return index < sourceNames.count() ? sourceNames[index].c_str() : nullptr;
}

bool exprSrc::addError(uint32_t position) {
  // Only the last entry is compared, so a position that returns after a different one is listed
  // again.
  if (errorList.isEmpty() || errorList[errorList.count() - 1] != position) errorList.append(position);
  return errorList.count() > 19;
}

bool exprSrc::errorEntry(uint32_t k, exprSrcPosition& position) const {
  if (k >= errorList.count()) return false;
  exprSrcPosition decoded = exprSrcPosition::unpack(errorList[k]);
  if (decoded.source >= sourceNames.count()) return false;
  position = decoded;
  return true;
}

std::string exprSrc::positionText(uint32_t position) const {
  exprSrcPosition p = exprSrcPosition::unpack(position);
  char numbers[64];
  std::snprintf(numbers, sizeof numbers, "line %u, %u", p.line, p.column);
  if (p.source >= 1 && p.source < sourceNames.count())
    return std::string("included file ") + sourceNames[p.source].c_str() + ", " + numbers;
  return numbers;
}

std::string exprSrc::errorPrefix(int32_t k) const {
  bool valid = k >= 0 && static_cast<uint32_t>(k) < errorList.count();
  return "Error in " + positionText(valid ? errorList[static_cast<uint32_t>(k)] : currentPosition);
}

void exprSrc::message(int32_t level, const char* text, int32_t position) {
  if (txtOutput* out = (messageSink.get() ? messageSink : sourceErrorOutput()).get()) {
    std::string where;
    if (position != 0) where = " @ (" + positionText(static_cast<uint32_t>(position)) + ")";
    out->printf(" == err @ %d : %s ==%s\n", level, text ? text : "", where.c_str());
  }
  if (level >= msgStop) stdError_ThrowLevel(level);
}

void exprSrc::advancePosition(const char* text) {
  if (!text) return;
  exprSrcPosition p = exprSrcPosition::unpack(currentPosition);
  for (const char* c = text; *c; ++c) {
    if (*c == '\n') {
      p.column = 0;
      p.line = (p.line + 1) & exprSrcPosition::maxLine;
    } else if (*c == '\t') {
      p.column = (p.column / 8 + 1) * 8;
    } else {
      ++p.column;
    }
    // Stops here because packed() would wrap column 1024 to 0.
    if (p.column > exprSrcPosition::maxColumn) p.column = exprSrcPosition::maxColumn;
  }
  currentPosition = p.packed();
}

void exprSrc::addMainDirectory(const char* path) {
  if (!path) return;
  strLabelSize<8192> folder;
  splitPath(path, &folder, nullptr, nullptr);
  if (!folder.empty()) includeDirs.insertAt(0, folder.c_str());
}

std::string exprSrc::resolvePath(const char* name) const {
  std::string path;
  if (!name || findInclude(name, path)) return path;
  return name;
}
