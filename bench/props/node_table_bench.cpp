// Opening the polygon properties dialog on a polygon of the most nodes a
// record holds (32765: the record's length field has 16 bits), showing it
// with the last node preselected, and scrolling from the end to the start:
// the list asks its model only for the rows on screen, so the time does not
// grow with the node count. Prints the time of each run.
#include <QApplication>
#include <QTableView>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/node_table.h"
#include "engine/properties_requests.h"
#include "shell/properties_nodes.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const int n = lom::kMaxPolygonPoints;
  std::vector<lom::ObjectRecord> record(lom::kPolygonPoints + 2 * static_cast<size_t>(n), 0);
  record[0] = lom::MakeHeader(static_cast<uint32_t>(record.size()), 1, lom::ObjectType::Polygon);
  for (int i = 0; i < n; ++i) {
    lom::Int(record.data(), lom::kPolygonPoints + 2 * i) = i * 1000;
    lom::Int(record.data(), lom::kPolygonPoints + 2 * i + 1) = (i * 7919) % 1000000;
  }
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    lom::NodeTable table(record.data());
    lom::NodeTableRequest q;
    q.table = &table;
    q.selectedNode = n - 1;
    lom::TPolygonPropDlg dialog;
    dialog.Prepare(q);
    dialog.show();
    QApplication::processEvents();
    dialog.theView->scrollToTop();
    QApplication::processEvents();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("open %d nodes, show, scroll: %.1f ms\n", n, ms);
  }
  return 0;
}
