// The bounded string and table functions of script objects (lua_patterns.h) give what
// Lua's own give, results and error texts alike, and end at the check where Lua's run on.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstdint>
#include <string>

#include "lua_patterns.h"

namespace {

// Every call of the function under test, with its results (or its error) as one text.
constexpr const char* kProbe = R"(
local function ser(...)
  local t = {}
  for i = 1, select('#', ...) do
    local v = select(i, ...)
    t[#t + 1] = type(v) .. ':' .. tostring(v)
  end
  return table.concat(t, ',')
end
local function all(f, ...)
  local ok, a, b, c, d = pcall(f, ...)
  return ser(ok, a, b, c, d)
end
local function collect(s, p, init)
  local t = {}
  for a, b in string.gmatch(s, p, init) do
    t[#t + 1] = tostring(a) .. '|' .. tostring(b)
    if #t > 100 then break end
  end
  return table.concat(t, ';')
end
function probe(s, p)
  local r = {}
  r[#r + 1] = all(string.find, s, p)
  r[#r + 1] = all(string.find, s, p, 3)
  r[#r + 1] = all(string.find, s, p, -2)
  r[#r + 1] = all(string.find, s, p, 1, true)
  r[#r + 1] = all(string.match, s, p)
  r[#r + 1] = all(string.match, s, p, 2)
  r[#r + 1] = all(collect, s, p)
  r[#r + 1] = all(collect, s, p, 2)
  r[#r + 1] = all(string.gsub, s, p, '<%0>')
  r[#r + 1] = all(string.gsub, s, p, '<%1%%>', 2)
  r[#r + 1] = all(string.gsub, s, p, function(a, b) return b and (a .. b) or nil end)
  r[#r + 1] = all(string.gsub, s, p, {a = 'A', ab = false, x = {}})
  r[#r + 1] = all(string.gsub, s, p, '%x')
  return table.concat(r, '\n')
end
)";

// The state opens all standard libraries, unlike a script's sandbox, because the probe needs pcall
// to turn errors into text. The caller owns the state and must close it. The comparing tests leave
// check null; only LongCallsComeToTheCheck passes one.
lua_State* NewState(bool bounded, LomLuaCheck check = nullptr) {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  if (bounded) lomlua_install_bounded_library(L, check);
  // An ASSERT cannot stand here, since it returns void from a function that has a result; a
  // failure is recorded and the state still goes back to the caller.
  EXPECT_EQ(luaL_dostring(L, kProbe), LUA_OK) << lua_tostring(L, -1);
  return L;
}

// The Lua probe makes thirteen calls, each under its own pcall, and joins their results by line
// breaks. For "hello world" and "o w" the first line is
// boolean:true,number:5,number:7,nil:nil,nil:nil. A malformed pattern therefore gives comparable
// text, and the lua_pcall below fails only for an error outside those calls.
std::string Probe(lua_State* L, const std::string& s, const std::string& p) {
  lua_getglobal(L, "probe");
  // The lengths are passed because some subjects and patterns hold a zero byte, where
  // lua_pushstring would end the text.
  lua_pushlstring(L, s.data(), s.size());
  lua_pushlstring(L, p.data(), p.size());
  if (lua_pcall(L, 2, 1, 0) != LUA_OK) return std::string("probe failed: ") + lua_tostring(L, -1);
  // Copied before the pop, since Lua's pointer holds only while the string is on the stack.
  std::string result = lua_tostring(L, -1);
  lua_pop(L, 1);
  return result;
}

// Runs a chunk and gives its last result as text. luaL_dostring names the chunk after its code, so
// the position in front of an error message is the same in both states and the messages can be
// compared whole.
std::string Eval(lua_State* L, const std::string& code) {
  if (luaL_dostring(L, code.c_str()) != LUA_OK) {
    std::string error = lua_tostring(L, -1);
    // Clears the stack, so that the next chunk on this state starts from an empty one.
    lua_settop(L, 0);
    // The prefix keeps a raised error apart from a script that returns the same words.
    return "error: " + error;
  }
  std::string result = lua_tostring(L, -1) ? lua_tostring(L, -1) : "nil";
  lua_settop(L, 0);
  return result;
}

// The destructor closes both states even when an ASSERT leaves the test early. One pair serves all
// cases of a test, so a case must not change globals that a later one reads.
struct States {
  lua_State* stock = NewState(false);
  lua_State* bounded = NewState(true);
  ~States() {
    lua_close(stock);
    lua_close(bounded);
  }
};

TEST(BoundedLibrary, PatternsAsLuasOwn) {
  States states;
  const struct {
    // Strings with a length, not plain pointers, so that a case can hold a zero byte or be built,
    // such as the 40 nested captures that exceed Lua's usual limit of 32.
    std::string s, p;
  } kCases[] = {
      {"hello world", "o w"}, {"hello world", "(o)(r)"}, {"hello world", "%w+"},
      {"  key = value ", "(%w+)%s*=%s*(%w+)"}, {"abc", "^(a)"}, {"abc", "c$"}, {"a$c", "$c"},
      {"THE (quick) fox", "%f[%a]%a+"}, {"x(a(b)c)y", "%b()"}, {"abcabc", "(abc)%1"},
      {"aaa", "a-"}, {"aaa", "a-$"}, {"aaab", "a*b"}, {"b", "a+b"}, {"ab", "a?b"}, {"", ""},
      {"abc", ""}, {"abc", "()"}, {"abc", "()b()"}, {"a.b", "%."}, {"a]b", "[]]"},
      {"a-b", "[a-]"}, {"a^b", "[%^]"}, {"Z9_", "[%w_]+"}, {"abc", "[^b]"},
      {std::string("a\0b", 3), std::string("\0", 1)}, {std::string("a\0b", 3), "%z"},
      {"abc", "%"}, {"abc", "[a"}, {"abc", "[a%"}, {"abc", "(()"}, {"abc", "a)"},
      {"abc", "%b"}, {"abc", "%ba"}, {"abc", "%fa"}, {"abc", "%1"}, {"abc", "(a)%2"},
      {"abc", "(a"}, {"abc", "%g%p%c%l%u%x%s%A"}, {"ab12", "%D+"},
      {"aaaa", std::string(40, '(') + std::string(40, ')')}, {"a", std::string(250, 'a')},
      {"hello", "l+"}, {"hello", "^h?e"}, {"x", "[a-"}, {"x", "[]"}, {"]", "[]"},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(Probe(states.bounded, c.s, c.p), Probe(states.stock, c.s, c.p)) << c.s << " ~ " << c.p;
}

// Generated patterns and subjects from pieces that meet each other's corners.
TEST(BoundedLibrary, GeneratedPatternsAsLuasOwn) {
  States states;
  const char* kPieces[] = {"a", "b", ".", "%a", "%d", "[ab]", "[^a]", "[a-c]", "%%", "(", ")", "()",
                           "*", "+", "-", "?", "^", "$", "%b()", "%f[%w]", "%1", "%2", "[%a_]", "%s", "x"};
  const char kLetters[] = "ab()x1 _%";
  // The fixed seed gives the same cases on each run, so a failure can be repeated. Adding a piece
  // or a letter changes the cases that follow.
  uint32_t seed = 12345;
  const auto next = [&](uint32_t n) {
    // Unsigned arithmetic wraps at 2^32 by definition. The upper 16 bits are used because the low
    // bits of such a generator repeat after short periods. The first call, next(6), gets 54236 % 6
    // = 2, so the first pattern has three pieces. n must not be 0.
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  for (int i = 0; i < 2000; ++i) {
    std::string p, s;
    for (uint32_t k = next(6) + 1; k > 0; --k) p += kPieces[next(std::size(kPieces))];
    // From 0 to 12 letters, so empty subjects can come up, while a pattern has at least one piece.
    // The - 1 leaves out the terminating zero of kLetters.
    for (uint32_t k = next(13); k > 0; --k) s += kLetters[next(sizeof kLetters - 1)];
    ASSERT_EQ(Probe(states.bounded, s, p), Probe(states.stock, s, p)) << s << " ~ " << p;
  }
}

// The sort cases with a consistent order have one right answer whichever pivots are picked: 7919
// and 1000 share no factor, so the 500 values differ, and the comparison by a % 97 settles ties by
// the value itself.
TEST(BoundedLibrary, RepMoveAndSortAsLuasOwn) {
  States states;
  const char* kCases[] = {
      "return string.rep('ab', 3, ',')", "return string.rep('', 5)", "return string.rep('x', 0)",
      "return string.rep('x', -1, 'y')", "return string.rep('', 3, '-')", "return string.rep()",
      "return string.rep('x', 1e100)", "return string.rep('ab', 2^30, ',')", "return string.rep('ab', 2^20, ',')",
      "return string.rep('x', 5, 3)", "return string.rep('x', 2.5)", "return string.reverse('abc')",
      "return string.reverse('')", "return string.reverse(123)", "return string.reverse()",
      "local s = string.rep('abc', 2^19) return s:reverse() == s:reverse():reverse():reverse()",
      "local t = table.move({1, 2, 3}, 1, 3, 2) return table.concat(t, ',')",
      "local t = table.move({1, 2, 3, 4}, 2, 4, 1) return table.concat(t, ',')",
      "local t = table.move({1, 2}, 1, 2, 3, {9}) return table.concat(t, ',')",
      "return table.move({}, 3, 1, 1) and 'empty'",
      "return table.move({}, -math.maxinteger, 1, 1)",
      "return table.move({}, 1, math.maxinteger, 2)",
      "return table.move(1, 1, 1, 1)",
      "local p = setmetatable({}, {__index = function(_, k) return k * 2 end})\n"
      "local t = table.move(p, 1, 3, 1, {}) return table.concat(t, ',')",
      "local t = {} for i = 1, 500 do t[i] = (i * 7919) % 1000 end table.sort(t) return table.concat(t, ',')",
      "local t = {} for i = 1, 500 do t[i] = (i * 7919) % 1000 end\n"
      "table.sort(t, function(a, b) return a % 97 < b % 97 or (a % 97 == b % 97 and a < b) end)\n"
      "return table.concat(t, ',')",
      "local t = {'b', 'a', 'c'} table.sort(t, function(a, b) return a > b end) return table.concat(t)",
      "local t = {3, 1, 2} table.sort(t, function() return true end) return table.concat(t)",
      "local t = {} for i = 1, 300 do t[i] = 1 end table.sort(t, function() return true end)",
      "table.sort({1, 'x', 2})", "table.sort({3, 1}, 5)", "table.sort(5)",
  };
  for (const char* code : kCases) EXPECT_EQ(Eval(states.bounded, code), Eval(states.stock, code)) << code;
}

// What runs for minutes in Lua's own functions comes to the check within moments: the
// check here ends the call at its first visit.
void EndAtOnce(lua_State* L) { luaL_error(L, "checked"); }

// Each case must need enough steps to reach a check, or it would return normally and fail here.
// The text for reverse grows to 2^20 bytes by concatenation, which passes through none of the
// replaced functions.
TEST(BoundedLibrary, LongCallsComeToTheCheck) {
  lua_State* L = NewState(true, EndAtOnce);
  const char* kCases[] = {
      "return string.find(string.rep('a', 3000), '.-.-.-.-b')",
      "return string.match(string.rep('a', 3000), '(.-)(.-)(.-)(.-)b')",
      "return string.gsub(string.rep('a', 3000), '.-.-.-.-b', '')",
      "for a in string.gmatch(string.rep('a', 3000), '.*.*.*.*b') do end",
      "return string.find(string.rep('a', 2^18), string.rep('a', 2^17) .. 'b', 1, true)",
      "return string.find(string.rep('(', 2^14), string.rep('%b()', 50))",
      "return table.move({}, 1, math.maxinteger - 1, 2)",
      "local t = {} for i = 1, 2^15 do t[i] = -i end table.sort(t)",
      "return string.rep('abc', 2^19, ',')",
      "local s = string.rep('a', 2^19) s = s .. s return s:reverse()",
  };
  // luaL_error puts the chunk and line in front of its message, hence a search for the ending
  // instead of a comparison of the whole text.
  for (const char* code : kCases) EXPECT_NE(Eval(L, code).find(": checked"), std::string::npos) << code;
  // Repeating an empty text must return at once whatever the count: a loop of 1e18 rounds would
  // come to the check and give an error in place of the two zero lengths.
  EXPECT_EQ(Eval(L, "return #string.rep('', 1e18) .. #string.rep('', 1e18, '')"), "00");
  lua_close(L);
}

}  // namespace
