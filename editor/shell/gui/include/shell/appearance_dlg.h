// Window > Appearance: the style of the main window's menus, tool bars and
// panels. The style names are kept; each is applied as a Qt style with a
// palette of its tint ("Classic" the plain Windows style, "Terminal" a dark
// palette), or the platform's own style and palette with "Auto theme adapt".
#pragma once

#include <cstdint>

#include "shell/ok_right_dlg.h"

class QCheckBox;
class QComboBox;

namespace lom {

inline constexpr const char* kAppearanceStyles[] = {"Blue",   "Olive",   "Silver grey", "Luna",
                                                    "Obsidian", "Silver", "Whidbey",     "Classic",
                                                    "Vista",  "Windows7", "Terminal"};

// The code of a stored style: 0..10 are the items above; any other code
// (older or unknown ones) is "Classic", 7.
int AppearanceCode(int64_t stored);

struct AppearanceChoice {
  int style = 5;          // item of kAppearanceStyles
  bool autoAdapt = false;
};

class TAppearanceDlg : public TOKRightDlg {
 public:
  explicit TAppearanceDlg(QWidget* parent = nullptr);
  void Fill(const AppearanceChoice& q);
  void Read(AppearanceChoice& q) const;
  QCheckBox* CheckBox1;
  QComboBox* ComboBox1;
};

// Applies a choice to the application (styles and palettes of every window).
void ApplyAppearance(const AppearanceChoice& choice);
// The choice in force for this program run.
AppearanceChoice& CurrentAppearance();
// The dialog, and the choice applied after OK; false when cancelled.
bool EditAppearance(QWidget* parent);

}  // namespace lom
