// Java applet output, the writing half: txtJavaStream collects the source of
// one Swing applet built from the classes of the applet library btlib, and
// when it is finished writes NAME.java, compiles it with javac into the
// target folder, packs CLASS.jar (with a manifest and a loading page for a
// stand-alone applet) and removes the intermediate files.
//
// The compiler and the archiver run through lom::RunProcess with argument
// lists and the target folder as working folder: no shell sees a file name,
// so a folder with blanks, ";" or "$" works and runs nothing. Every text that
// lands in a Java string literal goes through javaEscape.
//
// Settings of "~/bt.ini": java.javac (default "javac", looked up along PATH)
// and java.tgtdir (default "obj/bin"; a relative folder lies below the user
// folder).
//
// The stream is also a drawOutput: pictures are local classes GraphObject_n
// whose paint2D method the drawing primitives fill. drawJavaOutput is the
// stand-alone applet of one picture (picture kind 32); javaForwarder is the
// picture a Java report hands out for a picture inside its page.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

#include "data/txtoutput.h"
#include "graphics/drawoutput.h"

class txtJavaStream : public drawOutput, public txtJavaPicture {
 public:
  // Option word bits.
  enum : uint32_t {
    optInit = 0x01,            // made by a creator that opens "init" at once
    optCalendar = 0x02,        // the date-chooser import
    optAppletMenu = 0x04,      // constructors pass true to the applet base
    optStandAlone = 0x10,      // main method, manifest and page
    optStartTrue = 0x20,       // last argument of the main method's start call
    optHorizontal = 0x40,      // horizontal page box
    optSourceOnly = 0x100,     // only the source file is written
    optNoImports = 0x200,      // no import lines
    optPackageBtDB = 0x10000,  // package lines
    optPackageWebDB = 0x20000,
    optPackageVerisDB = 0x40000,
  };
  // Declaration flags.
  enum : uint32_t {
    declFinal = 0x01,
    declStatic = 0x02,
    declNotAdded = 0x04,
    declPanel = 0x08,
    declInitialised = 0x10,
    declInContainer = 0x20,
  };

  // appletName: a path ("~" expanded); the class name is its base name
  // without folder and extension. owner receives drawing messages and the
  // picture end; may be null.
  txtJavaStream(const char* appletName, uint32_t width, uint32_t height, uint32_t options, txtOutput* owner,
                const btColor& background);
  // Finishes the applet when not done yet; a failure is reported to the owner
  // (or standard error) instead of raised.
  ~txtJavaStream() override;

  // Writes, compiles, archives and cleans up (see the file comment); raises
  // through the error routine on failure. A second call raises
  // "No dual compile".
  void finish() override;

  // ---- source --------------------------------------------------------------
  const std::string& source() const { return source_; }
  const std::string& className() const { return className_; }
  // Three blanks and the formatted text.
  void statement(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void rawText(const std::string& text) { source_ += text; }
  // Opens a method ("init" or a signature); with pageBox the page box is made
  // and becomes the current container.
  void openMethod(const char* name, bool pageBox);
  void closeInit();

  // ---- containers ----------------------------------------------------------
  void pushContainer(const std::string& name);
  // Raise "Empty stack" when none is open.
  void popContainer();
  const std::string& container() const;
  size_t containerDepth() const { return containers_.size(); }
  // Declares a component (see the flags); answers its name.
  const std::string& declare(const char* type, const std::string& name, const std::string& arguments,
                             uint32_t flags);
  void addAnonymous(const char* type, const std::string& arguments, bool panel);
  std::string generatedName();

  // ---- pictures ------------------------------------------------------------
  void openGraph(int32_t number, uint32_t width, uint32_t height);
  void closeGraph(bool addToContainer);
  bool graphOpen() const { return graphOpen_; }
  int32_t nextPictureNumber() { return pictureCounter_++; }
  void setWindowedGraphs(bool on) { windowedGraphs_ = on; }

  DRAW_OVERRIDE_SHAPES;
  void image(int32_t a, int32_t b, int32_t c, int32_t d, const char* fileName) override;

  // ---- life ----------------------------------------------------------------
  // A cached applet whose archive exists is not written again.
  void setCached(bool on) { cached_ = on; }
  void setWritePage(bool on) { writePage_ = on; }
  void setOwner(txtOutput* owner) { owner_ = owner; }
  uint32_t options() const { return options_; }
  bool finished() const { return written_; }

  // The two settings, read once per process.
  static std::string targetFolder();
  static std::string compilerPath();
  // Forgets them (tests that change "~/bt.ini").
  static void forgetSettings();

 protected:
  // What the destructors of the stream and of its kinds do: finish() (the
  // most derived one) when the applet is not written yet; a failure was
  // already reported by the error routine and is not raised again.
  void finishUnlessWritten();
  // The picture height that y is flipped against.
  int32_t flip(int32_t y) const { return static_cast<int32_t>(graphHeight_) - y; }
  void useColor(const btColor& colour);
  bool pointsUsable(pointList& xs, pointList& ys, size_t minimum, const char* tooFew);
  void pointArrays(const char* call, pointList& xs, pointList& ys);
  void message30(const char* text);

  txtOutput* owner_;
  bool pageBox_ = false;
  bool windowedGraphs_ = false;

 private:
  void header();
  void constructors();
  void closing();
  void writeSource(const std::string& javaFile);
  void compile(const std::string& folder, const std::string& javaFile);
  void manifest(const std::string& folder);
  void archive(const std::string& folder);
  void page(const std::string& folder);
  void cleanUp(const std::string& folder, const std::string& javaFile);
  std::vector<std::string> classFiles(const std::string& folder) const;

  std::string source_;
  std::string appletName_;  // expanded
  std::string className_;
  uint32_t options_;
  std::vector<std::string> containers_;
  std::string lastDeclared_;
  uint32_t genCounter_ = 0;
  uint32_t panelCounter_ = 0;
  int32_t pictureCounter_ = 0;
  int32_t graphNumber_ = 0;
  uint32_t graphHeight_ = 0;
  btColor lastColour_;
  bool written_ = false;
  bool initClosed_ = false;
  bool initOpen_ = false;
  bool graphOpen_ = false;
  bool cached_ = false;
  bool writePage_ = true;
};

// Picture kind 32: a stand-alone applet of one picture, GraphObject_1, whose
// element the page writes.
class drawJavaOutput : public txtJavaStream {
 public:
  drawJavaOutput(txtOutput* page, const char* appletName, uint32_t width, uint32_t height,
                 const btColor& background, uint32_t options);
  // Finishes the applet and writes the page's applet element.
  ~drawJavaOutput() override;
  void finish() override;
};

// The picture a Java report hands out: graph object n of the report's source,
// closed and added to the current container when deleted.
class javaForwarder : public drawOutput {
 public:
  javaForwarder(txtJavaStream& target, uint32_t width, uint32_t height, const btColor& background);
  ~javaForwarder() override;

  DRAW_OVERRIDE_SHAPES;
  void image(int32_t a, int32_t b, int32_t c, int32_t d, const char* fileName) override;

 private:
  txtJavaStream& target_;
};
