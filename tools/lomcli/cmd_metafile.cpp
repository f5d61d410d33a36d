/*
 * Draws one layout into an EMF or WMF picture. The picture's name and the render options are
 * checked before the layout is read, so a wrong command line fails early. The writer's messages go
 * to driver.err even when the export succeeds.
 */
#include <algorithm>
#include <ostream>

#include "database/layout.h"
#include "driver.h"
#include "output/metafile_export.h"

namespace lom {

// metafile FILE OUT.emf|OUT.wmf [render options; --size WxH, 800x600 when not given]
int RunMetafile(Driver& driver, const std::vector<std::string>& args) {
  if (args.size() < 2) return driver.Usage("metafile takes a file, a picture and its options");
  if (const std::string bad = PictureNameRefusal(args[1], {".emf", ".wmf"}); !bad.empty()) return driver.Usage(bad);
  std::vector<std::string> words(args.begin() + 2, args.end());
  // The default is added only when --size is absent, so a size given by the user is not
  // overridden.
  if (std::find(words.begin(), words.end(), "--size") == words.end()) words.insert(words.end(), {"--size", "800x600"});
  RenderOptions options;
  std::string error;
  if (!ParseRenderOptions(words, options, error)) return driver.Usage(error);
  Layout layout;
  if (!driver.Open(layout, args[0])) return kExitFailed;
  const FileResult result = SaveMetaFile(layout, options, args[1]);
  for (const FileMessage& m : result.messages) driver.err << "lomcli: " << m.text << "\n";
  return result.Failed() ? kExitFailed : kExitOk;
}

}  // namespace lom
