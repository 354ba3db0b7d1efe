#pragma once
// A call's arguments (or a record a reply keeps) read by key: a call gives
// only the keys it needs, so a missing key reads as empty or as the
// caller's fallback (the readers of any record, platform/common/VarKeys.h).
#include "platform/common/VarKeys.h"

namespace uicall
{
using varkeys::floatOr;
using varkeys::intOr;
using varkeys::isSet;
using varkeys::textOf;
} // namespace uicall
