#pragma once
// A fixed number of values of one configuration key, for every reader that
// wants a vector whole or not at all.
#include "platform/common/CfgReader.h"

// The first count values of the key into out, as T; false, with out as it
// was, when there is no reader, no such key or fewer values than count.
template <class T> bool readValues(const CFGREADER* reader, const char* key, T* out, int count)
{
    const CFGVARIABLE* var = reader ? reader->GetVar(key, count) : nullptr;
    if (!var)
        return false;
    for (int i = 0; i < count; ++i)
        out[i] = static_cast<T>(var->apVal[i]->F);
    return true;
}
