// The layout globals of a Lua script, one per host callback. Each checks its arguments
// (a wrong one ends the run with Lua's own message and the script line), calls the host and
// then ends the run when the host asked to stop. Buffers live on the Lua stack, because an
// error unwinds by longjmp past C++ destructors.
#include <lua.hpp>

#include <cmath>
#include <cstdio>

#include "lua_run.h"
#include "platform/angles.h"

namespace lomlua {
namespace {

const HostCallbacks& Host() { return Control().host; }

// Points from a table of numbers {x1, y1, x2, y2, ...} or of pairs {{x1, y1}, ...}, or
// from the arguments first..top when there is no table. Pushes the buffer; returns n.
int PushPoints(lua_State* L, int first, double** xy) {
  const bool table = lua_istable(L, first);
  const lua_Integer length = table ? luaL_len(L, first) : lua_gettop(L) - first + 1;
  lua_rawgeti(L, first, 1);
  const bool pairs = table && lua_istable(L, -1);
  lua_pop(L, 1);
  const lua_Integer n = pairs ? length : length / 2;
  if (!pairs && length % 2 != 0) luaL_error(L, "points must come as x, y pairs");
  if (n <= 0 || n > 1000000) luaL_error(L, "between 1 and 1000000 points expected");
  *xy = static_cast<double*>(lua_newuserdatauv(L, sizeof(double) * 2 * size_t(n), 0));
  for (lua_Integer i = 0; i < n; ++i) {
    for (int k = 0; k < 2; ++k) {
      if (pairs) {
        lua_rawgeti(L, first, i + 1);
        luaL_checktype(L, -1, LUA_TTABLE);
        lua_rawgeti(L, -1, k + 1);
      } else if (table) {
        lua_rawgeti(L, first, 2 * i + k + 1);
      } else {
        lua_pushvalue(L, first + int(2 * i) + k);
      }
      int ok = 0;
      (*xy)[2 * i + k] = lua_tonumberx(L, -1, &ok);
      if (!ok) luaL_error(L, "point %d: number expected", int(i + 1));
      lua_pop(L, pairs ? 2 : 1);
    }
  }
  return static_cast<int>(n);
}

// A placement given as (x, y [, angle [, scale [, mirror]]]) or as a table of six numbers.
void ReadMatrix(lua_State* L, int at, double m[6]) {
  if (lua_istable(L, at)) {
    for (int i = 0; i < 6; ++i) {
      lua_rawgeti(L, at, i + 1);
      int ok = 0;
      m[i] = lua_tonumberx(L, -1, &ok);
      if (!ok) luaL_error(L, "matrix element %d: number expected", i + 1);
      lua_pop(L, 1);
    }
    return;
  }
  const double x = luaL_checknumber(L, at), y = luaL_checknumber(L, at + 1);
  const double angle = lom::DegreesToRadians(luaL_optnumber(L, at + 2, 0));
  const double scale = luaL_optnumber(L, at + 3, 1);
  const double mirror = lua_toboolean(L, at + 4) ? -1 : 1;  // about the x axis, before rotating
  m[0] = scale * std::cos(angle), m[1] = scale * std::sin(angle);
  m[2] = -mirror * scale * std::sin(angle), m[3] = mirror * scale * std::cos(angle);
  m[4] = x, m[5] = y;
}

int Layer(lua_State* L) {
  char number[32];
  const char* text;
  if (lua_type(L, 1) == LUA_TNUMBER) {
    std::snprintf(number, sizeof number, "#%lld", static_cast<long long>(luaL_checkinteger(L, 1)));
    text = number;
  } else {
    text = luaL_checkstring(L, 1);
  }
  if (Host().layer) Host().layer(text);
  CheckStop(L);
  return 0;
}

int Rectangle(lua_State* L) {
  const double x1 = luaL_checknumber(L, 1), y1 = luaL_checknumber(L, 2);
  const double x2 = luaL_checknumber(L, 3), y2 = luaL_checknumber(L, 4);
  if (Host().rectangle) Host().rectangle(x1, y1, x2, y2);
  CheckStop(L);
  return 0;
}

int Box(lua_State* L) {
  const double x = luaL_checknumber(L, 1), y = luaL_checknumber(L, 2);
  const double length = luaL_checknumber(L, 3), width = luaL_checknumber(L, 4);
  const double angle = luaL_optnumber(L, 5, 0);
  if (Host().box) Host().box(x, y, length, width, angle);
  CheckStop(L);
  return 0;
}

int Polygon(lua_State* L) {
  double* xy = nullptr;
  const int n = PushPoints(L, 1, &xy);
  if (Host().polygon) Host().polygon(n, xy);
  CheckStop(L);
  return 0;
}

// wire{x1, y1, x2, y2, ..., width = W, style = S}
int Wire(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  lua_getfield(L, 1, "width");
  const double width = luaL_optnumber(L, -1, 0);
  lua_getfield(L, 1, "style");
  const lua_Integer style = luaL_optinteger(L, -1, 0);
  lua_pop(L, 2);
  if (style < 0 || style > 2) luaL_error(L, "wire style must be 0, 1 or 2");
  double* xy = nullptr;
  const int n = PushPoints(L, 1, &xy);
  if (Host().wire) Host().wire(n, static_cast<int>(style), width, xy);
  CheckStop(L);
  return 0;
}

int Circle(lua_State* L) {
  const double x = luaL_checknumber(L, 1), y = luaL_checknumber(L, 2);
  const double r = luaL_checknumber(L, 3);
  if (Host().circle) Host().circle(x, y, r);
  CheckStop(L);
  return 0;
}

int Ring(lua_State* L) {
  const double x = luaL_checknumber(L, 1), y = luaL_checknumber(L, 2);
  const double r = luaL_checknumber(L, 3), w = luaL_checknumber(L, 4);
  if (Host().ring) Host().ring(x, y, r, w);
  CheckStop(L);
  return 0;
}

int Text(lua_State* L) {
  const char* text = luaL_checkstring(L, 1);
  double m[6];
  ReadMatrix(L, 2, m);
  if (Host().text) Host().text(text, m);
  CheckStop(L);
  return 0;
}

int Reference(lua_State* L) {
  const char* name = luaL_checkstring(L, 1);
  double m[6];
  ReadMatrix(L, 2, m);
  if (Host().reference) Host().reference(name, m);
  CheckStop(L);
  return 0;
}

int Node(lua_State* L) {
  const double x = luaL_checknumber(L, 1), y = luaL_checknumber(L, 2);
  const double angle = luaL_optnumber(L, 3, 0);
  if (Host().node) Host().node(x, y, angle);
  CheckStop(L);
  return 0;
}

constexpr luaL_Reg kShapes[] = {
    {"layer", Layer},   {"rectangle", Rectangle}, {"box", Box},   {"polygon", Polygon},
    {"wire", Wire},     {"circle", Circle},       {"ring", Ring}, {"text", Text},
    {"reference", Reference}, {"node", Node},     {nullptr, nullptr},
};

}  // namespace

void RegisterShapes(lua_State* L) {
  lua_pushglobaltable(L);
  luaL_setfuncs(L, kShapes, 0);
  lua_pop(L, 1);
}

}  // namespace lomlua
