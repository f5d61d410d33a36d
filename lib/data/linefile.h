// The buffered line file: reads a file line by line, or writes one line by
// line, through one buffer.
//
// Lines read end at a line feed, a carriage return, or a carriage return and
// line feed pair (one line end); a last line without an end is a line too.
// Written lines end with a carriage return and line feed (textLineEnd), so a
// file read and written again keeps its lines. Reading results: a line's
// length, -1 at the end of the file, -2 on an error (a line longer than the
// buffer, a NUL byte, a failed read). An error does not close the file; the
// caller decides.
#pragma once

#include <cstddef>
#include <cstdint>

#include "data/userfiles.h"
#include "data/label.h"

class ccLineFile {
 public:
  enum Mode { modeRead = 0, modeWrite = 1, modeAppend = 2 };

  // Opens path ("~" expanded) in mode. With bufferSize >= 1 and a caller
  // buffer that buffer is used (not owned); otherwise a buffer of bufferSize
  // bytes, or 65536 when bufferSize is below 1, is allocated. A folder does
  // not open. The caller checks isOpen.
  ccLineFile(const char* path, int mode, int32_t bufferSize = 0, char* callerBuffer = nullptr);
  ~ccLineFile() { close(); }
  ccLineFile(const ccLineFile&) = delete;
  ccLineFile& operator=(const ccLineFile&) = delete;

  bool isOpen() const { return file_.isOpen(); }
  const char* path() const { return path_.c_str(); }

  // The next line. With a destination of destinationSize bytes the line is
  // copied there (a destination too small answers -2) and *line points to it;
  // without one *line points into the buffer, valid until the next call. line
  // may be null. A line can hold at most buffer size - 2 characters.
  int32_t readLine(const char** line, char* destination = nullptr, int32_t destinationSize = 0);
  // Appends text and the line end: 0, 1 for a null text, -1 when a write failed
  // or the file is not writing.
  int writeLine(const char* text);
  // Writes the waiting bytes and ends writing: 0, 1 when not writing, -1 when
  // the write failed.
  int flush();
  // Writes the waiting bytes and hands everything to the disk without ending
  // writing (before a rename replaces a file): true when all was written.
  bool sync();
  // Flushes a writing file, frees an owned buffer and closes the file: 0, or
  // -1 when any write or the close failed.
  int close();

 private:
  enum State { idle = 0, reading = 1, writing = 2 };

  // Moves the unread bytes to the front and reads more behind them; false on
  // a read error.
  bool refill();
  // After a carriage return: drops the line feed of a CR LF pair.
  bool skipPairedLineFeed();
  int32_t handOut(int32_t end, const char** line, char* destination, int32_t destinationSize);
  // Writes the waiting bytes; false on a short write.
  bool writeWaiting();
  // Puts bytes behind the waiting ones; bytes that cannot fit even into the
  // emptied buffer go straight to the file.
  bool append(const char* bytes, size_t length);
  // Writes bytes straight to the file, past the buffer.
  bool writeDirect(const char* bytes, size_t length);

  ccFile file_;
  strLabelSize<8192> path_;
  char* buffer_ = nullptr;
  int32_t size_ = 0;
  bool owned_ = false;
  int32_t filled_ = 0;    // bytes read into the buffer, or waiting to be written
  int32_t position_ = 0;  // where the next line starts
  bool atEnd_ = false;    // the whole file has been read into the buffer
  bool afterReturn_ = false;
  bool failed_ = false;
  State state_ = idle;
};
