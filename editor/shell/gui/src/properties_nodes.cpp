/*
 * Shows the nodes of a wire or polygon as an editable grid inside a dialog. The model holds no
 * copy of the nodes: it reads and writes cells through the NodeTable that the request carries, and
 * the buttons and popup menu change that same table. After a change to the rows the model is
 * reset, then the buttons and the length or area labels are worked out again. ShowNodeTableDialog
 * ties this together: Prepare loads the request, exec runs the dialog, and Read copies the
 * remaining fields back only after OK.
 */
#include "shell/properties_nodes.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

#include "engine/node_table.h"
#include "engine/properties_requests.h"

namespace lom {

// Swaps the table inside a full model reset, so the view drops the rows it knew before it asks the
// new table. A null table is accepted and shows as zero rows.
void NodeTableModel::SetTable(NodeTable* table) {
  beginResetModel();
  table_ = table;
  endResetModel();
}

// Tells the view to read everything again after rows were added or removed directly in the table.
// The reset also clears the selection without a selectionChanged signal, so callers must reselect
// a row and update the buttons themselves.
void NodeTableModel::Refresh() {
  beginResetModel();
  endResetModel();
}

// A valid parent means the view asks for children of a cell; the grid is flat, so that answer is
// 0.
int NodeTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() || !table_ ? 0 : table_->Count();
}

int NodeTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

QVariant NodeTableModel::data(const QModelIndex& index, int role) const {
  // Display and edit roles share the same text, so the cell editor opens with exactly what the
  // grid shows.
  if (!table_ || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
  return QString::fromStdString(table_->Cell(index.row(), index.column()));
}

bool NodeTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!table_ || role != Qt::EditRole) return false;
  // The table decides whether the typed text is acceptable. On a refusal no dataChanged is sent
  // and the labels are not recalculated.
  if (!table_->SetCell(index.row(), index.column(), value.toString().toStdString())) return false;
  emit dataChanged(index, index);
  return true;
}

QVariant NodeTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static const char* const kHeaders[] = {"", "X", "Y"};
  return section >= 0 && section < 3 ? QVariant(kHeaders[section]) : QVariant();
}

Qt::ItemFlags NodeTableModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Only the X and Y columns can be edited; column 0 can be selected but has no editor.
  if (index.column() == 1 || index.column() == 2) f |= Qt::ItemIsEditable;
  return f;
}

// Builds one of two variants. The width, end-style and length widgets are created only for a wire,
// the area and orientation widgets only for a polygon, so code that touches them must check wire_
// first.
TNodeTableDlg::TNodeTableDlg(QWidget* parent, bool wire)
    : TFieldsDlg(parent, wire ? "Wire properties..." : "Polygon properties...", wire ? 1430 : 1420),
      wire_(wire) {
  model = new NodeTableModel(this);
  theView = new QTableView;
  theView->setModel(model);
  theView->setSelectionBehavior(QAbstractItemView::SelectRows);
  theView->setSelectionMode(QAbstractItemView::SingleSelection);
  // A click on the selected row opens the cell editor; the index column has none.
  theView->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
  theView->setShowGrid(true);
  theView->verticalHeader()->hide();
  theView->horizontalHeader()->setStretchLastSection(true);
  theView->verticalHeader()->setDefaultSectionSize(theView->fontMetrics().height() + 6);
  theView->setContextMenuPolicy(Qt::CustomContextMenu);
  form_->addRow(theView);
  ButtonDelete = new QPushButton("Delete");
  ButtonInsert = new QPushButton("Insert");
  ButtonAdd = new QPushButton("Add");
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {ButtonDelete, ButtonInsert, ButtonAdd}) buttons->addWidget(b);
  form_->addRow(buttons);
  if (wire_) {
    LabelTotalLength = new QLabel;
    form_->addRow("Total length:", LabelTotalLength);
    EditW = AddEdit("Width:");
    style = AddEndStyleButtons(form_);
    CheckBoxMakeDefault = new QCheckBox("Copy width and end-style to default settings");
    form_->addRow(CheckBoxMakeDefault);
  } else {
    LabelSurfaceArea = new QLabel;
    ComboUnits = new QComboBox;
    // The position in this list is passed to NodeTable::AreaText as the unit, so the order of the
    // items must match what that function expects.
    ComboUnits->addItems({"um\u00b2", "mm\u00b2", "cm\u00b2", "m\u00b2"});
    auto* area = new QHBoxLayout;
    area->addWidget(LabelSurfaceArea, 1);
    area->addWidget(ComboUnits);
    form_->addRow("Surface area:", area);
    LabelType = new QLabel;
    form_->addRow(LabelType);
    connect(ComboUnits, &QComboBox::currentIndexChanged, this, [this] { UpdateFigure(); });
  }
  AddLayerCombo();
  connect(ButtonDelete, &QPushButton::clicked, this, [this] { ButtonDeleteClick(); });
  connect(ButtonInsert, &QPushButton::clicked, this, [this] { ButtonInsertClick(); });
  connect(ButtonAdd, &QPushButton::clicked, this, [this] { ButtonAddClick(); });
  connect(model, &QAbstractItemModel::dataChanged, this, [this] { UpdateFigure(); });
  // The selection model is created by setModel, so this connection has to come after it and would
  // be lost if another model were set.
  connect(theView->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateButtons(); });
  connect(theView, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { ShowPopup(p); });
  resize(420, 520);
}

