#pragma once

// With VELMORA_START_TRACE=1 the start writes the moment it passes each step to stderr as
// "start-trace-<step>-monotonic-ns <CLOCK_MONOTONIC ns>", so a watch of the screen from outside
// (bench/xwatch) can split the time from exec to the first frame and on to the home page.
// Without it, nothing is done.
namespace StartTrace {
void mark(const char *step);
}
