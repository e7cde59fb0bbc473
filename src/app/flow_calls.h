#pragma once

// Binds the calls of the pages' QML flow objects (the shell's navigation and session, the
// downloads, the title page's gate, play flows, choosers, actions and poster save) to the
// registry in force when each action starts.
void bindFlowCalls();
