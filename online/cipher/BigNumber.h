#pragma once
// CBigNumber: a signed integer of any length held as 16-bit words, word 0 the
// least significant, read as one two's-complement number (the top bit of the
// last word is the sign; a number without words is zero). There is no
// normalisation: every number keeps its own length, and each operation below
// says how long its result is. The common length of two operands is the
// larger of their lengths; an operand is brought to it by sign extension.
//
// Multiplication, division, remainder and comparison work in fixed areas of
// kMaxWords words (the product area twice that) and allocate nothing; an
// operand longer than kMaxWords makes them throw std::length_error.
//
// Where the words are read or written as bytes, byte 2i is the low byte of
// word i and byte 2i + 1 its high byte.
#include <cstddef>
#include <cstdint>
#include <vector>

class CBigNumber
{
public:
    static constexpr int kMaxWords = 1024;

    CBigNumber() = default;
    // Two words: the low and the high 16 bits of the value.
    CBigNumber(int32_t value); // NOLINT: numbers mix with integers on purpose

    // Grows to 2 words if shorter; words 0 and 1 take the value, the words
    // above are cleared; a longer number keeps its length.
    void assign(int32_t value);
    // n words: new top words are sign-extended, shrinking drops top words.
    void resize(int words);

    int length() const { return static_cast<int>(m_vWords.size()); }
    uint16_t word(int index) const { return m_vWords[static_cast<size_t>(index)]; }
    uint16_t& word(int index) { return m_vWords[static_cast<size_t>(index)]; }
    uint16_t* data() { return m_vWords.data(); }
    const uint16_t* data() const { return m_vWords.data(); }

    bool isZero() const;
    bool isNegative() const;
    bool isOdd() const { return !m_vWords.empty() && (m_vWords[0] & 1u) != 0; }
    // Word 0 plus word 1 × 65536; missing words count as zero.
    int32_t toInt() const;

    // Bytes of the number (little-endian), at most 2 × length() of them.
    void setBytes(const uint8_t* bytes, size_t count);
    void getBytes(uint8_t* bytes, size_t count) const;

    // a += b: b brought to len(a) (sign-extended or cut), a keeps its length.
    CBigNumber& operator+=(const CBigNumber& other);
    // Logical right shift within the current length: zeros enter at the top.
    CBigNumber& operator>>=(unsigned bits);

    // Common length; carry or borrow out of the top word is dropped.
    friend CBigNumber operator+(const CBigNumber& a, const CBigNumber& b);
    friend CBigNumber operator-(const CBigNumber& a, const CBigNumber& b);
    // len(a) words: the low words of the product of the magnitudes, negated
    // when exactly one operand is negative.
    friend CBigNumber operator*(const CBigNumber& a, const CBigNumber& b);
    // Common length: truncated quotient, and a remainder that takes the sign
    // of the quotient (-7 mod 3 = -1, 7 mod -3 = -1, -7 mod -3 = 1). A zero
    // divisor gives the left operand unchanged.
    friend CBigNumber operator/(const CBigNumber& a, const CBigNumber& b);
    friend CBigNumber operator%(const CBigNumber& a, const CBigNumber& b);
    friend CBigNumber operator>>(const CBigNumber& a, unsigned bits);
    // Bits leaving the top word are dropped; the length never changes.
    friend CBigNumber operator<<(const CBigNumber& a, unsigned bits);

    // Signed comparison and word-for-word equality at the common length.
    friend bool operator<(const CBigNumber& a, const CBigNumber& b);
    friend bool operator>(const CBigNumber& a, const CBigNumber& b) { return b < a; }
    friend bool operator==(const CBigNumber& a, const CBigNumber& b);
    friend bool operator!=(const CBigNumber& a, const CBigNumber& b) { return !(a == b); }

private:
    // Word i sign-extended beyond the length.
    uint16_t extendedWord(int index) const;

    std::vector<uint16_t> m_vWords;
};

// base^exponent mod modulus for a non-negative base and exponent and a
// positive modulus, at max(len(base), len(exponent), len(modulus)) words;
// every product is formed at twice that length, so none is cut.
CBigNumber cPowMod(const CBigNumber& base, const CBigNumber& exponent, const CBigNumber& modulus);

// Extended Euclid: t with t × a ≡ gcd(m, a) (mod m), at the common length.
// For gcd 1 this is the inverse of a, either in 1 .. m - 1 or that value
// minus m (cModInverse(40, 7) = -17). a = 0 has no answer: zero is returned.
CBigNumber cModInverse(const CBigNumber& m, const CBigNumber& a);

// A random number from 0 to m - 1 for a positive m, len(m) words:
// floor(m × R / 65536^k) for a random R of k = len(m) words.
CBigNumber cRandomBelow(const CBigNumber& m);
