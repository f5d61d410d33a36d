#include "shell/local_server.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QVariant>

#include "engine/lom_engine.h"
#include "engine/open_command.h"
#include "platform/fileutil.h"
#include "platform/paths.h"

namespace lom {

namespace {
// A client that says nothing sensible for this long is dropped.
constexpr int kClientTimeoutMs = 10000;
// Requests beyond this many files waiting to open are refused.
constexpr size_t kMaxPendingOpens = 64;
}  // namespace

bool IsPrivateFolder(const std::string& folder) {
  struct stat st {};
  return !folder.empty() && ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

long PeerUserId(intptr_t socketDescriptor) {
  struct ucred cred {};
  socklen_t size = sizeof cred;
  if (socketDescriptor < 0 ||
      ::getsockopt(static_cast<int>(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0)
    return -1;
  return static_cast<long>(cred.uid);
}

namespace {

// $XDG_RUNTIME_DIR when it is the user's own, else "lomira4-<uid>" in the
// temporary folder, made owner-only; empty when that name is someone else's.
std::string PrivateSocketFolder() {
  const std::string uid = std::to_string(::getuid());
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && IsPrivateFolder(runtime))
    return runtime;
  const std::string folder = JoinPath(TempFolder(), "lomira4-" + uid);
  ::mkdir(folder.c_str(), 0700);
  return IsPrivateFolder(folder) ? folder : std::string();
}

// A socket file of the user's own in a folder of the user's own.
bool IsOwnSocket(const std::string& name) {
  struct stat st {};
  return IsPrivateFolder(DirName(name)) && ::lstat(name.c_str(), &st) == 0 &&
         S_ISSOCK(st.st_mode) && st.st_uid == ::getuid();
}

bool IsOwnPeer(const QLocalSocket& socket) {
  return PeerUserId(socket.socketDescriptor()) == static_cast<long>(::getuid());
}

}  // namespace

std::string LocalServerName() {
  const std::string folder = PrivateSocketFolder();
  return folder.empty() ? std::string() : JoinPath(folder, "lomira4-" + std::to_string(::getuid()));
}

TLomLocalServer::TLomLocalServer(std::string name, std::function<void(const std::string&)> open,
                                 QObject* parent)
    : QObject(parent), name_(std::move(name)), open_(std::move(open)) {
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_, &QLocalServer::newConnection, this, [this] { Accept(); });
}

bool TLomLocalServer::Listen() {
  if (name_.empty() || !IsPrivateFolder(DirName(name_))) return false;
  const QString name = QString::fromStdString(name_);
  if (server_->listen(name)) return true;
  // A socket file left by an editor that ended without removing it; one that
  // still answers belongs to a running editor and stays.
  QLocalSocket probe;
  probe.connectToServer(name);
  if (probe.waitForConnected(500)) return false;
  QLocalServer::removeServer(name);
  return server_->listen(name);
}

void TLomLocalServer::Accept() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    if (!IsOwnPeer(*socket)) {  // another user's process: no answer at all
      socket->abort();
      socket->deleteLater();
      continue;
    }
    if (onConnected) onConnected();
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
    QTimer::singleShot(kClientTimeoutMs, socket, [socket] { socket->abort(); });
  }
}

// One command per connection: the text up to the first line end, or what
// came when the text grew longer than any command can be.
void TLomLocalServer::Read(QLocalSocket* socket) {
  if (socket->property("answered").toBool()) {
    socket->readAll();
    return;
  }
  QByteArray text = socket->property("text").toByteArray() + socket->readAll();
  const qsizetype end = text.indexOf('\n');
  const bool tooLong = end < 0 && text.size() > static_cast<qsizetype>(kMaxOpenCommandLength + 2);
  if (end < 0 && !tooLong) {
    socket->setProperty("text", text);
    return;
  }
  if (end >= 0) text.truncate(end + 1);
  OpenCommand command = ParseOpenCommand(std::string_view(text.constData(), text.size()));
  if (command.ok && pending_.size() >= kMaxPendingOpens) {
    command.ok = false;
    command.refusal = "refused: too many files are waiting to open";
  }
  socket->setProperty("answered", true);
  socket->setProperty("text", QByteArray());
  socket->write(QByteArray::fromStdString((command.ok ? kOpenCommandAccepted : command.refusal) + "\n"));
  socket->flush();
  socket->disconnectFromServer();
  if (command.ok) Enqueue(command.fileName);
}

// The files wait in a queue and open one after the other: an open that shows
// a message runs an event loop of its own, in which later requests only join
// the queue instead of nesting their opens (and boxes) in it.
void TLomLocalServer::Enqueue(const std::string& file) {
  pending_.push_back(file);
  if (!opening_) QTimer::singleShot(0, this, [this] { OpenPending(); });
}

void TLomLocalServer::OpenPending() {
  if (opening_ || !open_) return;
  opening_ = true;
  while (!pending_.empty()) {
    const std::string file = pending_.front();
    pending_.pop_front();
    open_(file);
  }
  opening_ = false;
}

bool HandFileToRunningEditor(const std::string& name, const std::string& fileName,
                             std::string* answer) {
  if (name.empty() || !IsOwnSocket(name)) return false;
  QLocalSocket socket;
  socket.connectToServer(QString::fromStdString(name));
  if (!socket.waitForConnected(2000) || !IsOwnPeer(socket)) return false;
  const std::string command = "[open(\"" + AbsoluteFileName(fileName) + "\")]\n";
  socket.write(QByteArray::fromStdString(command));
  socket.waitForBytesWritten(5000);
  QByteArray reply;
  while (!reply.contains('\n') && socket.waitForReadyRead(10000)) reply += socket.readAll();
  const std::string line = reply.trimmed().toStdString();
  if (answer) *answer = line;
  return line == kOpenCommandAccepted;
}

}  // namespace lom
