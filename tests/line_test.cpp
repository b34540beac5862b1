// The text of an output line, checked against std::to_string.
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

TEST(Line, SmallestIntegerIsWrittenInFull) {
  EXPECT_EQ(Text(FormatLine(std::numeric_limits<std::int32_t>::min())), "-2147483648\n");
}

} // namespace
