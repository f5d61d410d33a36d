// The symbol dialogs: a new symbol's name and origin (nine origin buttons
// over an outline of the selection box), the choice of a main symbol, and
// the question before existing definitions are replaced, and a symbol
// definition's properties (its size and name).
#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <string>

#include "database/layout.h"
#include "database/new_symbol.h"
#include "lists/layout_lists.h"
#include "shell/edit_dialogs.h"
#include "shell/ok_right_dlg.h"

namespace lom {
namespace {


// Shows one of four dialogs for a request and writes the user's entries back into it.
// ShowSymbolDialog picks the class by the request's dialog name and hands it to RunRequestDialog;
// the classes share one shape, a constructor that takes the parent, a Fill and a Read. The new
// symbol dialog differs in keeping a pointer to its request while it is open, because each origin
// button works on the request and the fields are then shown from it. Fill therefore has to come
// before any click, typing or Read.
class TNewSymbolDlg : public TOKRightDlg {
 public:
  explicit TNewSymbolDlg(QWidget* parent) : TOKRightDlg(parent) {
    setWindowTitle("New symbol...");
    SetHelpContext(1700);
    auto* form = new QFormLayout(Fields());
    EditName = new QLineEdit;
    EditName->setObjectName("EditName");
    form->addRow("Name:", EditName);
    EditXorg = new QLineEdit;
    EditXorg->setObjectName("EditXorg");
    EditYorg = new QLineEdit;
    EditYorg->setObjectName("EditYorg");
    form->addRow("Origin:", EditXorg);
    form->addRow("", EditYorg);
    // The outline of the selection box with a button at each corner, at the
    // middle of each edge and at the centre.
    auto* outline = new QFrame;
    outline->setObjectName("Shape1");
    outline->setFrameShape(QFrame::Box);
    outline->setStyleSheet("#Shape1 { border: 1px dashed red; }");
    auto* grid = new QGridLayout(outline);
    buttons_ = new QButtonGroup(this);
    for (int i = 1; i <= 9; ++i) {
      auto* button = new QRadioButton;
      button->setObjectName(QString("RB%1").arg(i));
      // Ids run row by row from 1, leaving 0 free to mean no button. Button 6, for example, goes
      // to row 5 / 3 = 1 and column 5 % 3 = 2, the middle of the right edge.
      grid->addWidget(button, (i - 1) / 3, (i - 1) % 3, Qt::AlignCenter);
      buttons_->addButton(button, i);
    }
    form->addRow(outline);
    connect(buttons_, &QButtonGroup::idClicked, this, [this](int id) {
      r_->ClickOrigin(id);
      ShowOrigin();
    });
    // Typing into an origin field clears the buttons; a button's own fill does not.
    for (QLineEdit* edit : {EditXorg, EditYorg})
      connect(edit, &QLineEdit::textEdited, this, [this] {
        // The signal is textEdited because setText does not emit it. With textChanged,
        // ShowOrigin's own filling of the fields would land here and reset the button just chosen.
        r_->originButton = 0;
        ShowOrigin();
      });
  }
  // The request is kept by address, so it must outlive the dialog's use.
  void Fill(NewSymbolRequest& r) {
    r_ = &r;
    EditName->setText(ToQString(r_->name));
    ShowOrigin();
  }
  // The parameter is unused: the values go to the request given to Fill. They are passed on as
  // typed, empty or not numeric included; originButton is already up to date from the signal
  // handlers.
  void Read(NewSymbolRequest&) {
    r_->name = EditName->text().toStdString();
    r_->xOrigin = EditXorg->text().toStdString();
    r_->yOrigin = EditYorg->text().toStdString();
  }

 private:
  void ShowOrigin() {
    if (r_->originButton == 0) {
      // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
      // for the clearing and restored before the return. The typed text stays untouched.
      buttons_->setExclusive(false);
      for (QAbstractButton* b : buttons_->buttons()) b->setChecked(false);
      buttons_->setExclusive(true);
      return;
    }
    // The group returns null for an unknown id, so originButton has to be within 0 to 9.
    buttons_->button(r_->originButton)->setChecked(true);
    EditXorg->setText(ToQString(r_->xOrigin));
    EditYorg->setText(ToQString(r_->yOrigin));
  }

