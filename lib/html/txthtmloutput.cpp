// The HTML and XHTML page writers.
#include "html/txthtmloutput.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "data/userfiles.h"
#include "data/stderror.h"
#include "data/textfunc.h"
#include "data/txtreadyoutputs.h"
#include "html/htmlconvert.h"
#include "html/txtjavaoutput.h"
#include "data/txtoutputkinds.h"

namespace {

// The picture's name without the leading folders it shares with the page.
const char* relativeTo(const char* picture, const char* page) {
  // Both paths are compared up to the first difference, remembering the position after the last
  // shared "/". For "/srv/reports/pictures/p0001.ps" on "/srv/reports/page.html" that gives
  // "pictures/p0001.ps". Cutting at the difference itself would lose the first "p" of the folder
  // name, since "pictures" and "page" share it. If the page's path ends first, its null byte
  // differs and stops the loop.
  size_t shared = 0;
  for (size_t i = 0; picture[i] && picture[i] == page[i]; ++i) {
    if (picture[i] == '/') shared = i + 1;
  }
  return picture + shared;
}

}  // namespace

txtHtmlOutput::txtHtmlOutput(txtOutputStream* stream, bool menus, bool page)
    : txtMenuSupport(stream, menus), page_(page) {}

txtHtmlOutput::~txtHtmlOutput() {
  // The end is written only if this output was to make a page, pageOpen wrote its head and nothing
  // is suppressed. A derived class is already destroyed at this point and its overrides no longer
  // apply, so the flavour must come from the fields xhtml_ and frameset_.
  if (page_ && headWritten_ && !suppress_) pageEnd();
}

// ---------------------------------------------------------------------------
// Page head and end

void txtHtmlOutput::pageOpen(const char* title, const char* refreshAddress, int32_t refreshSeconds) {
  // Without the page flag the output is a fragment for some other page. headWritten_ then stays
  // false, which keeps the destructor quiet too.
  if (!page_) return;
  headStart(title);
  if (refreshAddress && refreshAddress[0]) refresh(refreshAddress, refreshSeconds, xhtml_ ? " />" : ">");
  // A frameset stands in place of the body, so both the scripts and the body tag are left out.
  // setFrameMode must therefore be called before this method.
  if (!frameset_) headScripts();
  raw("</head>\n");
  if (!frameset_) bodyStart();
  // Set last: if a step above raises, the destructor does not add an end to a page whose head is
  // incomplete.
  headWritten_ = true;
}

// Leaves the head element open on purpose, so that pageOpen can add the refresh and the scripts
// before it closes the head.
void txtHtmlOutput::headStart(const char* title) {
  if (!xhtml_) {
    raw("<HTML>\n<head><TITLE>");
    writeText(title);
    raw("</TITLE>\n");
    return;
  }
  raw("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
      "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n"
      "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"en\" lang=\"en\">\n<head><title>Ri-RA - ");
  writeText(title);
  raw("</title>\n<link href=\"");
  // The base address and the style sheet's path are joined first and escaped together, since they
  // form one attribute value.
  raw(xmlEscape((std::string(webDbBaseAddress()) + styleSheet_.c_str()).c_str()).c_str());
  raw("\" title=\"btmain\" rel=\"stylesheet\" type=\"text/css\" />\n");
}

// XHTML pages close their meta elements.
void txtHtmlOutput::refresh(const char* address, int32_t seconds, const char* tagEnd) {
  // An expiry date in the past tells the browser not to reuse a stored copy, so each refresh asks
  // for the page again.
  raw((std::string("<meta http-equiv=\"expires\" content=\"1 Jan 1970\"") + tagEnd).c_str());
  raw(("<meta http-equiv=\"refresh\" content=\"" + std::to_string(static_cast<uint32_t>(seconds)) + ";url=" +
       xmlEscape(address) + "\"" + tagEnd)
          .c_str());
}

