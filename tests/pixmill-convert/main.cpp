// pixmill-convert [--threshold N] [--invert] [--pixel UM] [--boxes|--polygons]
//                 [--max-nodes N] IN OUT.cif
// Writes the CIF that Pixmill's Save writes for those settings (defaults as
// the window starts: threshold 127, polygons, 10 um, 2000 nodes; values are
// clamped as the window clamps them). Exit code 0 when the file was written,
// 1 when the picture could not be read or the file not written, 2 on wrong usage;
// --help (or -h) prints the usage on standard output and exits 0.
#include <QImage>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "pixmill/cifwriter.h"
#include "platform/cnumber.h"
#include "platform/messages.h"
#include "qtpicture.h"

namespace {

constexpr const char* kUsage =
    "usage: pixmill-convert [--threshold N] [--invert] [--pixel UM] [--boxes|--polygons] [--max-nodes N] IN OUT.cif\n";

int Usage(const std::string& refused) {
  if (!refused.empty()) std::fprintf(stderr, "pixmill-convert: %s\n", refused.c_str());
  std::fputs(kUsage, stderr);
  return 2;
}

// Reads the options (help: --help or -h was given, nothing else read after
// it); false on an unknown option or a missing or bad number,
// with refused saying which, its value and what it takes. Numbers out of
// their range are brought into it, as the window does.
bool ParseOptions(int argc, char** argv, pixmill::ConvertSettings& s, std::string& in, std::string& out,
                  std::string& refused, bool& help) {
  int files = 0;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    const int at = i;  // a number option moves i to its value
    auto number = [&](int64_t& v) {
      if (i + 1 >= argc) return false;
      std::optional<int64_t> n = lom::ParseInt(argv[++i]);
      if (!n) return false;
      v = *n;
      return true;
    };
    int64_t v = 0;
    if (a == "--help" || a == "-h") return help = true;
    if (a == "--invert") s.invert = true;
    else if (a == "--boxes") s.polygons = false;
    else if (a == "--polygons") s.polygons = true;
    else if (a == "--threshold" && number(v)) s.threshold = static_cast<int32_t>(std::clamp<int64_t>(v, 0, 255));
    else if (a == "--pixel" && number(v)) s.pixelSize = pixmill::ClampPixelSize(v);
    else if (a == "--max-nodes" && number(v)) s.maxNodes = pixmill::ClampMaxNodes(v);
    else if (a.rfind("--", 0) != 0 && files == 0) in = a, ++files;
    else if (a.rfind("--", 0) != 0 && files == 1) out = a, ++files;
    else if (a == "--threshold" || a == "--pixel" || a == "--max-nodes")
      return refused = a + (i > at ? std::string(" ") + argv[i] : "") + ": " + a + " takes a whole number", false;
    else if (a.rfind("--", 0) == 0)
      return refused = "unknown option " + a +
                       "; known: --threshold, --invert, --pixel, --boxes, --polygons, --max-nodes, --help",
             false;
    else return refused = "one input and one output only: " + a, false;
  }
  if (files != 2) refused = "an input picture and an output CIF file are needed";
  return files == 2;
}

}  // namespace

int main(int argc, char** argv) {
  pixmill::ConvertSettings settings;
  std::string in, out, refused;
  bool help = false;
  if (!ParseOptions(argc, argv, settings, in, out, refused, help)) return Usage(refused);
  if (help) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  QImage picture;
  QString error = pixmill::LoadPicture(QString::fromLocal8Bit(in.c_str()), picture);
  if (!error.isEmpty()) {
    lom::ShowError("Cannot read the picture " + in + ": " + error.toStdString());
    return 1;
  }
  pixmill::CifResult r = pixmill::WriteCif(out, pixmill::PictureOf(picture), settings);
  return r == pixmill::CifResult::Written ? 0 : 1;
}
