// The script face of a body: its per-object variables and functions, and
// the script types "CPhysicsBody" and "SAttachInfo".
#include "objects/BodyScript.h"

#include "objects/ExpDataContext.h"
#include "objects/PhysicsBody.h"

#include "platform/math/Matrix.h"
#include "platform/math/Vector.h"

#include "script/Converters.h"
#include "script/MathTypes.h"
#include "script/Types.h"

#include <bit>
#include <cstring>

namespace SimulationSystem
{
namespace
{
using Vec3f = Math::Vector<3, float>;
using Vec3d = Math::Vector<3, double>;
using Mat4d = Math::Matrix<4, double>;

// The shared_ptr is moved to the heap and never deleted, so the returned reference and the type
// behind it stay valid even while other static objects are being destroyed at exit.
template <class T>
const std::shared_ptr<T>& keep(std::shared_ptr<T> made)
{
    return *new std::shared_ptr<T>(std::move(made));
}

// The static_cast is only correct when the void pointer was made from a CExpDataContext pointer.
// One made straight from a CPhysicsBody pointer could name another address in the object. An
// object that is no body gives null, and so does null itself.
CPhysicsBody* bodyOf(void* object)
{
    // The pointer is the one "thisptr" holds: the object's reflection context.
    return dynamic_cast<CPhysicsBody*>(static_cast<CExpDataContext*>(object));
}

// A plain number: an integer or a floating kind, not an address.
bool isPlainNumber(const ScriptValue& v)
{
    // The range test leans on the order of the kind constants: whatever lies between VK_CHAR and
    // VK_DOUBLE counts as a number.
    const uint8_t kind = v.kind();
    return !v.isAddress() && kind >= VK_CHAR && kind <= VK_DOUBLE;
}

// The three result writers reset the whole value first, so that nothing of what out held before,
// such as a type, survives beside the new payload.
void floatResult(float value, ScriptValue& out)
{
    out = ScriptValue{};
    out.setFloat(value);
    out.m_uKind = VK_FLOAT;
}
void intResult(int32_t value, ScriptValue& out)
{
    out = ScriptValue{};
    // Widening through int64_t keeps the sign in the 64-bit payload: -1 is stored as
    // 0xFFFFFFFFFFFFFFFF, whereas unsignedResult stores the same 32 bits as 0x00000000FFFFFFFF.
    out.m_uPayload = static_cast<uint64_t>(static_cast<int64_t>(value));
    out.m_uKind = VK_INT;
}
void unsignedResult(uint32_t value, ScriptValue& out)
{
    out = ScriptValue{};
    out.m_uPayload = value;
    out.m_uKind = VK_INT | VK_UNSIGNED;
}

// The three casts below copy nothing: the result is a view of the caller's array and lives no
// longer than it. They need the Math types to be plain runs of 3 or 16 elements.
const Vec3f* asVec3f(const float* v)
{
    return reinterpret_cast<const Vec3f*>(v);
}
const Vec3d* asVec3d(const double* v)
{
    return reinterpret_cast<const Vec3d*>(v);
}
const Mat4d* asMat4d(const double* m)
{
    return reinterpret_cast<const Mat4d*>(m);
}

// Velocity at the body's own world position; one result per thread.
const Vec3f* absVelocityOf(const CPhysicsBody& body)
{
    // The next call on the same thread overwrites this storage, also when it is for another body,
    // so a caller that wants to compare two velocities must copy the first one.
    thread_local TVec3f result;
    result = body.getAbsVelocity();
    return asVec3f(result.data());
}

float commandAsFloat(const CPhysicsBody& body, int32_t id, float def)
{
    // The default goes in as raw bits, so if getCommand leaves the slot unwritten the same float
    // comes back. Nothing is converted: 1.0 travels as 0x3F800000, and a command holding the
    // integer 1 reads as about 1.4e-45, which is why integer commands have their own accessors.
    int32_t bits = std::bit_cast<int32_t>(def);
    body.getCommand(id, &bits);
    return std::bit_cast<float>(bits);
}

// ---- methods of the type "CPhysicsBody" -----------------------------------

const Vec3f* mAbsVelocity(void* o)
{
    // Each method of this group resolves the object first and answers neutrally when it is no
    // body: null, false, 0 or the caller's default. Those without further parameters also serve
    // the per-object functions through fNoArgs.
    CPhysicsBody* b = bodyOf(o);
    return b ? absVelocityOf(*b) : nullptr;
}
const Vec3f* mVelocity(void* o)
{
    CPhysicsBody* b = bodyOf(o);
    return b ? asVec3f(b->getVelocity()) : nullptr;
}
const Vec3d* mPosition(void* o)
{
    CPhysicsBody* b = bodyOf(o);
    return b ? asVec3d(b->getPosition()) : nullptr;
}
const Mat4d* mWorldMatrix(void* o)
{
    CPhysicsBody* b = bodyOf(o);
    return b ? asMat4d(b->getWorldTransform()) : nullptr;
}
bool mIsEnabled(void* o)
{
    CPhysicsBody* b = bodyOf(o);
    return b && b->isEnabled();
}
CPhysicsBody* mParentBody(void* o)
{
    CPhysicsBody* b = bodyOf(o);
    return b ? b->getParent() : nullptr;
}
int mInfoFlags(void* o)
{
    CPhysicsBody* b = bodyOf(o);
    return b ? static_cast<int>(b->getInfoFlags()) : 0;
}
int mLocalFlags(void* o)
{
    CPhysicsBody* b = bodyOf(o);
    return b ? static_cast<int>(b->getLocalFlags()) : 0;
}
float mArgVal(void* o, int id, float def)
{
    CPhysicsBody* b = bodyOf(o);
    return b ? b->findArgument(id, def) : def;
}
float mCommand(void* o, int id, float def)
{
    CPhysicsBody* b = bodyOf(o);
    return b ? commandAsFloat(*b, id, def) : def;
}
unsigned int mCommandI(void* o, int id, unsigned int def)
{
    // The default passes through int32_t and back without loss: 0xFFFFFFFF becomes -1 and returns
    // as 0xFFFFFFFF.
    CPhysicsBody* b = bodyOf(o);
    return b ? static_cast<unsigned int>(b->getCommandOrDefault(id, static_cast<int32_t>(def))) : def;
}

// ---- per-object functions ---------------------------------------------

using TBodyFunc = bool (*)(CPhysicsBody*, ScriptValue*, int32_t, ScriptValue*, CExpVMContext*);

// In these functions false means that the arguments do not fit, and r is then left untouched. A
// setter that succeeds answers 1.
bool fSetCommand(CPhysicsBody* b, ScriptValue* a, int32_t n, ScriptValue* r, CExpVMContext*)
{
    if (n != 3 || !a)
        return false;
    b->setCommand(scriptValueToInt(a[0]), scriptValueToFloat(a[1]), static_cast<uint16_t>(scriptValueToFloatOrShort(a[2])));
    intResult(1, *r);
    return true;
}
bool fSetCommandI(CPhysicsBody* b, ScriptValue* a, int32_t n, ScriptValue* r, CExpVMContext*)
{
    if (n != 3 || !a)
        return false;
    // The value keeps its integer bits here, so -1 is passed on as 0xFFFFFFFF, where fSetCommand
    // would pass a float.
    b->setCommandValue(scriptValueToInt(a[0]), static_cast<uint32_t>(scriptValueToInt(a[1])),
                       static_cast<uint16_t>(scriptValueToFloatOrShort(a[2])));
    intResult(1, *r);
    return true;
}
bool fUnfroze(CPhysicsBody* b, ScriptValue*, int32_t n, ScriptValue* r, CExpVMContext*)
{
    if (n != 0)
        return false;
    // This acts on an awake body too: the smoothed speed is set to 100 and the rest counter to 0.
    // Even at a standstill the speed halves per check and first drops below 0.5 on the 8th (0.39),
    // so the 50 quiet checks are complete on the 57th at the earliest.
    b->unfreeze();
    intResult(1, *r);
    return true;
}
bool fArgVal(CPhysicsBody* b, ScriptValue* a, int32_t n, ScriptValue* r, CExpVMContext*)
{
    if (n != 2 || !a)
        return false;
    floatResult(b->findArgument(scriptValueToInt(a[0]), scriptValueToFloat(a[1])), *r);
    return true;
}
bool fAddArgVal(CPhysicsBody* b, ScriptValue* a, int32_t n, ScriptValue* r, CExpVMContext*)
{
    // Pointers and other non-numbers are refused for the id and the value instead of being
    // converted. The optional third argument is not checked this way, and further ones are
    // ignored.
    if (n < 2 || !a || !isPlainNumber(a[0]) || !isPlainNumber(a[1]))
        return false;
    const uint16_t flags = n >= 3 ? static_cast<uint16_t>(scriptValueToInt(a[2])) : 0;
    b->addPendingArg(scriptValueToInt(a[0]), scriptValueToFloat(a[1]), flags);
    intResult(1, *r);
    return true;
}

// The pointer a script value carries for a parameter of that type: true
// with the address (null for an empty value) when the value may be read as
// one, false when it is of another kind or type.
bool pointerArg(const ScriptValue& v, const CCBaseType* target, void*& out)
{
    // An integer zero is taken as a null pointer, while any other integer is refused below.
    if (v.kind() == VK_NULL || (v.kind() == VK_INT && v.m_uPayload == 0))
    {
        out = nullptr;
        return true;
    }
    if (v.kind() != VK_TYPED || !v.m_pType)
        return false;
    const CCBaseType* type = v.m_pType;
    // A pointer type is a typedef over its pointee, so one layer is taken off before comparing.
    if (auto* typedefType = dynamic_cast<const CCTypedef*>(type))
        type = typedefType->getBaseType().get();
    // The target makes the comparison, so its own rule applies: CCPhysicsBody also accepts the
    // types derived from it, and a pointer to a derived body passes.
    if (!type || !target->isSameType(type))
        return false;
    out = v.address<void>();
    return true;
}

bool fGetChildren(CPhysicsBody*, ScriptValue* a, int32_t n, ScriptValue* r, CExpVMContext*)
{
    // The arguments are the body, the attach site, the array to fill and its capacity. The body
    // the function is called on plays no part.
    if (n < 4 || !a)
        return false;
    void* bodyPointer = nullptr;
    void* infosPointer = nullptr;
    if (!pointerArg(a[0], getPhysicsBodyType().get(), bodyPointer) || !pointerArg(a[2], getAttachInfoType().get(), infosPointer))
        return false;
    CPhysicsBody* body = bodyPointer ? bodyOf(bodyPointer) : nullptr;
    auto* infos = static_cast<SAttachInfo*>(infosPointer);
    int32_t written = 0;
    // A null body or array is no error: the call succeeds and reports 0 children.
    if (body && infos)
    {
        const int32_t site = scriptValueToInt(a[1]);
        const int32_t max = scriptValueToInt(a[3]);
        for (const auto& [child, info] : body->getChildren())
        {
            // The capacity is tested before each write, so zero or a negative number writes
            // nothing. The array's real size is not known here, and the script must pass a number
            // that fits it.
            if (written >= max)
                break;
            // A negative site takes every child. With children at sites 2, 5 and 2, site 2 and
            // capacity 8 write two records, and site -1 writes three.
            if (site >= 0 && info.m_iAttachSiteID != site)
                continue;
            infos[written++] = info;
        }
    }
    intResult(written, *r);
    return true;
}

template <class R, R (*Method)(void*)>
bool fNoArgs(CPhysicsBody* b, ScriptValue*, int32_t n, ScriptValue* r, CExpVMContext* context)
{
    if (n != 0)
        return false;
    // The cast to CExpDataContext must come before the pointer turns into void, because bodyOf
    // casts it back to exactly that type.
    return SNativeResult<R>::write(context, Method(static_cast<CExpDataContext*>(b)), *r);
}

bool fGetCommand(CPhysicsBody* b, ScriptValue* a, int32_t n, ScriptValue* r, CExpVMContext*)
{
    if (n != 2 || !a)
        return false;
    floatResult(commandAsFloat(*b, scriptValueToInt(a[0]), scriptValueToFloat(a[1])), *r);
    return true;
}
bool fGetCommandI(CPhysicsBody* b, ScriptValue* a, int32_t n, ScriptValue* r, CExpVMContext*)
{
    if (n != 2 || !a)
        return false;
    // The result is marked unsigned, so a stored -1 reaches the script as 4294967295.
    unsignedResult(static_cast<uint32_t>(b->getCommandOrDefault(scriptValueToInt(a[0]), scriptValueToInt(a[1]))), *r);
    return true;
}
} // namespace

// On false, out keeps what it had. A pointer of the right script type whose object turns out not
// to be a body still gives true, with null.
bool bodyPointerArg(const ScriptValue& value, CPhysicsBody*& out)
{
    void* pointer = nullptr;
    if (!pointerArg(value, getPhysicsBodyType().get(), pointer))
        return false;
    out = pointer ? bodyOf(pointer) : nullptr;
    return true;
}

CCPhysicsBody::CCPhysicsBody() : CCPhysicsBody("CPhysicsBody") {}

// Derived body types pass their own name through here and so receive the same methods.
CCPhysicsBody::CCPhysicsBody(std::string_view name) : CCGameObject(name)
{
    auto add = [this](const char* name, std::shared_ptr<CExpReference> method) { addMemberRef(nullptr, makeHashedName(name), std::move(method)); };
    // The template arguments name the result and then the parameters after the object, and must
    // agree with the function they wrap.
    add("GetAbsVelocity", std::make_shared<CDirectStructMStatic<const Vec3f*>>("CCPhysicsBody::GetAbsVelocity", &mAbsVelocity));
    add("GetVelocity", std::make_shared<CDirectStructMStatic<const Vec3f*>>("CCPhysicsBody::GetVelocity", &mVelocity));
    add("GetPosition", std::make_shared<CDirectStructMStatic<const Vec3d*>>("CCPhysicsBody::GetPosition", &mPosition));
    add("GetWorldMatrix", std::make_shared<CDirectStructMStatic<const Mat4d*>>("CCPhysicsBody::GetWorldMatrix", &mWorldMatrix));
    add("IsEnabled", std::make_shared<CDirectStructMStatic<bool>>("CCPhysicsBody::IsEnabled", &mIsEnabled));
    add("GetParentBody", std::make_shared<CDirectStructMStatic<CPhysicsBody*>>("CCPhysicsBody::GetParentBody", &mParentBody));
    add("GetInfoFlags", std::make_shared<CDirectStructMStatic<int>>("CCPhysicsBody::GetInfoFlags", &mInfoFlags));
    add("GetLocalFlags", std::make_shared<CDirectStructMStatic<int>>("CCPhysicsBody::GetLocalFlags", &mLocalFlags));
    // Only this method is given a list of default values, holding -1. The per-object "GetArgVal"
    // goes to fArgVal, which insists on two arguments.
    add("GetArgVal", std::make_shared<CDirectStructMStatic<float, int, float>>("CCPhysicsBody::GetArgVal", &mArgVal,
                                                                                 std::vector<ScriptValue>{floatValue(-1.0f)}));
    add("GetCommand", std::make_shared<CDirectStructMStatic<float, int, float>>("CCPhysicsBody::GetCommand", &mCommand));
    add("GetCommandI",
        std::make_shared<CDirectStructMStatic<unsigned int, int, unsigned int>>("CCPhysicsBody::GetCommandI", &mCommandI));
}

std::unique_ptr<CCBaseType> CCPhysicsBody::clone() const
{
    // A fresh object is built instead of a copy, so a derived type that does not override this
    // clones to a plain "CPhysicsBody".
    return std::make_unique<CCPhysicsBody>();
}

// The test is on the C++ class and not on the name, so every derived body type matches, and null
// does not.
bool CCPhysicsBody::isSameType(const CCBaseType* other) const
{
    return dynamic_cast<const CCPhysicsBody*>(other) != nullptr;
}

// Order and packing must mirror the native SAttachInfo, since fGetChildren writes native records
// straight into the script's array. With 8-byte pointers the id starts at byte 8.
CCSAttachInfo::CCSAttachInfo() : CCStruct("SAttachInfo", 0, 8)
{
    addMember(makePointerType(getPhysicsBodyType()), "m_pObject");
    addMember(makeSharedCCint(), "m_iAttachSiteID");
}

const std::shared_ptr<CCPhysicsBody>& getPhysicsBodyType()
{
    // Building on first use lets other static initialisers ask for the type in any order.
    static const std::shared_ptr<CCPhysicsBody>& type = keep(std::make_shared<CCPhysicsBody>());
    return type;
}
const std::shared_ptr<CCTypedef>& getPhysicsBodyPointerType()
{
    static const std::shared_ptr<CCTypedef>& type =
        keep(std::make_shared<CCTypedef>(getPhysicsBodyType(), CCTypedef::kPointerCount, uint8_t(1)));
    return type;
}
const std::shared_ptr<CCSAttachInfo>& getAttachInfoType()
{
    static const std::shared_ptr<CCSAttachInfo>& type = keep(std::make_shared<CCSAttachInfo>());
    return type;
}
const std::shared_ptr<CCTypedef>& getAttachInfoPointerType()
{
    static const std::shared_ptr<CCTypedef>& type = keep(makePointerType(getAttachInfoType()));
    return type;
}

namespace
{
// Asking for the two pointer types also builds the types they point to, so all four exist once
// static initialisation of this unit is done.
[[maybe_unused]] const bool g_bodyTypesMade = (getPhysicsBodyPointerType(), getAttachInfoPointerType(), true);
}

void CPhysicsBody::registerScriptFace()
{
    bindThisPointer(getPhysicsBodyPointerType());
    // Variables are registered by address, so scripts see the live members. The script type given
    // must match the width of the member behind it.
    registerVariable("UpdateCount", &m_iTickCounter, makeSharedCCint());
    registerVariable("IsNetwork", netReplicaFlag(), makeSharedCCbyte());
    struct SEntry
    {
        const char* name;
        TBodyFunc function;
    };
    const SEntry entries[] = {
        {"SetCommand", &fSetCommand},
        {"SetCommandI", &fSetCommandI},
        {"Unfroze", &fUnfroze},
        {"ArgVal", &fArgVal},
        {"AddArgVal", &fAddArgVal},
        {"GetChildren", &fGetChildren},
        {"GetAbsVelocity", &fNoArgs<const Vec3f*, &mAbsVelocity>},
        {"GetVelocity", &fNoArgs<const Vec3f*, &mVelocity>},
        {"GetPosition", &fNoArgs<const Vec3d*, &mPosition>},
        {"GetWorldMatrix", &fNoArgs<const Mat4d*, &mWorldMatrix>},
        {"IsEnabled", &fNoArgs<bool, &mIsEnabled>},
        {"GetParentBody", &fNoArgs<CPhysicsBody*, &mParentBody>},
        {"GetInfoFlags", &fNoArgs<int, &mInfoFlags>},
        {"GetLocalFlags", &fNoArgs<int, &mLocalFlags>},
        {"GetArgVal", &fArgVal},
        {"GetCommand", &fGetCommand},
        {"GetCommandI", &fGetCommandI},
    };
    // Each delegate holds this body's address and must not be called after the body is gone.
    for (const SEntry& entry : entries)
        registerFunction(entry.name, new CFuncCallDelegate<CPhysicsBody>(this, entry.function));
}

// The lookup tries the index of the previous call, then the index cached for this id, then a scan
// of the list. It writes both memories, so it is not a read-only call.
float CPhysicsBody::findArgument(int32_t id, float def)
{
    const TAnimationVals& args = m_pCurrent->m_Args;
    int found = -1;
    // A remembered index is only a guess, because the list may have changed since. It counts only
    // if it is in range and still carries the id.
    if (m_iArgHint >= 0 && m_iArgHint < args.size() && args[m_iArgHint].m_iId == id)
        found = m_iArgHint;
    if (found < 0)
    {
        const int cached = m_ArgIndexCache.findIndex(id);
        if (cached >= 0)
        {
            const int index = m_ArgIndexCache.value(cached);
            if (index >= 0 && index < args.size() && args[index].m_iId == id)
                found = index;
        }
    }
    // If an id occurs twice, the scan settles on the first entry.
    if (found < 0)
        for (int i = 0; i < args.size(); ++i)
            if (args[i].m_iId == id)
            {
                found = i;
                break;
            }
    // A miss is stored as -1, which fails the range tests above. The next call therefore scans
    // again and finds an argument added in the meantime.
    m_ArgIndexCache.findOrInsert(id) = static_cast<int16_t>(found);
    m_iArgHint = found;
    return found >= 0 ? args[found].m_fValue : def;
}
} // namespace SimulationSystem

bool SNativeResult<SimulationSystem::CPhysicsBody*>::write(CExpVMContext*, SimulationSystem::CPhysicsBody* r, ScriptValue& out)
{
    // Success is reported for null as well, so "GetParentBody" on a body without a parent is a
    // valid call and not a failed one.
    SimulationSystem::context_result::fromObject(r, out);
    return true;
}
