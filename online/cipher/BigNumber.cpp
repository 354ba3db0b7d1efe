/*
 * Computes with signed whole numbers held as 16-bit words, lowest word first, in two's complement
 * at a length each number carries with it. Shorter operands are sign-extended, and results that
 * outgrow their length lose the high words. Multiplication and division work on magnitudes in
 * stack arrays of kMax words and put the sign back afterwards, which is why lengths are checked
 * first. On top of them stand cPowMod, cModInverse and cRandomBelow, the last fed by
 * CCipherRandom.
 */
#include "online/cipher/BigNumber.h"

#include "online/cipher/CipherRandom.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace
{
constexpr int kMax = CBigNumber::kMaxWords;

void checkLength(int words)
{
    if (words > kMax)
        throw std::length_error("big number longer than 1024 words");
}

bool topBit(const uint16_t* words, int count)
{
    return count > 0 && (words[count - 1] & 0x8000u) != 0;
}

// Two's complement in place at count words.
void negate(uint16_t* words, int count)
{
    uint32_t carry = 1;
    for (int i = 0; i < count; ++i)
    {
        const uint32_t sum = static_cast<uint16_t>(~words[i]) + carry;
        words[i] = static_cast<uint16_t>(sum);
        carry = sum >> 16;
    }
}

// Turns a two's-complement number into its magnitude, read unsigned (so even
// the most negative value has one); returns whether it was negative.
bool toMagnitude(uint16_t* words, int count)
{
    const bool negative = topBit(words, count);
    if (negative)
        negate(words, count);
    return negative;
}

// Words up to and including the highest non-zero one.
int significant(const uint16_t* words, int count)
{
    while (count > 0 && words[count - 1] == 0)
        --count;
    return count;
}

// The number at count words, sign-extended or cut.
void extend(const CBigNumber& number, int count, uint16_t* out)
{
    const int own = std::min(number.length(), count);
    if (own > 0)
        std::memcpy(out, number.data(), static_cast<size_t>(own) * sizeof(uint16_t));
    const uint16_t fill = number.isNegative() ? 0xFFFFu : 0u;
    for (int i = own; i < count; ++i)
        out[i] = fill;
}

CBigNumber fromWords(const uint16_t* words, int count)
{
    CBigNumber number;
    number.resize(count);
    if (count > 0)
        std::memcpy(number.data(), words, static_cast<size_t>(count) * sizeof(uint16_t));
    return number;
}

// Schoolbook product of magnitudes of sx and sy words into the low `limit`
// words of product (cleared first); higher words are not formed.
void multiplyMagnitudes(const uint16_t* x, int sx, const uint16_t* y, int sy, uint16_t* product, int limit)
{
    std::fill(product, product + limit, 0);
    for (int i = 0; i < sx && i < limit; ++i)
    {
        const uint32_t xi = x[i];
        if (xi == 0)
            continue;
        uint32_t carry = 0;
        int j = 0;
        for (; j < sy && i + j < limit; ++j)
        {
            // The sum cannot overflow: 65535 * 65535 + 65535 + 65535 is exactly 4294967295, the
            // largest uint32_t.
            const uint32_t t = xi * y[j] + product[i + j] + carry;
            product[i + j] = static_cast<uint16_t>(t);
            carry = t >> 16;
        }
        if (i + j < limit)
            product[i + j] = static_cast<uint16_t>(product[i + j] + carry);
    }
}

// Unsigned long division of magnitudes (Knuth's algorithm D on 16-bit digits):
// u has m significant words, v has n (v[n - 1] != 0, m >= n >= 1). q gets
// m - n + 1 words, r gets n words.
void divideMagnitudes(const uint16_t* u, int m, const uint16_t* v, int n, uint16_t* q, uint16_t* r)
{
    constexpr int64_t kBase = 65536;
    // One-word divisors go apart because the estimate below reads the divisor's second-highest
    // word. rest stays below v[0], so part fits 32 bits and each quotient digit 16.
    if (n == 1)
    {
        uint32_t rest = 0;
        for (int j = m - 1; j >= 0; --j)
        {
            const uint32_t part = (rest << 16) | u[j];
            q[j] = static_cast<uint16_t>(part / v[0]);
            rest = part % v[0];
        }
        r[0] = static_cast<uint16_t>(rest);
        return;
    }

    // Both numbers are shifted left until the divisor's top bit is set, for example 0x0123 by 7 to
    // 0x9180. This leaves the quotient unchanged and keeps the digit estimate at most 2 too large.
    // un has one more word for the bits pushed out.
    int shift = 0;
    while ((v[n - 1] << shift & 0x8000) == 0)
        ++shift;
    uint16_t vn[kMax];
    uint16_t un[kMax + 1];
    for (int i = n - 1; i > 0; --i)
        vn[i] = static_cast<uint16_t>((v[i] << shift) | (v[i - 1] >> (16 - shift)));
    vn[0] = static_cast<uint16_t>(v[0] << shift);
    un[m] = static_cast<uint16_t>(u[m - 1] >> (16 - shift));
    for (int i = m - 1; i > 0; --i)
        un[i] = static_cast<uint16_t>((u[i] << shift) | (u[i - 1] >> (16 - shift)));
    un[0] = static_cast<uint16_t>(u[0] << shift);

    for (int j = m - n; j >= 0; --j)
    {
        const int64_t top = un[j + n] * kBase + un[j + n - 1];
        int64_t qhat = top / vn[n - 1];
        int64_t rhat = top % vn[n - 1];
        // The divisor's second word corrects the estimate downwards, after which it is at most 1
        // too large. Once rhat reaches kBase the test can no longer hold.
        while (qhat >= kBase || qhat * vn[n - 2] > kBase * rhat + un[j + n - 2])
        {
            --qhat;
            rhat += vn[n - 1];
            if (rhat >= kBase)
                break;
        }
        int64_t borrow = 0;
        int64_t t = 0;
        // Subtracts qhat times the divisor from the rest. With a word of 3 and a product of 5, t
        // is -2: the word becomes 65534 and the next one pays a borrow of 1.
        for (int i = 0; i < n; ++i)
        {
            const int64_t product = qhat * vn[i];
            t = un[i + j] - borrow - (product & 0xFFFF);
            un[i + j] = static_cast<uint16_t>(t);
            borrow = (product >> 16) - (t >> 16);
        }
        t = un[j + n] - borrow;
        un[j + n] = static_cast<uint16_t>(t);
        q[j] = static_cast<uint16_t>(qhat);
        // A negative top means the digit was still 1 too large: the divisor is added back once,
        // and the carry out of the top word cancels the borrow.
        if (t < 0)
        {
            q[j] = static_cast<uint16_t>(q[j] - 1);
            int64_t carry = 0;
            for (int i = 0; i < n; ++i)
            {
                t = static_cast<int64_t>(un[i + j]) + vn[i] + carry;
                un[i + j] = static_cast<uint16_t>(t);
                carry = t >> 16;
            }
            un[j + n] = static_cast<uint16_t>(un[j + n] + carry);
        }
    }
    for (int i = 0; i < n; ++i)
        r[i] = static_cast<uint16_t>((un[i] >> shift) | (shift ? un[i + 1] << (16 - shift) : 0));
}

// Quotient and remainder at the common length, signs as the header states.
void divide(const CBigNumber& a, const CBigNumber& b, CBigNumber* quotient, CBigNumber* remainder)
{
    const int n = std::max(a.length(), b.length());
    checkLength(n);
    uint16_t u[kMax];
    uint16_t v[kMax];
    extend(a, n, u);
    extend(b, n, v);
    // Division by zero does not fail: quotient and remainder both become the dividend at n words.
    if (significant(v, n) == 0)
    {
        if (quotient)
            *quotient = fromWords(u, n);
        if (remainder)
            *remainder = fromWords(u, n);
        return;
    }
    const bool negativeA = toMagnitude(u, n);
    const bool negativeB = toMagnitude(v, n);
    // Only the n words in use are cleared: these areas are far longer than
    // most numbers.
    uint16_t q[kMax];
    uint16_t r[kMax];
    // divideMagnitudes fills only su - sv + 1 quotient words and sv remainder words; the rest must
    // already be 0.
    std::fill(q, q + n, 0);
    std::fill(r, r + n, 0);
    const int su = significant(u, n);
    const int sv = significant(v, n);
    if (su < sv)
        std::memcpy(r, u, static_cast<size_t>(n) * sizeof(uint16_t));
    else
        divideMagnitudes(u, su, v, sv, q, r);
    // Quotient and remainder change sign together, and only when the operands' signs differ: -7 by
    // 2 gives -3 and -1.
    if (negativeA != negativeB)
    {
        negate(q, n);
        negate(r, n);
    }
    if (quotient)
        *quotient = fromWords(q, n);
    if (remainder)
        *remainder = fromWords(r, n);
}

CBigNumber addOrSubtract(const CBigNumber& a, const CBigNumber& b, bool subtract)
{
    // The result is as long as the longer operand, and a carry out of its top word is lost.
    // Subtraction adds the negated operand: one-word 5 - 7 gives 0xFFFE, which reads as -2.
    const int n = std::max(a.length(), b.length());
    CBigNumber result = a;
    result.resize(n);
    CBigNumber other = b;
    other.resize(n);
    if (subtract)
        negate(other.data(), n);
    result += other;
    return result;
}

// The same steps through the number operators, for the inputs outside the
// routine's contract (a modulus of zero or below, a negative base): their
// results follow from the operators' rules.
CBigNumber powModGeneral(const CBigNumber& base, const CBigNumber& exponent, const CBigNumber& modulus, int width)
{
    CBigNumber result(1);
    CBigNumber square = base % modulus;
    CBigNumber m = modulus;
    // operator* keeps the length of its left operand, so the values are widened first, or the
    // products would lose their high half.
    result.resize(width);
    square.resize(width);
    m.resize(width);
    CBigNumber e = exponent;
    for (;;)
    {
        if (e.isOdd())
            result = (result * square) % m;
        e >>= 1;
        if (e.isZero())
            break;
        square = (square * square) % m;
    }
    result.resize(width / 2);
    return result;
}
} // namespace