// Loads the request and keeps a pointer to its table, which must outlive the dialog. Node edits go
// straight to that table while the dialog is open; only the other fields wait for Read.
void TNodeTableDlg::Prepare(NodeTableRequest& q) {
  table_ = q.table;
  model->SetTable(table_);
  theView->clearSelection();
  theView->setColumnWidth(0, 60);
  // An index outside 0 to Count() - 1, such as -1, means that no node is preselected, and OK gets
  // the focus instead.
  if (table_ && q.selectedNode >= 0 && q.selectedNode < table_->Count()) {
    theView->selectRow(q.selectedNode);
    theView->scrollTo(model->index(q.selectedNode, 0));
    theView->setFocus();
  } else {
    OKBtn->setFocus();
  }
  if (wire_) {
    EditW->setText(QString::fromStdString(q.width));
    style.Set(q.endStyle);
    // The box starts cleared each time, so the defaults are replaced only when the user asks for
    // it in this run.
    CheckBoxMakeDefault->setChecked(false);
  }
  FillLayer(q);
  UpdateButtons();
  UpdateFigure();
}

void TNodeTableDlg::Read(NodeTableRequest& q) const {
  if (wire_) {
    q.width = EditW->text().toStdString();
    q.endStyle = style.Get();
    q.makeDefault = CheckBoxMakeDefault->isChecked();
  }
  ReadLayer(q);
}

// Returns -1 when nothing is selected. UpdateButtons and ButtonDeleteClick hand this value on to
// the table as it is.
int TNodeTableDlg::SelectedRow() const {
  const QModelIndexList rows = theView->selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.front().row();
}

void TNodeTableDlg::UpdateButtons() {
  const int row = SelectedRow();
  ButtonDelete->setEnabled(table_ && table_->CanDelete(row));
  ButtonInsert->setEnabled(table_ && row >= 0);
  OKBtn->setEnabled(table_ && table_->OkEnabled());
}

// Wires return early because the area widgets do not exist for them. For polygons the signed area
// is kept: AreaText gets it with the chosen unit, and OrientationText gets the same signed value.
void TNodeTableDlg::UpdateFigure() {
  if (!table_) return;
  if (wire_) {
    LabelTotalLength->setText(QString::fromStdString(table_->TotalLengthText()));
    return;
  }
  area_ = table_->SignedAreaUm2();
  const int n = table_->Count();
  LabelSurfaceArea->setText(QString::fromStdString(NodeTable::AreaText(area_, ComboUnits->currentIndex(), n)));
  LabelType->setText(QString::fromStdString(NodeTable::OrientationText(area_, n)));
}

// Needed after each change in the number of rows: a model reset sends neither dataChanged nor
// selectionChanged, so the connected slots would not run.
void TNodeTableDlg::AfterChange() {
  model->Refresh();
  UpdateButtons();
  UpdateFigure();
}

void TNodeTableDlg::ButtonDeleteClick() {
  const int row = SelectedRow();
  if (!table_ || !table_->Delete(row)) return;
  AfterChange();
  // The same row number now holds the node that followed the deleted one. With 5 nodes, deleting
  // row 2 selects the former row 3; deleting row 4 leaves 4 nodes, so row 4 no longer exists and
  // nothing is selected.
  if (row < table_->Count()) theView->selectRow(row);
  UpdateButtons();
}

void TNodeTableDlg::ButtonInsertClick() {
  const int row = SelectedRow();
  if (!table_ || !table_->Insert(row)) return;
  AfterChange();
  // The reset cleared the selection, so the row is selected again; this also enables Insert for a
  // further click.
  theView->selectRow(row);
}

void TNodeTableDlg::ButtonAddClick() {
  if (!table_ || !table_->Add()) return;
  AfterChange();
  theView->scrollToBottom();
}

void TNodeTableDlg::Copytable1Click() {
  if (!table_) return;
  QApplication::clipboard()->setText(QString::fromStdString(table_->CopyText()));
}

bool TNodeTableDlg::PasteEnabled() const {
  return table_ && table_->IsTableText(QApplication::clipboard()->text().toStdString());
}

void TNodeTableDlg::Pastetable1Click() {
  // Text that the table refuses gives a beep, and the grid is not refreshed.
  if (!table_ || !table_->Paste(QApplication::clipboard()->text().toStdString())) {
    QApplication::beep();
    return;
  }
  AfterChange();
}

void TNodeTableDlg::ShowPopup(const QPoint& at) {
  QMenu menu(this);
  menu.addAction("Copy table", this, [this] { Copytable1Click(); });
  QAction* paste = menu.addAction("Paste table", this, [this] { Pastetable1Click(); });
  paste->setEnabled(PasteEnabled());
  // The requested position is relative to the viewport, not to the whole view with its header.
  // exec blocks until the menu closes, so the local menu lives long enough for its actions.
  menu.exec(theView->viewport()->mapToGlobal(at));
}

// A cell editor commits when it loses the focus to OK, before this runs.
void TNodeTableDlg::accept() {
  // The table is asked again because a cell edit committed by the click can change the answer
  // after the button was last updated.
  if (table_ && !table_->OkEnabled()) return;
  TFieldsDlg::accept();
}

bool ShowNodeTableDialog(QWidget* parent, NodeTableRequest& q) {
  TNodeTableDlg dialog(parent, q.table && q.table->IsWire());
  dialog.Prepare(q);
  if (dialog.exec() != QDialog::Accepted) return false;
  dialog.Read(q);
  return true;
}

}  // namespace lom
