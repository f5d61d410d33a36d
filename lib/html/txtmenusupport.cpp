// Web-database links, popups and menus of the HTML pages.
#include "html/txtmenusupport.h"

#include <cstring>

#include "data/textfunc.h"
#include "data/txtoutputstream.h"
#include "html/htmlconvert.h"

namespace {

// Folds only the ASCII letters A to Z, so other bytes, such as those of UTF-8 characters, pass
// unchanged whatever the locale; null gives an empty text. The buttons of menuBarList and the ids
// of menuOpen both go through it, and that is what lets them meet.
std::string lowered(const char* text) {
  std::string out = text ? text : "";
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// The result is copied into a std::string before the local label goes out of scope. The text first
// passes through a 256 buffer, so menu ids have to differ within that length.
std::string identifier(const char* text) {
  strLabelSize<256> id(text);
  return id.makeIdentifier(nullptr).c_str();
}


}  // namespace

// The margins arrive as left, top, bottom, right, while the members stand as left, right, top,
// bottom. All four are int32_t, so the compiler does not notice a mix-up in a call.
txtMenuEntry::txtMenuEntry(const char* entryName, int32_t left, int32_t top, int32_t bottom, int32_t right)
    : marginLeft(left), marginRight(right), marginTop(top), marginBottom(bottom), name(entryName) {}

txtMenuSupport::txtMenuSupport(txtOutputStream* stream, bool menus) : txtOutput(stream), menus_(menus) {}

void txtMenuSupport::setWebContext(const char* host, const char* base, const char* defaultPage,
                                   const char* sessionId, const char* sqlServer, const char* sqlDatabase) {
  hostName_ = host ? host : "";
  baseAddress_ = base ? base : "";
  defaultPage_ = defaultPage ? defaultPage : "";
  sessionId_ = sessionId ? sessionId : "";
  sqlServer_ = sqlServer ? sqlServer : "";
  sqlDatabase_ = sqlDatabase ? sqlDatabase : "";
}

void txtMenuSupport::menuWrite(const char* text) { raw(text); }

// The popup text goes into a JavaScript string inside a double-quoted
// attribute: HTML-escaped, then backslashes and apostrophes escaped.
void txtMenuSupport::popupText(const char* text) {
  if (!text || !text[0]) return;
  std::string escaped;
  for (const char* at = htmlEscape(text); *at; ++at) {
    // An apostrophe would end the argument of overlib('...') early, and a backslash would change
    // the meaning of the character after it.
    if (*at == '\'' || *at == '\\') escaped += '\\';
    escaped += *at;
  }
  menuWrite(" onmouseover=\"return overlib('" + escaped + "');\" onmouseout=\"return nd();\"");
}

void txtMenuSupport::cellClass(int32_t) {}

// ---------------------------------------------------------------------------
// Addresses

void txtMenuSupport::sessionArgs(const char* leading, const char* trailing) {
  const bool exist = sessionArgs_ && (!sessionId_.empty() || !sqlServer_.empty() || !sqlDatabase_.empty());
  // A separator is written only if session arguments follow or precede it; other leading and
  // trailing texts always go out. With the separator on both sides, as in buildLink, no session
  // data gives ".php?action=5", and session 7 gives ".php?&amp;sid=7&amp;action=5".
  if (leading && (exist || std::strcmp(leading, separator_) != 0)) menuWrite(leading);
  if (sessionArgs_) {
    if (!sessionId_.empty()) menuWrite(std::string("sid=") + sessionId_.c_str());
    if (!sqlServer_.empty()) menuWrite(std::string(separator_) + "sqlsrv=" + sqlServer_.c_str());
    if (!sqlDatabase_.empty()) menuWrite(std::string(separator_) + "sqldb=" + sqlDatabase_.c_str());
  }
  if (trailing && (exist || std::strcmp(trailing, separator_) != 0)) menuWrite(trailing);
}

// Chooses between three address forms. Action 32 writes the page exactly as given, a page starting
// with "@" is an address without ".php" and session arguments, and the rest become a PHP page with
// session arguments and action number. The element stays open unless the suffix ends it.
void txtMenuSupport::buildLink(const char* prefix, const char* suffix, const char* page, int32_t action,
                               const char* extra, const char* quote, const char* popup) {
  const bool hasExtra = extra && extra[0];
  menuWrite(prefix);
  menuWrite(quote);
  if (action == 32) {
    menuWrite(page ? page : "");
    if (hasExtra) menuWrite(std::string("?") + extra);
  } else {
    // A null or empty page falls back to the default page, which then goes through the same "@"
    // and "/" tests as a page given by the caller.
    const char* target = page && page[0] ? page : defaultPage_.c_str();
    if (target[0] == '@') {
      if (target[1] == '/' && !hostName_.empty()) menuWrite(std::string("http://") + hostName_.c_str());
      menuWrite(target + 1);
      if (hasExtra) menuWrite(std::string("?") + extra);
    } else {
      if (target[0] == '/') {
        if (!hostName_.empty()) menuWrite(std::string("http://") + hostName_.c_str());
        menuWrite(target);
      } else {
        menuWrite(std::string(webDbPhpPath()) + "/" + target);
      }
      menuWrite(".php?");
      sessionArgs(separator_, separator_);
      menuWrite("action=" + std::to_string(action));
      // Here the extra arguments follow the action number directly, so they must bring their own
      // leading separator. The two other address forms put a "?" in front of them instead.
      if (hasExtra) menuWrite(extra);
      // The comparison is by text, so naming the default page explicitly has the same effect as
      // giving no page. Number 0 means no submenu argument.
      if (subMenuNumber_ != 0 && std::strcmp(target, defaultPage_.c_str()) == 0)
        menuWrite(std::string(separator_) + "submenu=" + std::to_string(subMenuNumber_));
    }
  }
  menuWrite(quote);
  if (!linkTarget_.empty()) {
    // HTML attribute names ignore case, so both spellings have the same effect.
    menuWrite(action == 32 ? " TARGET=" : " target=");
    menuWrite(std::string(quote) + linkTarget_.c_str() + quote);
  }
  popupText(popup);
  menuWrite(suffix);
}

// ---------------------------------------------------------------------------
// Links

void txtMenuSupport::linkOpen(const char* page, int32_t action, const char* extra, const char* popup) {
  // Leaves the anchor open for its content; linkClose must follow.
  buildLink("\n<a href=", ">", page, action, extra, "\"", popup);
}

// Areas are empty elements: the link ends the element.
void txtMenuSupport::areaCircle(const char* page, int32_t action, const char* extra, const char* popup, int32_t x,
                                int32_t y, int32_t r) {
  // The element is started here and finished by buildLink, which adds the href, target and popup
  // attributes and the closing " />". Nothing may be written in between except further attributes.
  menuWrite("<area shape=\"circle\" coords=\"" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(r) + "\"");
  buildLink(" href=", " />", page, action, extra, "\"", popup);
  menuWrite("\n");
}

void txtMenuSupport::areaRect(const char* page, int32_t action, const char* extra, const char* popup, int32_t x1,
                              int32_t y1, int32_t x2, int32_t y2) {
  menuWrite("<area shape=\"rect\" coords=\"" + std::to_string(x1) + "," + std::to_string(y1) + "," + std::to_string(x2) + "," +
            std::to_string(y2) + "\"");
  buildLink(" href=", " />", page, action, extra, "\"", popup);
  menuWrite("\n");
}

void txtMenuSupport::areaPoly(const char* page, int32_t action, const char* extra, const char* popup,
                              const char* coordinates) {
  menuWrite("<area shape=\"poly\" coords=");
  // The coordinates go out as given, so the text must include its own quotes, unlike the numbers
  // of the circle and rectangle, which are quoted here.
  menuWrite(coordinates ? coordinates : "\"\"");
  buildLink(" href=", " />", page, action, extra, "\"", popup);
  menuWrite("\n");
}

void txtMenuSupport::linkClose() { menuWrite("</a> "); }

// The target stays in force for everything buildLink writes afterwards, including image-map areas
// and menu items, until it is set again. Null or an empty text removes it; urlLinkOpen takes its
// own target and ignores this one.
void txtMenuSupport::setLinkTarget(const char* frame) { linkTarget_ = frame ? frame : ""; }

void txtMenuSupport::urlLinkOpen(const char* address, const char* target, const char* popup, const char* click) {
  menuWrite(std::string("<a href='") + (address ? address : ""));
  // Each optional part first closes the quote of the value before it and leaves its own value
  // open; the single "'" further down closes whichever came last. Address "a" with target "b"
  // gives <a href='a' target='b'>.
  if (target && target[0]) menuWrite(std::string("' target='") + target);
  if (click && click[0]) menuWrite(std::string("' onClick='") + click);
  menuWrite("'");
  popupText(popup);
  menuWrite(">");
}

void txtMenuSupport::urlLinkClose() { menuWrite("</a>"); }

void txtMenuSupport::scriptIcon(const char* popup, int32_t symbolNumber) {
  // Without a popup there is nothing to hover for, so the bare symbol is written without an
  // anchor.
  if (!popup || !popup[0]) {
    symbol(symbolNumber, 0);
    return;
  }
  menuWrite("<a href=\"javascript:void(0);\"");
  popupText(popup);
  menuWrite(">");
  symbol(symbolNumber, 0);
  menuWrite("</a>");
}

void txtMenuSupport::scriptText(const char* popup, const char* text, const char* cls, const char* click) {
  // Without a popup only the text is written; the class and the click code have no effect then.
  if (!popup || !popup[0]) {
    writeText(text);
    return;
  }
  menuWrite("<a ");
  if (cls && cls[0]) menuWrite(std::string("CLASS=\"") + cls + "\" ");
  menuWrite("href=\"javascript:void(0);\"");
  popupText(popup);
  if (click && click[0]) menuWrite(std::string(" onClick=\"") + click + "\" ");
  menuWrite(">");
  writeText(text);
  menuWrite("</a>");
}

// ---------------------------------------------------------------------------
// Menus

void txtMenuSupport::menuBegin(const txtMenuEntry* entry) {
  // Writes nothing, but sets the id and element name that menuOpen, subMenuEntry and menuBarEnd
  // read later. It must therefore run first, either directly or through menuBar. An entry named
  // "main" gives the id "_main".
  if (!menus_ || !entry) return;
  menuId_ = "_";
  menuId_ += entry->name.c_str();
  menuElement_ = entry->inlineEntry ? "span" : "div";
}

void txtMenuSupport::menuBar(const txtMenuEntry* entry, int32_t symbolNumber, ...) {
  std::vector<std::string> labels;
  va_list args;
  va_start(args, symbolNumber);
  // The list ends at the first null pointer, so callers must close it with a null const char*;
  // without one the loop would read past the arguments.
  for (const char* label = va_arg(args, const char*); label; label = va_arg(args, const char*))
    labels.emplace_back(label);
  va_end(args);
  menuBarList(entry, symbolNumber, labels);
}

void txtMenuSupport::menuBarList(const txtMenuEntry* entry, int32_t symbolNumber,
                                 const std::vector<std::string>& labels) {
  if (!menus_ || !entry) return;
  menuBegin(entry);
  const std::string id = identifier(menuId_.c_str());
  if (!entry->noStyle) {
    std::string style = "<style type=\"text/css\">\n#menu" + id + " {\n  margin: 0px" +
                        (entry->centred_ ? " auto" : "") + ";\n";
    // The side margins come after the "margin" shorthand and so override it. A centred entry with
    // left 10 and right -1 gets margin-left 10px and keeps "auto" on the right.
    if (entry->marginLeft >= 0) style += "  margin-left:" + std::to_string(entry->marginLeft) + "px;\n";
    if (entry->marginTop >= 0) style += "  margin-top:" + std::to_string(entry->marginTop) + "px;\n";
    if (entry->marginRight >= 0) style += "  margin-right:" + std::to_string(entry->marginRight) + "px;\n";
    if (entry->marginBottom >= 0) style += "  margin-bottom:" + std::to_string(entry->marginBottom) + "px;\n";
    style += "  text-align: left;\n";
    if (entry->width_ > 0) style += "  width: " + std::to_string(entry->width_) + "em;\n";
    menuWrite(style + "}\n</style>\n");
  }
  // Opens two nested elements, the outer with the id and the inner with the class. Only the inner
  // one is closed at the end of this method; the outer stays open around the menus that follow
  // until menuBarEnd.
  menuWrite(std::string("<") + menuElement_ + " id=\"menu" + id + "\">\n<" + menuElement_ + " class=\"" +
            entry->cls.c_str() + "\">\n");
  for (const std::string& label : labels) {
    // Must be built exactly as menuOpen builds its id for sub-menu 0, as the button finds its menu
    // by that id. Label "File" therefore opens the menu written by menuOpen("file", 0, ...).
    const std::string lower = identifier(lowered(label.c_str()).c_str());
    if (label.empty()) continue;
    menuWrite(" <a class=\"menuButton\" href=\"\" onclick=\"return buttonClick(event, 'menu" + id + "_" + lower +
              "');\" ");
    if (entry->hover) menuWrite(" onmouseover=\"buttonMouseover(event, 'menu" + id + "_" + lower + "');\"");
    popupText(entry->popup.c_str());
    menuWrite(">");
    // A symbol replaces the text of every button in the bar; the label then still decides which
    // menu the button opens.
    if (symbolNumber != 0) {
      symbol(symbolNumber, 0);
    } else {
      menuWrite(xmlEscape(label.c_str()));
    }
    menuWrite("</a>\n");
  }
  menuWrite(std::string(" </") + menuElement_ + ">\n\n");
}

void txtMenuSupport::menuLink(const char* click, const char* text, const char* popup) {
  if (!menus_ || !click || !click[0]) return;
  xmlOpen("link");
  scriptText(popup, text, "menuItem", click);
  xmlClose();
}

// One item inside an element "link": action 31 writes the disabled item
// without an address.
void txtMenuSupport::itemWith(const char* page, int32_t action, const char* popup, const char* text,
                              int32_t symbolNumber, const std::string& extra) {
  xmlOpen("link");
  if (action == 31) {
    menuWrite("  <div class=\"menuItemDisabled\">");
    // A null text selects the symbol form. menuItemf rejects null and empty texts beforehand, and
    // menuIconItem passes null together with a symbol number other than 0.
    if (text) {
      scriptText(popup, text, "menuItemDisabled", nullptr);
    } else {
      scriptIcon(popup, symbolNumber);
    }
    menuWrite("</div>\n");
  } else {
    buildLink(" <a class=\"menuItem\" href=", ">", page, action, extra.c_str(), "'", popup);
    if (text) {
      menuWrite(xmlEscape(text));
    } else {
      symbol(symbolNumber, 0);
    }
    menuWrite("</a>\n");
  }
  xmlClose();
}

void txtMenuSupport::menuItemf(const char* page, int32_t action, const char* popup, const char* text,
                               const char* format, ...) {
  if (!menus_ || !text || !text[0]) return;
  va_list args;
  va_start(args, format);
  const std::string values = formatText(format ? format : "", args);
  va_end(args);
  txtConvertBuffer converted;
  // Only the formatted address arguments are converted; the visible text is escaped separately in
  // itemWith.
  convert(converted, values.data(), values.size());
  itemWith(page, action, popup, text, 0, converted.c_str());
}

void txtMenuSupport::menuItem(const char* page, int32_t action, const char* popup, const char* text) {
  // The empty argument yields no extra arguments. As menuItemf is virtual, a class that overrides
  // it also receives the items written through here.
  menuItemf(page, action, popup, text, "%s", "");
}

void txtMenuSupport::menuIconItem(const char* page, int32_t action, const char* popup, int32_t symbolNumber,
                                  const char* format, ...) {
  if (!menus_ || symbolNumber == 0) return;
  va_list args;
  va_start(args, format);
  const std::string values = formatText(format ? format : "", args);
  va_end(args);
  // The formatted values reach the address as they are, without the convert step of menuItemf.
  itemWith(page, action, popup, nullptr, symbolNumber, values);
}

void txtMenuSupport::menuOpen(const char* name, int32_t subMenu, const char* cls) {
  if (!menus_) return;
  const std::string klass = cls ? cls : "";
  // A number other than 0 must come from subMenuEntry under the same menu id, and the name is
  // ignored then. With 0 the name has to match a label of the bar, apart from ASCII case.
  if (subMenu != 0) {
    menuWrite(" <div id=\"subMenu_" + identifier(menuId_.c_str()) + "_" + std::to_string(subMenu) + "\" class=\"" +
              xmlEscape(klass.c_str()) + "\">\n");
  } else {
    menuWrite(" <div id=\"menu" + identifier(menuId_.c_str()) + "_" + identifier(lowered(name).c_str()) +
              "\" class=\"" + xmlEscape(klass.c_str()) + "\">\n");
  }
}

void txtMenuSupport::menuClose() {
  if (menus_) menuWrite(" </div>\n\n");
}

void txtMenuSupport::menuBarEnd() {
  // Closes the outer element of menuBarList. No menuBegin with a different inlineEntry may come in
  // between, or the end tag would not match the start tag.
  if (menus_) menuWrite(std::string("\n</") + menuElement_ + ">\n\n");
}

void txtMenuSupport::menuSeparator() {
  if (menus_) menuWrite("  <div class=\"menuItemSep\"></div>\n");
}

void txtMenuSupport::menuHeader(const char* popup, const char* text) {
  if (!menus_) return;
  menuWrite("  <div class=\"menuItemHdr\">");
  scriptText(popup, text, nullptr, nullptr);
  menuWrite("</div>\n");
}

int32_t txtMenuSupport::subMenuEntry(const char* popup, const char* text) {
  // Counts even while menus are off, so the numbers do not depend on that switch. The first call
  // gives 1, as 0 means a top-level menu to menuOpen. Stopping at INT32_MAX avoids signed
  // overflow, and menuBegin does not restart the count.
  if (subMenuCounter_ < INT32_MAX) ++subMenuCounter_;
  const int32_t number = subMenuCounter_;
  if (!menus_) return number;
  // Returning false on a click keeps the empty href from loading the page again. The id named here
  // is the one menuOpen writes when it is given the returned number.
  menuWrite("<a class=\"menuItem\" href=\"\" onclick=\"return false;\" onmouseover=\"menuItemMouseover(event,'subMenu_" +
            identifier(menuId_.c_str()) + "_" + std::to_string(number) + "');\" ><span class=\"menuItemText\">");
  scriptText(popup, text, nullptr, nullptr);
  menuWrite("</span><span class=\"menuItemArrow\">&#9654;</span></a>");
  return number;
}
