/* Bounded string and table functions for script objects (see lua_patterns.h). Plain C:
 * the check leaves these functions with longjmp, which must pass no C++ frame. */
#include "lua_patterns.h"

#include <ctype.h>
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
#include <limits.h>
#include <string.h>
#include <time.h>

#define L_ESC '%'
#define SPECIALS "^$*+?.([%-"
/* Bounds how deeply match may call itself, and so the C stack a pattern can use. */
#define MAXCCALLS 200
#define MAXCAPTURES 32
/* Both markers are negative, so neither can be mistaken for a real capture length, which is zero
   or more. */
#define CAP_UNFINISHED (-1)
#define CAP_POSITION (-2)
/* The unit of work is whatever the caller charges. tab_move charges 16 an element, so its check
   comes after 4096 elements; sort_comp charges 4, so it comes after 16384 comparisons. */
#define CHECK_EVERY (1 << 16)
#define uchar(c) ((unsigned char)(c))

/* One pointer for the whole process: the last lomlua_install_bounded_library call sets it for each
   state that uses these functions. With NULL the functions still work, but nothing interrupts
   them. */
static LomLuaCheck g_check;

/* The state of one matching attempt. The current subject and pattern positions are not kept here
   but passed as arguments, so backtracking is just a return to the caller. What a failed branch
   changed in level or capture has to be undone by the function that changed it. */
typedef struct MatchState {
  const char *src_init; /* the subject */
  const char *src_end;  /* its end */
  const char *p_end;    /* the pattern's end */
  lua_State *L;
  int matchdepth; /* recursions left */
  unsigned char level; /* captures */
  size_t steps;   /* work since the last check */
  /* Entries from 0 to level - 1 are in use. len is a byte count, or CAP_UNFINISHED while the ')'
     has not been reached, or CAP_POSITION for '()'. */
  struct {
    const char *init;
    ptrdiff_t len;
  } capture[MAXCAPTURES];
} MatchState;

/* Counts n steps of work; every CHECK_EVERY the run's check (which may end it). */
static void charge(lua_State *L, size_t *steps, size_t n) {
  *steps += n;
  /* A single large n gives one check, not one for each 65536 units in it. */
  if (*steps < CHECK_EVERY) return;
  *steps = 0;
  /* The counter is cleared before the call because the check may not return. A counter that
     outlives the call, such as g_sort_steps, then starts again from zero. */
  if (g_check) g_check(L);
}

static const char *match(MatchState *ms, const char *s, const char *p);

/* Turns the digit of a back reference into an index: '1' gives 0. '%0' gives -1 and is refused,
   and so is a group still open, as in '(a%1)'. */
static int check_capture(MatchState *ms, int l) {
  l -= '1';
  if (l < 0 || l >= ms->level || ms->capture[l].len == CAP_UNFINISHED)
    return luaL_error(ms->L, "invalid capture index %%%d", l + 1);
  return l;
}

/* Searches from the newest capture down, so a ')' closes the innermost open group. In '((a)b)' the
   first ')' finds index 1 and the second finds index 0. */
static int capture_to_close(MatchState *ms) {
  int level = ms->level;
  for (level--; level >= 0; level--)
    if (ms->capture[level].len == CAP_UNFINISHED) return level;
  return luaL_error(ms->L, "invalid pattern capture");
}

/* Returns the position just after one single-character item, where a repetition sign may stand. It
   also checks the item's form, so the functions that later read the item need not look for a
   missing ']' or a lone '%'. */
static const char *class_end(MatchState *ms, const char *p) {
  switch (*p++) {
    case L_ESC:
      if (p == ms->p_end) luaL_error(ms->L, "malformed pattern (ends with '%%')");
      return p + 1;
    case '[':
      if (*p == '^') p++;
      /* The body runs before the first test for ']', so a ']' directly after '[' or '[^' is a
         member of the set: '[]a]' holds ']' and 'a'. */
      do { /* look for the ']' */
        if (p == ms->p_end) luaL_error(ms->L, "malformed pattern (missing ']')");
        if (*(p++) == L_ESC && p < ms->p_end) p++; /* an escape, as '%]' */
      } while (*p != ']');
      return p + 1;
    default:
      return p;
  }
}

/* The case of the letter picks the class or its complement: '%d' takes digits, '%D' anything else.
   A character that names no class stands for itself, which is how '%.' matches a plain dot. The
   callers pass values through uchar, since the ctype functions are undefined for other negative
   values than EOF. */
static int match_class(int c, int cl) {
  int res;
  switch (tolower(cl)) {
    case 'a': res = isalpha(c); break;
    case 'c': res = iscntrl(c); break;
    case 'd': res = isdigit(c); break;
    case 'g': res = isgraph(c); break;
    case 'l': res = islower(c); break;
    case 'p': res = ispunct(c); break;
    case 's': res = isspace(c); break;
    case 'u': res = isupper(c); break;
    case 'w': res = isalnum(c); break;
    case 'x': res = isxdigit(c); break;
    case 'z': res = (c == 0); break; /* Lua keeps it, deprecated */
    default: return cl == c;
  }
  if (isupper(cl)) res = !res;
  return res;
}

