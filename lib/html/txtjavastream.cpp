// The Java applet source, its pictures, and its compiling and packing.
#include "html/txtjavastream.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include "data/messagelevels.h"
#include "data/userfiles.h"
#include "data/stderror.h"
#include "data/textfunc.h"
#include "data/txtoutputstream.h"
#include "html/htmlconvert.h"
#include "html/txthtmloutput.h"
#include "platform/process.h"
#include "data/txtoutputkinds.h"

namespace fs = std::filesystem;

namespace {

// Builds the source text of one Java applet in memory and turns it into a jar. The constructor
// writes the file head and constructors; openMethod, declare and the drawing primitives then
// append to the same string, guided by a stack of container names and the state of the open graph
// object. finish() closes what is open, writes the .java file, and runs the compiler and archiver
// one after the other, each needing the files of the step before. The destructors call finish()
// when nobody has. drawJavaOutput makes a whole applet of one picture, while javaForwarder passes
// drawing calls into another stream's source.
struct javaSettings {
  bool read = false;
  std::string folder;
  std::string compiler;
};

// The settings are fetched on the first call and kept until the read flag is cleared. The explicit
// tests for empty catch a setting that is present but blank, which the default argument may not
// cover.
javaSettings& settings() {
  static javaSettings kept;
  if (!kept.read) {
    kept.folder = htmlSetting("java.tgtdir", "obj/bin").substr(0, 767);
    kept.compiler = htmlSetting("java.javac", "javac").substr(0, 767);
    if (kept.folder.empty()) kept.folder = "obj/bin";
    if (kept.compiler.empty()) kept.compiler = "javac";
    kept.read = true;
  }
  return kept;
}

// Formats in two passes: the first only measures, the second fills a string of exactly that size,
// so there is no length limit. The measuring pass uses up its argument list, hence the copy. A
// format error or an empty result gives an empty string.
std::string formatted(const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string out(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  // The extra byte is for the terminating null, which std::string already holds behind its last
  // character.
  if (length > 0) std::vsnprintf(out.data(), out.size() + 1, format, args);
  return out;
}

// Declared apart from its definition because GCC does not take the attribute at this place on a
// definition. It lets the compiler check the arguments against the pattern.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...) {
  va_list args;
  va_start(args, pattern);
  std::string out = formatted(pattern, args);
  va_end(args);
  return out;
}

std::string expanded(const char* path) {
  char buffer[userPathSize];
  return expandUserPath(path, buffer, sizeof buffer);
}

// The command as one line, for the failure message only.
std::string commandLine(const lom::ProcessStart& start) {
  std::string line = start.program;
  for (const std::string& argument : start.arguments) line += " " + argument;
  return line;
}

// A process that yields no exit status counts as a failure, just like one that ends with a nonzero
// status.
bool succeeded(const lom::ProcessStart& start) {
  const std::optional<int> status = lom::RunProcess(start);
  return status && *status == 0;
}

// Writes text (CR LF line ends) to path through a replacing file.
bool writeTextFile(const std::string& path, const std::string& text) {
  txtStringOutputStream buffer(text.size() + 1);
  buffer.append(text.c_str(), text.size());
  // An empty path is answered as a failure without trying to write.
  return !path.empty() && buffer.writeFile(path.c_str());
}

// Joins the values with commas for a Java array initialiser. With flip each value is subtracted
// from the height: height 256 and values 0, 10 give "256,246". The 64-bit intermediate keeps the
// subtraction from overflowing.
std::string joinedInts(const drawOutput::pointList& values, bool flip, int32_t height) {
  std::string out;
  for (uint32_t i = 0; i < values.count(); ++i) {
    if (i) out += ",";
    const int64_t v = values.get(i);
    out += std::to_string(flip ? height - v : v);
  }
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// Settings

std::string txtJavaStream::targetFolder() {
  // An absolute folder is used as it stands and a relative one is put below the user folder:
  // "obj/bin" with user folder "/home/u" gives "/home/u/obj/bin". Without a user folder the
  // relative path is returned unchanged.
  const std::string folder = expanded(settings().folder.c_str());
  if (folder.empty() || folder[0] == '/') return folder;
  const char* user = userFolder();
  return user && user[0] ? std::string(user) + "/" + folder : folder;
}

std::string txtJavaStream::compilerPath() { return expanded(settings().compiler.c_str()); }

// Going through settings() may read the values once more first; clearing the flag makes the next
// call fetch them again.
void txtJavaStream::forgetSettings() { settings().read = false; }

// ---------------------------------------------------------------------------
// Construction and the source frame

txtJavaStream::txtJavaStream(const char* appletName, uint32_t width, uint32_t height, uint32_t options,
                             txtOutput* owner, const btColor& background)
    : drawOutput(owner, width, height, background), owner_(owner), options_(options), lastColour_(background) {
  std::string name = expanded(appletName ? appletName : "").substr(0, 767);
  if (name.empty()) name = "applet";
  std::error_code ignored;
  const fs::path absolute = fs::absolute(fs::path(name), ignored);
  // The path is made absolute because the compiler later runs with the target folder as its
  // working folder, where a relative source path would point elsewhere. If that fails, the name is
  // kept as given.
  appletName_ = absolute.empty() ? name : absolute.string();
  // The class name is the last path part without its extension, so "/tmp/Report" gives class
  // Report. It must be set before header() and constructors(), which write it into the source.
  className_ = fs::path(appletName_).stem().string();
  header();
  constructors();
}

txtJavaStream::~txtJavaStream() { finishUnlessWritten(); }

// Shared by the destructors. A virtual call made in a destructor reaches only the class being
// destroyed, so a derived class with its own finish() has to call this from its own destructor; by
// the time the base destructor runs, the applet is marked written and nothing happens.
void txtJavaStream::finishUnlessWritten() {
  if (finished()) return;
  try {
    finish();
  } catch (const stdError_Range&) {
    // Already reported by the error routine.
  }
}

// Java wants the package line before the imports and the imports before the class, which fixes the
// order here. optCalendar has no effect together with optNoImports. The class brace opened at the
// end is closed by closing().
void txtJavaStream::header() {
  if (options_ & optPackageBtDB) rawText("package btsqlBtDB;\n");
  if (options_ & optPackageWebDB) rawText("package btsqlWebDB;\n");
  if (options_ & optPackageVerisDB) rawText("package btsqlVerisDB;\n");
  if (!(options_ & optNoImports)) {
    rawText(
        "import java.net.*;\nimport java.awt.*;\nimport java.awt.event.*;\nimport java.applet.*;\n"
        "import javax.swing.*;\nimport javax.swing.text.*;\nimport javax.swing.tree.*;\n"
        "import javax.swing.event.*;\nimport java.util.*;\n");
    if (options_ & optCalendar) rawText("import com.toedter.calendar.*;\n");
  }
  rawText("import btlib.*;\n\npublic class " + className_ + " extends btHtmlApplet {\n\n   \n");
}

void txtJavaStream::constructors() {
  const char* menu = (options_ & optAppletMenu) ? "true" : "false";
  const char* cls = className_.c_str();
  std::string text;
  // Only the stand-alone form gets a main method and a second constructor taking the menu flag.
  // Its start call receives the size enlarged by 8 and 28, so a 512 x 512 applet passes 520 and
  // 540.
  if (options_ & optStandAlone) {
    text = format(
        " public static void main(String[] args) {\n  run_applet_main(args,\"Applet %s\",new %s(%s),%u,%u,%s);\n"
        "  }\n\n public %s(boolean applMenu) {\n  super(applMenu);\n  }\n\n public %s() {\n  super(%s);\n  }\n\n",
        javaEscape(cls).c_str(), cls, menu, width() + 8, height() + 28,
        (options_ & optStartTrue) ? "true" : "false", cls, cls, menu);
  } else {
    text = format("public %s() {\n super(%s);\n }\n\n", cls, menu);
  }
  rawText(text);
}

// The first argument is a printf pattern, so text that may hold a percent sign has to be passed as
// an argument or go through rawText.
void txtJavaStream::statement(const char* format, ...) {
  va_list args;
  va_start(args, format);
  source_ += "   " + formatted(format, args);
  va_end(args);
}

// "init" is remembered as open so that closeInit() can end it. A method opened under another name
// is not tracked, and its closing brace is left to the caller. A null name counts as empty.
void txtJavaStream::openMethod(const char* name, bool pageBox) {
  if (std::string(name ? name : "") == "init") {
    rawText(" /// Applet initialization\n public void init() {\n");
    initOpen_ = true;
  } else {
    statement(" public %s {\n", name ? name : "");
  }
  if (!pageBox) return;
  const char* box = (options_ & optHorizontal) ? "btHorizontalBox" : "btPageBox";
  rawText(std::string(" // For writing out multiple objects\n  final ") + box + " pageBox=new " + box +
          "();\n  getContentPane().add(\"Center\",new JScrollPane(pageBox));\n");
  pageBox_ = true;
  // From here on declare() and addAnonymous() add their components to the page box, until another
  // container is pushed.
  pushContainer("pageBox");
}

// May be called repeatedly: the brace is written once, and only if init was opened. A caller can
// thus end init early and closing() will not end it again.
void txtJavaStream::closeInit() {
  if (!initOpen_ || initClosed_) return;
  rawText("  }\n");
  initClosed_ = true;
}

// A graph object is a local class of the method it was opened in, so it is
// closed before the method.
void txtJavaStream::closing() {
  if (graphOpen_) {
    // The first brace ends paint2D, the second the graph class.
    rawText("   }\n }\n");
    rawText("\n");
    graphOpen_ = false;
  }
  closeInit();
  // This brace ends the applet class, so nothing may be appended to the source afterwards.
  rawText(" }\n\n");
}

// ---------------------------------------------------------------------------
// Containers and declarations

void txtJavaStream::pushContainer(const std::string& name) { containers_.push_back(name.substr(0, 767)); }

void txtJavaStream::popContainer() {
  // The check comes first because pop_back on an empty vector is undefined.
  if (containers_.empty()) TR2L_RAISE("Empty stack");
  containers_.pop_back();
}

// The reference points into the stack and is good only until the next push or pop.
const std::string& txtJavaStream::container() const {
  if (containers_.empty()) TR2L_RAISE("Empty stack");
  return containers_.back();
}

// Gives genCN0, genCN1 and so on. The counter is never reset, so names stay distinct within one
// applet.
std::string txtJavaStream::generatedName() { return "genCN" + std::to_string(genCounter_++); }

// Writes the declaration and, unless declNotAdded is set, the statement that adds the component to
// the current container. With container pageBox, type JLabel, name a, argument "x" in quotes and
// declInContainer, the source gets JLabel a=new JLabel(pageBox,"x"); and then pageBox.add(a);. The
// answer refers to a member that the next declare() overwrites, so copy it if it must last.
const std::string& txtJavaStream::declare(const char* type, const std::string& name, const std::string& arguments,
                                          uint32_t flags) {
  // When both flags are given, declFinal wins.
  const char* prefix = (flags & declFinal) ? "final " : (flags & declStatic) ? "static " : "";
  // Here the arguments are the whole initialising expression rather than constructor arguments, so
  // declInContainer is ignored.
  if (flags & declInitialised) {
    statement("%s%s %s=%s;\n", prefix, type, name.c_str(), arguments.c_str());
  } else {
    std::string inContainer;
    if (flags & declInContainer) inContainer = container() + (arguments.empty() ? "" : ",");
    statement("%s%s %s=new %s(%s%s);\n", prefix, type, name.c_str(), type, inContainer.c_str(), arguments.c_str());
  }
  lastDeclared_ = name;
  if (flags & declNotAdded) return lastDeclared_;
  if (flags & declPanel) {
    // The component is wrapped in a JPanel of its own, and the panel is what goes into the
    // container. The counter is shared with addAnonymous(), so the two cannot produce the same
    // panel name.
    const std::string panel = "nosizer" + std::to_string(panelCounter_++);
    statement("JPanel %s=new JPanel();\n  %s.add(%s);\n  %s.add(%s);\n", panel.c_str(), panel.c_str(), name.c_str(),
              container().c_str(), panel.c_str());
  } else {
    statement("%s.add(%s);\n", container().c_str(), name.c_str());
  }
  return lastDeclared_;
}

void txtJavaStream::addAnonymous(const char* type, const std::string& arguments, bool panel) {
  if (panel) {
    const std::string name = "nosizer" + std::to_string(panelCounter_++);
    statement("JPanel %s=new JPanel();\n  %s.add(new %s(%s));\n  %s.add(%s);\n", name.c_str(), name.c_str(), type,
              arguments.c_str(), container().c_str(), name.c_str());
  } else {
    statement("%s.add(new %s(%s));\n", container().c_str(), type, arguments.c_str());
  }
}

// ---------------------------------------------------------------------------
// Graph objects

void txtJavaStream::openGraph(int32_t number, uint32_t width, uint32_t height) {
  // One graph object can be open at a time. A call while one is open changes nothing: its number
  // and height stay in force.
  if (graphOpen_) return;
  graphNumber_ = number;
  graphHeight_ = height;
  const btColor& back = background();
  // The paint2D body is left open on purpose, so that the drawing primitives append their
  // statements to it. Unless windowed graphs are on, the constructor with a size is written inside
  // a Java comment.
  statement(
      " class GraphObject_%d extends btPictureWindow {\n  public GraphObject_%d() {\n   super(%u,%u);\n   }\n"
      "  %spublic GraphObject_%d(int wx,int wy) {\n   super(wx,wy);\n   }%s\n"
      "  public void paint2D(Graphics2D g2) {\n   g2.setBackground(new Color(%d,%d,%d));\n",
      number, number, width, height, windowedGraphs_ ? "" : "/*", number, windowedGraphs_ ? "" : "*/", back.red,
      back.green, back.blue);
  lastColour_ = back;
  graphOpen_ = true;
}

// Ends paint2D and the class, then, if asked, adds an instance to the current container. Adding
// needs an open container and raises "Empty stack" otherwise; the graph is already marked closed
// by then, so closing() does not write the braces twice.
void txtJavaStream::closeGraph(bool addToContainer) {
  if (!graphOpen_) return;
  rawText("   }\n }\n");
  graphOpen_ = false;
  if (addToContainer) addAnonymous(("GraphObject_" + std::to_string(graphNumber_)).c_str(), "", false);
  rawText("\n");
}

// Called by the shape primitives before they draw. It opens a 256 x 256 graph when none is open,
// since drawing statements make sense only inside paint2D, and leaves out setColor when the colour
// has not changed.
void txtJavaStream::useColor(const btColor& colour) {
  if (!graphOpen_) openGraph(graphNumber_, 256, 256);
  if (colour == lastColour_) return;
  statement(" g2.setColor(new Color(%d,%d,%d));\n", colour.red, colour.green, colour.blue);
  lastColour_ = colour;
}

void txtJavaStream::message30(const char* text) {
  // Without an owner the message is dropped.
  if (owner_) owner_->message(msgWarning, text, 0);
}

// Both lists must be equally long, as the arrays written from them share one point count. A
// refused shape is reported as a warning and left out; the applet itself goes on.
bool txtJavaStream::pointsUsable(pointList& xs, pointList& ys, size_t minimum, const char* tooFew) {
  if (xs.count() != ys.count()) {
    message30("Graph output: unmatched point count");
    return false;
  }
  if (xs.count() < minimum) {
    message30(tooFew);
    return false;
  }
  return true;
}

// Writes a g2 call taking two coordinate arrays and a count, with y turned from bottom-up to
// Java's top-down. At height 256 the points (0,0), (10,0), (0,20) become {0,10,0}, {256,256,236}
// and 3.
void txtJavaStream::pointArrays(const char* call, pointList& xs, pointList& ys) {
  rawText(std::string("   g2.") + call + "(new int [] {" + joinedInts(xs, false, 0) + "},new int [] {" +
          joinedInts(ys, true, static_cast<int32_t>(graphHeight_)) + "},");
  statement("%u", xs.count());
  rawText(");\n");
}

void txtJavaStream::polygon(const btColor& colour, bool, pointList& xs, pointList& ys) {
  // Checked before the colour is set, so a refused polygon neither opens a graph nor writes a
  // statement.
  if (!pointsUsable(xs, ys, 3, "Polygon: too little points")) return;
  useColor(colour);
  pointArrays("fillPolygon", xs, ys);
}

void txtJavaStream::polyline(const btColor& colour, pointList& xs, pointList& ys) {
  if (!pointsUsable(xs, ys, 2, "Line: too little points")) return;
  useColor(colour);
  if (xs.count() == 2) {
    statement(" g2.drawLine(%d,%d,%d,%d);\n", xs.get(0), flip(ys.get(0)), xs.get(1), flip(ys.get(1)));
    return;
  }
  pointArrays("drawPolygon", xs, ys);
}

void txtJavaStream::rectangle(const btColor& colour, bool fill, int32_t x, int32_t y, int32_t w, int32_t h) {
  useColor(colour);
  statement(" g2.%sRect(%d,%d,%d,%d);\n", fill ? "fill" : "draw", x, flip(y), w, h);
}

void txtJavaStream::ellipse(const btColor& colour, bool fill, int32_t cx, int32_t cy, int32_t rx, int32_t ry) {
  useColor(colour);
  // Java takes the upper left corner and the full size of the surrounding box. Height 256, centre
  // (50,100) and radii 20 and 10 give 30, 146, 40, 20: the centre flips to 156, less 10 is 146.
  statement(" g2.%sOval(%d,%d,%d,%d);\n", fill ? "fill" : "draw", cx - rx, flip(cy) - ry, 2 * rx, 2 * ry);
}

void txtJavaStream::image(int32_t a, int32_t b, int32_t c, int32_t d, const char* fileName) {
  if (!graphOpen_) openGraph(graphNumber_, 256, 256);
  statement(" g2.drawImage(\"%s\",%d,%d,%d,%d);\n", javaEscape(fileName).c_str(), a, d - b, c, d);
}

void txtJavaStream::text(const btColor&, int32_t, int32_t, const char*, int32_t, int32_t) {}

// ---------------------------------------------------------------------------
// Writing, compiling, packing

void txtJavaStream::finish() {
  const std::string folder = targetFolder();
  // The archive is looked for beside the source and in the target folder. When found, the
  // collected source is dropped, and the written mark keeps the destructor from starting over.
  if (cached_ && (fileExists((appletName_ + ".jar").c_str()) ||
                  fileExists((folder + "/" + className_ + ".jar").c_str()))) {
    written_ = true;
    return;
  }
  if (written_) TR2L_RAISE("No dual compile");
  // Set before any work, so that after a failing step the destructor does not run the whole
  // sequence a second time.
  written_ = true;
  closing();
  const std::string javaFile = appletName_ + ".java";
  writeSource(javaFile);
  // Ends here with the .java file kept; the target folder is not even created.
  if (options_ & optSourceOnly) return;
  std::error_code ignored;
  // The folder must exist before compiling, as it is both the compiler's output and its working
  // folder. An error here is ignored and shows up in the compile step instead.
  fs::create_directories(folder, ignored);
  compile(folder, javaFile);
  // The manifest has to precede the archive step, which names it on the command line. Cleaning up
  // comes last and is reached only if no step raised, so after a failure the intermediate files
  // stay.
  if (options_ & optStandAlone) manifest(folder);
  archive(folder);
  if (writePage_) page(folder);
  cleanUp(folder, javaFile);
}

void txtJavaStream::writeSource(const std::string& javaFile) {
  if (!writeTextFile(javaFile, source_)) TR2L_RAISE("File not written?");
}

void txtJavaStream::compile(const std::string& folder, const std::string& javaFile) {
  // getenv answers null when the variable is unset, hence the test where the class path is put
  // together.
  const char* classPath = std::getenv("CLASSPATH");
  lom::ProcessStart start;
  start.program = compilerPath();
  start.arguments = {"-g:none",
                     "-Xlint:unchecked",
                     "-Xlint:deprecation",
                     "-d",
                     folder,
                     "-classpath",
                     folder + ":" + (classPath ? classPath : "") + ":" + folder + "/btlib.jar:" + folder +
                         "/jcalendar-1.3.2.jar:" + folder + "/looks-2.0.1.jar:.",
                     javaFile};
  start.workingDirectory = folder;
  if (succeeded(start)) return;
  // A failed compile is tried once more after a second; only the second failure is raised, with
  // the command in the message.
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  if (!succeeded(start)) TR2L_RAISE((commandLine(start) + " ==> Fail on Java code compiling").c_str());
}

void txtJavaStream::manifest(const std::string& folder) {
  const std::string path = folder + "/" + className_ + ".mf";
  const std::string text = "Manifest-Version: 1.0\nCreated-By: 1.5.0_07 (Sun Microsystems Inc.)\nMain-Class: " +
                           className_ + "\nImplementation-Vendor: Lomira\nCode-style: generated\n\n";
  if (!writeTextFile(path, text)) TR2L_RAISE(("Metafile fail generation on: " + path).c_str());
}

// Finds the applet's class file and those of its nested classes, which Java names after the outer
// one, such as Report.class and Report$GraphObject_0.class.
std::vector<std::string> txtJavaStream::classFiles(const std::string& folder) const {
  std::vector<std::string> names;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    // The length test comes first so that the prefix and the suffix cannot overlap and the start
    // of the suffix cannot wrap below zero.
    if (name.size() >= className_.size() + 6 && name.compare(0, className_.size(), className_) == 0 &&
        name.compare(name.size() - 6, 6, ".class") == 0)
      names.push_back(name);
  }
  // Directory order is unspecified; sorting gives the archiver the same argument order each time.
  std::sort(names.begin(), names.end());
  return names;
}

// The archiver lies beside a compiler given with its folder, else on PATH.
void txtJavaStream::archive(const std::string& folder) {
  const std::string compiler = compilerPath();
  const size_t slash = compiler.rfind('/');
  lom::ProcessStart start;
  // "/opt/jdk/bin/javac" gives "/opt/jdk/bin/jar", and plain "javac" gives "jar".
  start.program = slash == std::string::npos ? "jar" : compiler.substr(0, slash + 1) + "jar";
  start.workingDirectory = folder;
  if (options_ & optStandAlone) {
    // The names follow the order of the letters f and m: archive first, then manifest. Bare file
    // names suffice because the archiver runs in the target folder.
    start.arguments = {"-cfm", className_ + ".jar", className_ + ".mf"};
  } else {
    start.arguments = {"-cf", className_ + ".jar"};
  }
  for (const std::string& name : classFiles(folder)) start.arguments.push_back(name);
  if (!succeeded(start)) TR2L_RAISE((commandLine(start) + " ==> Fail on Applet (jar) generation").c_str());
}

void txtJavaStream::page(const std::string& folder) {
  std::unique_ptr<txtFileHtmlOutput> page(new txtFileHtmlOutput((folder + "/" + className_ + ".html").c_str(), "w"));
  page->documentOpen(("Applet " + className_).c_str());
  page->applet(className_.c_str(), (className_ + ".jar").c_str(), static_cast<int32_t>(width()),
               static_cast<int32_t>(height()), appletAtOnce);
}

// Removes the source, the class files and the manifest; the jar and the page remain.
void txtJavaStream::cleanUp(const std::string& folder, const std::string& javaFile) {
  fileRemove(javaFile.c_str());
  for (const std::string& name : classFiles(folder)) fileRemove((folder + "/" + name).c_str());
  if (options_ & optStandAlone) fileRemove((folder + "/" + className_ + ".mf").c_str());
}

// ---------------------------------------------------------------------------
// The stand-alone picture and the forwarder

drawJavaOutput::drawJavaOutput(txtOutput* page, const char* appletName, uint32_t width, uint32_t height,
                               const btColor& background, uint32_t options)
    : txtJavaStream(appletName, width, height, options, page, background) {
  // The page names the archive that finish() builds (CLASS.jar).
  if (page) {
    page->applet(className().c_str(), (className() + ".jar").c_str(), static_cast<int32_t>(width),
                 static_cast<int32_t>(height), appletPlain);
  }
  // Must come before openGraph(): it keeps the constructor with a size out of the Java comment,
  // and the init method written below calls that constructor.
  setWindowedGraphs(true);
  setContrastColor(background);
  openMethod("init", false);
  statement("getContentPane().add(\"Center\",new GraphObject_1(%u,%u));\n", width, height);
  // init is closed before the graph class starts, which makes GraphObject_1 a member of the applet
  // class. A local class could not be used ahead of its declaration, as init does here.
  closeInit();
  // The number has to match the GraphObject_1 named in init. The graph stays open for the drawing
  // calls until closing() ends it.
  openGraph(1, width, height);
}

// Needed although the base destructor makes the same call: only from here does it reach this
// class's finish(), which tells the page.
drawJavaOutput::~drawJavaOutput() { finishUnlessWritten(); }

void drawJavaOutput::finish() {
  txtJavaStream::finish();
  // Reached only when the base did not raise, so the page is not told of an applet that failed.
  if (owner_) owner_->endJavaPicture(nullptr);
}

// The forwarder keeps a reference, so the target must outlive it. If the target already has a
// graph open, openGraph() does nothing and the drawing goes into that one, though a picture number
// is used up.
javaForwarder::javaForwarder(txtJavaStream& target, uint32_t width, uint32_t height, const btColor& background)
    : drawOutput(nullptr, width, height, background), target_(target) {
  target_.openGraph(target_.nextPictureNumber(), width, height);
}

javaForwarder::~javaForwarder() {
  try {
    target_.closeGraph(true);
  } catch (const stdError_Range&) {
  }
}

// Coordinates are passed on unchanged, here and in the methods below, because the target flips y
// itself against the height given to openGraph().
void javaForwarder::polygon(const btColor& colour, bool fill, pointList& xs, pointList& ys) {
  target_.polygon(colour, fill, xs, ys);
}
void javaForwarder::polyline(const btColor& colour, pointList& xs, pointList& ys) {
  target_.polyline(colour, xs, ys);
}
void javaForwarder::rectangle(const btColor& colour, bool fill, int32_t x, int32_t y, int32_t w, int32_t h) {
  target_.rectangle(colour, fill, x, y, w, h);
}
void javaForwarder::ellipse(const btColor& colour, bool fill, int32_t cx, int32_t cy, int32_t rx, int32_t ry) {
  target_.ellipse(colour, fill, cx, cy, rx, ry);
}
void javaForwarder::image(int32_t a, int32_t b, int32_t c, int32_t d, const char* fileName) {
  target_.image(a, b, c, d, fileName);
}
void javaForwarder::text(const btColor& colour, int32_t x, int32_t y, const char* label, int32_t size,
                         int32_t placement) {
  target_.text(colour, x, y, label, size, placement);
}