// The bits of the mask choose the extra scripts: 1 the menu bar with its style sheet, 2 the
// graphics, 4 the rich-text editor with the calendar, 8 the popups. The bttools script needs no
// bit. A mask of 5 thus gives the menu bar, bttools, the editor and the calendar, in that order.
void txtHtmlOutput::headScripts() {
  if (menus_) {
    const uint32_t mask = defaultOutputHolder::instance().pageHeadMask;
    const std::string base = webDbBaseAddress();
    // The element is written with a separate end tag, even when the comment is empty, because
    // browsers reading a page as HTML do not accept a self-closed script element.
    auto script = [&](const std::string& address, const char* comment) {
      raw(("<script type=\"text/javascript\" src=\"" + address + "\">" + comment + "</script>\n").c_str());
    };
    if (mask & 1) script(base + htmlSetting("cgi.menu_js", "/scripts/menubar.js"), "");
    script(base + htmlSetting("cgi.bttools_js", "/scripts/bttools.js"), "");
    if (mask & 2) script(base + htmlSetting("cgi.wz_jsgraphics_js", "/scripts/wz_jsgraphics.js"), "");
    if (mask & 1)
      raw(("<link href=\"" + base + htmlSetting("cgi.menu_css", "/style/menubar.css") +
           "\" rel=\"stylesheet\" type=\"text/css\" />\n")
              .c_str());
    if (mask & 8)
      script(base + htmlSetting("cgi.overlib", "/scripts/overlib.js"), "<!-- overLIB popups by Erik Bosrup -->");
    if (mask & 4) {
      script(base + htmlSetting("cgi.fckeditorPath", "/FCKeditor/") + "fckeditor.js",
             "<!-- FCKeditor, the rich-text field editor -->");
      // The calendar's addresses have no setting of their own; only the base address in front of
      // them can vary.
      const char* b = base.c_str();
      rawf("<link rel=\"stylesheet\" type=\"text/css\" media=\"all\" "
           "href=\"%s/scripts/jscalendar-1.0/skins/aqua/theme.css\" title=\"btmain\" />\n"
           " <script type=\"text/javascript\" src=\"%s/scripts/jscalendar-1.0/calendar.js\"></script>\n"
           " <script type=\"text/javascript\" src=\"%s/scripts/jscalendar-1.0/lang/calendar-en.js\"></script>\n"
           " <script type=\"text/javascript\" src=\"%s/scripts/jscalendar-1.0/calendar-setup.js\"></script>\n",
           b, b, b, b);
    }
  }
  // This runs without menus too, and sends the head written so far on its way before the body is
  // produced.
  if (stream_) stream_->flush();
}

void txtHtmlOutput::bodyStart() {
  raw(xhtml_ ? "<body>\n" : "<BODY>\n");
  // overLIB draws its popups in the element with this id, so the name must stay as it is. It is
  // placed at the start of the body and stays hidden until used.
  if (!xhtml_ && menus_)
    raw("<div id=\"overDiv\" style=\"position:absolute; visibility:hidden; z-index:1000;\"></div>\n");
}

void txtHtmlOutput::pageEnd() {
  // A frameset page has had no body tag, so closing one here would leave the tags unbalanced.
  if (frameset_) {
    raw(xhtml_ ? "</html>\n" : "</HTML>\n");
  } else {
    raw(xhtml_ ? "<br/>\n</body>\n</html>\n" : "<br/>\n</BODY>\n</HTML>\n");
  }
}

// ---------------------------------------------------------------------------
// Text

void txtHtmlOutput::convert(txtConvertBuffer& out, const char* text, size_t length) {
  // Two passes: the base class converts the text into a buffer of its own, then the entity table
  // converts that result. Signs which the first pass puts in are therefore escaped as well, so
  // markup must not be added there.
  txtConvertBuffer numbered;
  txtOutput::convert(numbered, text, length);
  htmlConvertTable::instance().convert(out, numbered.c_str(), numbered.length(), newlineConversion_);
}

void txtHtmlOutput::styleOpen() {
  static const char* const kOpen[5] = {"", "<b>", "<i>", "<b><i>", "<small>"};
  // The bounds keep the index inside the array. Style 0 and unknown styles write no tag, and
  // styleClose has the same bounds, so nothing is closed that was not opened.
  if (textStyle >= 1 && textStyle <= 4) raw(kOpen[textStyle]);
}

