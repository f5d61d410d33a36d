/*
 * Stands in for the runner: a test fills the host's tables, lets a scanner run, then reads what
 * the host recorded. The scanner calls back into ScanTestHost as it reads, and the position these
 * calls leave behind is what compileError puts before its message. dumpTokens pulls tokens until
 * the end token or the limit and makes one comparable string of them. Nothing here resets the
 * host, so a second scan goes on from the position and records of the first.
 */
#include "scanner_dump.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string placeText(const exScanPlace& place) {
  std::string text = std::to_string(place.line) + ":" + std::to_string(place.column);
  return place.source == 0 ? text : std::to_string(place.source) + "/" + text;
}

// The entry of table under name, when there is one.
template <class Value>
bool lookUp(const std::map<std::string, Value>& table, const char* name, Value& value) {
  auto found = table.find(name);
  if (found == table.end()) return false;
  value = found->second;
  return true;
}

}  // namespace

void ScanTestHost::advancePosition(const char* text, uint32_t length, bool capture) {
  for (uint32_t i = 0; i < length; ++i) {
    if (text[i] == '\n') {
      place.column = 0;
      // The line wraps from 32767 to 0, since addSource leaves it 15 bits.
      place.line = (place.line + 1) & 0x7fff;
    } else if (text[i] == '\t') {
      // Column 2 goes to (0 + 1) * 8 = 8; column 8, already a multiple, goes on to 16.
      place.column = (place.column / 8 + 1) * 8;
    } else {
      ++place.column;
    }
    if (place.column > 1023) place.column = 1023;
  }
  if (capture) captured.append(text, length);
}

uint32_t ScanTestHost::addSource(const char* name) {
  uint32_t previous = static_cast<uint32_t>(place.source) | static_cast<uint32_t>(place.column) << 7 |
                      static_cast<uint32_t>(place.line) << 17;
  sources.push_back(name);
  // The number stops at 127 to fit 7 bits while sources keeps growing, so later sources share it.
  place = {static_cast<int32_t>(sources.size() - 1 > 127 ? 127 : sources.size() - 1), 1, 0};
  return previous;
}

void ScanTestHost::setPosition(uint32_t position) {
  place = {static_cast<int32_t>(position & 0x7f), static_cast<int32_t>(position >> 17),
           static_cast<int32_t>((position >> 7) & 0x3ff)};
}

void ScanTestHost::compileError(const char* text) { errors.push_back(placeText(place) + " " + text); }

bool ScanTestHost::includeText(const char* name, std::string& text) {
  std::string path = includeFolder + "/" + name;
  std::error_code ignored;
  if (includeFolder.empty() || !std::filesystem::is_regular_file(path, ignored)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  text = all.str();
  includeReads.push_back(name);
  return true;
}

bool ScanTestHost::resolveSpecifier(const char* specifier, std::string& text) {
  auto found = specifiers.find(specifier);
  if (found == specifiers.end()) return false;
  text = found->second;
  return true;
}

bool ScanTestHost::argChoice(const char* name, int32_t& value) { return lookUp(choices, name, value); }

bool ScanTestHost::stdFunction(const char* name, exStdEntry& entry) { return lookUp(stdFunctions, name, entry); }

bool ScanTestHost::physConstant(const char* name, int32_t& code) { return lookUp(physConstants, name, code); }

exVariableFound ScanTestHost::findVariable(const char* name) {
  auto found = variables.find(name);
  return found == variables.end() ? exVariableFound{} : found->second;
}

std::string dumpTokens(exScanner& scanner, uint32_t maxTokens) {
  std::string dump;
  char buffer[16];
  for (uint32_t n = 0; n < maxTokens; ++n) {
    int32_t token = scanner.next();
    if (token == exTokenEnd) break;
    dump += placeText(scanner.tokenPlace()) + " " + exTokenName(token, buffer);
    // Both range tests depend on the order of the token codes.
    if (token >= NAME && token <= MAT_PROPERTY) dump += std::string(" ") + scanner.identifierText();
    if (token >= INTEGER && token <= COMPLEX) dump += std::string(" ") + scanner.tokenText();
    if (token == ARG_CHOICE) dump += " =" + std::to_string(scanner.lastChoice());
    if (token == STD_FUNCTION || token == PHYS_CONSTANT) dump += " =" + std::to_string(scanner.lastStdEntry().code);
    dump += "\n";
  }
  return dump;
}
