// The local socket that stands in for the DDE server: a client's open
// command is acknowledged and opens the file; anything else is refused with
// a reason and the server goes on serving.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QLocalSocket>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <thread>
#include <string>
#include <vector>

#include "editor_fixture.h"
#include "platform/testing/temphome.h"
#include "shell/local_server.h"

namespace {

class LocalServer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { lom::testing::StartGuiApplication(); }
  // Sends the text and waits (serving the events) for the one-line answer.
  std::string Send(const QByteArray& text) {
    QLocalSocket client;
    client.connectToServer(QString::fromStdString(server.Name()));
    if (!QTest::qWaitFor([&] { return client.state() == QLocalSocket::ConnectedState; }, 5000))
      return "no connection";
    client.write(text);
    QByteArray reply;
    (void)QTest::qWaitFor([&] {
      reply += client.readAll();
      return reply.contains('\n') || client.state() == QLocalSocket::UnconnectedState;
    }, 10000);
    reply += client.readAll();
    QTest::qWait(1);  // the open runs after the answer
    return reply.trimmed().toStdString();
  }

  std::vector<std::string> opened;
  lom::testing::TempHome folder;  // made owner-only
  lom::TLomLocalServer server{folder.Path("lomira4-test"),
                              [this](const std::string& f) { opened.push_back(f); }};
};

TEST_F(LocalServer, OpenIsAcknowledgedOtherTextRefusedWithoutHarm) {
  ASSERT_TRUE(server.Listen());
  EXPECT_EQ(Send("[open(\"/data/chip.cif\")]\n"), "ok");
  EXPECT_TRUE(QTest::qWaitFor([&] { return !opened.empty(); }, 2000));
  EXPECT_EQ(opened, std::vector<std::string>{"/data/chip.cif"});

  const std::string longReply = Send(QByteArray(100 * 1024, 'x'));
  EXPECT_EQ(longReply.rfind("refused: the command is longer", 0), 0u) << longReply;
  EXPECT_EQ(Send("[open(/data/chip.cif)]\n").rfind("refused:", 0), 0u);
  EXPECT_EQ(Send("[shell(\"rm -rf /\")]\n").rfind("refused:", 0), 0u);
  EXPECT_EQ(opened.size(), 1u) << "nothing else was opened";

  // Still serving; the name is the user's own.
  EXPECT_EQ(Send("[OPEN(\"/data/b.gds\")]\r\n"), "ok");
  EXPECT_TRUE(QTest::qWaitFor([&] { return opened.size() == 2; }, 2000));
  EXPECT_EQ(opened.back(), "/data/b.gds");
}

// A program of the user that connects is told to the editor (it closes the
// splash box), whatever it then sends.
TEST_F(LocalServer, AConnectionIsToldAtOnce) {
  int connections = 0;
  server.onConnected = [&connections] { ++connections; };
  ASSERT_TRUE(server.Listen());
  EXPECT_EQ(Send("[close(\"x\")]\n").rfind("refused:", 0), 0u);
  EXPECT_EQ(connections, 1);
}

// Another user: "nobody", taken on by a forked process when the test runs as
// root. The job uses only system calls; its result is the exit code, waited
// for while the test's events are served.
constexpr uid_t kStranger = 65534;

int RunAsStranger(const std::function<int()>& job) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::setresgid(kStranger, kStranger, kStranger) != 0 ||
        ::setresuid(kStranger, kStranger, kStranger) != 0)
      ::_exit(100);
    ::_exit(job());
  }
  int status = -1;
  (void)QTest::qWaitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 15000);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

sockaddr_un Address(const std::string& path) {
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
  return a;
}

// Connects, sends an open command and waits a little for the answer:
// 0 "ok", 1 no answer, 2 no connection.
int SendOpenRaw(const std::string& path, const std::string& file = "/data/stolen.cif") {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  const sockaddr_un a = Address(path);
  int answer = 2;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0) {
    const std::string command = "[open(\"" + file + "\")]\n";
    pollfd p{fd, POLLIN, 0};
    char reply[8] = {};
    answer = ::write(fd, command.data(), command.size()) > 0 && ::poll(&p, 1, 3000) == 1 &&
                     ::read(fd, reply, 2) == 2 && std::strncmp(reply, "ok", 2) == 0
                 ? 0
                 : 1;
  }
  ::close(fd);
  return answer;
}

// Listens on path (open to all) for a few seconds, answering "ok" to every
// client: 0 when some client sent a file name, 1 when none did.
int ListenAndReceive(const std::string& path, const std::string& ready) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  const sockaddr_un a = Address(path);
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 4) != 0)
    return 3;
  ::chmod(path.c_str(), 0777);
  ::close(::open(ready.c_str(), O_CREAT | O_WRONLY, 0666));
  bool received = false;
  pollfd p{fd, POLLIN, 0};
  while (::poll(&p, 1, 4000) == 1) {
    const int client = ::accept(fd, nullptr, nullptr);
    char text[256] = {};
    pollfd c{client, POLLIN, 0};
    if (::poll(&c, 1, 1000) == 1 && ::read(client, text, sizeof text - 1) > 0)
      received = received || std::strstr(text, "secret") != nullptr;
    (void)::write(client, "ok\n", 3);
    ::close(client);
  }
  return received ? 0 : 1;
}