CBigNumber::CBigNumber(int32_t value)
{
    m_vWords.assign(2, 0);
    assign(value);
}

void CBigNumber::assign(int32_t value)
{
    if (m_vWords.size() < 2)
        m_vWords.resize(2);
    std::fill(m_vWords.begin(), m_vWords.end(), 0);
    const uint32_t bits = static_cast<uint32_t>(value);
    m_vWords[0] = static_cast<uint16_t>(bits);
    m_vWords[1] = static_cast<uint16_t>(bits >> 16);
}

void CBigNumber::resize(int words)
{
    if (words < 0)
        words = 0;
    // Taken before the resize, which changes the top word the sign is read from. Growing keeps the
    // value; cutting may change value and sign.
    const uint16_t fill = isNegative() ? 0xFFFFu : 0u;
    m_vWords.resize(static_cast<size_t>(words), fill);
}

bool CBigNumber::isZero() const
{
    return std::all_of(m_vWords.begin(), m_vWords.end(), [](uint16_t w) { return w == 0; });
}

bool CBigNumber::isNegative() const
{
    return !m_vWords.empty() && (m_vWords.back() & 0x8000u) != 0;
}

int32_t CBigNumber::toInt() const
{
    const uint32_t low = m_vWords.empty() ? 0u : m_vWords[0];
    const uint32_t high = m_vWords.size() < 2 ? 0u : m_vWords[1];
    return static_cast<int32_t>(low | (high << 16));
}

