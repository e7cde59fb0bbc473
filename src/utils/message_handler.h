#pragma once

// Every log line of the process, Qt's own included (a picture that failed prints its whole
// address), goes through one handler that cuts each address to scheme, host and path before
// the line is written the way it would have been.
namespace MessageHandler {
// Installed once, before anything logs; the handler in place until then writes the lines.
void install();
} // namespace MessageHandler
