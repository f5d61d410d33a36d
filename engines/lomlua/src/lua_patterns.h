/* The library functions of a script object that could run long inside one call, where
 * Lua's count hook never fires: string.find, match, gmatch and gsub (a pattern that
 * backtracks, or a plain search of a long text), string.rep and string.reverse (a result of
 * hundreds of megabytes), table.move over a huge range and table.sort of a long table. These replace Lua's own with the same
 * results and errors but call a check every so many steps; the check ends the run with
 * luaL_error (the time-out, a stop request). They follow Lua's lstrlib.c and ltablib.c
 * (MIT licence) step for step, so that results and error texts stay Lua's. */
#ifndef LOMLUA_LUA_PATTERNS_H
#define LOMLUA_LUA_PATTERNS_H

#ifdef __cplusplus
extern "C" {
#endif

struct lua_State;

typedef void (*LomLuaCheck)(struct lua_State *L);

/* Replaces the functions above in the tables "string" and "table" of L's globals (the
 * string metatable's __index is the string table, so s:find(...) is covered). check is
 * called from inside the functions every 2^16 steps or so. */
void lomlua_install_bounded_library(struct lua_State *L, LomLuaCheck check);

#ifdef __cplusplus
}
#endif

#endif
