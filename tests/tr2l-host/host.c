/* tr2l-host: loads libtr2l.so as the editor does and prints what comes back.
 *
 *   tr2l-host [--lib PATH] [ACTION...] [FILE...]
 *
 * Actions run in the order given:
 *   --timeout S          _SetTimeout(S)
 *   --query I            _queryLomiraDllProperty(I): "QUERY I kind=K name=[..] value=[..]"
 *   --set I V            _setLomiraDllProperty(I, "", V): "SET I true|false"
 *   --locale L           setlocale(LC_ALL, L) for what follows (fails: exit 2)
 *   --stop-in-callback   the polygon callback calls _Stop (as the editor at its object limit)
 *   --limit N            as the editor: N polygons are taken; the next one is refused
 *                        ("REFUSED"), calls _Stop, and so does every one after it
 *   --dlclose-after-run  unload the library after the next script and end
 *   --peak               at the end: "PEAK_MB <n>", the most memory the process held
 *   FILE                 _Execute with the file's text
 * Callbacks print "ERROR line=<n> <text>", "LAYER <text>" and "POLY n=<n> x0 y0 ...".
 * Exit 0, or 1 when an error came through the error callback (as the editor fails a
 * run that showed one), 2 on wrong usage or a library that cannot be used.
 * Without --lib the library is libtr2l.so beside this program. A test tool, not shipped. */
#include <dlfcn.h>
#include <locale.h>
#include <stdbool.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>

typedef void (*ErrorFn)(const char*, int);
typedef void (*LayerFn)(const char*);
typedef void (*PolygonFn)(int, const double*);
typedef void (*AnyFn)(void);
typedef void (*InitializeFn)(ErrorFn, LayerFn, AnyFn, AnyFn, PolygonFn, AnyFn, AnyFn, AnyFn, AnyFn, AnyFn);
typedef void (*ExecuteFn)(const char*);
typedef void (*StopFn)(void);
typedef void (*SetTimeoutFn)(float);
typedef int (*QueryFn)(unsigned, char*, char*);
typedef bool (*SetFn)(int, const char*, const char*);

static struct {
  void* handle;
  InitializeFn initialize;
  ExecuteFn execute;
  StopFn stop;
  SetTimeoutFn setTimeout;
  QueryFn query;
  SetFn set;
} lib;
static bool stopInCallback = false;
static long limit = -1, taken = 0;
static bool errorSeen = false;

static void onError(const char* text, int line) {
  errorSeen = true;
  printf("ERROR line=%d %s\n", line, text ? text : "(null)");
}
static void onLayer(const char* layer) { printf("LAYER %s\n", layer ? layer : "(null)"); }
static void onPolygon(int n, const double* xy) {
  if (limit >= 0 && taken >= limit) {
    printf("REFUSED\n");
    lib.stop();
    return;
  }
  ++taken;
  printf("POLY n=%d", n);
  for (int i = 0; i < 2 * n; ++i) printf(" %.9g", xy[i]);
  printf("\n");
  if (stopInCallback) lib.stop();
}

static void* bind(const char* name) {
  void* symbol = dlsym(lib.handle, name);
  if (!symbol) {
    fprintf(stderr, "tr2l-host: %s not exported\n", name);
    exit(2);
  }
  return symbol;
}

static void load(const char* path) {
  lib.handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!lib.handle) {
    fprintf(stderr, "tr2l-host: %s\n", dlerror());
    exit(2);
  }
  lib.initialize = (InitializeFn)bind("_Initialize");
  lib.execute = (ExecuteFn)bind("_Execute");
  lib.stop = (StopFn)bind("_Stop");
  lib.setTimeout = (SetTimeoutFn)bind("_SetTimeout");
  lib.query = (QueryFn)bind("_queryLomiraDllProperty");
  lib.set = (SetFn)bind("_setLomiraDllProperty");
  lib.initialize(onError, onLayer, NULL, NULL, onPolygon, NULL, NULL, NULL, NULL, NULL);
}

static char* readFile(const char* path) {
  FILE* file = fopen(path, "rb");
  if (!file) return NULL;
  size_t size = 0, capacity = 4096;
  char* text = malloc(capacity);
  size_t got;
  while (text && (got = fread(text + size, 1, capacity - size - 1, file)) > 0) {
    size += got;
    if (capacity - size < 2) text = realloc(text, capacity *= 2);
  }
  fclose(file);
  if (text) text[size] = '\0';
  return text;
}

static void defaultLibrary(const char* program, char* path, size_t size) {
  const char* slash = strrchr(program, '/');
  int folder = slash ? (int)(slash - program) : 1;
  snprintf(path, size, "%.*s/libtr2l.so", folder, slash ? program : ".");
}

int main(int argc, char** argv) {
  char path[4096];
  int first = 1;
  if (argc > 2 && strcmp(argv[1], "--lib") == 0) {
    snprintf(path, sizeof path, "%s", argv[2]);
    first = 3;
  } else {
    defaultLibrary(argv[0], path, sizeof path);
  }
  load(path);
  bool unloadAfterRun = false, peak = false;
  for (int i = first; i < argc; ++i) {
    const char* arg = argv[i];
    bool hasValue = i + 1 < argc;
    if (strcmp(arg, "--timeout") == 0 && hasValue) {
      lib.setTimeout(strtof(argv[++i], NULL));
    } else if (strcmp(arg, "--query") == 0 && hasValue) {
      unsigned index = (unsigned)strtoul(argv[++i], NULL, 10);
      char name[64] = "", value[64] = "";
      int kind = lib.query(index, name, value);
      printf("QUERY %u kind=%d name=[%s] value=[%s]\n", index, kind, name, value);
    } else if (strcmp(arg, "--set") == 0 && i + 2 < argc) {
      int index = atoi(argv[i + 1]);
      bool done = lib.set(index, "", argv[i + 2]);
      printf("SET %d %s\n", index, done ? "true" : "false");
      i += 2;
    } else if (strcmp(arg, "--locale") == 0 && hasValue) {
      if (!setlocale(LC_ALL, argv[++i])) {
        fprintf(stderr, "tr2l-host: no locale %s\n", argv[i]);
        return 2;
      }
    } else if (strcmp(arg, "--limit") == 0 && hasValue) {
      limit = atol(argv[++i]);
    } else if (strcmp(arg, "--stop-in-callback") == 0) {
      stopInCallback = true;
    } else if (strcmp(arg, "--peak") == 0) {
      peak = true;
    } else if (strcmp(arg, "--dlclose-after-run") == 0) {
      unloadAfterRun = true;
    } else if (arg[0] != '-') {
      char* script = readFile(arg);
      if (!script) {
        fprintf(stderr, "tr2l-host: cannot read %s\n", arg);
        return 2;
      }
      taken = 0;
      lib.execute(script);
      free(script);
      printf("DONE\n");
      fflush(stdout);
      if (unloadAfterRun) return dlclose(lib.handle) != 0 ? 2 : errorSeen ? 1 : 0;
    } else {
      fprintf(stderr, "tr2l-host: unknown argument %s\n", arg);
      return 2;
    }
    fflush(stdout);
  }
  if (peak) {
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    printf("PEAK_MB %ld\n", usage.ru_maxrss / 1024);
  }
  dlclose(lib.handle);
  return errorSeen ? 1 : 0;
}