/* p is at the '[' and ec at the closing ']'. sig is the answer for a member, so '^' swaps both
   results. */
static int match_bracket_class(int c, const char *p, const char *ec) {
  int sig = 1;
  if (*(p + 1) == '^') {
    sig = 0;
    p++;
  }
  /* A '-' makes a range only with a character on both sides before ec. In '[a-c]' the step to 'c'
     compares with 'a' two places back; in '[a-]' the '-' is an ordinary member. */
  while (++p < ec) {
    if (*p == L_ESC) {
      p++;
      if (match_class(c, uchar(*p))) return sig;
    } else if (*(p + 1) == '-' && p + 2 < ec) {
      p += 2;
      if (uchar(*(p - 2)) <= c && c <= uchar(*p)) return sig;
    } else if (uchar(*p) == c) {
      return sig;
    }
  }
  return !sig;
}

static int single_match(MatchState *ms, const char *s, const char *p, const char *ep) {
  /* No item matches at the end of the subject, not even '.', so the repetition loops stop there. */
  if (s >= ms->src_end) return 0;
  switch (*p) {
    case '.': return 1;
    case L_ESC: return match_class(uchar(*s), uchar(*(p + 1)));
    case '[': return match_bracket_class(uchar(*s), p, ep - 1);
    default: return uchar(*p) == uchar(*s);
  }
}

/* p is at the two delimiters after '%b'. cont counts the open ones: '%b()' on '(a(b)c)' goes 1, 2,
   1, 0 and returns the position after the last ')'. */
static const char *match_balance(MatchState *ms, const char *s, const char *p) {
  if (p >= ms->p_end - 1) luaL_error(ms->L, "malformed pattern (missing arguments to '%%b')");
  if (*s != *p) return NULL;
  {
    const char *start = s;
    int b = *p, e = *(p + 1), cont = 1;
    while (++s < ms->src_end) {
      /* The closing character is tested before the opening one, so a pair of equal delimiters ends
         at the next occurrence instead of nesting without end. */
      if (*s == e) {
        if (--cont == 0) {
          charge(ms->L, &ms->steps, (size_t)(s - start));
          return s + 1;
        }
      } else if (*s == b) {
        cont++;
      }
    }
    /* The scan is charged on failure too: a subject of many unclosed '(' would otherwise cost a
       full scan at each start and never reach the check. */
    charge(ms->L, &ms->steps, (size_t)(s - start));
  }
  return NULL;
}

/* Counts the longest run first, then offers the rest of the pattern each shorter one. 'a*b' on
   'aaab' counts 3 and succeeds at the first try; without the 'b' it tries 3, 2, 1 and 0. Each try
   is charged by match itself. */
static const char *max_expand(MatchState *ms, const char *s, const char *p, const char *ep) {
  ptrdiff_t i = 0;
  while (single_match(ms, s + i, p, ep)) i++;
  charge(ms->L, &ms->steps, (size_t)i);
  while (i >= 0) { /* try with the most repetitions, then fewer */
    const char *res = match(ms, s + i, ep + 1);
    if (res) return res;
    i--;
  }
  return NULL;
}

/* Tries the rest of the pattern before taking another character, so the shortest repetition wins.
   No charge is needed here, because each turn calls match, which charges. */
static const char *min_expand(MatchState *ms, const char *s, const char *p, const char *ep) {
  for (;;) {
    const char *res = match(ms, s, ep + 1);
    if (res != NULL) return res;
    if (!single_match(ms, s, p, ep)) return NULL;
    s++; /* one more repetition */
  }
}

/* Opens a capture and matches the rest of the pattern from inside it, so that a failure comes back
   here and the capture can be dropped. */
static const char *start_capture(MatchState *ms, const char *s, const char *p, int what) {
  const char *res;
  int level = ms->level;
  if (level >= MAXCAPTURES) luaL_error(ms->L, "too many captures");
  ms->capture[level].init = s;
  ms->capture[level].len = what;
  ms->level = (unsigned char)(level + 1);
  /* Taking one off level is enough: captures opened further on have already removed themselves on
     their own failure. */
  if ((res = match(ms, s, p)) == NULL) ms->level--;
  return res;
}

static const char *end_capture(MatchState *ms, const char *s, const char *p) {
  int l = capture_to_close(ms);
  const char *res;
  ms->capture[l].len = s - ms->capture[l].init;
  /* Reopens the group, so that another way through the pattern can close it at a different place. */
  if ((res = match(ms, s, p)) == NULL) ms->capture[l].len = CAP_UNFINISHED;
  return res;
}

/* The charge comes before the comparison because a back reference may compare a long text again at
   each position of the subject. */
