"""Report pages as a browser opens them: headless Chromium loads pages that
scripts and the test drivers write (a mask report with its legend, sections
and SVG pictures; a form with a field of every kind; a menu bar of the dsp
functions; an SVG picture page), takes a screenshot of each, and must report
no script error on its console. A copy of each page with a measuring script
appended gives the DOM Chromium built, with the boxes of the SVG shapes and
of the menu bar, which the checks below read. xmllint, when at hand, reads
every page as XHTML first.

Usage: browser_check.py TRELLIS_RUN TR2L_RUN DRAW_PROBE PAGE_PROBE SOURCE WORK
Prints "SKIPPED: ..." and exits 0 when Chromium is missing. The screenshots
stay in WORK as NAME.png.
"""

import html.parser
import json
import os
import shutil
import subprocess
import sys
import tempfile

WINDOW = (1400, 1000)

# Appended before the page's end: lists every SVG picture with the boxes of
# its shapes (relative to the picture) and the menu bar's box and margins.
MEASURE = """<script type="text/javascript">
(function () {
  var out = {page: [document.documentElement.scrollWidth, document.documentElement.scrollHeight], svgs: []};
  var svgs = document.getElementsByTagName('svg');
  for (var i = 0; i < svgs.length; ++i) {
    var r = svgs[i].getBoundingClientRect(), shapes = [];
    var kids = svgs[i].querySelectorAll('rect,ellipse,polygon,polyline,text');
    for (var j = 0; j < kids.length; ++j) {
      var k = kids[j].getBoundingClientRect();
      shapes.push([kids[j].tagName, k.left - r.left, k.top - r.top, k.width, k.height,
                   kids[j].getAttribute('style') || '']);
    }
    out.svgs.push({box: [r.left + window.scrollX, r.top + window.scrollY, r.width, r.height], shapes: shapes});
  }
  var bar = document.getElementById('menu_btdbMenu');
  if (bar) {
    var style = getComputedStyle(bar), b = bar.getBoundingClientRect();
    out.menu = {left: b.left, width: b.width, fontSize: parseFloat(style.fontSize),
                marginLeft: style.marginLeft, marginRight: style.marginRight, parentLeft:
                bar.parentElement.getBoundingClientRect().left};
  }
  // What the menus do when used: every button clicked, every sub-menu entry
  // hovered (the stand-in of the menubar script checks the menus exist).
  var buttons = document.querySelectorAll('a.menuButton');
  for (var i = 0; i < buttons.length; ++i) buttons[i].click();
  var entries = document.querySelectorAll('a.menuItem[onmouseover]');
  for (var i = 0; i < entries.length; ++i) entries[i].dispatchEvent(new MouseEvent('mouseover'));
  out.calls = window.lomCalls || [];
  var pre = document.createElement('pre');
  pre.id = 'lom-measure';
  pre.textContent = JSON.stringify(out);
  document.body.appendChild(pre);
})();
</script>
"""

failures = []


def fail(text):
    failures.append(text)
    print("FAILED: " + text)


def expect(condition, text):
    if not condition:
        fail(text)
    return condition


class Dom(html.parser.HTMLParser):
    """The elements of a dumped DOM: tag, attributes and the text inside."""

    def __init__(self, text):
        super().__init__(convert_charrefs=True)
        self.elements = []
        self.open = []
        self.feed(text)

    def handle_starttag(self, tag, attrs):
        element = {"tag": tag, "attrs": dict(attrs), "text": ""}
        self.elements.append(element)
        if tag not in ("input", "br", "hr", "img", "col", "link", "meta", "area"):
            self.open.append(element)

    def handle_startendtag(self, tag, attrs):
        self.elements.append({"tag": tag, "attrs": dict(attrs), "text": ""})

    def handle_endtag(self, tag):
        while self.open:
            if self.open.pop()["tag"] == tag:
                break

    def handle_data(self, data):
        for element in self.open:
            element["text"] += data

    def all(self, tag, **attrs):
        return [e for e in self.elements if e["tag"] == tag and
                all(e["attrs"].get(k.rstrip("_")) == v for k, v in attrs.items())]

    def one(self, tag, **attrs):
        found = self.all(tag, **attrs)
        return found[0] if len(found) == 1 else None


