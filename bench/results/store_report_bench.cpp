// Result stores and reports: a store of n double scalars read from a text
// that lists its carriers in falling key order (the rebuild must not move the
// array for every element) beside the same text in rising order, and written
// again (time and bytes); a 1000 x 1000 matrix reported into a column-padded
// plain-text and an XML memory output (MB/s). Prints; asserts nothing.
// Run: bench_store_reports [scalars] [matrix side].
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "data/txtreadyoutputs.h"
#include "result/resultmatrix.h"
#include "result/resultstore.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The text of a store of n double scalars, carriers in rising or falling
// order of their keys (m, n) = (k / 1000, k % 1000).
std::string storeText(uint32_t n, bool falling) {
  ccTreeStore_IO<btResult> store;
  for (uint32_t k = 0; k < n; ++k) {
    store.add(k / 1000, k % 1000, ccRefPtr<btResult>(new btResItemSub<double>(k * 0.25, "", btUnit::Volt)));
  }
  std::ostringstream out;
  store.write(out, 0);
  std::string text = out.str();
  if (!falling) return text;
  // The carriers one by one, last first.
  const std::string open = "[", separator = ", ccStoreElem_IO_Object", close = "];";
  const size_t first = text.find(open) + 1, last = text.rfind(close);
  std::string body = text.substr(first, last - first), reversed;
  for (size_t end = body.size(); end > 0;) {
    size_t at = body.rfind(separator, end - 1);
    size_t start = at == std::string::npos ? 0 : at + 2;
    if (!reversed.empty()) reversed += ", ";
    reversed += body.substr(start, end - start);
    end = at == std::string::npos ? 0 : at;
  }
  return text.substr(0, first) + reversed + text.substr(last);
}

void StoreBench(uint32_t n) {
  for (bool falling : {false, true}) {
    const std::string text = storeText(n, falling);
    auto start = Clock::now();
    std::unique_ptr<IO_Object> read(Parse_IO_Object::readText(text.data(), text.size()));
    const double readSeconds = Seconds(start);
    auto* store = dynamic_cast<ccTreeStore_IO<btResult>*>(read.get());
    if (!store || store->count() != n) {
      std::printf("store not read back\n");
      std::exit(1);
    }
    start = Clock::now();
    std::ostringstream out;
    store->write(out, 0);
    const double writeSeconds = Seconds(start);
    std::printf("store of %u scalars, %s keys: read %.3f s, written %.3f s, %zu bytes\n", n,
                falling ? "falling" : "rising", readSeconds, writeSeconds, out.str().size());
  }
}

template <class Output>
void ReportBench(const char* what, btResult& matrix) {
  txtStringOutputStream stream(0);
  Output out(&stream);
  auto start = Clock::now();
  matrix.writeReport(out, 0);
  const double seconds = Seconds(start);
  const double megabytes = stream.length() / 1e6;
  std::printf("%-30s %8.1f MB in %.3f s: %6.1f MB/s\n", what, megabytes, seconds, megabytes / seconds);
}

}  // namespace

int main(int argc, char** argv) {
  registerResultClasses();
  const uint32_t scalars = argc > 1 ? static_cast<uint32_t>(std::atol(argv[1])) : 100000;
  const uint32_t side = argc > 2 ? static_cast<uint32_t>(std::atol(argv[2])) : 1000;
  StoreBench(scalars);
  btResMatrixItemSub<double> matrix(side, side, "m", btUnit::Volt);
  for (uint32_t k = 0; k < matrix.elements.count(); ++k) *matrix.elements.at(k) = k * 1e-3;
  ReportBench<txtTextOutputNoTab>("matrix report, padded text", matrix);
  ReportBench<txtXmlOutput>("matrix report, XML", matrix);
  return 0;
}