static const char *match_capture(MatchState *ms, const char *s, int l) {
  size_t len;
  l = check_capture(ms, l);
  len = (size_t)ms->capture[l].len;
  charge(ms->L, &ms->steps, len);
  if ((size_t)(ms->src_end - s) >= len && memcmp(ms->capture[l].init, s, len) == 0) return s + len;
  return NULL;
}

/* '%f[set]': the frontier. */
static const char *match_frontier(MatchState *ms, const char *s, const char **p) {
  /* Succeeds without consuming a character where the previous one is outside the set and the
     current one inside. '%f[%w]' on ' ab' matches between the blank and 'a'. Start and end count
     as '\0'; at the end this relies on the zero that Lua keeps after a string. */
  const char *ep;
  char previous;
  *p += 2;
  if (**p != '[') luaL_error(ms->L, "missing '[' after '%%f' in pattern");
  ep = class_end(ms, *p);
  previous = (s == ms->src_init) ? '\0' : *(s - 1);
  if (!match_bracket_class(uchar(previous), *p, ep - 1) && match_bracket_class(uchar(*s), *p, ep - 1)) {
    *p = ep;
    return s;
  }
  return NULL;
}

/* Returns the end of the match of pattern p at s, or NULL. Plain items loop through init without
   recursion; captures and repetitions call match again for the rest of the pattern, so their
   result is already the final one and they just break. */
static const char *match(MatchState *ms, const char *s, const char *p) {
  /* Each return gives this level back at the bottom, so a return from the middle would leak depth
     and make later attempts fail as too complex. The error exits don't restore it. */
  if (ms->matchdepth-- == 0) luaL_error(ms->L, "pattern too complex");
  charge(ms->L, &ms->steps, 1);
init: /* the tail calls of the matcher, as jumps */
  if (p != ms->p_end) {
    switch (*p) {
      case '(':
        if (*(p + 1) == ')')
          s = start_capture(ms, s, p + 2, CAP_POSITION);
        else
          s = start_capture(ms, s, p + 1, CAP_UNFINISHED);
        break;
      case ')':
        s = end_capture(ms, s, p + 1);
        break;
      case '$':
        /* '$' is an anchor at the very end of the pattern and nowhere else: 'a$b' looks for the
           three characters. */
        if (p + 1 != ms->p_end) goto dflt; /* not at the end: an ordinary '$' */
        s = (s == ms->src_end) ? s : NULL;
        break;
      case L_ESC:
        switch (*(p + 1)) {
          case 'b':
            s = match_balance(ms, s, p + 2);
            if (s != NULL) {
              p += 4;
              goto init;
            }
            break;
          case 'f':
            s = match_frontier(ms, s, &p);
            if (s != NULL) goto init;
            break;
          case '0': case '1': case '2': case '3': case '4':
          case '5': case '6': case '7': case '8': case '9':
            s = match_capture(ms, s, uchar(*(p + 1)));
            if (s != NULL) {
              p += 2;
              goto init;
            }
            break;
          default:
            goto dflt;
        }
        break;
      default:
      dflt: {
        const char *ep = class_end(ms, p);
        if (!single_match(ms, s, p, ep)) {
          /* class_end may return p_end; reading there gives the terminating zero, which is no
             repetition sign. */
          if (*ep == '*' || *ep == '?' || *ep == '-') { /* may match none */
            p = ep + 1;
            goto init;
          }
          s = NULL;
        } else {
          switch (*ep) {
            case '?': {
              /* Takes the optional character first. If the rest then fails, s is still unchanged
                 and the loop goes on as though the item were absent. */
              const char *res = match(ms, s + 1, ep + 1);
              if (res != NULL) {
                s = res;
              } else {
                p = ep + 1;
                goto init;
              }
              break;
            }
            case '+':
              /* The first occurrence has just been matched, so the expansion starts one further
                 and may itself find none. */
              s = max_expand(ms, s + 1, p, ep);
              break;
            case '*':
              s = max_expand(ms, s, p, ep);
              break;
            case '-':
              s = min_expand(ms, s, p, ep);
              break;
            default:
              s++;
              p = ep;
              goto init;
          }
        }
        break;
      }
    }
  }
  ms->matchdepth++;
  return s;
}

/* Gives the text of capture i through cap and its length. Without captures, index 0 is the whole
   match from s to e. For a position capture it pushes the 1-based position on the stack and
   returns CAP_POSITION, so the caller must use the pushed value and not cap. */
static size_t get_onecapture(MatchState *ms, int i, const char *s, const char *e, const char **cap) {
  if (i >= ms->level) {
    if (i != 0) luaL_error(ms->L, "invalid capture index %%%d", i + 1);
    *cap = s;
    return (size_t)(e - s);
  } else {
    ptrdiff_t capl = ms->capture[i].len;
    *cap = ms->capture[i].init;
    if (capl == CAP_UNFINISHED)
      luaL_error(ms->L, "unfinished capture");
    else if (capl == CAP_POSITION)
      lua_pushinteger(ms->L, (ms->capture[i].init - ms->src_init) + 1);
    return (size_t)capl;
  }
}

