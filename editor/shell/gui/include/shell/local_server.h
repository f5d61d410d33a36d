// The running editor's door for other programs, in place of the shell's DDE
// conversation: a local socket private to the user (the user id in its name,
// owner-only access). A client sends one line, [open("file name")], and gets
// one line back: "ok", or "refused: <reason>" for anything else (other
// commands, unbalanced quotes, text longer than a path). Opening the named
// file is all a client can ask for.
#pragma once

#include <QObject>

#include <functional>
#include <string>

class QLocalServer;
class QLocalSocket;

namespace lom {

// "lomira4-<uid>"; the socket lies in the temporary folder.
std::string LocalServerName();

class TLomLocalServer : public QObject {
 public:
  // `open` is called with the file name of each accepted command, after the
  // client has its answer.
  TLomLocalServer(std::string name, std::function<void(const std::string&)> open,
                  QObject* parent = nullptr);
  // Starts listening, replacing a socket file that no editor answers on.
  bool Listen();
  const std::string& Name() const { return name_; }

 private:
  void Accept();
  void Read(QLocalSocket* socket);

  std::string name_;
  std::function<void(const std::string&)> open_;
  QLocalServer* server_ = nullptr;
};

// A second start: hands the file (made absolute) to the editor listening on
// the name. True when an editor answered (answer holds its line); false when
// none listens, and this start becomes the editor.
bool HandFileToRunningEditor(const std::string& name, const std::string& fileName,
                             std::string* answer = nullptr);

}  // namespace lom
