#pragma once
// The formatter of the "sprintf" built-in. It walks the format itself and
// converts each script argument by its own conversion, so that a value is
// never handed to the C formatter as a raw 64-bit word of the wrong class.
#include "script/Value.h"

#include <cstdint>
#include <string>

// Widths and precisions above this are refused: no script buffer is that large.
constexpr int32_t kMaxFormatField = 4096;

// Appends the formatted text to out. False, with out unspecified, when a
// conversion meets an argument of another kind (integers: kinds NULL to int;
// "%c" likewise; floating conversions: float or double; "%s": a non-null
// pointer or array of bytes; "%p": a pointer, array or NULL), when
// arguments run out, on "%n", on an unknown or unfinished conversion, and on
// a field wider than kMaxFormatField. Extra arguments are ignored.
bool formatScriptText(const char* format, const ScriptValue* args, int32_t argCount, std::string& out);