static void push_onecapture(MatchState *ms, int i, const char *s, const char *e) {
  const char *cap;
  ptrdiff_t l = (ptrdiff_t)get_onecapture(ms, i, s, e, &cap);
  if (l != CAP_POSITION) lua_pushlstring(ms->L, cap, (size_t)l);
}

static int push_captures(MatchState *ms, const char *s, const char *e) {
  int i;
  /* A NULL s means the caller does not want the whole match in place of missing captures, as for
     find, which has already pushed the bounds. */
  int nlevels = (ms->level == 0 && s) ? 1 : ms->level;
  luaL_checkstack(ms->L, nlevels, "too many captures");
  for (i = 0; i < nlevels; i++) push_onecapture(ms, i, s, e);
  return nlevels;
}

static int no_specials(const char *p, size_t l) {
  size_t upto = 0;
  /* strpbrk stops at a zero byte, so the search resumes after each one. Without this, 'a\0%d'
     would pass as plain text. */
  do {
    if (strpbrk(p + upto, SPECIALS)) return 0;
    upto += strlen(p + upto) + 1; /* the pattern may hold zeros */
  } while (upto <= l);
  return 1;
}

static void prep_state(MatchState *ms, lua_State *L, const char *s, size_t ls, const char *p, size_t lp) {
  ms->L = L;
  ms->matchdepth = MAXCCALLS;
  ms->src_init = s;
  ms->src_end = s + ls;
  ms->p_end = p + lp;
  ms->steps = 0;
}

/* Needed before each new start, or captures of the previous attempt would still be counted. steps
   is left alone, so the work of all starts adds up. */
static void reprep_state(MatchState *ms) { ms->level = 0; }

/* Makes a 1-based start out of a Lua position. For a length of 5, -1 gives 5, -5 gives 1, and 0 or
   -9 give 1. A positive position beyond the end comes back unchanged, so the callers compare it
   with the length. */
static size_t posrelat(lua_Integer pos, size_t len) {
  if (pos > 0) return (size_t)pos;
  if (pos == 0) return 1;
  if (pos < -(lua_Integer)len) return 1;
  return len + (size_t)pos + 1;
}

/* The plain search, with a charge for each comparison. */
static const char *mem_find(lua_State *L, const char *s1, size_t l1, const char *s2, size_t l2) {
  size_t steps = 0;
  if (l2 == 0) return s1;
  if (l2 > l1) return NULL;
  {
    const char *init;
    /* From here l2 excludes the first character, which memchr finds, and l1 is the number of
       possible starts. For lengths 10 and 3 that leaves 8 starts. */
    l2--;
    l1 = l1 - l2;
    while (l1 > 0 && (init = (const char *)memchr(s1, *s2, l1)) != NULL) {
      /* The memchr scan is charged at a sixteenth of its bytes, the comparison in full. */
      charge(L, &steps, (size_t)(init - s1) / 16 + l2 + 1);
      init++;
      if (memcmp(init, s2 + 1, l2) == 0) return init - 1;
      l1 -= (size_t)(init - s1);
      s1 = init;
    }
    return NULL;
  }
}

static int find_aux(lua_State *L, int find) {
  size_t ls, lp;
  const char *s = luaL_checklstring(L, 1, &ls);
  const char *p = luaL_checklstring(L, 2, &lp);
  size_t init = posrelat(luaL_optinteger(L, 3, 1), ls) - 1;
  /* A start just past the last character is allowed, so an empty pattern can still match there. */
  if (init > ls) {
    lua_pushnil(L);
    return 1;
  }
  if (find && (lua_toboolean(L, 4) || no_specials(p, lp))) {
    const char *s2 = mem_find(L, s + init, ls - init, p, lp);
    if (s2) {
      lua_pushinteger(L, (s2 - s) + 1);
      lua_pushinteger(L, (lua_Integer)((size_t)(s2 - s) + lp));
      return 2;
    }
  } else {
    MatchState ms;
    const char *s1 = s + init;
    int anchor = (*p == '^');
    if (anchor) {
      p++;
      lp--;
    }
    prep_state(&ms, L, s, ls, p, lp);
    do {
      const char *res;
      reprep_state(&ms);
      if ((res = match(&ms, s1, p)) != NULL) {
        if (find) {
          /* The end is inclusive and 1-based, which equals the 0-based offset res - s. An empty
             match at the start gives 1 and 0. */
          lua_pushinteger(L, (s1 - s) + 1);
          lua_pushinteger(L, res - s);
          return push_captures(&ms, NULL, 0) + 2;
        }
        return push_captures(&ms, s1, res);
      }
    } while (s1++ < ms.src_end && !anchor);
  }
  lua_pushnil(L);
  return 1;
}

static int str_find(lua_State *L) { return find_aux(L, 1); }
static int str_match(lua_State *L) { return find_aux(L, 0); }

