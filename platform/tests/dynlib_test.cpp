/*
 * Checks how library names are mapped to files, where libraries are looked for, and what a library
 * object reports after a load, a failed lookup, a move and an unload. A demo library beside the
 * test program serves the load test, and the system's math library stands for one found elsewhere.
 */
#include "platform/dynlib.h"

#include <gtest/gtest.h>

#include "platform/fileutil.h"
#include "platform/paths.h"

namespace {

// The mapping drops .dll in either case, adds lib unless it is there, and appends .so. Names that
// already carry .so, with or without a version, stay as they are, and a folder in front is kept.
TEST(DynamicLibrary, WindowsNamesMapToSharedObjects) {
  struct Case { const char* name; const char* file; };
  const Case cases[] = {
      {"lombool.dll", "liblombool.so"}, {"LomScrpt.DLL", "libLomScrpt.so"},
      {"tr2l", "libtr2l.so"},           {"liblomlua.dll", "liblomlua.so"},
      {"libm.so.6", "libm.so.6"},       {"libx.so", "libx.so"},
      {"/opt/lom/lombool.dll", "/opt/lom/liblombool.so"},
  };
  for (const Case& c : cases) EXPECT_EQ(lom::SharedLibraryFileName(c.name), c.file) << c.name;
}

TEST(DynamicLibrary, LoadsFromTheProgramFolderFirst) {
  lom::DynamicLibrary lib;
  ASSERT_TRUE(lib.Load("lomplatdemo.dll")) << lib.Error();
  EXPECT_EQ(lib.Path(), lom::JoinPath(lom::ProgramFolder(), "liblomplatdemo.so"));
  auto init = lib.Function<int (*)(int)>("_Initialize");
  ASSERT_NE(init, nullptr);
  // The demo function returns x * 2 + 1, so 20 must give 41.
  EXPECT_EQ(init(20), 41);
  EXPECT_EQ(lib.Symbol("NoSuchEntry"), nullptr);
  EXPECT_FALSE(lib.Error().empty());

  // The move hands over the loaded library, and the source must then report that it holds none.
  lom::DynamicLibrary moved = std::move(lib);
  EXPECT_FALSE(lib.IsLoaded());
  EXPECT_TRUE(moved.IsLoaded());
  moved.Unload();
  EXPECT_FALSE(moved.IsLoaded());
}

TEST(DynamicLibrary, MissingLibraryAndSystemSearch) {
  lom::DynamicLibrary missing("lomnosuchlib.dll");
  EXPECT_FALSE(missing.IsLoaded());
  EXPECT_FALSE(missing.Error().empty());
  EXPECT_EQ(missing.Symbol("x"), nullptr);

  lom::DynamicLibrary libm("libm.so.6");  // not beside the program: the system's search
  ASSERT_TRUE(libm.IsLoaded()) << libm.Error();
  EXPECT_NE(libm.Symbol("cos"), nullptr);
}

}  // namespace
