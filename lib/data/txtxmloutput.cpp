#include "data/txtxmloutput.h"

#include <cctype>
#include <cstring>
#include <string>

#include "data/txtreadyoutputs.h"

txtXmlOutput::~txtXmlOutput() { suppress_ = true; }

void txtXmlOutput::pageOpen(const char* title, const char*, int32_t) {
  raw("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n");
  if (title && title[0]) xmlOpen(title, nullptr);
}

void txtXmlOutput::convert(txtConvertBuffer& out, const char* text, size_t length) {
  txtConvertBuffer plain;
  txtOutput::convert(plain, text, length);
  const char* piece = plain.c_str();
  for (const char* at = piece; *at; ++at) {
    const char* entity = *at == '&' ? "&amp;" : *at == '<' ? "&lt;" : *at == '>' ? "&gt;" : nullptr;
    if (!entity) continue;
    out.append(piece, static_cast<size_t>(at - piece));
    out.append(entity, std::strlen(entity));
    piece = at + 1;
  }
  out.append(piece, std::strlen(piece));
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