/* Lives in a userdata that is the iterator's third upvalue. src and p point into the strings held
   by the other two. The step count in ms carries over from one iteration to the next, so a long
   loop of small matches also reaches the check. */
typedef struct GMatchState {
  const char *src;
  const char *p;
  const char *lastmatch;
  MatchState ms;
} GMatchState;

static int gmatch_aux(lua_State *L) {
  GMatchState *gm = (GMatchState *)lua_touserdata(L, lua_upvalueindex(3));
  const char *src;
  /* The iterator may be called from another coroutine than the one that made it, so errors and
     captures must go to the current state. */
  gm->ms.L = L;
  for (src = gm->src; src <= gm->ms.src_end; src++) {
    const char *e;
    reprep_state(&gm->ms);
    /* A match that ends where the last one ended is skipped. '%a*' on 'abc' gives 'abc', then
       finds an empty match at the same end and stops instead of yielding it. */
    if ((e = match(&gm->ms, src, gm->p)) != NULL && e != gm->lastmatch) {
      gm->src = gm->lastmatch = e;
      return push_captures(&gm->ms, src, e);
    }
  }
  return 0;
}

static int str_gmatch(lua_State *L) {
  size_t ls, lp;
  const char *s = luaL_checklstring(L, 1, &ls);
  const char *p = luaL_checklstring(L, 2, &lp);
  size_t init = posrelat(luaL_optinteger(L, 3, 1), ls) - 1;
  GMatchState *gm;
  lua_settop(L, 2); /* the strings stay alive as upvalues */
  gm = (GMatchState *)lua_newuserdatauv(L, sizeof(GMatchState), 0);
  /* One past the end makes the first call of the iterator find no start at all, while init equal
     to ls still allows an empty match. */
  if (init > ls) init = ls + 1;
  prep_state(&gm->ms, L, s, ls, p, lp);
  /* A leading '^' is not stripped here, so match takes it as an ordinary character. */
  gm->src = s + init;
  gm->p = p;
  gm->lastmatch = NULL;
  lua_pushcclosure(L, gmatch_aux, 3);
  return 1;
}

/* Expands the replacement text: '%%' is a percent sign, '%0' the whole match, '%1' to '%9'
   captures. With '<%1>' it copies '<', then the capture, then the remaining '>' after the loop. */
static void add_s(MatchState *ms, luaL_Buffer *b, const char *s, const char *e) {
  size_t l;
  lua_State *L = ms->L;
  const char *news = lua_tolstring(L, 3, &l);
  const char *p;
  while ((p = (const char *)memchr(news, L_ESC, l)) != NULL) {
    luaL_addlstring(b, news, (size_t)(p - news));
    p++;
    if (*p == L_ESC) {
      luaL_addchar(b, *p);
    } else if (*p == '0') {
      luaL_addlstring(b, s, (size_t)(e - s));
    } else if (isdigit(uchar(*p))) {
      const char *cap;
      ptrdiff_t resl = (ptrdiff_t)get_onecapture(ms, *p - '1', s, e, &cap);
      if (resl == CAP_POSITION)
        luaL_addvalue(b);
      else
        luaL_addlstring(b, cap, (size_t)resl);
    } else {
      luaL_error(L, "invalid use of '%c' in replacement string", L_ESC);
    }
    l -= (size_t)(p + 1 - news);
    news = p + 1;
  }
  luaL_addlstring(b, news, l);
}

/* Returns 1 when a replacement was written and 0 when the original text was kept, which lets
   str_gsub return the subject itself if nothing changed. */
static int add_value(MatchState *ms, luaL_Buffer *b, const char *s, const char *e, int tr) {
  lua_State *L = ms->L;
  switch (tr) {
    case LUA_TFUNCTION: {
      int n;
      lua_pushvalue(L, 3);
      n = push_captures(ms, s, e);
      lua_call(L, n, 1);
      break;
    }
    case LUA_TTABLE:
      push_onecapture(ms, 0, s, e);
      lua_gettable(L, 3);
      break;
    default: /* a number or a string */
      add_s(ms, b, s, e);
      return 1;
  }
  if (!lua_toboolean(L, -1)) { /* nil or false: the original text stays */
    /* The pop must come before the append, because a grown buffer keeps its storage in a stack
       slot and expects it on top. */
    lua_pop(L, 1);
    luaL_addlstring(b, s, (size_t)(e - s));
    return 0;
  }
  if (!lua_isstring(L, -1)) return luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
  luaL_addvalue(b);
  return 1;
}