def chromium():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    return None


def browse(browser, page, work, *arguments):
    """Chromium on a page: (standard output, console lines of stderr)."""
    with tempfile.TemporaryDirectory(dir=work) as profile:
        command = [browser, "--headless", "--no-sandbox", "--disable-gpu", "--user-data-dir=" + profile,
                   "--enable-logging=stderr", "--v=0", "--allow-file-access-from-files",
                   "--window-size=%d,%d" % WINDOW] + list(arguments) + ["file://" + page]
        done = subprocess.run(command, capture_output=True, text=True, timeout=120)
    console = [line for line in done.stderr.splitlines() if ":CONSOLE" in line]
    return done.stdout, console


def load(browser, work, name):
    """Screenshot of WORK/NAME.html and its DOM with the measurements."""
    page = os.path.join(work, name + ".html")
    _, console = browse(browser, page, work, "--screenshot=" + os.path.join(work, name + ".png"))
    expect(not console, name + ": console messages: " + "\n".join(console))
    expect(os.path.getsize(os.path.join(work, name + ".png")) > 1000, name + ": no screenshot")
    with open(page, encoding="utf-8", errors="replace") as f:
        text = f.read()
    end = text.rfind("</body>")
    if not expect(end >= 0, name + ": the page has no end"):
        return Dom(""), {}
    measured = os.path.join(work, name + ".measured.html")
    with open(measured, "w", encoding="utf-8") as f:
        f.write(text[:end] + MEASURE + text[end:])
    dom_text, console = browse(browser, measured, work, "--dump-dom")
    expect(not console, name + " (measured): console messages: " + "\n".join(console))
    dom = Dom(dom_text)
    pre = dom.one("pre", id="lom-measure")
    if not expect(pre is not None, name + ": the measuring script did not run"):
        return dom, {}
    return dom, json.loads(pre["text"])


def run(command, home, cwd):
    env = dict(os.environ, HOME=home, BRANTEL_USERDIR=home)
    done = subprocess.run(command, capture_output=True, text=True, env=env, cwd=cwd, timeout=120)
    expect(done.returncode == 0, " ".join(command) + ": exit %d\n%s%s" % (done.returncode, done.stdout, done.stderr))


def shapes_inside(name, measured, cut=(), tolerance=1.5):
    """Every picture lies on the page and holds shapes, each inside it; the
    pictures numbered in cut show a part of the mask, so their shapes may
    reach past the edge, but one at least beside the background is seen."""
    page_w, page_h = measured["page"]
    for n, svg in enumerate(measured["svgs"]):
        x, y, w, h = svg["box"]
        expect(w > 0 and h > 0 and x >= 0 and y >= 0 and x + w <= page_w + tolerance and y + h <= page_h + tolerance,
               "%s: picture %d at %s outside the page %s" % (name, n, svg["box"], measured["page"]))
        expect(svg["shapes"], "%s: picture %d holds no shape" % (name, n))
        if n in cut:
            seen = [s for s in svg["shapes"][1:] if s[1] < w and s[2] < h and s[1] + s[3] > 0 and s[2] + s[4] > 0]
            expect(seen, "%s: picture %d shows no shape" % (name, n))
            continue
        for tag, sx, sy, sw, sh, _ in svg["shapes"]:
            expect(sx >= -tolerance and sy >= -tolerance and sx + sw <= w + tolerance and sy + sh <= h + tolerance,
                   "%s: picture %d: %s at (%.1f, %.1f) size %.1f x %.1f outside %.0f x %.0f" %
                   (name, n, tag, sx, sy, sw, sh, w, h))


def fills(svg):
    return {style for *_, style in svg["shapes"]}


