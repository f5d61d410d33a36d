// Fuzzes the text services that take script text: the tokenizer (tokens with
// and without separators, keywords, replacement) and the date-time parser.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "data/tokenizer.h"
#include "data/timevalues.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  char separator = static_cast<char>(data[0]);
  std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
  // Three texts separated by NUL bytes: the text, a pattern and a replacement.
  std::string text = input.c_str();
  size_t rest = text.size() + 1;
  std::string pattern = rest < input.size() ? input.c_str() + rest : "";
  rest += pattern.size() + 1;
  std::string replacement = rest < input.size() ? input.c_str() + rest : "x";

  strTokenizer tokens(text.c_str());
  for (int i = 0; i < 10000 && tokens.nextToken(separator); ++i) {
  }
  tokens.keywordIndex(0, {pattern.c_str(), replacement.c_str()});
  const char* replaced = tokens.replaceAll(pattern.c_str(), replacement.c_str());
  if (replaced) strHash(replaced, std::strlen(replaced));
  tokens.restart();
  while (tokens.nextToken()) {
  }

  char buffer[64] = {};
  std::strncpy(buffer, text.c_str(), sizeof buffer - 1);
  strTokenizer inPlace(strTokenizer::Buffer{buffer, sizeof buffer});
  inPlace.replaceAll(pattern.c_str(), replacement.c_str());

  lowTime time;
  time.setText(text.c_str());
  time.text();
  time.addSeconds(static_cast<int32_t>(strHash(text.data(), text.size())));
  time.textDMY();
  return 0;
}
