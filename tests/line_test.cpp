// The text of an output line, checked against literal text and against
// std::to_string.
#include "line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

std::string Text(const Line &line) { return std::string(line.text, line.size); }

TEST(Line, IsDecimalTextThenLineFeed) {
  std::vector<std::int32_t> numbers = {std::numeric_limits<std::int32_t>::min(),
                                       std::numeric_limits<std::int32_t>::max()};
  // Every digit count, at both ends of it, with either sign.
  for (std::int64_t power = 1; power <= 1'000'000'000; power *= 10)
    for (std::int64_t n : {power - 1, power, -power + 1, -power})
      numbers.push_back(static_cast<std::int32_t>(n));
  for (std::int32_t n = -100'000; n <= 100'000; ++n)
    numbers.push_back(n);

  for (std::int32_t n : numbers)
    ASSERT_EQ(Text(FormatLine(n)), std::to_string(n) + '\n') << n;
}

// Written out by hand: std::to_string shares its digits with std::to_chars.
TEST(Line, MatchesLiteralText) {
  const struct {
    std::int32_t number;
    const char *text;
  } rows[] = {{0, "0\n"},
              {-1, "-1\n"},
              {9, "9\n"},
              {10, "10\n"},
              {-10, "-10\n"},
              {2147483647, "2147483647\n"},
              {std::numeric_limits<std::int32_t>::min(), "-2147483648\n"}};
  for (const auto &row : rows)
    EXPECT_EQ(Text(FormatLine(row.number)), row.text) << row.number;
}

} // namespace
