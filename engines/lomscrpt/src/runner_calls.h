// The functions a C script calls (runner side): each writes one message for the library.
#pragma once

#include <cstddef>

namespace lomscrpt {

struct ScriptSymbol {
  const char* name;
  const void* address;
};
// The script-visible functions, for tcc_add_symbol.
const ScriptSymbol* ScriptSymbols(size_t& count);
// Their declarations, put in front of every script.
extern const char kScriptPrelude[];

// Sends an error message (compile errors, a missing main).
void SendError(int code, const char* text);
// Sends the end message with main's result.
void SendDone(int result);
// Writes out what is buffered; safe inside a signal handler.
void FlushMessages();

// Puts the buffer into memory that the guard shares (before the guard forks); then
// OwnBufferInForks, in the script's process, gives every process it forks a buffer of its
// own. SendLeftMessages (the guard, once the script's process is gone) writes the whole
// messages that process left in the buffer to fd.
void ShareMessageBuffer();
void OwnBufferInForks();
void SendLeftMessages(int fd);

}  // namespace lomscrpt
