#pragma once
// CCipherRandom: the random values of the cipher routines, in the 15-bit
// form their formulas are written for (0 to 32767), drawn from the system's
// cryptographic generator (OpenSSL's RAND_bytes), never from a seeded
// sequence that a clock or another caller could repeat.
//
// A failure of the generator is remembered (hasFailed) until clearFailure;
// the values drawn meanwhile are 0. Each entry point clears it first and
// fails its call when it is set at the end.
//
// State is per thread. Tests may install a source of their own for the
// calling thread (setSource), which replaces the generator until it is
// removed again with an empty source.
#include <cstdint>
#include <functional>

class CCipherRandom
{
public:
    static constexpr int kMax = 32767;
    using Source = std::function<int()>; // values 0 .. kMax

    // One value from 0 to kMax.
    static int next();
    // A random word: (next() + next()) mod 65536.
    static uint16_t nextWord();
    // A draw of n: floor(next() × n / kMax), from 0 to n (n only for kMax).
    static int draw(int n);

    static bool hasFailed();
    static void clearFailure();

    static void setSource(Source source);
};
