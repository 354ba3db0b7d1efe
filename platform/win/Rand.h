#pragma once
// The C runtime's rand as the game relies on it: 15 bits, 0..32767, one
// process-wide sequence seeded with srand (seed 1 before the first call).

namespace win
{
constexpr int RAND_MAX15 = 0x7fff;
int rand();
void srand(unsigned int seed);
} // namespace win