void txtHtmlOutput::styleClose() {
  // Style 3 closes in the reverse order of its opening, italic before bold, to keep the tags
  // nested. textStyle must not change between styleOpen and styleClose, or the wrong tags are
  // closed.
  static const char* const kClose[5] = {"", "</b>", "</i>", "</i></b>", "</small>"};
  if (textStyle >= 1 && textStyle <= 4) raw(kClose[textStyle]);
}

void txtHtmlOutput::endLine() { raw("<br/>\n"); }

// The table is shared by the whole process, so the new text for a blank applies to other open
// pages as well, not just this one.
void txtHtmlOutput::setSpaceText(const char* text) { htmlConvertTable::instance().set(' ', text); }

// Like setSpaceText this changes the shared table. A caller who needs the mode for one part of a
// page has to set it back afterwards.
bool txtHtmlOutput::setPreformatted(bool on) { return htmlConvertTable::instance().setPreformatted(on); }

void txtHtmlOutput::horizontalLine() { raw("<hr />\n"); }

void txtHtmlOutput::paragraph(const char* text) {
  raw("<p>");
  writeText(text);
  raw("</p>\n");
}

// Letters and digits are kept and other bytes become "_", so "Step 2: a" gives "Step_2__a". A null
// text gives an empty name.
strLabelSize<96> txtHtmlOutput::anchorName(const char* text) {
  strLabelSize<96> name;
  char* out = name.buffer();
  size_t n = 0;
  // The limit of 94 leaves room in the 96-byte label for the null byte written after the loop, at
  // index 94 at most.
  for (const char* at = text ? text : ""; *at && n < 94; ++at, ++n) {
    const char c = *at;
    // Spelled out as ASCII ranges, so the result does not depend on the locale. Each byte of a
    // multi-byte character becomes one "_".
    const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    out[n] = alnum ? c : '_';
  }
  out[n] = '\0';
  return name;
}

void txtHtmlOutput::heading(const char* text, int32_t depth) {
  // The anchor name needs no escaping, as it holds nothing but letters, digits and "_". The title
  // itself goes through writeText, because it may hold "<" or "&".
  rawf("<a name=\"%s\"><h%d>", anchorName(text).c_str(), depth);
  writeText(text);
  rawf("</h%d></a>\n", depth);
}

// ---------------------------------------------------------------------------
// Images, icons, symbols

void txtHtmlOutput::image(const char* pictureFile, int32_t) {
  // With no stream there is no page name to compare with, so the picture keeps its full path.
  const char* page = stream_ ? stream_->name() : "";
  raw("<img src=\"");
  raw(xmlEscape(relativeTo(pictureFile ? pictureFile : "", page)).c_str());
  raw("\" />");
}

void txtHtmlOutput::icon(const char* name, const char* imageMap) {
  raw("<img ");
  // The base address, the name and the image map are each escaped, since they stand inside quoted
  // attributes.
  raw(("src=\"" + xmlEscape(webDbBaseAddress()) + "/icons/" + xmlEscape(name) + ".png\"").c_str());
  if (imageMap && imageMap[0]) raw((" usemap=\"" + xmlEscape(imageMap) + "\"").c_str());
  raw(" />");
}

const char* txtHtmlOutput::iconName(int32_t number) {
  // The position in this list is the icon's number, so a new name belongs at the end, with the
  // array size and the limit in the return line raised together. Entry 0 fills the unused number
  // 0.
  static const char* const kIcons[44] = {
      nullptr,         "magnify-glass",    "magnify-glass_12", "eye",          "gear",          "gear_12",
      "dropdown",      "sort",             "plus",             "min",          "attention",     "attention_12",
      "cross",         "cross_12",         "OK",               "OK_12",        "arrow-left",    "arrow-left_12",
      "arrow-right",   "arrow-right_12",   "arrow-up",         "arrow-up_12",  "arrow-down",    "arrow-down_12",
      "edit",          "remove",           "remove_12",        "addSub_12",    "lock",          "filter_12",
      "reset",         "anchor_12",        "todo",             "edit",         "top_12",        "bottom_12",
      "double_12",     "doubleinvert_12",  "GreenStar",        "mask",         "mask_12",       "empty_12",
      "conditional_12", "navigator"};
  return number >= 1 && number <= 43 ? kIcons[number] : nullptr;
}

