// The platform script's engine functions.
#include "drivetrain/EngineScript.h"

#include "drivetrain/EngineCommonSystems.h"
#include "drivetrain/PhysPlatform.h"

#include "script/Converters.h"
#include "script/MathTypes.h"
#include "script/MethodRef.h"
#include "script/Struct.h"
#include "script/TypesTypedef.h"
#include "script/Value.h"

#include <cstddef>

// "getData" hands the script the engine's record itself.
template <>
struct SNativeResult<SimulationSystem::SPhysEngineData*>
{
    // Passes the address and not a copy, so the script works on the live record and the pointer
    // must not be used after the engine is gone. A null record is still written as a typed pointer
    // and counts as success. The specialization has to stand before the first use of this result
    // type further down.
    static bool write(CExpVMContext*, SimulationSystem::SPhysEngineData* r, ScriptValue& out)
    {
        out.setTypedPointer(r, SimulationSystem::getPhysEngineDataPointerType().get());
        return true;
    }
};

namespace SimulationSystem
{
namespace
{
// The heap copy of the shared pointer is not deleted, so the type's reference count cannot drop to
// zero and the returned reference stays valid even while static objects are being destroyed.
template <class T> const std::shared_ptr<T>& keep(std::shared_ptr<T> made)
{
    // Kept to the end of the process: types outlive every engine and platform.
    return *new std::shared_ptr<T>(std::move(made));
}

// The object of a method: the "thisptr" of an engine's context.
CPhysEngine* engineOf(void* object)
{
    // The pointer must have been a CExpDataContext* when it became void*, so it is cast back to
    // exactly that type first. The dynamic_cast then finds the engine part, wherever it lies in
    // the object, and gives null for a context that is no engine.
    return object ? dynamic_cast<CPhysEngine*>(static_cast<CExpDataContext*>(object)) : nullptr;
}

SPhysEngineData* mGetData(void* object)
{
    CPhysEngine* engine = engineOf(object);
    // The conversion moves the pointer to the record part inside the engine, which is the address
    // the script's member offsets count from.
    return engine ? static_cast<SPhysEngineData*>(engine) : nullptr;
}
// This and the accessors below answer 0 or false for an object that is no engine, so a script call
// on a wrong object still yields a value. They check the object on each call and keep no state.
float mGetFeedbackSpin(void* object) { return engineOf(object) ? engineOf(object)->getFeedbackSpin() : 0.0f; }
float mGetSpin(void* object) { return engineOf(object) ? engineOf(object)->getSpin() : 0.0f; }
bool mIsWorking(void* object) { return engineOf(object) && engineOf(object)->isWorking(); }
bool mIsStarting(void* object) { return engineOf(object) && engineOf(object)->isStarting(); }
bool mIsStopping(void* object) { return engineOf(object) && engineOf(object)->isStopping(); }
float mGetControlThrottle(void* object) { return engineOf(object) ? engineOf(object)->getControlThrottle() : 0.0f; }
// The script's flag picks the axis: true reads control 1, false control 0.
float mGetControl(void* object, bool throttle) { return engineOf(object) ? engineOf(object)->getControl(throttle ? 1 : 0) : 0.0f; }
float mGetCurrentThrottle(void* object) { return engineOf(object) ? engineOf(object)->getCurrentThrottle() : 0.0f; }
float mGetGearRatio(void* object) { return engineOf(object) ? engineOf(object)->getGearRatio() : 0.0f; }
float mGetSpindleTorque(void* object) { return engineOf(object) ? engineOf(object)->getSpindleTorque() : 0.0f; }
float mGetFeedbackSpindleTorque(void* object)
{
    return engineOf(object) ? engineOf(object)->getFeedbackSpindleTorque() : 0.0f;
}

class CCPhysEngine : public CCStruct
{
public:
    CCPhysEngine() : CCStruct("CPhysEngine", 0, 8)
    {
        // getData and getControl go through add directly because their signatures differ from the
        // plain float and bool getters: one returns a pointer, the other takes an argument.
        add("getData", std::make_shared<CDirectStructMStatic<SPhysEngineData*>>("CCPhysEngine::getData", &mGetData));
        addFloat("getFeedbackSpin", "CPhysEngine::getFeedbackSpin", &mGetFeedbackSpin);
        addFloat("getSpin", "CPhysEngine::getSpin", &mGetSpin);
        addBool("isWorking", "CPhysEngine::isWorking", &mIsWorking);
        addBool("isStarting", "CPhysEngine::isStarting", &mIsStarting);
        addBool("isStopping", "CPhysEngine::isStopping", &mIsStopping);
        addFloat("getControlThrottle", "CPhysEngine::getControlThrottle", &mGetControlThrottle);
        add("getControl", std::make_shared<CDirectStructMStatic<float, bool>>("CPhysEngine::getControl", &mGetControl));
        addFloat("getCurrentThrottle", "CPhysEngine::getCurrentThrottle", &mGetCurrentThrottle);
        addFloat("getGearRatio", "CPhysEngine::getGearRatio", &mGetGearRatio);
        addFloat("getSpindleTorque", "CPhysEngine::getSpindleTorque", &mGetSpindleTorque);
        addFloat("getFeedbackSpindleTorque", "CPhysEngine::getFeedbackSpindleTorque", &mGetFeedbackSpindleTorque);
    }

private:
    void add(const char* name, std::shared_ptr<CExpReference> method)
    {
        // The name is hashed here for the lookup, and the method reference is moved into the type,
        // which then shares in keeping it alive.
        addMemberRef(nullptr, makeHashedName(name), std::move(method));
    }
    void addFloat(const char* name, const char* fullName, float (*method)(void*))
    {
        add(name, std::make_shared<CDirectStructMStatic<float>>(fullName, method));
    }
    void addBool(const char* name, const char* fullName, bool (*method)(void*))
    {
        add(name, std::make_shared<CDirectStructMStatic<bool>>(fullName, method));
    }
};

// The record's members in its order. The two step counts are members too, so
// that every later member lies at its native offset.
class CCSPhysEngineData : public CCStruct
{
public:
    CCSPhysEngineData() : CCStruct("SPhysEngineData", 0, 8)
    {
        // Each addMember follows on from the one before, so moving, dropping or inserting a member
        // shifts the offsets of those after it. The loops just shorten runs of equal type, and
        // their name lists must keep the record's order too.
        addMember(std::make_shared<CCTypedef>(makeSharedCCfloat(), 2), "m_afControlAxis");
        for (const char* name : {"m_fBrakes", "m_fClutch", "m_fFeedbackSpin", "m_fFeedbackSpindleSpin",
                                 "m_fFeedbackSpindleTorque", "m_fGearRatio", "m_fGroundSpinRatio",
                                 "m_fMinOperatingTiltCos"})
            addMember(makeSharedCCfloat(), name);
        addMember(makeSharedCCint(), "m_iOperatingTiltSteps");
        for (const char* name : {"m_bStarted", "m_bUnderWater", "m_bHasClutch"})
            addMember(makeSharedCCbool(), name);
        addMember(makeSharedCCVector<3, float>(), "m_vAirIntake");
        addMember(makeSharedCCint(), "m_iTiltSteps");
    }
};

enum class EEngineQuery
{
    IsWorking,
    IsStarting,
    IsStopping,
    GearRatio,
    FeedbackSpin,
    Spin,
    Indicator,
};

// One function. The engine is looked up at each call, so a removed device
// is never reached: the first device of the configuration that is an engine
// with its systems.
class CEngineFunction : public CExpDataContext::CFuncCaller
{
public:
    CEngineFunction(CPhysPlatform* platform, EEngineQuery query) : m_pPlatform(platform), m_Query(query) {}

