// The option dialogs of the layer writers as data: the writer's options
// struct, which the editor's dialog edits in place (Messages().ShowDialog).
#pragma once

#include <string>

#include "output/bmp_options.h"
#include "output/emk_writer.h"
#include "output/gerber_writer.h"
#include "output/mann_settings.h"
#include "output/ps_writer.h"
#include "output/tap_writer.h"
#include "platform/messages.h"

namespace lom {

// "Postscript output..." or "Encapsulated postscript output...".
struct PsOptionsRequest : DialogRequest {
  const char* DialogName() const override { return "TExportEPSDlg"; }
  std::string caption;
  PsOptions options;
};

// "Drill file options...".
struct TapOptionsRequest : DialogRequest {
  const char* DialogName() const override { return "TTapOptionsDlg"; }
  TapOptions options;
};

// "BMP export options...".
struct BmpOptionsRequest : DialogRequest {
  const char* DialogName() const override { return "TBmpOptionsDlg"; }
  BmpOptions options;
};

// "EMK Options...".
struct EmkOptionsRequest : DialogRequest {
  const char* DialogName() const override { return "TEmkOptionsDlg"; }
  EmkOptions options;
};

// "Mann Options...".
struct MannOptionsRequest : DialogRequest {
  const char* DialogName() const override { return "TMannOptionsDlg"; }
  MannOptions options;
  bool reading = false;  // for the reader: without the line-break and block options
};

// "Gerber RS-274X options..." with its "Apertures..." table. The aperture
// table changes when the table dialog is closed with OK, even when the
// options dialog is cancelled afterwards: aperturesChanged tells.
struct GerberOptionsRequest : DialogRequest {
  const char* DialogName() const override { return "TGbrOptionsDlg"; }
  GerberSettings settings;
  ApertureTable apertures;
  bool aperturesChanged = false;
};

}  // namespace lom
