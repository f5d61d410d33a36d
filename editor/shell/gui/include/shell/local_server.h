// The running editor's door for other programs, in place of the shell's DDE
// conversation: a local socket private to the user. It lies in a folder only
// the user can enter ($XDG_RUNTIME_DIR, else "lomira4-<uid>" in the temporary
// folder); the server takes only clients of the user's own uid and a client
// talks only to a socket and a server of its own uid, so another user can
// neither send nor receive open requests. A client sends one line,
// [open("file name")], and gets one line back: "ok", or "refused: <reason>"
// for anything else (other commands, unbalanced quotes, text longer than a
// path). Opening the named file is all a client can ask for.
#pragma once

#include <QObject>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

class QLocalServer;
class QLocalSocket;

namespace lom {

// The socket's full path, "<private folder>/lomira4-<uid>"; empty when no
// folder of the user's own is at hand (another user made the one in the
// temporary folder first, or it is open to others).
std::string LocalServerName();

// A folder that is the user's own: a real folder (no link), owned by the
// user, closed to group and others.
bool IsPrivateFolder(const std::string& folder);

// The user id of the process at the other end of a local socket; -1 when
// the system does not tell.
long PeerUserId(intptr_t socketDescriptor);

class TLomLocalServer : public QObject {
 public:
  // `open` is called with the file name of each accepted command, after the
  // client has its answer, one file at a time (never nested in an open that
  // runs an event loop, such as a message box).
  TLomLocalServer(std::string name, std::function<void(const std::string&)> open,
                  QObject* parent = nullptr);
  // Starts listening, replacing a socket file that no editor answers on.
  // False when the name is empty or its folder is not the user's own.
  bool Listen();
  const std::string& Name() const { return name_; }
  // Called when a program of the user connects (the splash box goes).
  std::function<void()> onConnected;

 private:
  void Accept();
  void Read(QLocalSocket* socket);
  void Enqueue(const std::string& file);
  void OpenPending();

  std::string name_;
  std::function<void(const std::string&)> open_;
  QLocalServer* server_ = nullptr;
  std::deque<std::string> pending_;  // accepted files not opened yet
  bool opening_ = false;
};

// A second start: hands the file (made absolute) to the editor listening on
// the name. True when an editor of the same user took it ("ok"); false when
// none listens, the socket or its folder belongs to someone else, or the
// editor refused (answer holds its line): this start then opens the file.
bool HandFileToRunningEditor(const std::string& name, const std::string& fileName,
                             std::string* answer = nullptr);

}  // namespace lom
