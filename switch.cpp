// switch: clamps 5, 3 and 7 into 4..6 with each clamp function and prints the
// results, one per line.
#include "switch.h"
#include "line.h"

int main() {
  WriteLine(BoundedInt(4, 5, 6));
  WriteLine(BoundedInt(4, 3, 6));
  WriteLine(BoundedInt(4, 7, 6));
  WriteLine(BoundedInt1(4, 5, 6));
  WriteLine(BoundedInt1(4, 3, 6));
  WriteLine(BoundedInt1(4, 7, 6));
}
