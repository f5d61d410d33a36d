#include "shell/local_server.h"

#include <unistd.h>

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QVariant>

#include "engine/lom_engine.h"
#include "engine/open_command.h"

namespace lom {

namespace {
// A client that says nothing sensible for this long is dropped.
constexpr int kClientTimeoutMs = 10000;
}  // namespace

std::string LocalServerName() { return "lomira4-" + std::to_string(::getuid()); }

TLomLocalServer::TLomLocalServer(std::string name, std::function<void(const std::string&)> open,
                                 QObject* parent)
    : QObject(parent), name_(std::move(name)), open_(std::move(open)) {
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_, &QLocalServer::newConnection, this, [this] { Accept(); });
}

bool TLomLocalServer::Listen() {
  const QString name = QString::fromStdString(name_);
  if (server_->listen(name)) return true;
  // A socket file left by an editor that ended without removing it.
  QLocalServer::removeServer(name);
  return server_->listen(name);
}

void TLomLocalServer::Accept() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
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
  const OpenCommand command = ParseOpenCommand(std::string_view(text.constData(), text.size()));
  socket->setProperty("answered", true);
  socket->setProperty("text", QByteArray());
  socket->write(QByteArray::fromStdString((command.ok ? kOpenCommandAccepted : command.refusal) + "\n"));
  socket->flush();
  socket->disconnectFromServer();
  if (command.ok && open_) {
    const std::string file = command.fileName;
    QTimer::singleShot(0, this, [this, file] { open_(file); });
  }
}

bool HandFileToRunningEditor(const std::string& name, const std::string& fileName,
                             std::string* answer) {
  QLocalSocket socket;
  socket.connectToServer(QString::fromStdString(name));
  if (!socket.waitForConnected(2000)) return false;
  const std::string command = "[open(\"" + AbsoluteFileName(fileName) + "\")]\n";
  socket.write(QByteArray::fromStdString(command));
  socket.waitForBytesWritten(5000);
  QByteArray reply;
  while (!reply.contains('\n') && socket.waitForReadyRead(10000)) reply += socket.readAll();
  if (answer) *answer = reply.trimmed().toStdString();
  return true;
}

}  // namespace lom
