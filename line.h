// One line of output: the decimal text of an integer and a line feed.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>

struct Line {
  // "-2147483648\n" is the longest line.
  char text[12];
  std::size_t size;
};

// Decimal text as std::to_chars gives it (no locale, padding or grouping),
// then LF; never CR LF.
inline Line FormatLine(std::int32_t number) {
  Line line{};
  char *end = std::to_chars(line.text, line.text + sizeof line.text - 1, number).ptr;
  *end++ = '\n';
  line.size = static_cast<std::size_t>(end - line.text);
  return line;
}

// Writes one line to standard output in a single write. Whether the write
// succeeds is not reported: output is best effort.
void WriteLine(std::int32_t number);
