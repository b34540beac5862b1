// Line output on Win32: one WriteFile per line on the standard output handle,
// bypassing the C runtime, whose text mode would turn LF into CR LF.
#include "line.h"

#include <windows.h>

void WriteLine(std::int32_t number) {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (out == nullptr || out == INVALID_HANDLE_VALUE)
    return;
  const Line line = FormatLine(number);
  // Required when no OVERLAPPED is given; its value, like the result, is
  // ignored: output is best effort.
  DWORD written = 0;
  (void)WriteFile(out, line.text, static_cast<DWORD>(line.size), &written, nullptr);
}
