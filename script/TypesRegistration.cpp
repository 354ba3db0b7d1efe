// The type names scripts use where a value of a type is wanted ("TINT" as
// the second argument of istype, "STR_SZ" as a buffer size). Each is a
// global variable of the built-in registry: a storage cell of the type
// (kind VK_TYPED | VK_ADDRESS) over a static of the right width.
#include "script/Builtins.h"
#include "script/Types.h"

#include <cstring>
#include <iterator>
#include <memory>

namespace
{
struct STypeName
{
    const char* m_szName;
    std::shared_ptr<CCBaseType> m_pType;
    alignas(8) unsigned char m_aStorage[8] = {};
    ScriptValue m_value{};
};

constexpr int kTypeNameCount = 10;

STypeName* typeNames()
{
    static STypeName names[kTypeNameCount] = {
        {"TBYTE", makeSharedCCbyte()},
        {"TCHAR", makeCharType()},
        {"TWORD", makeSharedCCword()},
        {"TSHORT", makeSharedCCshort()},
        {"TDWORD", makeSharedCCdword()},
        {"TINT", makeSharedCCint()},
        {"TFLOAT", makeSharedCCfloat()},
        {"TDOUBLE", makeSharedCCdouble()},
        {"STR_SZ", makeSharedCCint()},
        {"TFUNCPTR", makeSharedCCfuncptr(1)},
    };
    static const bool initialised = [] {
        for (STypeName& entry : names)
        {
            entry.m_value.setAddress(entry.m_aStorage);
            entry.m_value.m_uKind = VK_TYPED | VK_ADDRESS;
            entry.m_value.m_pType = entry.m_pType.get();
        }
        const int32_t bufferSize = 256; // "STR_SZ": the usual text-buffer size of scripts
        std::memcpy(names[8].m_aStorage, &bufferSize, sizeof(bufferSize));
        return true;
    }();
    (void)initialised;
    return names;
}
} // namespace

void registerTypeNames(CExpBuiltins& registry)
{
    STypeName* names = typeNames();
    for (int i = 0; i < kTypeNameCount; ++i)
        registry.addVariable(names[i].m_szName, &names[i].m_value);
}