void txtHtmlOutput::symbol(int32_t number, int32_t spare) {
  if (const char* name = iconName(number)) {
    icon(name, nullptr);
  } else {
    // Numbers without an icon, such as 0 or 44, are left to the base class.
    txtOutput::symbol(number, spare);
  }
}

void txtHtmlOutput::imageLink(const char* page, int32_t action, const char* extra, const char* popup,
                              const char*, const char* alternative) {
  // This closes the img element that the first argument of buildLink begins, with the alternative
  // text escaped as an attribute value.
  const std::string suffix = " alt=\"" + xmlEscape(alternative) + "\" />";
  buildLink("<img src=", suffix.c_str(), page, action, extra, "\"", popup);
}

// CGI headers go out even while the output is suppressed.
void txtHtmlOutput::cgiPngHeader() {
  // Goes to the stream directly, past the suppression that raw() obeys. The 27 is the length of
  // the text without its null byte and must follow any change to it. The empty line at the end
  // separates the headers from the content.
  if (stream_) stream_->writeBytes("Content-type: image/png\r\n\r\n", 1, 27);
}

void txtHtmlOutput::cgiJpgHeader() {
  if (stream_) stream_->writeBytes("Content-type: image/jpg\r\n\r\n", 1, 27);
}

void txtHtmlOutput::cgiTextHeader() {
  // One byte longer than the image headers, as "text/plain" has ten characters and "image/png"
  // nine.
  if (stream_) stream_->writeBytes("Content-type: text/plain\r\n\r\n", 1, 28);
}

// ---------------------------------------------------------------------------
// Tables

void txtHtmlOutput::cellBegin(int32_t width, int32_t height, int32_t style, int32_t kind) {
  tableSettings& table = currentTable();
  table.cellKind = static_cast<uint8_t>(kind);
  raw("<td");
  cellClass(style);
  // With a column group the col elements already carry the widths, so the cells leave them out. A
  // width or height of 0 means not given.
  if (!table.columnGroup && width != 0) rawf(" WIDTH=\"%d\" ", width);
  if (height != 0) rawf(" HEIGHT=\"%d\" ", height);
  cellAttributes();
  raw(">\n");
}

// Turns the settings kept for the table into attributes. A span of 0 or 1 is the normal single
// cell and writes nothing. Horizontal 1 is right and 2 centre, vertical 0 top and 1 bottom; other
// values write no attribute, which leaves the choice to the browser or the style sheet.
void txtHtmlOutput::cellAttributes() {
  const tableSettings& table = currentTable();
  if (table.span > 1) rawf(" colspan=\"%d\"", table.span);
  if (table.hAlign == 1) raw(" align=\"right\"");
  if (table.hAlign == 2) raw(" align=\"center\"");
  if (table.vAlign == 0) raw(" valign=\"top\"");
  if (table.vAlign == 1) raw(" valign=\"bottom\"");
}

void txtHtmlOutput::cellEnd() { raw("</td>\n"); }

void txtHtmlOutput::rowNext() {
  rowEnd();
  rowStart();
}

void txtHtmlOutput::rowStart() { raw("<tr>\n"); }

void txtHtmlOutput::rowEnd() {
  tableSettings& table = currentTable();
  // The flag makes a second call harmless: after one end tag it is cleared, so rowNext and
  // tableEnd may both call this whether or not a row is open. rowStart writes the tag but does not
  // set the flag.
  if (table.rowOpen) raw("</tr>\n");
  table.rowOpen = 0;
}