    bool call(ScriptValue* args, int32_t count, ScriptValue* result, CExpVMContext*) override
    {
        // Only the indicator query takes an argument, the indicator id. A wrong count, missing
        // arguments or a missing result slot fail the call before anything is written.
        const int32_t wanted = m_Query == EEngineQuery::Indicator ? 1 : 0;
        if (count != wanted || (count && !args) || !result)
            return false;
        const CEngineCommonSystems* engine = findEngine();
        // A platform without such an engine makes the call fail, unlike the methods above, which
        // answer with 0 or false.
        if (!engine)
            return false;
        switch (m_Query)
        {
        case EEngineQuery::IsWorking: return boolResult(engine->isWorking(), *result);
        case EEngineQuery::IsStarting: return boolResult(engine->isStarting(), *result);
        case EEngineQuery::IsStopping: return boolResult(engine->isStopping(), *result);
        case EEngineQuery::GearRatio: return floatResult(engine->getGearRatio(), *result);
        case EEngineQuery::FeedbackSpin: return floatResult(engine->getFeedbackSpin(), *result);
        case EEngineQuery::Spin: return floatResult(engine->getSpin(), *result);
        case EEngineQuery::Indicator: return floatResult(engine->getIndicator(scriptValueToInt(args[0])), *result);
        }
        // Reached only when the query matches none of the cases; a new EEngineQuery value needs
        // its case above.
        return false;
    }

private:
    const CEngineCommonSystems* findEngine() const
    {
        if (!m_pPlatform)
            return nullptr;
        // Takes the first match in device order, so with several such engines the later ones
        // cannot be reached by these functions. Classes derived from CEngineCommonSystems match
        // too, while a plain CEngineCommon is passed over.
        for (const auto& device : m_pPlatform->getDevices())
            if (const auto* engine = dynamic_cast<const CEngineCommonSystems*>(device.get()))
                return engine;
        return nullptr;
    }
    static bool boolResult(bool value, ScriptValue& out)
    {
        context_result::fromBool(value, out);
        return true;
    }
    static bool floatResult(float value, ScriptValue& out)
    {
        // Clears the slot before the value and kind go in, so nothing of an earlier result
        // remains; clearing later would wipe the new value.
        out = ScriptValue{};
        out.setFloat(value);
        out.m_uKind = VK_FLOAT;
        return true;
    }

