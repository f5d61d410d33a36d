// The kinds of sub-document and the flags of applet elements a text output makes
// (txtOutput::newSubDocument, txtOutput::applet).
#pragma once

#include <cstdint>

// The kinds of txtOutput::newSubDocument.
enum txtSubDocumentKind : int32_t {
  subDocumentText = 0,
  subDocumentHtml = 1,
  subDocumentCssHtml = 2,  // HTML with style sheets
  subDocumentXml = 3,
};

// The flags of txtOutput::applet.
enum txtAppletFlags : int32_t {
  appletPlain = 0,
  appletJavaPicture = 0x01,  // the element of a page's Java picture (newJavaPicture)
  appletCalendar = 0x02,     // the date chooser's archives are named first
  appletAtOnce = 0x80,       // written at once, its archive beside the page (no web folder)
};