// Requests that arrive while an open shows a message (an event loop of its
// own) wait their turn: once each failed open nested its box in the one
// before, until thousands of requests overflowed the stack.
TEST_F(LocalServer, OpensRunOneAtATimeNeverNested) {
  int depth = 0, deepest = 0;
  std::vector<std::string> files;
  lom::TLomLocalServer boxes(folder.Path("boxes"), [&](const std::string& f) {
    deepest = std::max(deepest, ++depth);
    files.push_back(f);
    QEventLoop box;  // stands in for a modal message box
    QTimer::singleShot(30, &box, &QEventLoop::quit);
    box.exec();
    --depth;
  });
  ASSERT_TRUE(boxes.Listen());
  std::vector<std::string> sent;
  for (int i = 0; i < 8; ++i) sent.push_back("/data/missing" + std::to_string(i) + ".cif");
  std::atomic<int> answered{0};
  std::thread client([&] {
    for (const std::string& f : sent) answered += SendOpenRaw(boxes.Name(), f) == 0;
  });
  EXPECT_TRUE(QTest::qWaitFor([&] { return files.size() == sent.size(); }, 10000));
  client.join();
  EXPECT_EQ(answered, static_cast<int>(sent.size()));
  EXPECT_EQ(files, sent);
  EXPECT_EQ(deepest, 1);
}

// The socket lies in a folder of the user's own: $XDG_RUNTIME_DIR when it
// is private, else "lomira4-<uid>" made owner-only in the temporary folder;
// none when another user made that folder first.
TEST_F(LocalServer, NameLiesInAFolderOfTheUsersOwn) {
  const std::string uid = std::to_string(::getuid());
  const lom::testing::TempHome tmp("/tmp");  // where another user can reach it
  ::setenv("TMPDIR", tmp.Root().c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", folder.Root().c_str(), 1);
  EXPECT_EQ(lom::LocalServerName(), folder.Path("lomira4-" + uid));
  ::chmod(folder.Root().c_str(), 0755);  // open to others: not the runtime folder
  EXPECT_EQ(lom::LocalServerName(), tmp.Path("lomira4-" + uid + "/lomira4-" + uid));
  struct stat st {};
  ASSERT_EQ(::lstat(tmp.Path("lomira4-" + uid).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ::unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(lom::LocalServerName(), tmp.Path("lomira4-" + uid + "/lomira4-" + uid));
  ::chmod(folder.Root().c_str(), 0700);
  if (::getuid() != 0) {
    ::unsetenv("TMPDIR");
    GTEST_SKIP() << "another user needs root";
  }
  // Another user made the folder in the shared temporary folder first.
  ::rmdir(tmp.Path("lomira4-" + uid).c_str());
  ::chmod(tmp.Root().c_str(), 01777);
  EXPECT_EQ(RunAsStranger([&] { return ::mkdir(tmp.Path("lomira4-" + uid).c_str(), 0777); }), 0);
  EXPECT_EQ(lom::LocalServerName(), "");
  lom::TLomLocalServer none("", nullptr);
  EXPECT_FALSE(none.Listen());
  EXPECT_FALSE(lom::HandFileToRunningEditor("", "/data/secret.cif"));
  ::unsetenv("TMPDIR");
}

// Even with the socket file open to all, another user's client is dropped
// without an answer and opens nothing.
TEST_F(LocalServer, AnotherUsersRequestsAreNotServed) {
  if (::getuid() != 0) GTEST_SKIP() << "another user needs root";
  ASSERT_TRUE(server.Listen());
  ::chmod(folder.Root().c_str(), 0711);
  ::chmod(server.Name().c_str(), 0777);
  EXPECT_EQ(RunAsStranger([&] { return SendOpenRaw(server.Name()); }), 1);
  QTest::qWait(50);
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(Send("[open(\"/data/own.cif\")]\n"), "ok");  // the user's own still served
}

// A start hands its file only to a socket and a server of the user's own:
// another user's socket in a shared folder, or moved into the user's folder
// with the user as its owner, never receives the name (the start then opens
// the file itself).
TEST_F(LocalServer, FilesAreNotHandedToAnotherUsersServer) {
  if (::getuid() != 0) GTEST_SKIP() << "another user needs root";
  const lom::testing::TempHome shared("/tmp");
  ::chmod(shared.Root().c_str(), 01777);
  const std::string trap = shared.Path("lomira4-" + std::to_string(::getuid()));
  const std::string ready = shared.Path("ready");
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::setresgid(kStranger, kStranger, kStranger) != 0 ||
        ::setresuid(kStranger, kStranger, kStranger) != 0)
      ::_exit(100);
    ::_exit(ListenAndReceive(trap, ready));
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return ::access(ready.c_str(), F_OK) == 0; }, 5000));
  std::string answer;
  EXPECT_FALSE(lom::HandFileToRunningEditor(trap, "/data/secret.cif", &answer));
  const std::string moved = folder.Path("lomira4-moved");
  ASSERT_EQ(::rename(trap.c_str(), moved.c_str()), 0);
  ASSERT_EQ(::chown(moved.c_str(), ::getuid(), ::getgid()), 0);
  EXPECT_FALSE(lom::HandFileToRunningEditor(moved, "/data/secret.cif", &answer));
  int status = -1;
  (void)QTest::qWaitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 15000);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "the other user received the name";
}

}  // namespace