  NewSymbolRequest* r_ = nullptr;
  QLineEdit *EditName, *EditXorg, *EditYorg;
  QButtonGroup* buttons_;
};

// The answer is the dialog's result alone, so Read has nothing to write. Escape rejects just as No
// does.
class TOverwriteDlg : public QDialog {
 public:
  explicit TOverwriteDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Replace existing symbols?");
    auto* column = new QVBoxLayout(this);
    column->addWidget(new QLabel("The following symbol definitions already exist: "));
    ListBox1 = new QListWidget;
    ListBox1->setObjectName("ListBox1");
    column->addWidget(ListBox1);
    column->addWidget(new QLabel("Do you want to replace these symbol definitions?"));
    column->addWidget(new QLabel("This action cannot be undone!"));
    auto* yes = new QPushButton("&Yes");
    auto* no = new QPushButton("&No");
    // Enter thus means Yes, unless the focus is on another button.
    yes->setDefault(true);
    connect(yes, &QPushButton::clicked, this, &QDialog::accept);
    connect(no, &QPushButton::clicked, this, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(yes);
    row->addWidget(no);
    column->addLayout(row);
  }
  void Fill(const OverwriteRequest& r) {
    for (const std::string& name : r.names) ListBox1->addItem(ToQString(name));
  }
  void Read(OverwriteRequest&) {}

 private:
  QListWidget* ListBox1;
};

class TSelectMainsymbolDlg : public TOKRightDlg {
 public:
  explicit TSelectMainsymbolDlg(QWidget* parent) : TOKRightDlg(parent) {
    setWindowTitle("Main symbol...");
    auto* column = new QVBoxLayout(Fields());
    column->addWidget(
        new QLabel("Select the main symbol, i.e. the symbol at the top of the hierarchy:"));
    SymbolCombo = new QComboBox;
    SymbolCombo->setObjectName("SymbolCombo");
    column->addWidget(SymbolCombo);
  }
  void Fill(const SelectMainSymbolRequest& r) {
    for (const std::string& name : r.candidates) SymbolCombo->addItem(ToQString(name));
    // Set after the items are in, since an index without an item cannot be selected. The index
    // counts in the order of the candidates.
    SymbolCombo->setCurrentIndex(r.selected);
  }
  // An empty list gives -1, so a caller must check before using it as an index.
  void Read(SelectMainSymbolRequest& r) { r.selected = SymbolCombo->currentIndex(); }

 private:
  QComboBox* SymbolCombo;
};

// The size figures are filled by the caller; only the name comes back.
class TSymbolPropertiesDlg : public TOKRightDlg {
 public:
  explicit TSymbolPropertiesDlg(QWidget* parent) : TOKRightDlg(parent) {
    SetHelpContext(2250);
    auto* form = new QFormLayout(Fields());
    EditName = new QLineEdit;
    EditName->setObjectName("EditName");
    form->addRow("Name:", EditName);
    // The order must match the values in Fill, which are paired with these labels by index only.
    const std::pair<const char*, const char*> rows[] = {
        {"StaticNumObjects", "Total number of objects:"},
        {"StaticSize", "Size in memory (kB):"},
        {"StaticAllocated", "Allocated memory (kB):"}};
    for (int i = 0; i < 3; ++i) {
      figures_[i] = new QLabel;
      figures_[i]->setObjectName(rows[i].first);
      form->addRow(rows[i].second, figures_[i]);
    }
  }
  void Fill(const SymbolPropertiesRequest& r) {
    setWindowTitle(ToQString(r.caption));
    EditName->setText(ToQString(r.name));
    const int64_t values[] = {r.objects, r.sizeKb, r.allocatedKb};
    for (int i = 0; i < 3; ++i) figures_[i]->setText(QString::number(values[i]));
  }
  void Read(SymbolPropertiesRequest& r) { r.name = EditName->text().toStdString(); }

 private:
  QLineEdit* EditName;
  QLabel* figures_[3];
};

}  // namespace

// The name is held as a std::string so that == compares characters, not addresses. The casts are
// unchecked: a request must return the dialog name that belongs to its own type. An empty result
// means the name is none of these four, which is different from a contained false.
std::optional<bool> ShowSymbolDialog(QWidget* parent, DialogRequest& request) {
  const std::string name = request.DialogName();
  if (name == "TNewSymbolDlg")
    return RunRequestDialog<TNewSymbolDlg>(parent, static_cast<NewSymbolRequest&>(request));
  if (name == "TOverwriteDlg")
    return RunRequestDialog<TOverwriteDlg>(parent, static_cast<OverwriteRequest&>(request));
  if (name == "TSymbolPropertiesDlg")
    return RunRequestDialog<TSymbolPropertiesDlg>(parent,
                                                  static_cast<SymbolPropertiesRequest&>(request));
  if (name == "TSelectMainsymbolDlg")
    return RunRequestDialog<TSelectMainsymbolDlg>(parent,
                                                  static_cast<SelectMainSymbolRequest&>(request));
  return std::nullopt;
}

}  // namespace lom