// The lowest byte comes first, so the bytes 0x34 0x12 make the word 0x1234. The length is not
// changed: call resize first, because bytes that do not fit are dropped.
void CBigNumber::setBytes(const uint8_t* bytes, size_t count)
{
    std::fill(m_vWords.begin(), m_vWords.end(), 0);
    count = std::min(count, m_vWords.size() * 2);
    for (size_t i = 0; i < count; ++i)
        m_vWords[i / 2] = static_cast<uint16_t>(m_vWords[i / 2] | (bytes[i] << (8 * (i % 2))));
}

void CBigNumber::getBytes(uint8_t* bytes, size_t count) const
{
    for (size_t i = 0; i < count; ++i)
        bytes[i] = i / 2 < m_vWords.size() ? static_cast<uint8_t>(m_vWords[i / 2] >> (8 * (i % 2))) : 0;
}

uint16_t CBigNumber::extendedWord(int index) const
{
    if (index < length())
        return m_vWords[static_cast<size_t>(index)];
    return isNegative() ? 0xFFFFu : 0u;
}

CBigNumber& CBigNumber::operator+=(const CBigNumber& other)
{
    uint32_t carry = 0;
    for (int i = 0; i < length(); ++i)
    {
        const uint32_t sum = static_cast<uint32_t>(m_vWords[static_cast<size_t>(i)]) + other.extendedWord(i) + carry;
        m_vWords[static_cast<size_t>(i)] = static_cast<uint16_t>(sum);
        carry = sum >> 16;
    }
    return *this;
}