    CPhysPlatform* m_pPlatform; // the owner of the function table
    EEngineQuery m_Query;
};
} // namespace

namespace
{
// The one script type of a structure class, and of a pointer to the
// structure type that function gives, each made on first use.
template <class Struct> const std::shared_ptr<CCStruct>& structType()
{
    // Each Struct has its own static, set up once even when threads race for the first call. It
    // binds to the kept pointer, so later calls return the same type object.
    static const std::shared_ptr<CCStruct>& type = keep<CCStruct>(std::make_shared<Struct>());
    return type;
}

template <const std::shared_ptr<CCStruct>& (*Pointee)()> const std::shared_ptr<CCTypedef>& pointerType()
{
    // Calling Pointee here makes the structure type first if nobody has asked for it yet, so the
    // getters below can be called in any order. Being a template argument, each pointee function
    // gets its own single pointer type.
    static const std::shared_ptr<CCTypedef>& type = keep(makePointerType(Pointee()));
    return type;
}
} // namespace

const std::shared_ptr<CCStruct>& getPhysEngineScriptType()
{
    return structType<CCPhysEngine>();
}

const std::shared_ptr<CCTypedef>& getPhysEnginePointerType()
{
    return pointerType<&getPhysEngineScriptType>();
}

const std::shared_ptr<CCStruct>& getPhysEngineDataType()
{
    return structType<CCSPhysEngineData>();
}

const std::shared_ptr<CCTypedef>& getPhysEngineDataPointerType()
{
    // SNativeResult at the top of the file tags getData's result with this type.
    return pointerType<&getPhysEngineDataType>();
}

void registerEngineFunctions(CPhysPlatform& platform)
{
    static constexpr struct
    {
        const char* name;
        EEngineQuery query;
    } kFunctions[] = {
        {"engIsWorking", EEngineQuery::IsWorking},       {"engIsStarting", EEngineQuery::IsStarting},
        {"engIsStopping", EEngineQuery::IsStopping},     {"engGetGearRatio", EEngineQuery::GearRatio},
        {"engGetFeedbackSpin", EEngineQuery::FeedbackSpin}, {"engGetSpin", EEngineQuery::Spin},
        {"engGetIndicator", EEngineQuery::Indicator},
    };
    // Each name gets its own function object, handed over as a raw pointer that nothing here keeps
    // or deletes. The platform may be registered before it has any devices, since the engine is
    // searched for when a function is called.
    for (const auto& function : kFunctions)
        platform.registerFunction(function.name, new CEngineFunction(&platform, function.query));
}
} // namespace SimulationSystem