static int str_gsub(lua_State *L) {
  size_t srcl, lp;
  const char *src = luaL_checklstring(L, 1, &srcl);
  const char *p = luaL_checklstring(L, 2, &lp);
  const char *lastmatch = NULL;
  int tr = lua_type(L, 3);
  /* The default is the largest possible count: an empty pattern matches before each character and
     once at the end, so 4 times in 'abc'. */
  lua_Integer max_s = luaL_optinteger(L, 4, (lua_Integer)srcl + 1);
  int anchor = (*p == '^');
  lua_Integer n = 0;
  int changed = 0;
  MatchState ms;
  luaL_Buffer b;
  luaL_argexpected(L, tr == LUA_TNUMBER || tr == LUA_TSTRING || tr == LUA_TFUNCTION || tr == LUA_TTABLE, 3,
                   "string/function/table");
  luaL_buffinit(L, &b);
  if (anchor) {
    p++;
    lp--;
  }
  prep_state(&ms, L, src, srcl, p, lp);
  while (n < max_s) {
    const char *e;
    reprep_state(&ms);
    /* lastmatch stops an empty match right after another match. gsub('abc', '%w*', 'x') replaces
       once, is refused at the end and returns 'x' and 1. */
    if ((e = match(&ms, src, p)) != NULL && e != lastmatch) {
      n++;
      changed = add_value(&ms, &b, src, e, tr) | changed;
      src = lastmatch = e;
    } else if (src < ms.src_end) {
      luaL_addchar(&b, *src++);
    } else {
      break;
    }
    if (anchor) break;
  }
  if (!changed) {
    lua_pushvalue(L, 1);
  } else {
    luaL_addlstring(&b, src, (size_t)(ms.src_end - src));
    luaL_pushresult(&b);
  }
  lua_pushinteger(L, n);
  return 2;
}

/* Counts n bytes copied; every CHECK_BYTES the run's check. A copy of a megabyte takes well
 * under a millisecond, and no short copy of a test's subject comes to the check. */
#define CHECK_BYTES ((size_t)1 << 20)
/* Like charge but in bytes, with a higher limit, since copying is much cheaper than matching. The
   check runs while a buffer is in use, so it must leave the stack as it found it if it returns. */
static void charge_bytes(lua_State *L, size_t *bytes, size_t n) {
  *bytes += n;
  if (*bytes < CHECK_BYTES) return;
  *bytes = 0;
  if (g_check) g_check(L);
}

/* The longest result of string.rep, as in lstrlib.c. */
#define MAXSIZE (sizeof(size_t) < sizeof(int) ? (size_t)(~(size_t)0) : (size_t)(INT_MAX))

/* string.rep as Lua's, with the check as the copies go (a result of hundreds of megabytes
 * would be copied in one call); a result of no characters is made at once (Lua's copies
 * nothing as many times as asked). */
static int str_rep(lua_State *L) {
  size_t l, lsep, bytes = 0;
  const char *s = luaL_checklstring(L, 1, &l);
  lua_Integer n = luaL_checkinteger(L, 2);
  const char *sep = luaL_optlstring(L, 3, "", &lsep);
  if (n <= 0 || l + lsep == 0) {
    lua_pushliteral(L, "");
  } else if (l + lsep < l || l + lsep > MAXSIZE / (size_t)n) {
    /* The limit is divided by n because the product could overflow. With 1024 bytes and n =
       2097152 the quotient is 1023, so the call is refused: the result would be one byte over
       INT_MAX. */
    return luaL_error(L, "resulting string too large");
  } else {
    const size_t total = (size_t)n * l + (size_t)(n - 1) * lsep;
    luaL_Buffer b;
    char *p = luaL_buffinitsize(L, &b, total);
    /* Runs n - 1 times; the last copy follows the loop because no separator comes after it. */
    while (n-- > 1) {
      memcpy(p, s, l);
      p += l;
      if (lsep > 0) {
        memcpy(p, sep, lsep);
        p += lsep;
      }
      charge_bytes(L, &bytes, l + lsep);
    }
    memcpy(p, s, l);
    luaL_pushresultsize(&b, total);
  }
  return 1;
}

/* string.reverse as Lua's, a megabyte at a time between checks. */
static int str_reverse(lua_State *L) {
  size_t l, i = 0, bytes = 0;
  luaL_Buffer b;
  const char *s = luaL_checklstring(L, 1, &l);
  char *p = luaL_buffinitsize(L, &b, l);
  while (i < l) {
    /* A full chunk is exactly CHECK_BYTES, so each one triggers the check; a shorter last one does
       not. */
    const size_t chunk = l - i > CHECK_BYTES ? CHECK_BYTES : l - i;
    const size_t end = i + chunk;
    for (; i < end; i++) p[i] = s[l - i - 1];
    charge_bytes(L, &bytes, chunk);
  }
  luaL_pushresultsize(&b, l);
  return 1;
}

/* table.move as Lua's, with the check in its loop. */
static int check_field(lua_State *L, const char *key, int n) {
  /* n is the depth of the metatable once the key is pushed. The caller raises n with each field,
     since the values found stay on the stack above the metatable. */
  lua_pushstring(L, key);
  return lua_rawget(L, -n) != LUA_TNIL;
}

/* Accepts a value that is no table if its metatable has the metamethod needed: '__index' to read,
   '__newindex' to write. Otherwise luaL_checktype raises the error, so what is left on the stack
   does not matter. */
