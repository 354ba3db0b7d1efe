/*
 * Resolves a script's references to native functions and variables by name and remembers the
 * answers per code unit and reference index. Registration fills two vectors kept in name order,
 * which later lookups bisect. A call or variable read tries the unit's cached slot first, then the
 * table, and stores what it finds; a miss leaves the slot empty. Slots hold raw pointers, so they
 * rely on registerFunction keeping the first binding of a name and on registerVariable emptying
 * the variable slots when it replaces an entry.
 */
#include "objects/ExpDataContext.h"

#include "objects/GameObject.h"
#include "objects/GameObjectTypes.h"
#include "objects/SimulationHost.h"

#include "script/RuntimeMessages.h"
#include "script/TypesTypedef.h"
#include "script/VMContext.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

namespace SimulationSystem
{
namespace context_result
{
// A native function without a result still gives the script a value, the integer 1, so the call
// reads as true in a condition.
void fromVoid(ScriptValue& out)
{
    fromInt(1, out);
}
void fromInt(int32_t value, ScriptValue& out)
{
    // Widening through int64_t extends the sign: -1 fills all 64 payload bits instead of becoming
    // 4294967295.
    out.m_uPayload = static_cast<uint64_t>(static_cast<int64_t>(value));
    out.m_uKind = VK_INT;
}
void fromBool(bool value, ScriptValue& out)
{
    out.m_uPayload = value ? 1 : 0;
    // The unsigned flag matters to appendText, which then prints a bool as "1" or "0" and not as
    // the character with that code.
    out.m_uKind = VK_CHAR | VK_UNSIGNED;
}
void fromText(const char* text, ScriptValue& out)
{
    scriptValueFromCString(text, out);
}
void fromAttr(SObjectAttr* attr, ScriptValue& out)
{
    out.setTypedPointer(attr, getObjectAttrPointerType().get());
}
void fromMissionTime(SMissionTime* time, ScriptValue& out)
{
    out.setTypedPointer(time, getMissionTimePointerType().get());
}
void fromReader(CFGREADER* reader, ScriptValue& out)
{
    out.setTypedPointer(reader, getCfgReaderPointerType().get());
}
void fromObject(CGameObject* object, ScriptValue& out)
{
    // A null object has no "thisptr" type to ask for, so it becomes a plain null value with the
    // type pointer cleared.
    if (!object)
    {
        out.m_uPayload = 0;
        out.m_uKind = VK_NULL;
        out.m_pType = nullptr;
        return;
    }
    out.setTypedPointer(object->getThisPointer(), object->getThisType());
}
} // namespace context_result

namespace
{
// "AppendText": each argument formatted by its kind; arguments that have
// no text form are not counted.
bool appendText(CExpDataContext* self, ScriptValue* args, int32_t count, ScriptValue* result, CExpVMContext*)
{
    int32_t pieces = 0;
    // Null args end the loop at once, and the result is then 0 pieces whatever count says.
    for (int32_t i = 0; args && i < count; ++i)
    {
        const ScriptValue& v = args[i];
        char buffer[64];
        std::string piece;
        bool counted = true;
        switch (v.kind())
        {
        case VK_NULL: piece = "NULL"; break;
        case VK_CHAR:
            // Signedness picks the form: payload 65 gives "65" when unsigned and "A" when signed.
            if (v.isUnsigned())
                std::snprintf(buffer, sizeof buffer, "%i", static_cast<int>(static_cast<uint8_t>(v.m_uPayload)));
            else
                std::snprintf(buffer, sizeof buffer, "%c", static_cast<char>(v.m_uPayload));
            piece = buffer;
            break;
        case VK_SHORT:
        case VK_INT:
            std::snprintf(buffer, sizeof buffer, "%i", static_cast<int>(static_cast<int32_t>(v.m_uPayload)));
            piece = buffer;
            break;
        case VK_FLOAT:
            std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(v.getFloat()));
            piece = buffer;
            break;
        case VK_DOUBLE:
            // snprintf bounds the text to the buffer: 1e100 needs 108 characters in this format
            // and keeps the first 63.
            std::snprintf(buffer, sizeof buffer, "%f", v.getDouble());
            piece = buffer;
            break;
        case VK_TYPED:
            if (v.m_pType && v.m_pType->getTypeCode() == TC_TYPEDEF)
            {
                const auto* pointer = static_cast<const CCTypedef*>(v.m_pType);
                const CCBaseType* base = pointer->getBaseType().get();
                // A pointer to a one-byte type is read as a zero-terminated string, with null
                // giving an empty piece that still counts. Pointers to larger types print as a
                // hexadecimal address.
                if (pointer->isPointer() && base && base->getSize() == 1)
                {
                    const char* text = v.address<const char>();
                    piece = text ? text : "";
                }
                else
                {
                    std::snprintf(buffer, sizeof buffer, "0x%" PRIx64, v.m_uPayload);
                    piece = buffer;
                }
            }
            else
                counted = false;
            break;
        default: counted = false; break;
        }
        if (!counted)
            continue;
        // Without an owner the text goes nowhere, but the piece is still counted below.
        if (ISimulationHost* owner = self->getContextOwner())
            owner->appendText(piece.c_str());
        ++pieces;
    }
    context_result::fromInt(pieces, *result);
    return true;
}

bool isDServer(CExpDataContext* self, ScriptValue*, int32_t, ScriptValue* result, CExpVMContext*)
{
    ISimulationHost* owner = self->getContextOwner();
    context_result::fromBool(owner && owner->isDedicatedServer(), *result);
    return true;
}

// The shared "NULL" type of a context whose "thisptr" is not bound yet.
const std::shared_ptr<CCBaseType>& nullType()
{
    // The shared pointer is allocated once and never freed, so it stays usable even while other
    // statics are destroyed at exit.
    static const std::shared_ptr<CCBaseType>& type = *new std::shared_ptr<CCBaseType>(makeSharedCCnullptr());
    return type;
}

// Gives the first entry not ordered before name, which is also where a new entry must be inserted.
// It may be the end or a different name, so callers compare the name before using it.
template <class Entry>
typename std::vector<Entry>::iterator lowerBound(std::vector<Entry>& table, const SHashedName& name)
{
    return std::lower_bound(table.begin(), table.end(), name,
                            [](const Entry& entry, const SHashedName& key) { return entry.name.text() < key.text(); });
}
} // namespace