// Zeros come in at the top, so a negative number does not stay negative once it is shifted. Going
// upwards lets this work in place: each step reads only words not yet overwritten.
CBigNumber& CBigNumber::operator>>=(unsigned bits)
{
    const size_t n = m_vWords.size();
    const size_t wordShift = bits / 16;
    const unsigned bitShift = bits % 16;
    for (size_t i = 0; i < n; ++i)
    {
        const uint32_t low = i + wordShift < n ? m_vWords[i + wordShift] : 0u;
        const uint32_t high = i + wordShift + 1 < n ? m_vWords[i + wordShift + 1] : 0u;
        m_vWords[i] = static_cast<uint16_t>(bitShift ? (low >> bitShift) | (high << (16 - bitShift)) : low);
    }
    return *this;
}

CBigNumber operator+(const CBigNumber& a, const CBigNumber& b)
{
    return addOrSubtract(a, b, false);
}

CBigNumber operator-(const CBigNumber& a, const CBigNumber& b)
{
    return addOrSubtract(a, b, true);
}

// The product has the length of the left operand, so a * b and b * a can differ in length and in
// value; widen the left one when the full product is wanted.
CBigNumber operator*(const CBigNumber& a, const CBigNumber& b)
{
    const int la = a.length();
    const int lb = b.length();
    checkLength(la);
    checkLength(lb);
    uint16_t x[kMax];
    uint16_t y[kMax];
    extend(a, la, x);
    extend(b, lb, y);
    const bool negativeA = toMagnitude(x, la);
    const bool negativeB = toMagnitude(y, lb);
    // Only the low len(a) words of the product are kept, so no more are formed.
    uint16_t product[kMax];
    multiplyMagnitudes(x, significant(x, la), y, significant(y, lb), product, la);
    if (negativeA != negativeB)
        negate(product, la);
    return fromWords(product, la);
}

CBigNumber operator/(const CBigNumber& a, const CBigNumber& b)
{
    CBigNumber quotient;
    divide(a, b, &quotient, nullptr);
    return quotient;
}

CBigNumber operator%(const CBigNumber& a, const CBigNumber& b)
{
    CBigNumber remainder;
    divide(a, b, nullptr, &remainder);
    return remainder;
}

CBigNumber operator>>(const CBigNumber& a, unsigned bits)
{
    CBigNumber result = a;
    result >>= bits;
    return result;
}

CBigNumber operator<<(const CBigNumber& a, unsigned bits)
{
    CBigNumber result = a;
    const int n = a.length();
    const int wordShift = static_cast<int>(bits / 16);
    const unsigned bitShift = bits % 16;
    for (int i = n - 1; i >= 0; --i)
    {
        const uint32_t low = i - wordShift - 1 >= 0 ? a.word(i - wordShift - 1) : 0u;
        const uint32_t high = i - wordShift >= 0 ? a.word(i - wordShift) : 0u;
        result.word(i) = static_cast<uint16_t>(bitShift ? (high << bitShift) | (low >> (16 - bitShift)) : high);
    }
    return result;
}

bool operator<(const CBigNumber& a, const CBigNumber& b)
{
    const int n = std::max(a.length(), b.length());
    if (n == 0)
        return false;
    const bool negativeA = (a.extendedWord(n - 1) & 0x8000u) != 0;
    const bool negativeB = (b.extendedWord(n - 1) & 0x8000u) != 0;
    if (negativeA != negativeB)
        return negativeA;
    // Same sign: two's-complement words order like unsigned ones.
    for (int i = n - 1; i >= 0; --i)
    {
        const uint16_t wa = a.extendedWord(i);
        const uint16_t wb = b.extendedWord(i);
        if (wa != wb)
            return wa < wb;
    }
    return false;
}

// Words past a number's end are read as its sign, so different lengths compare by value: one word
// 0xFFFF and two words 0xFFFF are both -1.
bool operator==(const CBigNumber& a, const CBigNumber& b)
{
    const int n = std::max(a.length(), b.length());
    for (int i = 0; i < n; ++i)
    {
        if (a.extendedWord(i) != b.extendedWord(i))
            return false;
    }
    return true;
}

