#pragma once
class QQuickWindow;

// Start hooks for the benchmarks and screenshots, read from the environment; nothing runs
// without them.
//   VELMORA_BENCH_ROUTE  a location pushed once "/main" is reached
//   VELMORA_BENCH_EXTRA  its extra, as JSON
//   VELMORA_BENCH_SCROLL the objectName of a Flickable of that page: it is scrolled to its
//                        end (pages loading on the way), the frame times and the peak
//                        resident memory are printed, and the program leaves.
//   VELMORA_BENCH_SHOT   a PNG path: the window is saved there after VELMORA_BENCH_SHOT_DELAY
//                        ms (3000), once the item named in VELMORA_BENCH_CLICK (if any) was
//                        clicked; then the program leaves.
namespace BenchHooks {
// Call once the registry is filled.
void install(QQuickWindow *window);
} // namespace BenchHooks