// These four names are taken before a derived constructor runs, so a later registration of one of
// them is refused. The two message bindings hold owner directly; with a null owner they still
// register, but their calls return false.
CExpDataContext::CExpDataContext(ISimulationHost* owner) : m_pOwner(owner), m_pSelfType(nullType())
{
    registerFunction("AppendText", new CFuncCallDelegate<CExpDataContext>(this, &appendText));
    registerFunction("IsDServer", new CFuncCallDelegate<CExpDataContext>(this, &isDServer));
    registerFunction("SendInGameGUIMessage",
                     new CDirectFunc<ISimulationHost, void, int32_t, float, float>(owner, &ISimulationHost::postGuiMessage));
    registerFunction("SendInGameGUIMessageAuto",
                     new CDirectFunc<ISimulationHost, void, int32_t, float>(owner, &ISimulationHost::holdGuiMessage));
    m_pSelf = this;
    m_pSelfType = nullType();
}

CExpDataContext::~CExpDataContext() = default;

CExpDataContext::SFunctionEntry* CExpDataContext::registerFunction(const SHashedName& name, CFuncCaller* binding)
{
    // Ownership is taken before the search, so the early return for a duplicate name deletes the
    // binding.
    std::unique_ptr<CFuncCaller> owned(binding);
    auto at = lowerBound(m_functions, name);
    if (at != m_functions.end() && at->name == name)
        return nullptr;
    // Insertion may move the entries, so the returned pointer holds only until the next
    // registration. The bindings themselves stay put on the heap, which is what the cached
    // function pointers depend on.
    at = m_functions.insert(at, SFunctionEntry{name, std::move(owned)});
    return &*at;
}

void CExpDataContext::registerVariable(const SHashedName& name, void* address, std::shared_ptr<CCBaseType> type)
{
    auto at = lowerBound(m_variables, name);
    if (at != m_variables.end() && at->name == name)
    {
        at->address = address;
        at->type = std::move(type);
        // Cached slots may point at the replaced type: resolve them again.
        for (auto& cache : m_caches)
            for (SVarSlot& slot : cache->variables)
                slot = SVarSlot{nullptr, nullptr};
        return;
    }
    // A new name needs no cache reset: slots hold the address and type, not a pointer to the
    // entry, and a reference that failed earlier left its slot unresolved.
    m_variables.insert(at, SVariableEntry{name, address, std::move(type)});
}

void CExpDataContext::bindThisPointer(std::shared_ptr<CCBaseType> type)
{
    m_pSelf = this;
    // This copy has to come before the move below, which leaves type empty. The variable is bound
    // to the address of m_pSelf, so a script reading "thisptr" finds the object pointer stored
    // there.
    m_pSelfType = type;
    registerVariable("thisptr", &m_pSelf, std::move(type));
}

