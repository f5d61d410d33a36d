/*
 * Sends scripts to the Quarrystep viewer over a local socket, starting the program when it is not
 * running yet. The server name and the path of the executable come from the current user's
 * registry. A caller first gets a connection with Connect or ConnectOrStart and then calls Send,
 * which does not connect by itself.
 */
#include "shell/quarrystep_link.h"

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QThread>

#include "platform/messages.h"
#include "platform/process.h"
#include "platform/registry.h"

namespace lom {
namespace {

// An empty registry value is treated like a missing one and gives the default name.
std::string ServerName() {
  const auto name = ReadRegistry(RegHive::CurrentUser).ReadString(kQuarrystepKey, "server");
  return name && !name->empty() ? *name : kQuarrystepDefaultServer;
}

}  // namespace

QuarrystepLink::QuarrystepLink() = default;
QuarrystepLink::~QuarrystepLink() { Disconnect(); }

bool QuarrystepLink::Connected() const {
  return socket_ && socket_->state() == QLocalSocket::ConnectedState;
}

// Tries with a new socket and waits up to one second. On failure the socket is dropped, so a
// non-null socket_ means that a connection was once made.
bool QuarrystepLink::Connect() {
  if (Connected()) return true;
  socket_ = std::make_unique<QLocalSocket>();
  socket_->connectToServer(QString::fromStdString(ServerName()));
  if (socket_->waitForConnected(1000)) return true;
  socket_.reset();
  return false;
}

void QuarrystepLink::Disconnect() {
  if (!socket_) return;
  socket_->disconnectFromServer();
  // The disconnect may already be complete, and then there is nothing to wait for.
  if (socket_->state() != QLocalSocket::UnconnectedState) socket_->waitForDisconnected(1000);
  socket_.reset();
}

bool QuarrystepLink::ConnectOrStart(int waitMs) {
  if (Connect()) return true;
  const RegistryStore registry = ReadRegistry(RegHive::CurrentUser);
  if (!registry.KeyExists(kQuarrystepKey)) {
    ShowInfo("Quarrystep not found",
             "The process-flow viewer Quarrystep is not installed, so the section cannot be handed to it.");
    return false;
  }
  const std::string program = registry.ReadString(kQuarrystepKey, "executable").value_or("");
  // With the key present but no executable path, the call fails without a message.
  if (program.empty()) return false;
  std::string error;
  const auto pid = StartProcess({program, {"-appserver"}, ""}, &error);
  if (!pid) {
    ShowInfo("Error", error);
    return false;
  }
  DetachProcess(*pid);
  QElapsedTimer timer;
  timer.start();
  while (!Connect()) {
    // The limit is checked only between attempts, and one attempt can itself take up to a second,
    // so the total wait can exceed waitMs.
    if (timer.elapsed() >= waitMs) return false;
    QThread::msleep(100);
  }
  return true;
}

bool QuarrystepLink::Send(const std::string& script) {
  if (!Connected()) return false;
  // The number counts the bytes of the script alone, not the EXECUTE part: a 120-byte script
  // starts with "POKE masklayer 120".
  const std::string message = "POKE masklayer " + std::to_string(script.size()) + "\r\n" + script +
                              "EXECUTE 1\r\n;";
  socket_->write(message.data(), static_cast<qint64>(message.size()));
  // waitForBytesWritten also returns false when nothing is left to write, so an empty buffer
  // counts as success.
  return socket_->waitForBytesWritten(1000) || socket_->bytesToWrite() == 0;
}

}  // namespace lom
