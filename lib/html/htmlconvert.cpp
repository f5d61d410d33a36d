// The HTML conversion table and the web-database settings.
#include "html/htmlconvert.h"

#include <map>

#include "data/inifile_item.h"
#include "data/stderror.h"
#include "data/txtoutput.h"

// Replaces characters of report text by HTML through one shared table, and reads settings that are
// kept in a process-wide map after the first successful read. The two halves share no state:
// convert consults the table, while the settings functions go through cachedSetting.
htmlConvertTable& htmlConvertTable::instance() {
  static htmlConvertTable table;
  return table;
}

htmlConvertTable::htmlConvertTable() {
  entries_[static_cast<unsigned char>('&')] = "&amp;";
  entries_[static_cast<unsigned char>('<')] = "&lt;";
  entries_[static_cast<unsigned char>('>')] = "&gt;";
  entries_[static_cast<unsigned char>('"')] = "&quot;";
  entries_[static_cast<unsigned char>('\n')] = "<br/>\n";
  entries_[static_cast<unsigned char>(' ')] = "&nbsp;";
}

// A null pointer is turned into "" first, because assigning null to a std::string is undefined.
void htmlConvertTable::set(unsigned char c, const char* replacement) { entries_[c] = replacement ? replacement : ""; }

bool htmlConvertTable::setPreformatted(bool on) {
  // Must be read before the calls below overwrite the space entry.
  const bool before = !entries_[static_cast<unsigned char>(' ')].empty();
  set('\n', on ? "<p><br/></p>" : "<br/>");
  set(' ', on ? "&nbsp; " : nullptr);
  return before;
}

void htmlConvertTable::convert(txtConvertBuffer& out, const char* text, size_t length, bool convertNewlines) const {
  const char* piece = text;
  const char* end = text + length;
  // Unchanged characters are gathered into a run starting at piece and appended together. For
  // "a<b" the run "a" goes out at '<', then "&lt;", and the final append adds "b".
  for (const char* at = text; at < end; ++at) {
    const unsigned char c = static_cast<unsigned char>(*at);
    if (c == '\n' && !convertNewlines) continue;
    const std::string& replacement = entries_[c];
    // A carriage return with an empty entry goes on: its run is flushed and an empty replacement
    // appended, which drops it.
    if (replacement.empty() && c != '\r') continue;
    out.append(piece, static_cast<size_t>(at - piece));
    out.append(replacement.data(), replacement.size());
    piece = at + 1;
  }
  out.append(piece, static_cast<size_t>(end - piece));
}

// ---------------------------------------------------------------------------
// Settings

namespace {

std::map<std::string, std::string>& settingsRead() {
  static std::map<std::string, std::string> values;
  return values;
}

// A value read from "~/bt.ini"; false when the file could not be read.
bool readSetting(const char* key, const char* defaultValue, std::string& value) {
  try {
    iniFileItem<strLabelSize<768>> item(key, strLabelSize<768>(defaultValue), false);
    value = item.get().c_str();
    return true;
  } catch (const stdError_Range&) {
    return false;
  }
}

const char* cachedSetting(const char* key, const char* defaultValue, const char* whenUnreadable) {
  auto& values = settingsRead();
  auto found = values.find(key);
  if (found != values.end()) return found->second.c_str();
  std::string value;
  // A failed read is not stored, so the next call tries again.
  if (!readSetting(key, defaultValue, value)) return whenUnreadable;
  // Map nodes do not move, so the returned pointer survives later insertions. The first default
  // used for a key is kept with it.
  return values.emplace(key, value).first->second.c_str();
}

}  // namespace

const char* webDbBaseAddress() { return cachedSetting("webDB.filepath", "", ""); }

const char* webDbPhpPath() { return cachedSetting("webDB.phppath", "/btcr", ""); }

std::string htmlSetting(const char* key, const char* defaultValue) {
  return cachedSetting(key, defaultValue, defaultValue);
}

// Pointers handed out earlier by webDbBaseAddress and webDbPhpPath dangle after this.
void htmlForgetSettings() { settingsRead().clear(); }

std::string htmlAttribute(const char* text) {
  std::string out;
  for (const char* at = text ? text : ""; *at; ++at) {
    switch (*at) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += *at;
    }
  }
  return out;
}