CExpDataContext::SFunctionEntry* CExpDataContext::findFunction(const SHashedName& name)
{
    auto at = lowerBound(m_functions, name);
    return at != m_functions.end() && at->name == name ? &*at : nullptr;
}

CExpDataContext::SVariableEntry* CExpDataContext::findVariable(const SHashedName& name)
{
    auto at = lowerBound(m_variables, name);
    return at != m_variables.end() && at->name == name ? &*at : nullptr;
}

// Each cache is allocated separately, so the returned reference survives growth of m_caches when
// another unit gets its own. A null unit is a key like any other and serves calls made without a
// context.
CExpDataContext::SUnitCache& CExpDataContext::cacheOf(const CECodeUnit* unit)
{
    for (auto& cache : m_caches)
        if (cache->unit == unit)
            return *cache;
    m_caches.push_back(std::make_unique<SUnitCache>());
    m_caches.back()->unit = unit;
    return *m_caches.back();
}

// Unlike cacheOf this creates nothing, so asking for a size leaves the context unchanged.
const CExpDataContext::SUnitCache* CExpDataContext::findCache(const CECodeUnit* unit) const
{
    for (const auto& cache : m_caches)
        if (cache->unit == unit)
            return cache.get();
    return nullptr;
}

int CExpDataContext::getFunctionCacheSize(const CECodeUnit* unit) const
{
    const SUnitCache* cache = findCache(unit);
    return cache ? cache->functions.size() : 0;
}

int CExpDataContext::getVariableCacheSize(const CECodeUnit* unit) const
{
    const SUnitCache* cache = findCache(unit);
    return cache ? cache->variables.size() : 0;
}

bool CExpDataContext::callFunction(const SHashedName& name, int32_t index, ScriptValue* args, int32_t count, ScriptValue* result,
                                   CExpVMContext* context)
{
    // Bindings write through result without checking it, so a caller that wants no result gets
    // this local one.
    ScriptValue scratch{};
    if (!result)
        result = &scratch;
    const bool cached = index >= 0 && index <= kMaxCachedIndex;
    SUnitCache* cache = cached ? &cacheOf(context ? context->m_pUnit : nullptr) : nullptr;
    if (cache)
    {
        // Slot index must exist before it is read: index 0 needs a length of 1, and the largest
        // cached index, 65535, needs 65536.
        cache->functions.resize(index + 1, nullptr);
        // A hit does not look at name again, so within one unit an index must always stand for the
        // same name.
        if (CFuncCaller* binding = cache->functions[index])
            return binding->call(args, count, result, context);
    }
    if (SFunctionEntry* entry = findFunction(name))
    {
        // The slot is filled before the call, so the binding stays cached even if this call fails,
        // for example on a wrong argument count. Such a failure is returned without the error
        // report below.
        if (cache)
            cache->functions[index] = entry->binding.get();
        return entry->binding->call(args, count, result, context);
    }
    if (context)
        context->reportError(RTE_OBJECT_DOES_NOT_DEFINE, getRuntimeClassName(), name.text());
    return false;
}

bool CExpDataContext::getVariable(const SHashedName& name, int32_t index, ScriptValue& result, CExpVMContext* context)
{
    SVarSlot found{nullptr, nullptr};
    const bool cached = index >= 0 && index <= kMaxCachedIndex;
    SUnitCache* cache = cached ? &cacheOf(context ? context->m_pUnit : nullptr) : nullptr;
    if (cache)
    {
        cache->variables.resize(index + 1, SVarSlot{nullptr, nullptr});
        found = cache->variables[index];
    }
    // A null type marks a slot as unresolved. For the same reason a variable registered with a
    // null type counts as not found.
    if (!found.type)
    {
        if (SVariableEntry* entry = findVariable(name); entry && entry->type)
        {
            found = SVarSlot{entry->address, entry->type.get()};
            if (cache)
                cache->variables[index] = found;
        }
    }
    // An unknown variable leaves result untouched and, unlike an unknown function, is not reported
    // here.
    if (!found.type)
        return false;
    // The script receives the variable's address, not a copy of its value, so the native storage
    // must outlive its use. The type is a raw pointer kept alive by the table entry.
    result.setAddress(found.address);
    result.m_uKind = VK_TYPED | VK_ADDRESS;
    result.m_pType = found.type;
    return true;
}
} // namespace SimulationSystem
