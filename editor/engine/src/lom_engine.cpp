#include "engine/lom_engine.h"

#include "boolean/bool_engine.h"

#include "database/settings.h"
#include "database/symbol.h"
#include "engine/script_hosting.h"
#include "engine/settings_file.h"
#include "output/mann_settings.h"
#include "output/outputsettings.h"
#include "platform/messages.h"

namespace lom {
namespace {

TLomEngine* gEngine = nullptr;

}  // namespace

TLomEngine* LomEngine() { return gEngine; }

TLomEngine::TLomEngine(TLomEngineHost* owner, const ScriptEngineProbe& probe) : owner_(owner) {
  gEngine = this;
  ProbeScriptEngines(probe);
  LoadSettings();
  CreateSharedObjects();
  InitGlobalLayers();
  PublishDatabaseSettings();
  if (owner_) owner_->FillLayerList(*clipboard_);
}

TLomEngine::~TLomEngine() {
  if (settingsPath_) {
    WriteSettingsFile();
    if (layerMapPath_) clipboard_->WriteLayerMapFile(*layerMapPath_);
  }
  FreeScriptEngines();
  // The database stops asking for the outline before the outline goes; the
  // shared objects go before the paths so that they can still write theirs.
  DbSettings().maskOutline = nullptr;
  libraries_ = nullptr;
  background_.reset();
  grid_.reset();
  clipboard_.reset();
  settingsPath_.reset();
  layerMapPath_.reset();
  if (gEngine == this) gEngine = nullptr;
}

// Which script engines are present decides whether the script-object mode is
// offered at all; nothing is reported when none is found.
void TLomEngine::ProbeScriptEngines(const ScriptEngineProbe& probe) {
  scriptEngines_ = ProbeScriptEngineFlags(probe);
  scripts_ = std::make_unique<ScriptHosting>(scriptEngines_);
  comInitialised_ = scriptEngines_.matlab;
  ProbedScriptEngines().engines = scriptEngines_;
  if (owner_) owner_->SetScriptModeVisible(scriptEngines_.Any());
}

bool TLomEngine::MatlabError() const { return matlabError_ || (scripts_ && scripts_->MatlabError()); }

void TLomEngine::LoadSettings() {
  matlabError_ = false;
  SettingsFile file = OpenSettingsFile();
  settingsPath_ = file.settingsPath;
  layerMapPath_ = file.layerMapPath;
  if (!settingsPath_) return;
  mru_.Read(file.contents);
  ReadEngineSettings(file.contents, s_);
  ReadGerberSettings(file.contents, SharedGerberSettings(), SharedApertureTable());
  ReadTapSettings(file.contents, SharedTapSettings());
  ReadEpsSettings(file.contents, SharedEpsSettings());
  ReadMannSettings(file.contents, SharedMannOptions());
  duplicateDlg_.Read(file.contents);
}

// In this order, after the settings are read, so that each sees them.
void TLomEngine::CreateSharedObjects() {
  background_ = std::make_unique<TLomBackground>(settingsPath_);
  grid_ = std::make_unique<TGrid>(settingsPath_);
  clipboard_ = std::make_unique<Layout>();
  // A missing boolean library is reported here, once; the editor runs on without it.
  boolEngine_ = std::make_unique<TBoolEngine>();
  SetSharedBoolEngine(boolEngine_.get());
}

// The global layer table from layers.map; without a readable map (missing,
// unreadable or with a wrong header) it starts with layer 0 alone, so that
// there is always a layer to draw on.
void TLomEngine::InitGlobalLayers() {
  if (layerMapPath_ && clipboard_->InitLayers(*layerMapPath_)) return;
  clipboard_->InitLayers();
}

void TLomEngine::PublishDatabaseSettings() {
  DatabaseSettings& db = DbSettings();
  db.ringNumSegments = s_.RingNumSegments;
  db.circleNumSegments = s_.CircleNumSegments;
  db.roundingRadius = s_.RoundingRadius;
  db.maxFlatObjects = s_.MaxFlatObjects;
  db.maxFileCopies = s_.MaxFileCopies;
  db.editMode = static_cast<int>(editMode_);
  PublishPickSettings();
  db.maskOutline = [this] {
    return MaskOutline{background_->ShowWarning, background_->MaskWidth, background_->MaskHeight};
  };
  PublishBooleanSettings();
}

// What a click or a rubber band picks follows these at once, so each of
// their setters publishes them again.
void TLomEngine::PublishPickSettings() {
  DatabaseSettings& db = DbSettings();
  db.selectMode = s_.SelectMode;
  db.allNodes = s_.AllNodes;
  db.singleLayer = s_.SingleLayer;
  db.lockSymbols = s_.LockSymbols;
  db.showBorders = s_.ShowBorders;
  db.showGroups = s_.ShowGroups;
  db.showScripts = s_.ShowScripts;
}

void TLomEngine::PublishBooleanSettings() {
  BooleanSettings& b = BoolSettings();
  b.polygonGrid = s_.PolygonGrid;
  b.splitLargePolygons = s_.SplitLargePolygons;
  b.maxPolyNodes = s_.MaxPolyNodes;
}

// The script libraries are freed C, Trellis, Lua, with MATLAB told to quit
// between C and Trellis.
void TLomEngine::FreeScriptEngines() {
  scripts_.reset();
  comInitialised_ = false;
}

bool TLomEngine::WriteSettingsFile() const {
  if (!settingsPath_) return false;
  const bool ok = UpdateProfile(*settingsPath_, [this](IniFile& ini) {
    mru_.Write(ini);
    WriteEngineSettings(ini, s_);
    WriteGerberSettings(ini, SharedGerberSettings(), SharedApertureTable());
    WriteTapSettings(ini, SharedTapSettings());
    WriteEpsSettings(ini, SharedEpsSettings());
    WriteMannSettings(ini, SharedMannOptions());
    duplicateDlg_.Write(ini);
  });
  if (!ok) ShowWarning(kConfigFileError);
  return ok;
}

bool TLomEngine::CurrentLayoutWindow() { return owner_ && owner_->CurrentLayoutWindow(); }

void TLomEngine::RepaintCurrentView() {
  if (CurrentLayoutWindow()) owner_->InvalidateCurrentView();
}

void TLomEngine::SetMode(uint32_t mode) {
  const bool window = CurrentLayoutWindow();
  if (mode == editMode_) {
    zoomIn_ = false;
    return;
  }
  if (owner_ && mode < kEditModeCount) owner_->CheckModeAction(mode);
  if (editMode_ != 0) previousMode_ = editMode_;
  SymbolDescription* symbol = window ? owner_->CurrentSymbol() : nullptr;
  if (symbol) owner_->DrawSelectionFeedback(*symbol);  // erases the old markers
  if (window) owner_->ClearInsertInProgress();
  editMode_ = mode;
  DbSettings().editMode = static_cast<int>(mode);
  if (symbol) {
    if (mode == kEditModeNodes) symbol->MakeHandles();
    owner_->DrawSelectionFeedback(*symbol);
  }
  zoomIn_ = false;
}

}  // namespace lom
