// The readers of the layer writers' files in the layout's reader table.
#include <fstream>

#include "database/file_formats.h"
#include "output/export_options.h"
#include "output/gerber_reader.h"
#include "output/layer_readers.h"
#include "platform/messages.h"

namespace lom {
namespace {

// A cancelled dialog: nothing read, nothing to show.
FileResult Cancelled() {
  FileResult result;
  return result.Fail();
}

// The dialog starts from the shared options, and they are replaced only when it is confirmed, so a
// cancelled one leaves the next opening as it was.
FileResult OpenEmk(Layout& layout, const std::string& fileName, const ReadOptions&) {
  EmkOptionsRequest request;
  request.options = SharedEmkOptions();
  if (!Messages().ShowDialog(request)) return Cancelled();
  SharedEmkOptions() = request.options;
  return LoadEmkFile(layout, fileName, request.options);
}

FileResult OpenMann(Layout& layout, const std::string& fileName, const ReadOptions&) {
  MannOptionsRequest request;
  request.reading = true;
  request.options = SharedMannOptions();
  std::filebuf file;
  if (!file.open(fileName, std::ios::in | std::ios::binary)) return Cancelled();
  // The file's header is read over the shared options before the dialog, so that it can show what
  // this file states. The file is closed again because LoadManFile is given only its name.
  ReadMannHeader(file, request.options);
  file.close();
  if (!Messages().ShowDialog(request)) return Cancelled();
  SharedMannOptions() = request.options;
  return LoadManFile(layout, fileName, request.options);
}

FileResult OpenTap(Layout& layout, const std::string& fileName, const ReadOptions&) {
  TapOptionsRequest request;
  // Only the TapSettings part is shared between runs; the other fields of the options start from
  // the request's defaults each time.
  static_cast<TapSettings&>(request.options) = SharedTapSettings();
  if (!Messages().ShowDialog(request)) return Cancelled();
  SharedTapSettings() = request.options;  // kept also when the decimals are refused
  return LoadTapFile(layout, fileName, request.options);
}

// No dialog here: the shared Gerber settings are used as they stand.
FileResult OpenGerber(Layout& layout, const std::string& fileName, const ReadOptions&) {
  return LoadGbrFile(layout, fileName, SharedGerberSettings());
}

}  // namespace

void RegisterLayerReaders() {
  SetLayoutReader(kFormatGerber, OpenGerber);
  SetLayoutReader(kFormatEmk, OpenEmk);
  SetLayoutReader(kFormatMann, OpenMann);
  SetLayoutReader(kFormatTap, OpenTap);
}

}  // namespace lom
