// The offer to install a downloaded update at start. There is no installer
// to hand over to on this system: on Yes the editor expands the new program
// beside the download and tells where it lies and what an installer would
// have been given; the editor keeps running.
#include <unistd.h>

#include "engine/update_handover.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "shell/main_window.h"

namespace lom {

void TLomMainWindow::InstallUpdate() {
  const std::string temp = TempFolder();
  if (!UpdatePending(ProgramPath(), temp)) return;
  if (Ask(kUpdateCaption, kUpdateQuestion, MsgButtons::YesNo, MsgAnswer::No) != MsgAnswer::Yes)
    return;
  const ExpandFileResult expanded = ExpandUpdateFile(PendingUpdatePath(temp));
  if (!expanded.ok) {
    ShowError("Unable to expand the update: " + expanded.error);
    return;
  }
  ShowInfo(ProgramFolder(),
           "There is no installer to start on this system. The new program was expanded to\n" +
               expanded.expandedPath + "\nPut it in place of " + ProgramPath() +
               " and start it with the word removeupdate.\n\nInstaller parameters: " +
               InstallerParameters(::getpid(), ProgramPath(), temp + "/"));
}

}  // namespace lom
