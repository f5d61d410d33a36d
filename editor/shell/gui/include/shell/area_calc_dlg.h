// The area calculator: the covered area of one layer inside a window of the
// current symbol. Calculate parses the window on this thread, then runs the
// computation (boolean/area_calc.h) on a worker thread with the window
// fields, the layer list and the closing buttons disabled; Esc stops the run.
// The units and the accuracy stay live; a unit change converts the last
// result without recomputing.
#pragma once

#include <atomic>
#include <functional>

#include "boolean/area_calc.h"
#include "shell/ok_right_dlg.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QThread;
class QTimer;

namespace lom {

class SymbolDescription;

class TAreaCalcDlg : public TOKRightDlg {
 public:
  explicit TAreaCalcDlg(QWidget* parent = nullptr);
  ~TAreaCalcDlg() override;

  // Called before every opening: the window and the layer to start from.
  void Prepare(SymbolDescription& symbol);
  void ButtonCalcClick();
  void ComboUnitsChange();
  void ShowResult();
  bool Running() const { return running_; }
  const AreaResult& Result() const { return result_; }

  QLineEdit *EditXmin, *EditYmin, *EditXmax, *EditYmax;
  QComboBox* LayerCombo;
  QRadioButton *RadioFast, *RadioAccurate;
  QPushButton* ButtonCalc;
  QComboBox* ComboUnits;
  QLabel *LabelNumObjects, *LabelArea, *LabelPerc, *InfoLabel;
  // Called on this thread just before the worker starts (tests press Esc here).
  std::function<void()> BeforeRun;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void reject() override;

 private:
  void SetInfo(const QString& text, bool error);
  void SetRunning(bool on);
  void Finished();

  SymbolDescription* symbol_ = nullptr;
  AreaWindow window_;
  AreaResult result_;
  std::atomic<bool> stop_{false};
  std::atomic<int32_t> progress_{0};
  bool running_ = false;  // from the disabling of the controls to the result
  QThread* worker_ = nullptr;
  QTimer* progressTimer_ = nullptr;
};

// Layout > Area calculator on a symbol, modal.
void ShowAreaCalculator(QWidget* parent, SymbolDescription& symbol);

}  // namespace lom
