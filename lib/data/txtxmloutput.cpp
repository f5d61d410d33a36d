#include "data/txtxmloutput.h"

#include <cctype>
#include <cstring>
#include <string>

#include "data/txtreadyoutputs.h"

namespace {

// U+FFFD, written in place of what XML 1.0 does not allow.
constexpr char kReplacement[] = "\xEF\xBF\xBD";

// The length of the UTF-8 sequence at text (1 to 4) when it is well formed
// and names a character XML 1.0 allows; 0 otherwise.
size_t allowedSequence(const unsigned char* text) {
  const unsigned char c = text[0];
  if (c < 0x80) return c >= 0x20 || c == '\t' || c == '\n' || c == '\r' ? 1 : 0;
  const size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
  if (length == 0 || c > 0xF4) return 0;
  uint32_t code = c & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((text[i] & 0xC0) != 0x80) return 0;
    code = (code << 6) | (text[i] & 0x3F);
  }
  const uint32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF)
    return 0;
  return length;
}

}  // namespace

txtXmlOutput::~txtXmlOutput() { suppress_ = true; }

void txtXmlOutput::pageOpen(const char* title, const char*, int32_t) {
  raw("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  if (title && title[0]) xmlOpen(title, nullptr);
}

// Texts are taken as UTF-8: markup characters become entities, and every
// byte that is not part of a character XML 1.0 allows (control characters,
// broken or overlong sequences) becomes U+FFFD.
void txtXmlOutput::convert(txtConvertBuffer& out, const char* text, size_t length) {
  txtConvertBuffer plain;
  txtOutput::convert(plain, text, length);
  const auto* at = reinterpret_cast<const unsigned char*>(plain.c_str());
  while (*at) {
    const char* entity = *at == '&' ? "&amp;" : *at == '<' ? "&lt;" : *at == '>' ? "&gt;" : nullptr;
    const size_t sequence = entity ? 1 : allowedSequence(at);
    if (entity) {
      out.append(entity, std::strlen(entity));
    } else if (sequence == 0) {
      out.append(kReplacement, sizeof kReplacement - 1);
    } else {
      out.append(reinterpret_cast<const char*>(at), sequence);
    }
    at += sequence == 0 ? 1 : sequence;
  }
}

void txtXmlOutput::symbol(int32_t number, int32_t) {
  static const char* const kNames[44] = {
      nullptr,      "magnify",      "magnify_12", "eye",         "gear",         "gear_12",      "dropdown",
      "sort",       "plus",         "min",        "attention",   "attention_12", "cross",        "cross_12",
      "OK",         "OK_12",        "left",       "left_12",     "right",        "right_12",     "up",
      "up_12",      "down",         "down_12",    "edit_12",     "remove",       "remove_12",    "assSub_12",
      "lock",       "filter_12",    nullptr,      "anchor_12",   "command",      nullptr,        "top_12",
      "bottom_12",  "double_12",    "doubleinvert_12", "GreenStar", "mask",     "mask_12",      "empty_12",
      "conditional_12", "navigator"};
  if (number < 1 || number > 43 || !kNames[number]) return;
  writeText(kNames[number]);
}

// Characters that cannot stand in an element name become "_", and a name
// that cannot start as it is gets "_" in front.
void txtXmlOutput::writeName(const char* name) {
  std::string safe = name ? name : "";
  for (char& c : safe) {
    const auto u = static_cast<unsigned char>(c);
    if (!std::isalnum(u) && c != '_' && c != '-' && c != '.' && c != ':' && u < 0x80) c = '_';
  }
  if (safe.empty() || std::isdigit(static_cast<unsigned char>(safe[0])) || safe[0] == '-' || safe[0] == '.')
    safe = "_" + safe;
  write(safe.c_str());
}

void txtXmlOutput::writeTag(uint32_t depth, const char* open, const char* name, const char* attributes,
                            const char* close) {
  if (suppress_) return;
  for (uint32_t i = 0; i < depth; ++i) raw("  ");
  raw(open);
  writeName(name);
  if (attributes && attributes[0]) {
    write(" ");
    write(attributes);
  }
  raw(close);
  newLine(1);
}

void txtXmlOutput::xmlTag(const char* name, bool opening, uint32_t depth, const char* attributes) {
  writeTag(depth, opening ? "<" : "</", name, attributes, ">");
}

void txtXmlOutput::xmlEmptyElement(const char* name, const char* attributes) {
  writeTag(xmlDepth(), "<", name, attributes, "/>");
}

void txtXmlOutput::xmlTextElement(const char* name, const char* text) {
  xmlOpen(name, nullptr);
  txtStringOutput line(256);
  for (uint32_t i = 0; i < xmlDepth(); ++i) line.write("  ");
  line.writeText(text);
  write(line.text());
  newLine(1);
  xmlClose();
}