CBigNumber cPowMod(const CBigNumber& base, const CBigNumber& exponent, const CBigNumber& modulus)
{
    // Twice the longest operand: a modulus of 64 words with shorter operands works at 128 and
    // returns 64. An operand beyond 512 words makes checkLength throw.
    const int width = 2 * std::max({modulus.length(), base.length(), exponent.length()});
    checkLength(width);
    const int half = width / 2;
    if (half == 0 || modulus.isNegative() || modulus.isZero() || base.isNegative())
        return powModGeneral(base, exponent, modulus, width);

    // Every value below a positive modulus fits half the width, and every
    // product the whole width: the steps run on fixed areas.
    uint16_t m[kMax];
    uint16_t square[kMax];
    uint16_t result[kMax];
    uint16_t product[kMax];
    uint16_t quotient[kMax];
    extend(modulus, half, m);
    const int sm = significant(m, half);
    extend(base % modulus, half, square);
    std::fill(result, result + half, 0);
    result[0] = 1;

    // target becomes target * other modulo m. Both may be the same array, because the product is
    // complete before target is cleared. The division writes just the low sm words, hence the
    // clearing.
    const auto mulMod = [&](uint16_t* target, const uint16_t* other) {
        multiplyMagnitudes(target, significant(target, half), other, significant(other, half), product, width);
        const int sp = significant(product, width);
        std::fill(target, target + half, 0);
        // divideMagnitudes needs at least as many dividend words as divisor words; a shorter
        // product is already below the modulus.
        if (sp < sm)
            std::copy(product, product + sp, target);
        else
            divideMagnitudes(product, sp, m, sm, quotient, target);
    };

    // Square and multiply from the lowest exponent bit upwards, up to the
    // highest set bit (the exponent's words are read as unsigned bits).
    int top = exponent.length() * 16 - 1;
    while (top >= 0 && (exponent.word(top / 16) >> (top % 16) & 1u) == 0)
        --top;
    // For 3 to the 5th modulo 7, bit 0 sets result to 3 and square to 2, bit 1 only squares to 4,
    // and bit 2 makes 3 * 4 mod 7 = 5. The squaring after the top bit is skipped since nothing
    // would read it.
    for (int bit = 0; bit <= top; ++bit)
    {
        if (exponent.word(bit / 16) >> (bit % 16) & 1u)
            mulMod(result, square);
        if (bit < top)
            mulMod(square, square);
    }
    return fromWords(result, half);
}

// Extended Euclid: t0 * a and r0 agree modulo m throughout, as do t1 * a and r1. The returned t0
// is therefore an inverse when m and a have no common factor. It can be negative: m 7 and a 3 give
// -2, and -2 * 3 is 1 modulo 7.
CBigNumber cModInverse(const CBigNumber& m, const CBigNumber& a)
{
    const int n = std::max(m.length(), a.length());
    CBigNumber r0 = m;
    CBigNumber r1 = a;
    r0.resize(n);
    r1.resize(n);
    if (r1.isZero())
    {
        CBigNumber zero;
        zero.resize(n);
        return zero;
    }
    CBigNumber t0(0);
    CBigNumber t1(1);
    // Each remainder is smaller in magnitude than the one before, so this ends.
    for (;;)
    {
        const CBigNumber q = r0 / r1;
        // The operand order matters: products keep the left length, and t1 starts at two words, so
        // t1 * q would cut a long quotient.
        const CBigNumber t2 = t0 - q * t1;
        const CBigNumber r2 = r0 - r1 * q;
        r0 = r1;
        r1 = r2;
        t0 = t1;
        t1 = t2;
        if (r2.isZero())
            break;
    }
    return t0;
}

// Scales a random k-word number instead of reducing it, so m * random / 2^(16k) stays below a
// positive m. With one word, m 1000 and random 32768 give 32768000 >> 16 = 500.
CBigNumber cRandomBelow(const CBigNumber& m)
{
    const int k = m.length();
    CBigNumber random;
    random.resize(k + 1);
    for (int i = 0; i < k; ++i)
        random.word(i) = CCipherRandom::nextWord();
    // The extra zero word keeps the random number from being read as negative.
    random.word(k) = 0;
    CBigNumber x = m;
    // Widened so that the product keeps all its 2k words; this limits m to 512 words.
    x.resize(2 * k);
    x = x * random;
    x >>= static_cast<unsigned>(16 * k);
    x.resize(k);
    return x;
}