def check_mask_report(browser, work):
    dom, measured = load(browser, work, "mask")
    if not measured:
        return
    texts = [e["text"].strip() for e in dom.elements if e["tag"] in ("h1", "h2", "h3")]
    expect("Legend" in texts and "Mask of a guide" in texts, "mask: headings %s" % texts)
    # The legend: a swatch and a name per layer with a colour (the run's
    # System layer, then the two of the script).
    cells = [e["text"].strip() for e in dom.all("td")]
    for layer in ("System", "guide", "cladding"):
        expect(layer in cells, "mask: the legend lacks %s: %s" % (layer, cells))
    svgs = measured["svgs"]
    # A 60 x 20 swatch per legend row (the run's cross sections have layers
    # of their own), then the section's picture, the zoom overview and the zoom.
    rows = len([svg for svg in svgs if svg["box"][2:] == [60, 20]])
    expect(rows >= 3, "mask: %d legend swatches" % rows)
    if not expect(len(svgs) == rows + 3, "mask: %d pictures after %d swatches" % (len(svgs), rows)):
        return
    swatches = [fills(svg) for svg in svgs[:rows]]
    for colour in ("rgb(150,150,150)", "rgb(255,128,0)", "rgb(0,96,255)"):
        expect(any(any(colour in s for s in swatch) for swatch in swatches), "mask: no swatch of %s" % colour)
    main = svgs[rows]
    expect(any("fill:rgb(255,128,0)" in s for s in fills(main)), "mask: no guide shape in the picture")
    expect(any("fill:rgb(0,96,255)" in s for s in fills(main)), "mask: no cladding shape in the picture")
    expect(len([s for s in main["shapes"] if s[0] in ("polygon", "polyline")]) >= 4,
           "mask: the picture holds %d shapes" % len(main["shapes"]))
    page_text = " ".join(e["text"] for e in dom.all("body"))
    expect("Two straights and a block" in page_text, "mask: the comment is missing")
    expect("input end" in page_text, "mask: the zoom window's name is missing")
    shapes_inside("mask", measured, cut=(rows + 1, rows + 2))


def check_form(browser, work):
    dom, measured = load(browser, work, "form")
    if not measured:
        return
    expect(len(dom.all("form")) == 1, "form: %d forms" % len(dom.all("form")))
    names = {e["attrs"].get("name") for e in dom.elements if e["tag"] in ("input", "select", "textarea")}
    for name in ("token", "name", "note", "story", "remarks", "approved", "day", "at", "stamp", "phone", "mail",
                 "plain", "flag", "layer", "layers", "upload"):
        expect(any(n and name in n for n in names), "form: no field %s among %s" % (name, sorted(filter(None, names))))
    types = [e["attrs"].get("type", "text").lower() for e in dom.all("input")]
    for kind in ("hidden", "text", "checkbox", "file", "submit"):
        expect(kind in types, "form: no input of type %s among %s" % (kind, types))
    expect(len(dom.all("select")) == 2, "form: %d selections" % len(dom.all("select")))
    expect(len(dom.all("option")) == 4, "form: %d options" % len(dom.all("option")))
    expect(len(dom.all("textarea")) >= 1, "form: no text area")
    setups = [c for c in measured["calls"] if c.startswith("Calendar.setup")]
    expect(len(setups) == 2, "form: calendar set-ups %s" % setups)
    hidden = [e for e in dom.all("input") if e["attrs"].get("name", "").endswith("token")]
    expect(hidden and hidden[0]["attrs"].get("value") == 'a<b & "c"', "form: the hidden value %s" % hidden)


