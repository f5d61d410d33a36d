// The messages that lomscrpt-run sends to the library over its pipe (file descriptor 3 of
// the runner), one per host callback, in the machine's own byte order: a tag byte, then
//   'L' text                    layer            'R' 4 doubles  rectangle
//   'B' 5 doubles  box          'P' n, 2n doubles  polygon
//   'W' n, style, width, 2n doubles  wire        'C' 3 doubles  circle
//   'G' 4 doubles  ring         'T' text, 6 doubles  text
//   'F' text, 6 doubles  reference               'N' 3 doubles  node
//   'E' code, text  error       'D' code  main returned
// where n, style and code are int32 and a text is a uint32 length and its bytes.
#pragma once

#include <cstdint>

namespace lomscrpt {

inline constexpr int kMessageFd = 3;
inline constexpr int32_t kMaxPoints = 1000000;
inline constexpr uint32_t kMaxText = 1u << 20;

}  // namespace lomscrpt