static void check_table(lua_State *L, int arg, int write) {
  if (lua_type(L, arg) == LUA_TTABLE) return;
  {
    int n = 1;
    if (lua_getmetatable(L, arg) && (write || check_field(L, "__index", ++n)) &&
        (!write || check_field(L, "__newindex", ++n)))
      lua_pop(L, n);
    else
      luaL_checktype(L, arg, LUA_TTABLE);
  }
}

static int tab_move(lua_State *L) {
  const lua_Integer f = luaL_checkinteger(L, 2);
  const lua_Integer e = luaL_checkinteger(L, 3);
  const lua_Integer t = luaL_checkinteger(L, 4);
  const int tt = !lua_isnoneornil(L, 5) ? 5 : 1;
  size_t steps = 0;
  check_table(L, 1, 0);
  check_table(L, tt, 1);
  if (e >= f) {
    lua_Integer n, i;
    /* Keeps e - f + 1 from overflowing when f is zero or negative. */
    luaL_argcheck(L, f > 0 || e < LUA_MAXINTEGER + f, 3, "too many elements to move");
    n = e - f + 1;
    luaL_argcheck(L, t <= LUA_MAXINTEGER - n + 1, 4, "destination wrap around");
    /* Copies upwards when the target cannot overwrite unread elements. Moving 1..3 to 2 in the
       same table overlaps, so it goes downwards: 3 to 4, 2 to 3, 1 to 2. Upwards, element 1 would
       end up in all three places. */
    if (t > e || t <= f || (tt != 1 && !lua_compare(L, 1, tt, LUA_OPEQ))) {
      for (i = 0; i < n; i++) {
        lua_geti(L, 1, f + i);
        lua_seti(L, tt, t + i);
        charge(L, &steps, 16);
      }
    } else {
      for (i = n - 1; i >= 0; i--) {
        lua_geti(L, 1, f + i);
        lua_seti(L, tt, t + i);
        charge(L, &steps, 16);
      }
    }
  }
  lua_pushvalue(L, tt);
  return 1;
}

/* table.sort as Lua's (the same pivots, so the same order), with the check in its
 * partitions. */
typedef unsigned int IdxT;
#define RANLIMIT 100u

/* Kept outside the call, so comparisons of many short sorts add up and reach the check together. */
static size_t g_sort_steps;

/* Stores the top of the stack at i and the value below it at j, and pops both. With a[i] and a[j]
   pushed in that order, this swaps them. */
static void set2(lua_State *L, IdxT i, IdxT j) {
  lua_seti(L, 1, i);
  lua_seti(L, 1, j);
}

/* a and b must be negative stack indices. Each push moves them one further down, hence a - 1 after
   the function and b - 2 after the function and the first argument. */
static int sort_comp(lua_State *L, int a, int b) {
  int res;
  charge(L, &g_sort_steps, 4);
  if (lua_isnil(L, 2)) return lua_compare(L, a, b, LUA_OPLT);
  lua_pushvalue(L, 2);
  lua_pushvalue(L, a - 1);
  lua_pushvalue(L, b - 2);
  lua_call(L, 2, 1);
  res = lua_toboolean(L, -1);
  lua_pop(L, 1);
  return res;
}

/* Expects the pivot on top of the stack and a copy of it at up - 1, with a[lo] no greater and
   a[up] no smaller. These act as stops for the two scans. It returns the pivot's final place and
   pops it. */
static IdxT partition(lua_State *L, IdxT lo, IdxT up) {
  IdxT i = lo, j = up - 1;
  for (;;) {
    while (lua_geti(L, 1, ++i), sort_comp(L, -1, -2)) {
      /* With a consistent order the scan stops at the pivot's copy at the latest. Passing it shows
         that the comparison contradicts itself, and going on would leave the interval. */
      if (i == up - 1) luaL_error(L, "invalid order function for sorting");
      lua_pop(L, 1);
    }
    while (lua_geti(L, 1, --j), sort_comp(L, -3, -1)) {
      if (j < i) luaL_error(L, "invalid order function for sorting");
      lua_pop(L, 1);
    }
    if (j < i) {
      lua_pop(L, 1);
      /* The stack holds the pivot and a[i]: a[i] goes to up - 1 and the pivot to i, between the
         two halves. */
      set2(L, up - 1, i);
      return i;
    }
    set2(L, i, j);
  }
}

/* Picks from the middle half of the interval: for a width of 200, from lo + 50 to lo + 149. The
   width must be at least 4, or the remainder divides by zero; sort_ends calls it from RANLIMIT up. */
static IdxT choose_pivot(IdxT lo, IdxT up, unsigned int rnd) {
  IdxT r4 = (up - lo) / 4;
  return rnd % (r4 * 2) + (lo + r4);
}

/* Varies the pivot between calls and needs no good randomness; the sum may wrap, as unsigned
   arithmetic allows. */
