// Built for Windows and run at configure time: a wine that starts but runs
// no 32-bit program exits 0 too, so only this line shows that it ran.
#include <cstdio>

int main() { return std::puts("a 32-bit Windows program ran") < 0; }
