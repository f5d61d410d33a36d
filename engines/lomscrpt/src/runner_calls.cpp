// The runner's side of the callbacks: every call of the script becomes a message in a
// buffer that goes down the pipe when full, at the end, or when the script crashes (the
// flush uses write() only, so the crash handler may call it). The buffer lies in memory
// shared with the guard, which writes out its complete messages when the script's process
// was ended (a time-out, main gone by pthread_exit): a script keeps what it made.
#include "runner_calls.h"

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "messages_wire.h"

namespace lomscrpt {
namespace {

struct Buffer {
  size_t used;      // bytes in data
  size_t complete;  // of them, those that end with a whole message
  char data[1 << 16];
};
Buffer gOwn;
Buffer* gBuffer = &gOwn;
Buffer* gShared = nullptr;

// A process that the script forks gets a buffer of its own: it neither writes into the
// shared one nor sends its parent's messages a second time.
void OwnBuffer() {
  gOwn.used = gOwn.complete = 0;
  gBuffer = &gOwn;
}

bool WriteAllTo(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

void WriteAll(const char* data, size_t size) {
  if (!WriteAllTo(kMessageFd, data, size)) _exit(3);  // the library is gone: nobody is left to tell
}

void EndMessage() { gBuffer->complete = gBuffer->used; }

void Put(const void* data, size_t size) {
  Buffer& b = *gBuffer;
  if (size > sizeof b.data) {
    FlushMessages();
    WriteAll(static_cast<const char*>(data), size);
    return;
  }
  if (b.used + size > sizeof b.data) FlushMessages();
  std::memcpy(b.data + b.used, data, size);
  b.used += size;
}

void PutTag(char tag) { Put(&tag, 1); }
void PutInt(int32_t v) { Put(&v, sizeof v); }
void PutDoubles(const double* v, size_t n) { Put(v, n * sizeof(double)); }
void PutText(const char* text) {
  const size_t length = text ? strnlen(text, kMaxText) : 0;
  const uint32_t n = static_cast<uint32_t>(length);
  Put(&n, sizeof n);
  Put(text, length);
}

void SendPoints(char tag, int n, const double* xy, const int32_t* head, size_t headCount,
                double width) {
  if (n <= 0 || n > kMaxPoints || !xy) {
    SendError(0, "point count out of range (1 to 1000000) or no points given");
    return;
  }
  PutTag(tag);
  PutInt(n);
  for (size_t i = 0; i < headCount; ++i) PutInt(head[i]);
  if (tag == 'W') PutDoubles(&width, 1);
  PutDoubles(xy, 2 * static_cast<size_t>(n));
  EndMessage();
}

// The script's functions (C linkage is not needed: TinyCC gets their addresses).
void Layer(const char* name) {
  PutTag('L');
  PutText(name);
  EndMessage();
}
void Rectangle(double x1, double y1, double x2, double y2) {
  const double v[] = {x1, y1, x2, y2};
  PutTag('R');
  PutDoubles(v, 4);
  EndMessage();
}
void Box(double x, double y, double length, double width, double angle) {
  const double v[] = {x, y, length, width, angle};
  PutTag('B');
  PutDoubles(v, 5);
  EndMessage();
}
void Polygon(int n, const double* xy) { SendPoints('P', n, xy, nullptr, 0, 0); }
void Wire(int n, int style, double width, const double* xy) {
  const int32_t head[] = {style};
  SendPoints('W', n, xy, head, 1, width);
}
void Circle(double x, double y, double r) {
  const double v[] = {x, y, r};
  PutTag('C');
  PutDoubles(v, 3);
  EndMessage();
}
void Ring(double x, double y, double r, double w) {
  const double v[] = {x, y, r, w};
  PutTag('G');
  PutDoubles(v, 4);
  EndMessage();
}
void Placed(char tag, const char* name, const double* m) {
  static const double kIdentity[6] = {1, 0, 0, 1, 0, 0};
  PutTag(tag);
  PutText(name);
  PutDoubles(m ? m : kIdentity, 6);
  EndMessage();
}
void Text(const char* text, const double* m) { Placed('T', text, m); }
void Reference(const char* name, const double* m) { Placed('F', name, m); }
void Node(double x, double y, double angle) {
  const double v[] = {x, y, angle};
  PutTag('N');
  PutDoubles(v, 3);
  EndMessage();
}
void ScriptError(const char* text, int code) { SendError(code, text); }

const ScriptSymbol kSymbols[] = {
    {"layer", reinterpret_cast<const void*>(&Layer)},
    {"rectangle", reinterpret_cast<const void*>(&Rectangle)},
    {"box", reinterpret_cast<const void*>(&Box)},
    {"polygon", reinterpret_cast<const void*>(&Polygon)},
    {"wire", reinterpret_cast<const void*>(&Wire)},
    {"circle", reinterpret_cast<const void*>(&Circle)},
    {"ring", reinterpret_cast<const void*>(&Ring)},
    {"text", reinterpret_cast<const void*>(&Text)},
    {"reference", reinterpret_cast<const void*>(&Reference)},
    {"node", reinterpret_cast<const void*>(&Node)},
    {"script_error", reinterpret_cast<const void*>(&ScriptError)},
};

}  // namespace

const char kScriptPrelude[] =
    "void layer(const char *name);\n"
    "void rectangle(double x1, double y1, double x2, double y2);\n"
    "void box(double x, double y, double length, double width, double angle);\n"
    "void polygon(int n, const double *xy);\n"
    "void wire(int n, int style, double width, const double *xy);\n"
    "void circle(double x, double y, double radius);\n"
    "void ring(double x, double y, double radius, double width);\n"
    "void text(const char *text, const double *m);\n"
    "void reference(const char *symbol, const double *m);\n"
    "void node(double x, double y, double angle);\n"
    "void script_error(const char *message, int code);\n"
    "#line 1\n";

const ScriptSymbol* ScriptSymbols(size_t& count) {
  count = sizeof kSymbols / sizeof kSymbols[0];
  return kSymbols;
}

void SendError(int code, const char* text) {
  PutTag('E');
  PutInt(code);
  PutText(text);
  EndMessage();
}

void SendDone(int result) {
  PutTag('D');
  PutInt(result);
  FlushMessages();
}

void FlushMessages() {
  Buffer& b = *gBuffer;
  const size_t n = b.used;
  b.used = b.complete = 0;
  WriteAll(b.data, n);
}

void ShareMessageBuffer() {
  void* shared = mmap(nullptr, sizeof(Buffer), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) return;  // then what a script makes before its time-out is lost
  gShared = static_cast<Buffer*>(shared);
  gBuffer = gShared;
}

void OwnBufferInForks() { pthread_atfork(nullptr, nullptr, OwnBuffer); }

void SendLeftMessages(int fd) {
  if (!gShared || gShared->complete > sizeof gShared->data) return;
  WriteAllTo(fd, gShared->data, gShared->complete);
  gShared->used = gShared->complete = 0;
}

}  // namespace lomscrpt