static unsigned int randomize_pivot(void) {
  clock_t c = clock();
  time_t t = time(NULL);
  unsigned int buff[(sizeof(c) + sizeof(t)) / sizeof(unsigned int)];
  unsigned int i, rnd = 0;
  memcpy(buff, &c, sizeof(c));
  memcpy((char *)buff + sizeof(c), &t, sizeof(t));
  for (i = 0; i < sizeof(buff) / sizeof(buff[0]); i++) rnd += buff[i];
  return rnd;
}

/* Sorts a[lo], a[p] and a[up] among themselves; false when that sorted the interval. */
static int sort_ends(lua_State *L, IdxT lo, IdxT up, IdxT *p, unsigned int rnd) {
  lua_geti(L, 1, lo);
  lua_geti(L, 1, up);
  if (sort_comp(L, -1, -2))
    set2(L, lo, up);
  else
    lua_pop(L, 2);
  /* Two elements are now in order, and *p stays unset, so the caller must not use it after a
     result of 0. */
  if (up - lo == 1) return 0;
  *p = (up - lo < RANLIMIT || rnd == 0) ? (lo + up) / 2 : choose_pivot(lo, up, rnd);
  lua_geti(L, 1, *p);
  lua_geti(L, 1, lo);
  if (sort_comp(L, -2, -1)) {
    set2(L, *p, lo);
  } else {
    lua_pop(L, 1);
    lua_geti(L, 1, up);
    if (sort_comp(L, -1, -2))
      set2(L, *p, up);
    else
      lua_pop(L, 2);
  }
  /* With a width of 2 there are three elements, all compared by now. */
  return up - lo != 2;
}

/* Recurses into the smaller part and loops on the larger, so the depth grows with the logarithm of
   the length even when the splits are bad. */
static void aux_sort(lua_State *L, IdxT lo, IdxT up, unsigned int rnd) {
  while (lo < up) { /* the loop is the tail call */
    IdxT p, n;
    if (!sort_ends(L, lo, up, &p, rnd)) break;
    lua_geti(L, 1, p); /* the pivot */
    /* One copy of the pivot goes into the array at up - 1, the other stays on the stack for
       partition. */
    lua_pushvalue(L, -1);
    lua_geti(L, 1, up - 1);
    set2(L, p, up - 1);
    p = partition(L, lo, up);
    if (p - lo < up - p) {
      aux_sort(L, lo, p - 1, rnd);
      n = p - lo;
      lo = p + 1;
    } else {
      aux_sort(L, p + 1, up, rnd);
      n = up - p;
      up = p - 1;
    }
    /* n is the width of the smaller part. If 12800 remain and n is under 100, the split was very
       uneven, and later pivots of wide intervals are drawn at random instead of from the middle. */
    if ((up - lo) / 128 > n) rnd = randomize_pivot();
  }
}

static int tab_sort(lua_State *L) {
  lua_Integer n;
  if (lua_type(L, 1) != LUA_TTABLE) {
    int k = 1;
    if (lua_getmetatable(L, 1) && check_field(L, "__index", ++k) && check_field(L, "__newindex", ++k) &&
        check_field(L, "__len", ++k))
      lua_pop(L, k);
    else
      luaL_checktype(L, 1, LUA_TTABLE);
  }
  n = luaL_len(L, 1);
  if (n > 1) {
    /* Indices are unsigned int from here on, so the length has to fit. */
    luaL_argcheck(L, n < INT_MAX, 1, "array too big");
    if (!lua_isnoneornil(L, 2)) luaL_checktype(L, 2, LUA_TFUNCTION);
    /* Fixes the layout sort_comp relies on: the table at 1 and the function, or nil, at 2. */
    lua_settop(L, 2);
    aux_sort(L, 1, (IdxT)n, 0);
  }
  return 0;
}

/* Changes the field in the existing library table, so the libraries must be opened before this
   runs; a table that is absent is skipped without an error. */
static void replace_field(lua_State *L, const char *table, const char *name, lua_CFunction fn) {
  lua_getglobal(L, table);
  if (lua_type(L, -1) != LUA_TTABLE) {
    lua_pop(L, 1);
    return;
  }
  lua_pushcfunction(L, fn);
  lua_setfield(L, -2, name);
  lua_pop(L, 1);
}

/* A script must not run before this call, since a function it had saved earlier would remain Lua's
   own, without the check. */
void lomlua_install_bounded_library(lua_State *L, LomLuaCheck check) {
  g_check = check;
  replace_field(L, LUA_STRLIBNAME, "find", str_find);
  replace_field(L, LUA_STRLIBNAME, "match", str_match);
  replace_field(L, LUA_STRLIBNAME, "gmatch", str_gmatch);
  replace_field(L, LUA_STRLIBNAME, "gsub", str_gsub);
  replace_field(L, LUA_STRLIBNAME, "rep", str_rep);
  replace_field(L, LUA_STRLIBNAME, "reverse", str_reverse);
  replace_field(L, LUA_TABLIBNAME, "move", tab_move);
  replace_field(L, LUA_TABLIBNAME, "sort", tab_sort);
}
