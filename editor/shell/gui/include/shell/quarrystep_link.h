// The hand-over of a cross section to the process-flow viewer Quarrystep.
// The viewer is found through the registry key below (current user's hive):
// its value "executable" is the program, started with "-appserver" when the
// viewer does not answer, and its value "server" the name of the local
// socket it listens on ("8910.quarrystep" when missing; the service and
// topic of the viewer's old conversation). A hand-over is two messages, each
// a header line and its bytes:
//
//   POKE masklayer <n>\r\n<n bytes of the section script>
//   EXECUTE 1\r\n;
#pragma once

#include <memory>
#include <string>

class QLocalSocket;

namespace lom {

inline constexpr const char* kQuarrystepKey = "SOFTWARE\\Brantel Software\\Quarrystep";
inline constexpr const char* kQuarrystepDefaultServer = "8910.quarrystep";

class QuarrystepLink {
 public:
  QuarrystepLink();
  ~QuarrystepLink();

  // One attempt to reach a running viewer.
  bool Connect();
  void Disconnect();
  bool Connected() const;
  // Connects, starting the viewer when it does not answer and trying again
  // for up to `waitMs`. Shows "Quarrystep not found" when the viewer is not
  // installed and the system's reason ("Error") when it cannot be started.
  bool ConnectOrStart(int waitMs = 30000);
  // Pokes the script and sends the execute command; false when not connected.
  bool Send(const std::string& script);

 private:
  std::unique_ptr<QLocalSocket> socket_;
};

}  // namespace lom
