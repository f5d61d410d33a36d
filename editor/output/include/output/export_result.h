// Layer writers hand back a FileResult, as the layout readers and writers
// do: whether the file was written and the messages the user is to see
// afterwards. The writers never show anything themselves; the caller does.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "database/file_options.h"

namespace lom {

// Runs a writer into a temporary file beside the target, written as it goes
// in blocks of 1 MB and renamed over the target when complete: a failure
// leaves an existing file whole and adds an error.
FileResult WriteExportFile(const std::string& fileName,
                             const std::function<FileResult(std::ostream&)>& write);

// Adds text as an error and fails the result unless text is empty; returns
// whether the result is still ok.
bool Refuse(FileResult& result, std::string text);

// Writers stop at this file size (a hostile array can place billions of
// objects) and report it.
inline constexpr int64_t kMaxExportBytes = int64_t{1} << 31;
std::string TooLargeText(int64_t maxBytes);

// The message of a layer without objects.
std::string EmptyLayerText(int layer);

// Shapes that a writer lost (parts missing by more than one step of its
// format) are reported once, as a warning under this caption, with what to
// change to keep them; the file is still written. A command-line export that
// reports it fails.
inline constexpr const char* kShapesLostCaption = "Shapes lost";
// Shapes drawn whole but moved by more than one step, or whose area the
// file's step changes by more than 1 %: one warning under this caption, with
// the setting that keeps them. The export still succeeds.
inline constexpr const char* kShapesChangedCaption = "Shapes changed";
// "1 shape" or "<n> shapes".
std::string ShapeCount(int64_t n);
// An empty keep: no setting would keep them (the sentence ends there).
void AddShapesLost(FileResult& result, int64_t n, const std::string& what, const std::string& keep);
// moved: how far the shapes were moved as the user reads it ("one step of
// the file (0.0001 inch)").
void AddShapesChanged(FileResult& result, int64_t n, const std::string& moved, const std::string& keep);
bool ShapesLost(const FileResult& result);

}  // namespace lom