void txtHtmlOutput::tableEnd() {
  // The last row is still open at this point, as rows are otherwise closed only when the next one
  // begins.
  rowEnd();
  raw("</table>\n");
}

void txtHtmlOutput::tableStart() { raw(currentTable().kind == 1 ? "<table border=1>\n" : "<table >\n"); }

void txtHtmlOutput::htmlColumns() {
  const tableSettings& table = currentTable();
  // Bounded by the array as well as by the count, so a table with more columns than kColumns does
  // not read past the widths. A column without a width still gets its element, or the widths after
  // it would move to the wrong columns.
  for (int32_t column = 0; column < table.columnCount && column < tableSettings::kColumns; ++column) {
    raw("<COL");
    if (table.widths[column] > 0) rawf(" WIDTH=%d ", table.widths[column]);
    raw(">\n");
  }
}

void txtHtmlOutput::columnGroup() { htmlColumns(); }

// ---------------------------------------------------------------------------
// Frames and the agent

void txtHtmlOutput::inlineFrame(const char* name, const char* address, int32_t width, int32_t height) {
  // The text between the tags is shown by browsers without iframe support. The name and the
  // address are escaped, since both stand in attributes.
  rawf("<iframe name=\"%s\" src=\"%s\" width=\"%u\" height=\"%u\">You are missing <i>iframe</i> support. "
       "Please update your browser.<br/></iframe>\n",
       xmlEscape(name).c_str(), xmlEscape(address).c_str(), static_cast<uint32_t>(width),
       static_cast<uint32_t>(height));
}

bool txtHtmlOutput::agentCheck() {
  const char* agent = std::getenv("HTTP_USER_AGENT");
  // True for agents that name Firefox or Opera, compared with upper and lower case. Outside a CGI
  // call the variable is usually not set, and the null test then gives false.
  return agent && (std::strstr(agent, "Firefox") || std::strstr(agent, "Opera"));
}

// Has to be set before pageOpen, which decides by it whether to write the scripts and the body,
// and must stay set for pageEnd, which leaves out the matching end tags.
void txtHtmlOutput::setFrameMode() { frameset_ = true; }

void txtHtmlOutput::framesetOpen(const char* attributes) {
  raw(" <frameset ");
  // Written as given, so the caller supplies complete attributes with their quotes.
  raw(attributes);
  raw(">\n");
}

void txtHtmlOutput::frame(const char* name, const char* address, const char* attributes, bool session) {
  raw("<frame name=\"");
  raw(name);
  raw("\" src=\"");
  // In a session the address is the query part of a link to the program itself: "page=3" becomes
  // the base address, "?", "page=3" and then the session's arguments joined with "&amp;".
  // Otherwise the address is written unchanged.
  if (session) {
    writeText(baseAddress_.c_str());
    write("?");
  }
  raw(address);
  if (session) sessionArgs("&amp;", nullptr);
  raw("\" ");
  raw(attributes);
  raw(">\n");
}

void txtHtmlOutput::framesetClose() { raw("</frameset>\n"); }

// ---------------------------------------------------------------------------
// Flavour-only writes

void txtHtmlOutput::textOnlyPrintf(const char*, ...) {}
// Text meant for plain-text outputs alone is dropped here, just as with textOnlyPrintf.
void txtHtmlOutput::textOnlyRawPrintf(const char*, ...) {}

void txtHtmlOutput::htmlOnlyPrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vprintf(format, args);
  va_end(args);
}

// Prepares text that may already hold markup: "&" is escaped and a newline becomes a break, but
// "<" and ">" pass through. "a&b\r\n<b>" gives "a&amp;b<br/>\n<b>". An entity in the text is
// escaped again, so the caller passes a plain "&".
void txtHtmlOutput::htmlOnlyEscapedPrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = formatText(format, args);
  va_end(args);
  std::string out;
  for (char c : text) {
    if (c == '\n') out += "<br/>\n";
    else if (c == '&') out += "&amp;";
    else if (c != '\r') out += c;
  }
  raw(out.c_str());
}

void txtHtmlOutput::writeRaw(const char* text) { raw(text); }

