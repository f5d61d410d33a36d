// Installation of the picture and HTML file makers.
#include "html/reportoutputs.h"

#include "data/txtfactories.h"
#include "graphics/drawpictures.h"
#include "html/txthtmloutput.h"

txtOutput* htmlNewFileOutput(int32_t kind, const char* name, const char* mode) {
  if (kind == 1) return new txtFileHtmlOutput(name, mode);
  if (kind == 2) return new txtFileCssHtmlOutput(name, mode);
  return nullptr;
}

void registerReportOutputs() {
  txtOutputFactories& factories = txtOutputFactories::instance();
  factories.makePicture = drawNewPicture;
  factories.makeHtmlFile = htmlNewFileOutput;
}
