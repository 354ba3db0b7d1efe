#pragma once
// The prime routines under key generation: the table of the first 303
// primes (2 to 1999), the small-factor sieve, the probable-prime test
// (Miller-Rabin with 10 random bases) and the search for a random prime.
#include "online/cipher/BigNumber.h"

#include <cstdint>

constexpr int kSmallPrimeCount = 303;

// The table, ascending, indexed from 0.
const int32_t* cSmallPrimes();

// True when n has a factor from the table other than itself (n even and
// not 2 counts, zero included).
bool cHasSmallFactor(const CBigNumber& n);

// True when n passes the probable-prime test; false for every n below 2.
bool cIsProbablePrime(const CBigNumber& n);

// A random probable prime of bits / 16 words in [2^(16k - 2), 2^(16k - 1)),
// searched among the 5001 numbers behind a random start; zero (bits / 16
// words) when none of them is prime or the search would leave that range.
CBigNumber cGenPrime(int bits);
