// The built-ins that pass their arguments on to the host hooks: status bar,
// information window and message box ("dsp"), progress indicator and file
// menu ("sys"). Each answers what the hook answered and leaves the result
// undefined; without a hook target every hook answers false and nothing
// happens.
#include "expr/exprarg_bodies.h"

namespace {

using Def = exprArgChecker::sptGlbDef;
using Arg = exprArgChecker::Arg;
namespace args = builtinArgs;

constexpr const char* kReportFilter =
    "Text file(*.txt)|*.txt|Text file, no tab(*.ptxt)|*.ptxt|HTML report(*.html)|*.html";
constexpr const char* kScriptFilter = "Brantel file(*.spt)|*.spt";

// --- callbacks

template <bool (gui_BaseHook::*Hook)()>
bool callHook(exprArgChecker& self, exprValue&, exprValue*, exprWidthProfiles&, int32_t) {
  // Hook is a template argument, so each instantiation is a plain function that fits the callback
  // pointer of a definition. The call through a member pointer is still virtual: naming
  // gui_BaseHook::fileNew reaches the override in self, which forwards to the host.
  return (self.*Hook)();
}

// The hook with the text of the first argument.
template <bool (gui_BaseHook::*Hook)(const char*)>
bool callTextHook(exprArgChecker& self, exprValue&, exprValue* values, exprWidthProfiles&, int32_t count) {
  return (self.*Hook)(args::text(values, count, 0).c_str());
}

// The hook with the first two arguments as reals.
template <bool (gui_BaseHook::*Hook)(double, double)>
bool callRangeHook(exprArgChecker& self, exprValue&, exprValue* values, exprWidthProfiles&, int32_t count) {
  return (self.*Hook)(args::real(values, count, 0), args::real(values, count, 1));
}

bool callStatbar(exprArgChecker& self, exprValue&, exprValue* values, exprWidthProfiles&, int32_t count) {
  // The fallback 1 equals the default in the "Which" record, so a call that arrives with one value
  // acts like one with the default filled in.
  const int32_t which = count >= 2 ? args::integer(values, count, 1) : 1;
  return self.statbar(args::text(values, count, 0).c_str(), which);
}

// The script writes the message first and the title second, but the hook takes the title first,
// hence the swapped indexes. "Running..." is used only when fewer than two values arrive. The
// title is a local buffer, so a hook that wants to keep it must copy it.
bool callMessage(exprArgChecker& self, exprValue&, exprValue* values, exprWidthProfiles&, int32_t count) {
  strLabelSize<768> title = "Running...";
  if (count >= 2) title = args::text(values, count, 1);
  return self.message(title.c_str(), args::text(values, count, 0).c_str());
}

bool callPctInit(exprArgChecker& self, exprValue&, exprValue* values, exprWidthProfiles&, int32_t count) {
  return self.pctInit(args::text(values, count, 0).c_str(), args::text(values, count, 1).c_str());
}

bool callPctSet(exprArgChecker& self, exprValue&, exprValue* values, exprWidthProfiles&, int32_t count) {
  // The position goes on as given, without clamping, so the hook target has to cope with values
  // outside its range.
  return self.pctSet(args::real(values, count, 0));
}

// --- definitions

class sysSt : public Def {
 public:
  // The last constructor argument equals the number of records appended below; keep the two in
  // step here and in the other definitions. "Which" stands last because requiredCount runs up to
  // the last record that is neither optional nor hidden, so a call with the message alone passes
  // the check.
  sysSt() : Def(groupDsp, "statbar", &callStatbar, 2) {
    args.append(Arg::makeString("Message", "", 0));
    args.append(optionalArg(Arg::makeExpression("Which", 1, 0)));
  }
};
class sysCI : public Def {
 public:
  sysCI() : Def(groupDsp, "clearInfoWin", &callHook<&gui_BaseHook::clearInfoWin>, 0) {}
};
class sysST : public guiLevelDef {
 public:
  sysST() : guiLevelDef(groupDsp, "saveInfoWin", &callTextHook<&gui_BaseHook::saveInfoWin>, 1) {
    // A file name record gets a length check that plain strings do not: checkCallArgs ends the run
    // for a name of 767 characters or more, before the hook could write to a cut name.
    args.append(Arg::makeFilename("File", "export.txt", kReportFilter));
  }
};
class sysM : public guiLevelDef {
 public:
  sysM() : guiLevelDef(groupDsp, "message", &callMessage, 2) {
    args.append(Arg::makeString("Message", "", 0));
    args.append(optionalArg(Arg::makeString("Title", "", 0)));
  }
};

class sysPI : public guiLevelDef {
 public:
  sysPI() : guiLevelDef(groupSys, "PctInit", &callPctInit, 2) {
    args.append(Arg::makeString("Title", "Progress", 0));
    args.append(Arg::makeString("Text", "", 0));
  }
};
class sysPE : public guiLevelDef {
 public:
  sysPE() : guiLevelDef(groupSys, "PctExit", &callHook<&gui_BaseHook::pctExit>, 0) {}
};
// PctPushRange and PctSetRange: "Start" and "End" of a range in percent.
class rangeDef : public guiLevelDef {
 public:
  // The order of the records is fixed by callRangeHook, which reads value 0 as the start and value
  // 1 as the end. The defaults span 0 to 100.
  rangeDef(const char* name, exprArgChecker::sptCallback callback) : guiLevelDef(groupSys, name, callback, 2) {
    args.append(Arg::makeExpression("Start", 0, 0));
    args.append(Arg::makeExpression("End", 100, 0));
  }
};
class sysRP : public rangeDef {
 public:
  // Nothing here pairs a push with a PctPopRange or counts the depth; keeping the nested ranges is
  // up to the hook target.
  sysRP() : rangeDef("PctPushRange", &callRangeHook<&gui_BaseHook::pctPushRange>) {}
};
class sysRp : public guiLevelDef {
 public:
  sysRp() : guiLevelDef(groupSys, "PctPopRange", &callHook<&gui_BaseHook::pctPopRange>, 0) {}
};
class sysPS : public guiLevelDef {
 public:
  sysPS() : guiLevelDef(groupSys, "PctSet", &callPctSet, 1) { args.append(Arg::makeExpression("Progress", 0, 0)); }
};
class sysPR : public rangeDef {
 public:
  sysPR() : rangeDef("PctSetRange", &callRangeHook<&gui_BaseHook::pctSetRange>) {}
};
class sysPt : public guiLevelDef {
 public:
  sysPt() : guiLevelDef(groupSys, "PctSetText", &callTextHook<&gui_BaseHook::pctSetText>, 1) {
    args.append(Arg::makeString("Text", "", 0));
  }
};
class sysPT : public guiLevelDef {
 public:
  sysPT() : guiLevelDef(groupSys, "PctSetTitle", &callTextHook<&gui_BaseHook::pctSetTitle>, 1) {
    args.append(Arg::makeString("Title", "Progress", 0));
  }
};

class sysFN : public guiLevelDef {
 public:
  sysFN() : guiLevelDef(groupSys, "fileNew", &callHook<&gui_BaseHook::fileNew>, 0) {}
};
class sysFO : public guiLevelDef {
 public:
  sysFO() : guiLevelDef(groupSys, "fileOpen", &callTextHook<&gui_BaseHook::fileOpen>, 1) {
    args.append(Arg::makeFilename("File", "", kScriptFilter));
  }
};
class sysFS : public guiLevelDef {
 public:
  sysFS() : guiLevelDef(groupSys, "fileSave", &callHook<&gui_BaseHook::fileSave>, 0) {}
};
class sysFs : public guiLevelDef {
 public:
  sysFs() : guiLevelDef(groupSys, "fileSaveAs", &callTextHook<&gui_BaseHook::fileSaveAs>, 1) {
    args.append(Arg::makeFilename("File", "", kScriptFilter));
  }
};
class sysFE : public guiLevelDef {
 public:
  sysFE() : guiLevelDef(groupSys, "fileExit", &callHook<&gui_BaseHook::fileExit>, 0) {}
};

}  // namespace

// The pointers are dropped because constructing a definition is what enters it in the registry;
// deleting one here would leave the registry with a dangling entry. The order matters, since
// openCall uses the registry index as the call id. Nothing here stops a second call from creating
// the definitions again.
void registerUserInterfaceBuiltins() {
  new sysSt;
  new sysCI;
  new sysST;
  new sysM;
}

// Kept apart from the "dsp" group because "delay", "DateTime" and "SysInfo" come between the two
// in the registry. Several class names differ only in letter case, such as sysRP and sysRp, so a
// mix-up here would still compile.
void registerProgressFileBuiltins() {
  new sysPI;
  new sysPE;
  new sysRP;
  new sysRp;
  new sysPS;
  new sysPR;
  new sysPt;
  new sysPT;
  new sysFN;
  new sysFO;
  new sysFS;
  new sysFs;
  new sysFE;
}
