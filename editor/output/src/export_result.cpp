#include "output/export_result.h"

#include <sstream>

#include "platform/cnumber.h"
#include "platform/fileutil.h"

namespace lom {

bool ShowExportMessages(const ExportResult& result) {
  for (const ExportMessage& m : result.messages)
    Messages().MessageBox(m.caption, m.text, MsgButtons::Ok, m.level, MsgAnswer::Ok);
  return result.ok;
}

ExportResult WriteExportFile(const std::string& fileName,
                             const std::function<ExportResult(std::ostream&)>& write) {
  std::ostringstream out(std::ios::out | std::ios::binary);
  ExportResult result = write(out);
  if (!result.ok) return result;
  std::string error;
  if (!out || !WriteFileAtomically(fileName, out.view(), &error)) {
    result.Error("Unable to write " + fileName + (error.empty() ? "" : " (" + error + ")"));
    return result.Fail();
  }
  return result;
}

std::string TooLargeText(int64_t maxBytes) {
  return CFormat("The file would be larger than %.0f MB; nothing has been written.",
                 double(maxBytes) / (1024 * 1024));
}

std::string EmptyLayerText(int layer) {
  return CFormat("Layer %d holds no objects: the file written is empty.", layer);
}

}  // namespace lom