bool txtHtmlOutput::supportsLinks() { return true; }

// ---------------------------------------------------------------------------
// Applets

void txtHtmlOutput::applet(const char* cls, const char* archive, int32_t width, int32_t height, int32_t flags) {
  std::string text = std::string("<APPLET code=\"") + (cls ? cls : "") + "\" archive=\"";
  // Archives are listed with commas between them, the libraries before the applet's own.
  if (flags & appletCalendar) text += "/webapps/jcalendar-1.3.2.jar,/webapps/looks-2.0.1.jar,";
  text += htmlSetting("java.btlib", "/webapps/btlib.jar") + ",";
  // An applet written at once names its archive with its own path. Otherwise the archive is a bare
  // file name, and the web folder is put in front.
  if (!(flags & appletAtOnce)) text += htmlSetting("java.btwebdir", "/webapps") + "/";
  text += std::string(archive ? archive : "") + "\" width=\"" + std::to_string(static_cast<uint32_t>(width)) +
          "\" height=\"" + std::to_string(static_cast<uint32_t>(height)) +
          "\"><font color='red'>No java applet support</font></APPLET>\n";
  // The finished element is kept in appletText_ until endJavaPicture writes it. There is room for
  // one, so a further call before that replaces the text which is waiting.
  appletText_ = text.c_str();
  if (flags & appletAtOnce) {
    raw(appletText_.c_str());
    appletText_ = "";
  }
}

// A named source is kept in the cache folder and reused while its archive
// exists; an unnamed one gets a fresh temporary name.
txtJavaPicture* txtHtmlOutput::newJavaPicture(int32_t width, int32_t height, const char* source, int32_t) {
  const bool cached = source && source[0];
  std::string target, cls;
  if (cached) {
    // The source's name is turned into an identifier because it serves as a Java class name. The
    // same source gives the same class, which is how a later call finds the archive again.
    cls = std::string("jxCN") + strLabelSize<768>(source).makeIdentifier(nullptr).c_str();
    std::string folder = htmlSetting("java.cachefiledir", "/var/www/html/webapps/");
    // The folder comes from a setting and may lack its final slash; without one the class name
    // would run into the folder's name.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    target = folder + cls;
  } else {
    strLabelSize<1024> name;
    target = tempFileName(name, 'j', 'x').c_str();
    // A class name cannot hold a path, so only the part after the last "/" is used: "/tmp/jabcx"
    // gives the class "jabcx".
    const size_t slash = target.rfind('/');
    cls = slash == std::string::npos ? target : target.substr(slash + 1);
  }
  // Called before the picture exists, but the element is held back until endJavaPicture. Class and
  // archive share one name, which has to agree with the target given to the output below.
  applet(cls.c_str(), (cls + ".jar").c_str(), width, height, appletJavaPicture);
  auto* java = new txtJavaOutput(target.c_str(), static_cast<uint32_t>(width), static_cast<uint32_t>(height), 0);
  java->setCached(cached);
  // The applet element stands in this page, so the Java output must not make a page of its own.
  java->setWritePage(false);
  // Passes on the page's host, addresses, session and database, so that the applet works in the
  // same context as the page around it.
  java->setWebContext(hostName_.c_str(), baseAddress_.c_str(), defaultPage_.c_str(), sessionId_.c_str(),
                      sqlServer_.c_str(), sqlDatabase_.c_str());
  return java;
}

bool txtHtmlOutput::endJavaPicture(txtJavaPicture* picture) {
  // The base class deals with the picture first. If that raises, the lines below do not run and
  // the page gets no element for an applet that was not finished.
  txtOutput::endJavaPicture(picture);
  raw(appletText_.c_str());
  // Cleared so that a further call without a new picture does not repeat the element.
  appletText_ = "";
  return true;
}

// ---------------------------------------------------------------------------
// XHTML with style-sheet classes

