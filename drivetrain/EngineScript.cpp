// The platform script's engine functions.
#include "drivetrain/EngineScript.h"

#include "drivetrain/EngineCommonSystems.h"
#include "drivetrain/PhysPlatform.h"

#include "script/Converters.h"
#include "script/Value.h"

namespace SimulationSystem
{
namespace
{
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
        const int32_t wanted = m_Query == EEngineQuery::Indicator ? 1 : 0;
        if (count != wanted || (count && !args) || !result)
            return false;
        const CEngineCommonSystems* engine = findEngine();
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
        return false;
    }

private:
    const CEngineCommonSystems* findEngine() const
    {
        if (!m_pPlatform)
            return nullptr;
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
        out = ScriptValue{};
        out.setFloat(value);
        out.m_uKind = VK_FLOAT;
        return true;
    }

    CPhysPlatform* m_pPlatform; // the owner of the function table
    EEngineQuery m_Query;
};
} // namespace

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
    for (const auto& function : kFunctions)
        platform.registerFunction(function.name, new CEngineFunction(&platform, function.query));
}
} // namespace SimulationSystem
