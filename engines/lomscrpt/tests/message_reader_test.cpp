// The library's reading of the runner's messages: each complete message is one callback,
// a message split anywhere waits for its rest, and a stream that breaks the format is
// refused without reading past its end.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "c_engine.h"

namespace lomscrpt {
namespace {

// The recording callbacks write each host call as a short string into the global gSeen, because
// they get no context argument to carry a target. Stream builds message bytes field by field, and
// the fixture connects the callbacks to the one engine that TheEngine() returns. A test passes
// bytes to DispatchMessages, directly or through Feed in chunks, then compares the recorded calls
// and the returned ReadOutcome. Engine and gSeen outlive a test, so SetUp has to run before each
// fresh stream.
struct Seen {
  std::vector<std::string> calls;
  double sum = 0;  // of every coordinate handed over, so that each is read
};
Seen gSeen;

void OnError(const char* text, int code) { gSeen.calls.push_back("E" + std::to_string(code) + text); }
void OnLayer(const char* text) { gSeen.calls.push_back(std::string("L") + text); }
void OnRectangle(double a, double b, double c, double d) {
  gSeen.calls.push_back("R");
  gSeen.sum += a + b + c + d;
}
void OnPolygon(int n, const double* xy) {
  gSeen.calls.push_back("P" + std::to_string(n));
  for (int i = 0; i < 2 * n; ++i) gSeen.sum += xy[i];
}
void OnText(const char* text, const double* m) {
  gSeen.calls.push_back(std::string("T") + text);
  for (int i = 0; i < 6; ++i) gSeen.sum += m[i];
}

class Stream {
 public:
  Stream& Tag(char t) { return Raw(&t, 1); }
  Stream& Int(int32_t v) { return Raw(&v, 4); }
  Stream& Doubles(std::initializer_list<double> v) {
    for (double d : v) Raw(&d, 8);
    return *this;
  }
  Stream& Text(const std::string& s) {
    // Only the 4-byte length goes out here, through the one-argument Raw. Tests also call that
    // overload alone to announce a length with no bytes behind it.
    Raw(s.size());
    return Raw(s.data(), s.size());
  }
  Stream& Raw(uint32_t n) { return Raw(&n, 4); }
  Stream& Raw(const void* p, size_t n) {
    bytes.append(static_cast<const char*>(p), n);
    return *this;
  }
  std::string bytes;
};

class MessageReader : public ::testing::Test {
 protected:
  void SetUp() override {
    gSeen = {};
    HostCallbacks& h = TheEngine().host;
    // Drops callbacks a previous test installed, such as the lambda that requests a stop.
    h = {};
    h.error = OnError, h.layer = OnLayer, h.rectangle = OnRectangle, h.polygon = OnPolygon;
    h.text = OnText;
    // A flag left true would make DispatchMessages return before it reads anything.
    TheEngine().stopRequested = false;
  }
  // Feeds the stream the way the library does: chunk by chunk, keeping the unread rest.
  ReadOutcome Feed(const std::string& bytes, size_t chunk) {
    std::string pending;
    ReadOutcome last;
    for (size_t at = 0; at < bytes.size(); at += chunk) {
      pending += bytes.substr(at, chunk);
      last = DispatchMessages(pending.data(), pending.size());
      if (last.malformed || last.done) return last;
      // Only the consumed bytes go. An incomplete message stays from its tag on, since the next
      // call parses it from the start again.
      pending.erase(0, last.used);
    }
    // DispatchMessages counts from the start of pending; this turns the count into a total over
    // the whole stream. The early return above keeps the per-call count.
    last.used = bytes.size() - pending.size();
    return last;
  }
};

TEST_F(MessageReader, EveryMessageOnceWhateverTheChunks) {
  Stream s;
  s.Tag('L').Text("#7").Tag('R').Doubles({1, 2, 3, 4}).Tag('P').Int(3).Doubles({0, 0, 1, 0, 1, 1});
  s.Tag('T').Text("Ab").Doubles({1, 0, 0, 1, 5, 6}).Tag('E').Int(4).Text("oops").Tag('D').Int(0);
  // The closing 'D' makes no callback and shows only as done in the outcome.
  const std::vector<std::string> expected = {"L#7", "R", "P3", "TAb", "E4oops"};
  for (size_t chunk : {size_t(1), size_t(3), size_t(7), s.bytes.size()}) {
    SetUp();
    const ReadOutcome o = Feed(s.bytes, chunk);
    EXPECT_TRUE(o.done) << chunk;
    EXPECT_EQ(gSeen.calls, expected) << chunk;
    // Rectangle 1+2+3+4 = 10, polygon 0+0+1+0+1+1 = 3, text matrix 1+0+0+1+5+6 = 13.
    EXPECT_DOUBLE_EQ(gSeen.sum, 10 + 3 + 13);
  }
}

TEST_F(MessageReader, BrokenStreamsAreRefused) {
  const struct {
    const char* name;
    Stream stream;
  } kCases[] = {
      {"unknown tag", Stream().Tag('Z')},
      {"no points", Stream().Tag('P').Int(0)},
      {"negative count", Stream().Tag('P').Int(-5)},
      {"huge count", Stream().Tag('P').Int(INT32_MAX)},
      {"huge wire", Stream().Tag('W').Int(2000000).Int(0).Doubles({1})},
      {"huge text", Stream().Tag('L').Raw(0xffffffffu)},
      {"huge error text", Stream().Tag('E').Int(1).Raw((1u << 20) + 1)},
  };
  for (const auto& c : kCases) {
    SetUp();
    const ReadOutcome o = DispatchMessages(c.stream.bytes.data(), c.stream.bytes.size());
    // The counts and lengths are checked before the bytes they announce, so these short streams
    // come back malformed, not incomplete.
    EXPECT_TRUE(o.malformed) << c.name;
    EXPECT_TRUE(gSeen.calls.empty()) << c.name;
  }
}

TEST_F(MessageReader, TruncatedMessagesWaitForTheirRest) {
  Stream s;
  s.Tag('P').Int(2).Doubles({1, 2, 3});  // one coordinate short
  const ReadOutcome o = DispatchMessages(s.bytes.data(), s.bytes.size());
  EXPECT_FALSE(o.malformed);
  // Two points need 32 bytes and 24 are there. The tag and count already read are not counted as
  // used, so the caller keeps them.
  EXPECT_EQ(o.used, 0u);
  EXPECT_TRUE(gSeen.calls.empty());
}

TEST_F(MessageReader, StopRequestEndsAfterTheCurrentMessage) {
  Stream s;
  s.Tag('R').Doubles({0, 0, 1, 1}).Tag('R').Doubles({0, 0, 1, 1});
  TheEngine().host.rectangle = [](double, double, double, double) {
    gSeen.calls.push_back("R");
    // The flag is looked at only between messages, so the second rectangle stays unread.
    TheEngine().stopRequested = true;
  };
  DispatchMessages(s.bytes.data(), s.bytes.size());
  EXPECT_EQ(gSeen.calls.size(), 1u);
}

// Random bytes: whatever they say, the reader ends inside the data (the sanitizer build
// watches the reads).
TEST_F(MessageReader, RandomBytesNeverReadPastTheEnd) {
  std::mt19937 random(12345);
  const char tags[] = "LRBPWCGTFNED";
  for (int round = 0; round < 2000; ++round) {
    std::string bytes(random() % 64, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    // A random first byte would mostly be an unknown tag and end the round at once. The modulus 12
    // leaves out the array's closing NUL.
    if (!bytes.empty()) bytes[0] = tags[random() % 12];
    const ReadOutcome o = DispatchMessages(bytes.data(), bytes.size());
    ASSERT_LE(o.used, bytes.size());
  }
}

}  // namespace
}  // namespace lomscrpt
