/*
 * Describes native records to the script machine, so that scripts can read their fields and call
 * their methods on the native memory itself. The constructors fill each struct type with data
 * members or bound methods, and the getters make the shared types and their pointer types on first
 * use. When a bound method returns a record pointer, an SNativeResult writer tags it with the
 * matching pointer type, so a script can go on from the result, for example from a block to its
 * variables. The member lists must follow the native structs.
 */
#include "objects/GameObjectTypes.h"

#include "objects/ExpDataContext.h"
#include "objects/GameObject.h"
#include "objects/ScriptValues.h"

#include "platform/common/CfgReader.h"

namespace SimulationSystem
{
namespace
{
// Type objects are kept to the end of the process: bindings and values of
// scripts still running at exit may point at them.
template <class T>
const std::shared_ptr<T>& keep(std::shared_ptr<T> made)
{
    // The heap-allocated shared_ptr is never deleted, so its share keeps the count above zero and
    // the returned reference stays valid even while static objects are being destroyed.
    return *new std::shared_ptr<T>(std::move(made));
}

// The special count kPointerCount makes the typedef a pointer; an ordinary count in the same place
// makes an array, as for the members of CFGVARIABLE.
std::shared_ptr<CCTypedef> pointerTo(std::shared_ptr<CCBaseType> base, uint8_t constFlag)
{
    return std::make_shared<CCTypedef>(std::move(base), CCTypedef::kPointerCount, constFlag);
}

// Two casts are needed. A void pointer may only go back to the type it was made from, here
// CExpDataContext; the dynamic_cast then finds the CGameObject around it, adjusting the address
// where the base does not lie at the start. A null pointer or a context of another class gives
// null, which the three functions below answer with a neutral value.
CGameObject* objectOf(void* object)
{
    // The pointer is the one "thisptr" holds: the object's reflection context.
    return dynamic_cast<CGameObject*>(static_cast<CExpDataContext*>(object));
}

// Answers -1 without a game object, a value the factory never gives out as a GID.
int getIdOf(void* object)
{
    CGameObject* o = objectOf(object);
    return o ? o->getGID() : -1;
}
int getTypeOf(void* object)
{
    CGameObject* o = objectOf(object);
    return o ? o->getType() : 0;
}
// Hands out the address of the attributes, not a copy, so a script sees the object's current
// values and must not keep the pointer longer than the object lives.
SObjectAttr* getAttrOf(void* object)
{
    CGameObject* o = objectOf(object);
    return o ? &o->getAttr() : nullptr;
}

// The text is static, so its address stays good for as long as a binding holds the value.
ScriptValue emptyTextValue()
{
    static const char empty[] = "";
    ScriptValue value{};
    scriptValueFromCString(empty, value);
    return value;
}
} // namespace

CCGameObject::CCGameObject() : CCGameObject("CGameObject") {}

// Both constructors end here, so derived script types get the same three methods under their own
// name. The methods are bound as free functions taking a void pointer, because the script's
// pointer is a reflection context and must pass through objectOf first.
CCGameObject::CCGameObject(std::string_view name) : CCStruct(name, 1, 8)
{
    addMemberRef(nullptr, makeHashedName("GetID"), std::make_shared<CDirectStructMStatic<int>>("CCGameObject::GetID", &getIdOf));
    addMemberRef(nullptr, makeHashedName("GetType"), std::make_shared<CDirectStructMStatic<int>>("CCGameObject::GetType", &getTypeOf));
    addMemberRef(nullptr, makeHashedName("GetAttr"),
                 std::make_shared<CDirectStructMStatic<SObjectAttr*>>("CCGameObject::GetAttr", &getAttrOf));
}

// The copy is built anew, not member by member; isSameType accepts it as equal to its source.
std::unique_ptr<CCBaseType> CCGameObject::clone() const
{
    return std::make_unique<CCGameObject>();
}

// Any type derived from CCGameObject passes, whatever its name; null fails, as dynamic_cast of
// null gives null.
bool CCGameObject::isSameType(const CCBaseType* other) const
{
    return dynamic_cast<const CCGameObject*>(other) != nullptr;
}

CCCFGREADER::CCCFGREADER() : CCStruct("CFGREADER", 0, 8)
{
    using R = CFGREADER;
    // Unlike the game object's methods, these are bound as member pointers and run directly on the
    // CFGREADER the script's pointer addresses.
    auto add = [this](const char* name, std::shared_ptr<CExpReference> method) { addMemberRef(nullptr, makeHashedName(name), std::move(method)); };
    add("GetAllVars", std::make_shared<CDirectStructMethodC<R, int>>("CFGREADER::GetAllVars", &R::GetAllVars));
    add("GetAllBlocks", std::make_shared<CDirectStructMethodC<R, int>>("CFGREADER::GetAllBlocks", &R::GetAllBlocks));
    // The casts here and below pick one overload, since the bare name of an overloaded method has
    // no single type to deduce. The two forms of GetVar get separate script names: GetVar takes an
    // int, FindVar a name and an int.
    add("GetVar", std::make_shared<CDirectStructMethodC<R, const CFGVARIABLE*, int>>(
                      "CFGREADER::GetVar", static_cast<const CFGVARIABLE* (R::*)(int) const>(&R::GetVar)));
    add("GetBlock", std::make_shared<CDirectStructMethodC<R, const CFGREADER*, int>>(
                        "CFGREADER::GetBlock", static_cast<const CFGREADER* (R::*)(int) const>(&R::GetBlock)));
    // The one-element list supplies the last parameter when a script leaves it out: FindVar("x")
    // runs as GetVar("x", 1). The GetVar... methods below do the same with 0, 0.0 or an empty text
    // as fallback.
    add("FindVar", std::make_shared<CDirectStructMethodC<R, const CFGVARIABLE*, const char*, int>>(
                       "CFGREADER::GetVar", static_cast<const CFGVARIABLE* (R::*)(const char*, int) const>(&R::GetVar),
                       std::vector<ScriptValue>{intValue(1)}));
    add("FindBlock", std::make_shared<CDirectStructMethodC<R, const CFGREADER*, const char*>>(
                         "CFGREADER::GetBlock", static_cast<const CFGREADER* (R::*)(const char*) const>(&R::GetBlock)));
    add("GetName", std::make_shared<CDirectStructMethodC<R, const char*>>("CFGREADER::GetName", &R::GetName));
    add("GetParam", std::make_shared<CDirectStructMethodC<R, const char*>>("CFGREADER::GetParam", &R::GetParam));
    add("GetVarBoolean", std::make_shared<CDirectStructMethodC<R, bool, const char*, bool>>(
                             "CFGREADER::GetVarBoolean", static_cast<bool (R::*)(const char*, bool) const>(&R::GetVarBoolean),
                             std::vector<ScriptValue>{intValue(0)}));
    add("GetVarInt", std::make_shared<CDirectStructMethodC<R, int, const char*, int>>(
                         "CFGREADER::GetVarInt", static_cast<int (R::*)(const char*, int) const>(&R::GetVarInt),
                         std::vector<ScriptValue>{intValue(0)}));
    add("GetVarFloat", std::make_shared<CDirectStructMethodC<R, float, const char*, float>>(
                           "CFGREADER::GetVarFloat", static_cast<float (R::*)(const char*, float) const>(&R::GetVarFloat),
                           std::vector<ScriptValue>{doubleValue(0.0)}));
    add("GetVarString", std::make_shared<CDirectStructMethodC<R, const char*, const char*, const char*>>(
                            "CFGREADER::GetVarString",
                            static_cast<const char* (R::*)(const char*, const char*) const>(&R::GetVarString),
                            std::vector<ScriptValue>{emptyTextValue()}));
    add("GetVarID", std::make_shared<CDirectStructMethodC<R, char, int, const char*>>(
                        "CFGREADER::GetVarID", static_cast<char (R::*)(int, const char*) const>(&R::GetVarID)));
    add("GetBlockID", std::make_shared<CDirectStructMethodC<R, char, int, const char*>>(
                          "CFGREADER::GetBlockID", static_cast<char (R::*)(int, const char*) const>(&R::GetBlockID)));
}

// Order, types and array sizes must match the native CFGVARIABLE, since each offset follows from
// the members before it. The sizes come from the native constants, so a change there carries over.
CCCFGVARIABLE::CCCFGVARIABLE() : CCStruct("CFGVARIABLE", 0, 8)
{
    addMember(std::make_shared<CCTypedef>(makeCharType(), CFG_MAX_NAME), "Name");
    // An array of pointers, not of records. Asking for the value type here makes it while this
    // type is under construction; that works because CCSCFGValue never asks back, and a circle
    // would re-enter a static still being initialised.
    addMember(std::make_shared<CCTypedef>(makePointerType(getCfgValueType()), CFG_MAX_VALUES), "apVal");
    addMember(makeSharedCCword(), "uSrcLine");
    addMember(makeCharType(), "AllVals");
}

CCSCFGValue::CCSCFGValue() : CCStruct("SCFGValue", 0, 8)
{
    addMember(getCharPointerType(), "Text");
    addMember(getCharPointerType(), "Source");
    addMember(makeSharedCCint(), "I");
    addMember(makeSharedCCfloat(), "F");
    addMember(makeSharedCCbool(), "B");
    addMember(makeCharType(), "Type");
}

CCSMissionTime::CCSMissionTime() : CCStruct("SMissionTime", 0, 8)
{
    addMember(makeSharedCCword(), "uYear");
    addMember(makeSharedCCword(), "uMonth");
    addMember(makeSharedCCword(), "uDay");
    addMember(makeSharedCCbyte(), "uHour");
    addMember(makeSharedCCbyte(), "uMin");
    addMember(makeSharedCCbyte(), "uSec");
}

// Natural alignment leaves a gap: the short takes bytes 0 and 1, the int starts at 4, and the
// three bytes follow at 8, 9 and 10.
CCSObjectAttr::CCSObjectAttr() : CCStruct("SObjectAttr", 0, 8)
{
    addMember(makeSharedCCshort(), "m_CountryID");
    addMember(makeSharedCCint(), "m_BelongsToID");
    addMember(makeSharedCCbyte(), "m_Flags0");
    addMember(makeSharedCCbyte(), "m_Flags1");
    addMember(makeSharedCCbyte(), "m_CustomData");
}

// Function-local statics: made once, thread-safe, on first use.
const std::shared_ptr<CCGameObject>& getGameObjectType()
{
    // The static is only a reference, so no destructor runs for it at exit; the getters below
    // follow the same pattern.
    static const std::shared_ptr<CCGameObject>& type = keep(std::make_shared<CCGameObject>());
    return type;
}
const std::shared_ptr<CCCFGREADER>& getCfgReaderType()
{
    static const std::shared_ptr<CCCFGREADER>& type = keep(std::make_shared<CCCFGREADER>());
    return type;
}
const std::shared_ptr<CCCFGVARIABLE>& getCfgVariableType()
{
    static const std::shared_ptr<CCCFGVARIABLE>& type = keep(std::make_shared<CCCFGVARIABLE>());
    return type;
}
const std::shared_ptr<CCSCFGValue>& getCfgValueType()
{
    static const std::shared_ptr<CCSCFGValue>& type = keep(std::make_shared<CCSCFGValue>());
    return type;
}
const std::shared_ptr<CCSMissionTime>& getMissionTimeType()
{
    static const std::shared_ptr<CCSMissionTime>& type = keep(std::make_shared<CCSMissionTime>());
    return type;
}
const std::shared_ptr<CCSObjectAttr>& getObjectAttrType()
{
    static const std::shared_ptr<CCSObjectAttr>& type = keep(std::make_shared<CCSObjectAttr>());
    return type;
}

const std::shared_ptr<CCTypedef>& getGameObjectPointerType()
{
    // The record type's own static is completed inside this initialisation, so the order in which
    // callers ask for the two does not matter.
    static const std::shared_ptr<CCTypedef>& type = keep(pointerTo(getGameObjectType(), 1));
    return type;
}
const std::shared_ptr<CCTypedef>& getCfgReaderPointerType()
{
    static const std::shared_ptr<CCTypedef>& type = keep(pointerTo(getCfgReaderType(), 1));
    return type;
}
const std::shared_ptr<CCTypedef>& getCfgVariablePointerType()
{
    static const std::shared_ptr<CCTypedef>& type = keep(pointerTo(getCfgVariableType(), 0));
    return type;
}
const std::shared_ptr<CCTypedef>& getMissionTimePointerType()
{
    static const std::shared_ptr<CCTypedef>& type = keep(pointerTo(getMissionTimeType(), 0));
    return type;
}
const std::shared_ptr<CCTypedef>& getObjectAttrPointerType()
{
    static const std::shared_ptr<CCTypedef>& type = keep(pointerTo(getObjectAttrType(), 0));
    return type;
}

namespace
{
// The "CGameObject" types exist before any script runs.
[[maybe_unused]] const bool g_gameObjectTypesMade = (getGameObjectPointerType(), true);
} // namespace
} // namespace SimulationSystem

namespace
{
// A null pointer is written too, with its type, and counts as success: a lookup that finds nothing
// gives the script a typed null, not a failed call. The value takes a raw type pointer, which
// holds because keep never releases the types.
bool typedPointer(const void* p, CCBaseType* type, ScriptValue& out)
{
    out.setTypedPointer(p, type);
    return true;
}
} // namespace

bool SNativeResult<SimulationSystem::SObjectAttr*>::write(CExpVMContext*, SimulationSystem::SObjectAttr* r, ScriptValue& out)
{
    return typedPointer(r, SimulationSystem::getObjectAttrPointerType().get(), out);
}
bool SNativeResult<const CFGVARIABLE*>::write(CExpVMContext*, const CFGVARIABLE* r, ScriptValue& out)
{
    return typedPointer(r, SimulationSystem::getCfgVariablePointerType().get(), out);
}
// Serves both GetBlock and FindBlock, so a nested block can be searched with the same methods as
// its parent.
bool SNativeResult<const CFGREADER*>::write(CExpVMContext*, const CFGREADER* r, ScriptValue& out)
{
    return typedPointer(r, SimulationSystem::getCfgReaderPointerType().get(), out);
}
