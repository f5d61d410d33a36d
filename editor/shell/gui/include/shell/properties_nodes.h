// The polygon and wire property dialogs: the node table as a list over the
// working record (a model, so that the longest records open at once), cells
// edited in place by clicking a selected row again, Delete, Insert and Add,
// copy and paste of the table text, and the live figure (area and
// orientation, or total length). The wire dialog adds width and end style.
#pragma once

#include <QAbstractTableModel>

#include <optional>

#include "shell/ok_right_dlg.h"
#include "shell/properties_dialogs.h"

class QLabel;
class QLineEdit;
class QTableView;

namespace lom {

class NodeTable;
struct NodeTableRequest;

class NodeTableModel : public QAbstractTableModel {
 public:
  explicit NodeTableModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}
  void SetTable(NodeTable* table);
  // The rows changed in number or content.
  void Refresh();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  NodeTable* table_ = nullptr;
};

class TNodeTableDlg : public TFieldsDlg {
 public:
  TNodeTableDlg(QWidget* parent, bool wire);
  // Takes the request's table (edited in place) and preselected node.
  void Prepare(NodeTableRequest& q);
  void Read(NodeTableRequest& q) const;

  // The handlers, public for the tests.
  void ButtonDeleteClick();
  void ButtonInsertClick();
  void ButtonAddClick();
  void Copytable1Click();
  void Pastetable1Click();
  bool PasteEnabled() const;  // the clipboard holds table text
  void UpdateFigure();
  int SelectedRow() const;

  QTableView* theView;
  NodeTableModel* model;
  QPushButton *ButtonDelete, *ButtonInsert, *ButtonAdd;
  // Polygon.
  QLabel* LabelSurfaceArea = nullptr;
  QLabel* LabelType = nullptr;
  QComboBox* ComboUnits = nullptr;
  // Wire.
  QLabel* LabelTotalLength = nullptr;
  QLineEdit* EditW = nullptr;
  EndStyleButtons style{};
  QCheckBox* CheckBoxMakeDefault = nullptr;

 protected:
  // Refused while the table has too few nodes.
  void accept() override;

 private:
  void AfterChange();
  void UpdateButtons();
  void ShowPopup(const QPoint& at);

  NodeTable* table_ = nullptr;
  bool wire_;
  double area_ = 0;
};

class TPolygonPropDlg : public TNodeTableDlg {
 public:
  explicit TPolygonPropDlg(QWidget* parent = nullptr) : TNodeTableDlg(parent, false) {}
};

class TWirePropDlg : public TNodeTableDlg {
 public:
  explicit TWirePropDlg(QWidget* parent = nullptr) : TNodeTableDlg(parent, true) {}
};

bool ShowNodeTableDialog(QWidget* parent, NodeTableRequest& q);

}  // namespace lom
