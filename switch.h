// Clamping a signed integer into the closed range [minimum, maximum].
#pragma once

#include <cstdint>

// The lower bound is checked first, so with minimum > maximum a value below
// minimum gives minimum and any other value gives maximum; the bounds are
// never compared with each other or swapped.
constexpr std::int32_t BoundedInt(std::int32_t minimum, std::int32_t value, std::int32_t maximum) {
  if (value < minimum)
    return minimum;
  if (value > maximum)
    return maximum;
  return value;
}

// The same contract as BoundedInt, carried out on its own.
constexpr std::int32_t BoundedInt1(std::int32_t minimum, std::int32_t value, std::int32_t maximum) {
  if (value < minimum)
    return minimum;
  if (value > maximum)
    return maximum;
  return value;
}
