// A library whose loading kills the process that loads it.
#include <csignal>

__attribute__((constructor)) static void killedOnLoad() { std::raise(SIGKILL); }