txtHtmlCSSOutput::txtHtmlCSSOutput(txtOutputStream* stream, bool page) : txtHtmlOutput(stream, true, page) {
  // Set here and not by an argument, because the base constructor has no parameter for it. That is
  // early enough, since no markup is written before pageOpen. Menus are on for this flavour.
  xhtml_ = true;
  styleSheet_ = htmlSetting("cgi.default_css", "/style/crprocess.css").c_str();
}

void txtHtmlCSSOutput::remark(const char* text) {
  raw("<p><span class=\"small\">");
  writeText(text);
  raw("</span></p>\n");
}

void txtHtmlCSSOutput::tableStart() {
  static const char* const kClasses[3] = {"btborder", "btdumpborder", "btversborder"};
  const int32_t kind = currentTable().kind;
  // Kinds 0 to 2 have a class and index the array directly; other kinds give a plain table without
  // reading outside it.
  if (kind < 0 || kind > 2) {
    raw("<table>\n");
    return;
  }
  rawf("<table class=\"%s\">\n", kClasses[kind]);
}

// XHTML: lower-case, quoted and closed, so the page stays well-formed.
void txtHtmlCSSOutput::columnGroup() {
  const tableSettings& table = currentTable();
  static const char* const kColumnClasses[5] = {nullptr, "colClassHeader1", "colClassHeader2", "colClassContent1",
                                                "colClassContent2"};
  // The first column decides for the whole table. If it has a style, the columns get classes and
  // their widths are ignored; if not, they get widths and the other columns' styles are ignored.
  const bool byStyle = table.columnStyles[0] != 0;
  for (int32_t column = 0; column < table.columnCount && column < tableSettings::kColumns; ++column) {
    const int32_t style = byStyle ? table.columnStyles[column] : 0;
    // Styles 0 to 4 are accepted, and 0 writes a col element without a class. The check runs
    // column by column, so the elements before a bad one are already written when it raises.
    if (style < 0 || style > 4) TR2L_RAISE("Unknown style information");
    raw("<col");
    if (!byStyle && table.widths[column] > 0) rawf(" width=\"%d\"", table.widths[column]);
    if (style != 0) rawf(" class=\"%s\"", kColumnClasses[style]);
    raw(" />\n");
  }
}

const char* txtHtmlCSSOutput::cellClassName(int32_t style, int32_t tableKind) {
  static const char* const kColours[7] = {"btgreencell", "btorangecell", "btredcell",    "btbluecell",
                                          "btcyancell",  "btmagentacell", "btyellowcell"};
  static const char* const kByKind[4][3] = {{"btheader", "btdumpheader", "btversheader"},
                                            {"btmidheader", "btdumpmidheader", "btversmidheader"},
                                            {"btbody", "btdumpbody", "btversbody"},
                                            {"btbodynowrap", "btdumpbodynowrap", "btversbodynowrap"}};
  // Styles 3 to 9 are colours, the same in each kind of table: 3 gives "btgreencell" and 9
  // "btyellowcell". They are settled before the kind is checked, so they work for a kind without
  // classes too.
  if (style >= 3 && style <= 9) return kColours[style - 3];
  // The remaining styles are not consecutive, so they are mapped to rows: 1, 2, 10 and 11 become 0
  // to 3. Style 10 in a table of kind 1 gives row 2, column 1, "btdumpbody". Other styles keep -1
  // and give no class.
  int row = -1;
  if (style == 1) row = 0;
  if (style == 2) row = 1;
  if (style == 10) row = 2;
  if (style == 11) row = 3;
  if (row < 0 || tableKind < 0 || tableKind > 2) return nullptr;
  return kByKind[row][tableKind];
}

void txtHtmlCSSOutput::cellClass(int32_t style) {
  // A null name means no class attribute at all, not an empty one. The leading blank separates it
  // from the "<td" which cellBegin has just written.
  if (const char* name = cellClassName(style, currentTable().kind)) rawf(" class=\"%s\"", name);
}

// Takes effect only if called before pageOpen writes the link. A null path is stored as an empty
// one, leaving the base address alone in the link.
void txtHtmlCSSOutput::setStyleSheet(const char* path) { styleSheet_ = path ? path : ""; }
