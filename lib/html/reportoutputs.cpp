// Installation of the picture, HTML file and Java makers.
#include "html/reportoutputs.h"

#include <string>

#include "data/messagelevels.h"
#include "data/userfiles.h"
#include "data/txtfactories.h"
#include "data/txtoutput.h"
#include "data/txtoutputkinds.h"
#include "data/txtoutputstream.h"
#include "graphics/drawpictures.h"
#include "html/txthtmloutput.h"
#include "html/txtjavaoutput.h"

namespace {

// The applet of a kind-32 picture: named after the file prefix (the given
// name, else the page's file) and numbered, its base name made a Java class
// name.
std::string appletName(txtOutput& owner, int32_t number, const char* fileName) {
  const char* prefix = fileName && fileName[0] ? fileName : (owner.stream() ? owner.stream()->name() : "");
  strLabelSize<8192> folder, base;
  splitPath(prefix, &folder, &base, nullptr);
  strLabelSize<8192> cls;
  // With folder "out", base "chart" and number 3 the result is "out/chart0003"; without a base it
  // is "out/picture0003". The folder is joined on after makeIdentifier, so its separators are not
  // touched by the renaming.
  cls.format("%s%04d", base.empty() ? "picture" : base.c_str(), number);
  const std::string name = cls.makeIdentifier(nullptr).c_str();
  return folder.empty() ? name : std::string(folder.c_str()) + "/" + name;
}

txtOutputFactories::picture reportPicture(txtOutput& owner, int32_t kind, int32_t number, int32_t width,
                                          int32_t height, const uint8_t colour[3], const char* fileName) {
  if (kind != 32) return drawNewPicture(owner, kind, number, width, height, colour, fileName);
  // Checked before the casts to uint32_t below, where a negative size would turn into a huge one.
  // Other kinds have already gone to drawNewPicture with their sizes as given.
  if (width < 1 || height < 1) {
    owner.message(msgWarning, "Graph output: picture size below 1", 0);
    return {};
  }
  const btColor background{colour[0], colour[1], colour[2]};
  return {new drawJavaOutput(&owner, appletName(owner, number, fileName).c_str(), static_cast<uint32_t>(width),
                             static_cast<uint32_t>(height), background, txtJavaStream::optInit),
          nullptr};
}

}  // namespace

// The caller receives a new object by plain pointer and has to handle null for other kinds.
txtOutput* htmlNewFileOutput(int32_t kind, const char* name, const char* mode) {
  if (kind == subDocumentHtml) return new txtFileHtmlOutput(name, mode);
  if (kind == subDocumentCssHtml) return new txtFileCssHtmlOutput(name, mode);
  return nullptr;
}

void registerReportOutputs() {
  // Storing the functions in the shared instance lets lib/data create these outputs without naming
  // a class of lib/html. A repeated call stores the same three functions again.
  txtOutputFactories& factories = txtOutputFactories::instance();
  factories.makePicture = reportPicture;
  factories.makeHtmlFile = htmlNewFileOutput;
  factories.makeJava = javaNewOutput;
}
