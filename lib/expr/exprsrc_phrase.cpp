// The phrase tree of the script sources: phrases the parser's actions open,
// retitle and close while a phrase buffer is installed, each with the source
// text captured while it was open, and the walk that collects them.
#include <cctype>

#include "expr/exprsrc.h"

namespace {

// Deeper phrase trees are taken as broken.
constexpr int32_t kMaxPhraseDepth = 1024;
constexpr uint32_t kPortPhraseType = 29;

}  // namespace

// --- the walk

exprSrc::phDumpParentTree::phDumpParentTree(phStore& phrases, unsigned long start, ccVarArray<phPair>& pairs,
                                            uint32_t wantedType)
    : phStore::DRun(phrases, start, phStore::anyN), out(&pairs), wanted(wantedType) {
  path.append(start);
  run();
}

int exprSrc::phDumpParentTree::action(unsigned long& m, unsigned long& n, phType& payload) {
  if (payload.type == wanted) out->append(phPair{m, n});
  return 0;
}

int exprSrc::phDumpParentTree::visit(phStore::ccStoreElem& element, uint32_t position) {
  const unsigned long below = element.n;
  for (const unsigned long key : path) {
    if (key == below) TR2L_RAISE("Cyclic phrase tree");
  }
  if (depth >= kMaxPhraseDepth) TR2L_RAISE("Phrase tree too deep");
  int answer = 0;
  if (preorder) answer = phStore::DRun::visit(element, position);
  enterLevel(depth++);
  path.append(below);
  run(below, phStore::anyN);
  path.dropLast();
  leaveLevel(--depth);
  // The runs below remove nothing, so the element is still in its place.
  if (!preorder) answer = phStore::DRun::visit(element, position);
  return answer;
}

// --- recording

void exprSrc::advancePosition(const char* text, uint32_t length, bool capture) {
  if (!text) return;
  std::string piece(text, length);
  // A NUL byte counts as one column like any other character.
  std::string counted(piece);
  for (char& c : counted) {
    if (c == '\0') c = '\x01';
  }
  advancePosition(counted.c_str());
  if (capture && phraseText) phraseText->append(piece);
}

std::string* exprSrc::installPhraseBuffer(std::string* buffer) {
  std::string* previous = phraseText;
  phraseText = buffer;
  return previous;
}

uint32_t exprSrc::phraseOpen(uint32_t type, int32_t value) {
  if (!phraseText) return 0;
  const unsigned long parent = openPhrases.isEmpty() ? 0 : openPhrases[openPhrases.count() - 1];
  const unsigned long id = ++lastPhraseId;
  phType phrase;
  phrase.type = type;
  phrase.value = value;
  phrase.textStart = static_cast<uint32_t>(phraseText->size());
  phrase.position = currentPosition;
  phraseStore.add(parent, id, phrase);
  openPhrases.append(id);
  return static_cast<uint32_t>(id);
}

namespace {

// The record of the innermost open phrase; raises when the stack names none.
exprSrc::phType& innermost(exprSrc::phStore& store, const ccVarArray<unsigned long>& open, unsigned long& parent) {
  if (open.isEmpty()) TR2L_RAISE("empty tree!");
  const unsigned long id = open[open.count() - 1];
  parent = open.count() > 1 ? open[open.count() - 2] : 0;
  uint32_t position = 0;
  if (!store.find(parent, id, position)) TR2L_RAISE("data fail");
  return store.element(position);
}

}  // namespace

void exprSrc::phraseRetitle(uint32_t type, int32_t value) {
  if (!phraseText) return;
  unsigned long parent = 0;
  phType& phrase = innermost(phraseStore, openPhrases, parent);
  phrase.type = type;
  phrase.value = value;
}

void exprSrc::phraseClose() {
  if (!phraseText) return;
  unsigned long parent = 0;
  phType& phrase = innermost(phraseStore, openPhrases, parent);
  const size_t end = phraseText->size();
  phrase.textLength = end > phrase.textStart ? static_cast<uint32_t>(end - phrase.textStart) : 0;
  openPhrases.dropLast();
}

void exprSrc::clearPhrases() {
  phraseStore.clear();
  openPhrases.clear();
  lastPhraseId = 0;
  if (phraseText) phraseText->clear();
}

// --- readers

void exprSrc::phrasesBelow(unsigned long start, uint32_t type, ccVarArray<phPair>& out) {
  phDumpParentTree walk(phraseStore, start, out, type);
}

std::string exprSrc::phraseTextOf(unsigned long id) {
  phType phrase;
  if (!phraseText || phraseStore.locate(id, &phrase) == phStore::anyM) return std::string();
  if (phrase.textStart >= phraseText->size()) return std::string();
  return phraseText->substr(phrase.textStart, phrase.textLength);
}

std::vector<std::string> exprSrc::portNames(unsigned long id) {
  std::vector<std::string> names;
  ccVarArray<phPair> ports;
  phrasesBelow(id, kPortPhraseType, ports);
  for (const phPair& port : ports) {
    if (port.first != id) continue;  // children only
    const std::string text = phraseTextOf(port.second);
    const size_t at = text.find('@');
    if (text.compare(0, 4, "this") != 0 || at == std::string::npos) continue;
    size_t i = at + 1;
    while (i < text.size() && text[i] == ' ') ++i;
    size_t end = i;
    while (end < text.size() && std::isalnum(static_cast<unsigned char>(text[end]))) ++end;
    names.push_back(text.substr(i, end - i));
  }
  return names;
}
