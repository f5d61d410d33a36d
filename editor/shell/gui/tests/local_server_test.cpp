// The local socket that stands in for the DDE server: a client's open
// command is acknowledged and opens the file; anything else is refused with
// a reason and the server goes on serving.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QLocalSocket>
#include <QTest>

#include <string>
#include <vector>

#include "editor_fixture.h"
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
  lom::TLomLocalServer server{"lomira4-test-" + std::to_string(::getpid()),
                              [this](const std::string& f) { opened.push_back(f); }};
};

TEST_F(LocalServer, OpenIsAcknowledgedOtherTextRefusedWithoutHarm) {
  ASSERT_TRUE(server.Listen());
  EXPECT_EQ(Send("[open(\"/data/chip.cif\")]\n"), "ok");
  EXPECT_TRUE(QTest::qWaitFor([&] { return !opened.empty(); }, 2000));
  EXPECT_EQ(opened, std::vector<std::string>{"/data/chip.cif"});

  const std::string longReply = Send(QByteArray(100 * 1024, 'x'));
  EXPECT_EQ(longReply.rfind("refused: the command is longer", 0), 0u) << longReply;
  EXPECT_EQ(Send("[open(\"/data/chip.cif)]\n").rfind("refused:", 0), 0u);
  EXPECT_EQ(Send("[shell(\"rm -rf /\")]\n").rfind("refused:", 0), 0u);
  EXPECT_EQ(opened.size(), 1u) << "nothing else was opened";

  // Still serving; the name is the user's own.
  EXPECT_EQ(Send("[OPEN(\"/data/b.gds\")]\r\n"), "ok");
  EXPECT_TRUE(QTest::qWaitFor([&] { return opened.size() == 2; }, 2000));
  EXPECT_EQ(opened.back(), "/data/b.gds");
  EXPECT_EQ(lom::LocalServerName(), "lomira4-" + std::to_string(::getuid()));
}

}  // namespace
