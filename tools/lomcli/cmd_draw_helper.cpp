// The drawing commands of a lomcli built without Qt: the whole command line
// runs again in lomcli-draw, which lies beside this program. Loading Qt and
// the libraries it needs takes tens of milliseconds, which every other
// command would pay at start-up if this program were linked with it.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "driver.h"
#include "platform/fileutil.h"
#include "platform/paths.h"

namespace lom {

int RunInDrawHelper(Driver& driver, const std::vector<std::string>& args) {
  (void)args;  // the helper parses the whole command line again
  const std::string helper = JoinPath(ProgramFolder(), "lomcli-draw");
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(helper.c_str()));
  for (size_t i = 1; i < driver.commandLine.size(); ++i)
    argv.push_back(const_cast<char*>(driver.commandLine[i].c_str()));
  argv.push_back(nullptr);
  driver.out.flush();
  driver.err.flush();
  execv(helper.c_str(), argv.data());
  driver.err << "lomcli: cannot start " << helper << ": " << std::strerror(errno) << "\n";
  return kExitFailed;
}

}  // namespace lom