def check_menu(browser, work):
    dom, measured = load(browser, work, "menu")
    if not measured:
        return
    buttons = [e["text"].strip() for e in dom.all("a") if "menuButton" in e["attrs"].get("class", "")]
    expect(buttons == ["File", "Edit", "Help"], "menu: buttons %s" % buttons)
    for menu in ("menu_btdbMenu_file", "menu_btdbMenu_edit", "menu_btdbMenu_help"):
        expect(dom.one("div", id=menu) is not None, "menu: no menu %s" % menu)
    items = [e["text"].strip() for e in dom.all("a") if e["attrs"].get("class") == "menuItem"]
    for item in ("Open", "Deep <one>", "Undo", "Redo", "About"):
        expect(item in items, "menu: no item %s in %s" % (item, items))
    expect(any("More" in i for i in items), "menu: no sub-menu entry More in %s" % items)
    expect(len(dom.all("td")) + len(dom.all("th")) >= 5, "menu: the table lost cells")
    expect(any(e["attrs"].get("href") == "#Results_list" for e in dom.all("a")), "menu: no link to the anchor")
    calls = measured["calls"]
    for menu in ("menu_btdbMenu_file", "menu_btdbMenu_edit", "menu_btdbMenu_help"):
        expect("buttonClick " + menu in calls, "menu: the button of %s opens nothing: %s" % (menu, calls))
    expect(any(c.startswith("menuItemMouseover subMenu_") for c in calls), "menu: no sub-menu opened: %s" % calls)
    bar = measured.get("menu")
    if expect(bar is not None, "menu: no menu bar element"):
        # 75 em wide at the left edge of its parent, no margins.
        expect(abs(bar["width"] - 75 * bar["fontSize"]) < 1, "menu: bar width %s" % bar)
        expect(bar["marginLeft"] == "0px" and abs(bar["left"] - bar["parentLeft"]) < 1, "menu: bar placed %s" % bar)


def check_svg_page(browser, work):
    _, measured = load(browser, work, "svg")
    if not measured:
        return
    svgs = measured["svgs"]
    if not expect(len(svgs) == 1, "svg: %d pictures" % len(svgs)):
        return
    expect(svgs[0]["box"][2:] == [400, 300], "svg: picture size %s" % svgs[0]["box"][2:])
    tags = [s[0] for s in svgs[0]["shapes"]]
    for tag in ("polygon", "rect", "polyline", "ellipse", "text"):
        expect(tag in tags, "svg: no %s among %s" % (tag, tags))
    shapes_inside("svg", measured)


def main():
    if len(sys.argv) != 7:
        print(__doc__)
        return 2
    trellis, tr2l, draw_probe, page_probe, source, work = sys.argv[1:]
    browser = chromium()
    if not browser:
        print("SKIPPED: chromium is not installed")
        return 0
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    work = os.path.realpath(work)
    here = os.path.join(source, "tests", "browser")
    for script in ("menu_page.spt", "mask_report.spt"):
        shutil.copy(os.path.join(here, script), work)
    # The pages load the outside libraries from the web database's address:
    # here the stand-ins.
    shutil.copytree(os.path.join(here, "web"), os.path.join(work, "web"))
    with open(os.path.join(work, "bt.ini"), "w") as f:
        f.write("webDB.filepath=file://%s/web\n" % work)
    run([trellis, "--level", "4", "menu_page.spt"], work, work)
    run([tr2l, "mask_report.spt"], work, work)
    run([draw_probe, "--kind", "2", "--out", os.path.join(work, "svg.html")], work, work)
    run([page_probe, "--form", os.path.join(work, "form.html")], work, work)
    if failures:
        return 1
    # Every page is well-formed XHTML (its DTD from the local catalogue).
    if shutil.which("xmllint"):
        for name in ("mask", "form", "menu", "svg"):
            done = subprocess.run(["xmllint", "--noout", "--loaddtd", "--nonet", os.path.join(work, name + ".html")],
                                  capture_output=True, text=True)
            expect(not done.stdout and not done.stderr, name + ": xmllint: " + done.stdout + done.stderr)
    check_mask_report(browser, work)
    check_form(browser, work)
    check_menu(browser, work)
    check_svg_page(browser, work)
    if failures:
        return 1
    print("passed: four pages in Chromium; screenshots in " + work)
    return 0


if __name__ == "__main__":
    sys.exit(main())
