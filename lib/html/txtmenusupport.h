// Links, popups and menus of the HTML pages: txtMenuSupport turns a page name
// and an action number into the address of a web-database page with the
// session arguments of the output's web context, and writes links, image-map
// areas, overlib popups and the drop-down menus that the page's menubar
// scripts animate. It is the base of both HTML flavours.
//
// Every piece of an address goes through menuWrite (straight to the stream,
// nothing while suppressed); texts given by the caller go through write().
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

#include "data/label.h"
#include "data/txtoutput.h"

// One menu bar: margins in pixels (negative: not written), width in em
// (written above 0), name, class, popup text and switches.
class txtMenuEntry {
 public:
  txtMenuEntry(const char* name, int32_t left, int32_t top, int32_t bottom, int32_t right);
  void setWidth(int32_t width) { width_ = width; }
  void clearCentred() { centred_ = false; }

  int32_t marginLeft, marginRight, marginTop, marginBottom;
  int32_t width_ = -1;
  strLabelSize<256> name;
  strLabelSize<256> cls{"menuBar"};
  strLabelSize<768> popup;
  bool centred_ = true;
  bool inlineEntry = false;
  bool noStyle = false;
  bool hover = true;
};

// The declarations of an output that writes the menu items itself: links,
// items, sub-menus, separators and headers (menuBar and menuBegin apart).
#define TXT_OVERRIDE_MENU_ITEMS                                                                                    \
  void menuLink(const char* click, const char* text, const char* popup) override;                                  \
  void menuIconItem(const char* page, int32_t action, const char* popup, int32_t symbolNumber, const char* format, \
                    ...) override;                                                                                 \
  void menuItem(const char* page, int32_t action, const char* popup, const char* text) override;                   \
  void menuItemf(const char* page, int32_t action, const char* popup, const char* text, const char* format, ...)   \
      override;                                                                                                    \
  void menuOpen(const char* name, int32_t subMenu, const char* cls) override;                                      \
  void menuClose() override;                                                                                       \
  void menuBarEnd() override;                                                                                      \
  void menuSeparator() override;                                                                                   \
  void menuHeader(const char* popup, const char* text) override;                                                   \
  int32_t subMenuEntry(const char* popup, const char* text) override

class txtMenuSupport : public txtOutput {
 public:
  // menus: the menu operations and the page-head scripts are enabled.
  txtMenuSupport(txtOutputStream* stream, bool menus);

  // ---- links and popups ----------------------------------------------------
  void linkOpen(const char* page, int32_t action, const char* extra, const char* popup) override;
  void areaCircle(const char* page, int32_t action, const char* extra, const char* popup, int32_t x, int32_t y,
                  int32_t r) override;
  void areaRect(const char* page, int32_t action, const char* extra, const char* popup, int32_t x1, int32_t y1,
                int32_t x2, int32_t y2) override;
  void areaPoly(const char* page, int32_t action, const char* extra, const char* popup,
                const char* coordinates) override;
  void linkClose() override;
  void setLinkTarget(const char* frame) override;
  void urlLinkOpen(const char* address, const char* target, const char* popup, const char* click) override;
  void urlLinkClose() override;
  void scriptIcon(const char* popup, int32_t symbolNumber) override;
  void scriptText(const char* popup, const char* text, const char* cls = nullptr,
                  const char* click = nullptr) override;

  // ---- menus -----------------------------------------------------------------
  void menuBar(const txtMenuEntry* entry, int32_t symbolNumber, ...) override;
  TXT_OVERRIDE_MENU_ITEMS;
  void menuBegin(const txtMenuEntry* entry) override;

  // ---- own operations --------------------------------------------------------
  // The menu bar of menuBar with its labels as a list.
  virtual void menuBarList(const txtMenuEntry* entry, int32_t symbolNumber, const std::vector<std::string>& labels);
  // The text straight to the stream unless suppressed.
  virtual void menuWrite(const char* text);
  // The overlib attributes of a popup text; nothing for an empty text.
  virtual void popupText(const char* text);
  // The class attribute of a cell style; nothing in plain HTML.
  virtual void cellClass(int32_t style);

  // prefix, quote, the address of page and action with the extra arguments,
  // quote, the target and popup attributes, suffix.
  void buildLink(const char* prefix, const char* suffix, const char* page, int32_t action, const char* extra,
                 const char* quote, const char* popup);
  // The session arguments, each after the separator, between the leading and
  // trailing texts.
  void sessionArgs(const char* leading, const char* trailing);

  // The web context that links read.
  void setWebContext(const char* host, const char* base, const char* defaultPage, const char* sessionId,
                     const char* sqlServer, const char* sqlDatabase);
  void setSessionArguments(bool on) { sessionArgs_ = on; }
  void setSubMenuNumber(int32_t number) { subMenuNumber_ = number; }
  bool menusEnabled() const { return menus_; }
  const char* linkAttribute() const { return linkAttribute_.c_str(); }

 protected:
  void menuWrite(const std::string& text) { menuWrite(text.c_str()); }
  void itemWith(const char* page, int32_t action, const char* popup, const char* text, int32_t symbolNumber,
                const std::string& extra);

  strLabelSize<256> linkTarget_;
  strLabelSize<256> menuId_;
  const char* separator_ = "&amp;";
  strLabelSize<256> linkAttribute_{"href"};
  const char* menuElement_ = "div";
  int32_t subMenuCounter_ = 0;
  bool menus_;
};
