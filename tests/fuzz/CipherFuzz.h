#pragma once
// What the cipher fuzz targets share: one 128-bit key pair of the text cipher
// functions (the first key holds the private exponent, the second the public
// one, 0x04FF) and the check that stops the run on a broken rule.
#include "FuzzCheck.h"

namespace cipher_fuzz
{
using ::check;

constexpr const char* kFirstKey = "15A732109159BDFD6B66E456A32205802EEF25808A8314B580136B8892AD16C6";
constexpr const char* kSecondKey = "04FF00000000000000000000000000002EEF25808A8314B580136B8892AD16C6";
} // namespace cipher_fuzz
