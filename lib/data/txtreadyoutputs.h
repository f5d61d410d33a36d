// Ready-made outputs: a flavour joined with the stream it writes to, in one
// object. The stream part comes first, so it is built before the flavour
// writes anything and outlives the flavour's last line end.
//
// txtStringOutput collects its text in memory (the run output, pictures made
// in memory); txtOutputNoppes writes nowhere but keeps its tables and XML
// structure, so unbalanced calls raise as on any output; txtFileOutput and
// txtFileXmlOutput write a file, replacing it whole when they are destroyed.
#pragma once

#include <cstdint>
#include <cstdio>

#include "data/refptr.h"
#include "data/txtoutputstream.h"
#include "data/txttextoutput.h"
#include "data/txtxmloutput.h"

class txtStringOutput : public txtStringOutputStream, public txtTextOutputNoTab {
 public:
  explicit txtStringOutput(size_t size) : txtStringOutputStream(size), txtTextOutputNoTab(this) {}
  txtStringOutput(char* buffer, size_t size) : txtStringOutputStream(buffer, size), txtTextOutputNoTab(this) {}
  using txtOutput::writeText;
};

class txtOutputNoppes : public txtEmptyOutputStream, public txtTextOutputNoTab {
 public:
  txtOutputNoppes() : txtTextOutputNoTab(this) {}
  using txtOutput::writeText;
};

class txtFileOutput : public txtFileOutputStream, public txtTextOutputNoTab {
 public:
  // See txtFileOutputStream: a file that cannot be opened is reported as a
  // warning; the output then works but its text is lost (isOpen() is false).
  txtFileOutput(const char* name, const char* mode) : txtFileOutputStream(name, mode), txtTextOutputNoTab(this) {}
  // Writes to the caller's open handle (standard output), never closed here.
  txtFileOutput(FILE* handle, const char* name) : txtFileOutputStream(handle, name), txtTextOutputNoTab(this) {}
  using txtOutput::writeText;
};

class txtFileXmlOutput : public txtFileOutputStream, public txtXmlOutput {
 public:
  txtFileXmlOutput(const char* name, const char* mode) : txtFileOutputStream(name, mode), txtXmlOutput(this) {}
  using txtOutput::writeText;
};

// The counted reference through which runners and reports hold an output.
class ccRefOutput : public ccRefPtr<txtOutput> {
 public:
  ccRefOutput() = default;
  // A reference to an output that its creator owns and destroys: releasing
  // every reference never deletes it.
  explicit ccRefOutput(txtOutput* output) : ccRefPtr<txtOutput>(ccRefPtr<txtOutput>::unowned(output)) {}
  ccRefOutput(const ccRefOutput&) = default;
  ccRefOutput& operator=(const ccRefOutput&) = default;
  // Takes ownership: the last reference to let go deletes the output.
  void assignError(txtOutput* output) { ccRefPtr<txtOutput>::operator=(ccRefPtr<txtOutput>(output)); }
};

// The process-wide default output that diagnostic code writes to: a silent
// txtOutputNoppes made on first use, unless a host installs another.
struct defaultOutputHolder {
  txtOutput* output;
  bool owned;
  uint32_t pageHeadMask;

  static defaultOutputHolder& instance();
  // Installs output (null puts the silent one back); an owned output is
  // deleted when replaced or at process end.
  void install(txtOutput* replacement, bool takeOwnership);
  ~defaultOutputHolder();
};

txtOutput& defaultOutput();
