#pragma once
#include "app/application.h"

// Start hooks of the measuring build (bench/), read from the environment; nothing runs
// without them. The shipped client links none of this.
//   VELMORA_QUIT_AFTER_FIRST_FRAME=1  prints first-frame-ms once the first frame is shown,
//                        then the program leaves.
//   VELMORA_BENCH_STARTUP=main|posters  prints the start-up figures (first frame, longest
//                        UI-thread stall, "/main", and with "posters" the first painted home
//                        poster, resident memory at each) once there, then leaves.
//   VELMORA_BENCH_LINGER_MS  how long the program stays after printing the start-up figures.
//   VELMORA_BENCH_UNTIL  a location: prints reached-ms once the router is there, then leaves.
//   VELMORA_BENCH_ROUTE  a location pushed once "/main" is reached
//   VELMORA_BENCH_EXTRA  its extra, as JSON
//   VELMORA_BENCH_SCROLL the objectName of a Flickable of that page: it is scrolled to its
//                        end (pages loading on the way), the frame times and the peak
//                        resident memory are printed, and the program leaves.
//   VELMORA_BENCH_REFERENCE=1  then lays a plain GridView over the same model and place, scrolls
//                        it the same way and prints its figures as reference-*.
//   VELMORA_BENCH_CAROUSEL  a number of steps: the home slider's autoplay is watched for that
//                        many steps (CPU time per step, frames during the steps and at rest);
//                        with VELMORA_BENCH_REFERENCE=1 a plain carousel then takes its place and
//                        is watched the same way (reference-*).
//   VELMORA_BENCH_SHOT   a PNG path: the window is saved there after VELMORA_BENCH_SHOT_DELAY
//                        ms (3000), once the item named in VELMORA_BENCH_CLICK (if any) was
//                        clicked; then the program leaves.
//   VELMORA_BENCH_SMAPS  a file: /proc/self/smaps and malloc_info are written there at the
//                        first painted home poster (bench_bare: at its first frame).
namespace BenchHooks {
// Starts the clock the times above are measured from; call first thing in main().
void startClock();
StartHooks startHooks();
} // namespace BenchHooks
