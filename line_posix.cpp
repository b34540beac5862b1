// Line output on POSIX: one write(2) on descriptor 1 per line.
#include "line.h"

#include <csignal>
#include <unistd.h>

// A reader that has gone away must be an ordinary failed write, not the end
// of the process, so SIGPIPE is ignored before main runs.
[[gnu::constructor]] static void IgnoreBrokenPipe() { std::signal(SIGPIPE, SIG_IGN); }

void WriteLine(std::int32_t number) {
  const Line line = FormatLine(number);
  // Best effort: a short or failed write is neither retried nor reported.
  [[maybe_unused]] const ssize_t written = write(STDOUT_FILENO, line.text, line.size);
}
