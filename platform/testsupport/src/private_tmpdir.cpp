// Linked into every test program: the program works in a temporary folder of
// its own, made inside $TMPDIR (or /tmp) when it starts and removed with all
// its contents when it ends, so that no test leaves files behind in the
// temporary folder. TMPDIR names the folder for the program and everything it
// starts; std::filesystem::temp_directory_path, ::testing::TempDir and
// lom::TempFolder all answer it.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

class PrivateTempFolder {
 public:
  PrivateTempFolder() : owner_(getpid()) {
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/lomtest.XXXXXX";
    if (!mkdtemp(pattern.data())) return;  // the tests then use the folder as it is
    root_ = pattern;
    setenv("TMPDIR", root_.c_str(), 1);
  }
  ~PrivateTempFolder() {
    // Forked children that end normally must not take the folder with them.
    if (root_.empty() || getpid() != owner_) return;
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  PrivateTempFolder(const PrivateTempFolder&) = delete;
  PrivateTempFolder& operator=(const PrivateTempFolder&) = delete;

 private:
  std::string root_;
  pid_t owner_;
};

const PrivateTempFolder privateTempFolder;

}  // namespace
