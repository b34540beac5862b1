// The clamp functions against their table of edge cases, against std::clamp
// where its contract agrees, and against each other.
#include "switch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <vector>

namespace {

using Clamp = std::int32_t (*)(std::int32_t, std::int32_t, std::int32_t);

constexpr std::int32_t kSmallest = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kLargest = std::numeric_limits<std::int32_t>::max();

// Rows are filled by position: the first three fields follow the clamp functions' parameter order,
// with the value between its bounds, and the expected result comes fourth.
struct Case {
  std::int32_t minimum, value, maximum, result;
  const char *what;
};

// The reversed rows pin down which check comes first. With {6, 5, 4}, 5 < 6 returns 6 before the
// maximum is looked at; testing the upper bound first would give 4.
constexpr Case kCases[] = {
    {4, 5, 6, 5, "inside the range"},
    {4, 3, 6, 4, "below the range"},
    {4, 7, 6, 6, "above the range"},
    {4, 4, 6, 4, "equal to the lower bound"},
    {4, 6, 6, 6, "equal to the upper bound"},
    {5, 4, 5, 5, "equal bounds, value below"},
    {5, 5, 5, 5, "equal bounds, value on them"},
    {5, 6, 5, 5, "equal bounds, value above"},
    {6, 3, 4, 6, "bounds reversed, value below both"},
    {6, 4, 4, 6, "bounds reversed, value equal to maximum"},
    {6, 5, 4, 6, "bounds reversed, value between them"},
    {6, 6, 4, 4, "bounds reversed, value equal to minimum"},
    {6, 7, 4, 4, "bounds reversed, value above both"},
    {-1, 0, 1, 0, "negative lower bound, zero inside"},
    {0, -1, 1, 0, "negative value below a non-negative lower bound"},
    {-5, -10, -1, -5, "all negative, value below"},
    {-5, -3, -1, -3, "all negative, value inside"},
    {-5, 0, -1, -1, "all negative, value above"},
    {kSmallest, kSmallest, kLargest, kSmallest, "whole range, smallest value"},
    {kSmallest, kLargest, kLargest, kLargest, "whole range, largest value"},
    {0, kSmallest, 10, 0, "smallest value below a small range"},
    {0, kLargest, 10, 10, "largest value above a small range"},
    {kLargest, kSmallest, kSmallest, kLargest, "extreme bounds reversed, value below minimum"},
    {kLargest, kLargest, kSmallest, kSmallest, "extreme bounds reversed, value equal to minimum"},
};

// Being constexpr lets the static_asserts below run the whole table during compilation. It stops
// at the first mismatch and does not tell which row it was.
constexpr bool MatchesTable(Clamp clamp) {
  for (const Case &c : kCases)
    if (clamp(c.minimum, c.value, c.maximum) != c.result)
      return false;
  return true;
}
static_assert(MatchesTable(BoundedInt));
static_assert(MatchesTable(BoundedInt1));

// The name is carried along for failure messages, since a function pointer does not print as one.
struct Function {
  const char *name;
  Clamp clamp;
};
constexpr Function kFunctions[] = {{"BoundedInt", BoundedInt}, {"BoundedInt1", BoundedInt1}};

// A small domain around zero, with the extremes and their neighbours.
std::vector<std::int32_t> Domain() {
  // The neighbours are taken inwards, as kSmallest - 1 or kLargest + 1 would overflow. With -8 to
  // 8 added, the domain has 21 distinct values.
  std::vector<std::int32_t> domain = {kSmallest, kSmallest + 1, kLargest - 1, kLargest};
  for (std::int32_t n = -8; n <= 8; ++n)
    domain.push_back(n);
  return domain;
}

// EXPECT_EQ carries on after a mismatch, so one run reports each failing row with its description.
TEST(Clamp, EdgeCases) {
  for (const Function &f : kFunctions)
    for (const Case &c : kCases)
      EXPECT_EQ(f.clamp(c.minimum, c.value, c.maximum), c.result)
          << f.name << '(' << c.minimum << ", " << c.value << ", " << c.maximum << "): " << c.what;
}

TEST(Clamp, AgreesWithStdClampOnOrderedBounds) {
  const std::vector<std::int32_t> domain = Domain();
  for (const Function &f : kFunctions)
    for (std::int32_t minimum : domain)
      for (std::int32_t maximum : domain) {
        // Equal bounds stay in, leaving 231 of the 441 pairs, each tried with 21 values.
        if (minimum > maximum)
          continue; // outside std::clamp's precondition
        for (std::int32_t value : domain)
          ASSERT_EQ(f.clamp(minimum, value, maximum), std::clamp(value, minimum, maximum))
              << f.name << '(' << minimum << ", " << value << ", " << maximum << ')';
      }
}

// All 21 * 21 * 21 = 9261 triples are compared, including the reversed bounds skipped above.
// Agreement alone does not show a result is right; the table does that for its rows.
TEST(Clamp, BothFunctionsAgreeEverywhere) {
  const std::vector<std::int32_t> domain = Domain();
  for (std::int32_t minimum : domain)
    for (std::int32_t value : domain)
      for (std::int32_t maximum : domain)
        ASSERT_EQ(BoundedInt(minimum, value, maximum), BoundedInt1(minimum, value, maximum))
            << '(' << minimum << ", " << value << ", " << maximum << ')';
}

} // namespace
