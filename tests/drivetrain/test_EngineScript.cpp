// The platform script's engine functions.
#include "EngineTestWorld.h"

#include "drivetrain/EngineScript.h"

#include "script/Converters.h"
#include "script/Struct.h"
#include "script/TypesTypedef.h"

#include <cstddef>

using namespace platform_test;

namespace
{
// engGetIndicator is the one function here that takes an argument; the tests single it out by its
// name.
constexpr const char* kNames[] = {"engIsWorking",       "engIsStarting", "engIsStopping",  "engGetGearRatio",
                                  "engGetFeedbackSpin", "engGetSpin",    "engGetIndicator"};

// Searches the platform's function list by text and returns null for an unknown name. The pointer
// is borrowed from the entry's binding, so it must not outlive the platform.
CExpDataContext::CFuncCaller* functionOf(SPlatform& p, const char* name)
{
    for (const auto& entry : p->getFunctions())
        if (entry.name.m_sText == name)
            return entry.binding.get();
    return nullptr;
}

ScriptValue scriptInt(int32_t value)
{
    ScriptValue v{};
    // Widened through int64_t to keep the sign: -1 fills all 64 bits, where a direct widening of
    // its 32 bits as unsigned would read as 4294967295.
    v.m_uPayload = static_cast<uint64_t>(static_cast<int64_t>(value));
    v.m_uKind = VK_INT;
    return v;
}

// The function's answer and its result; args has the count given.
bool call(SPlatform& p, const char* name, std::vector<ScriptValue> args, ScriptValue& result)
{
    // A missing function and a failed call both give false. Tests that expect a failure therefore
    // check first that the function exists.
    CExpDataContext::CFuncCaller* function = functionOf(p, name);
    return function && function->call(args.data(), static_cast<int32_t>(args.size()), &result, nullptr);
}
} // namespace

TEST_F(EngineTest, EngineFunctionsAnswerForTheFirstSystemsEngine)
{
    // The plain engine comes first and the two systems engines differ in gear ratio, so a ratio of
    // 2 proves that the plain one was skipped and the first systems engine chosen.
    SPlatform p(host, "device CEngineCommon { }\ndevice CEngineCommonSystems { gearsratio = 2 }\n"
                      "device CEngineCommonSystems { gearsratio = 3 }\n");
    setWiring(p, true);
    auto* engine = p.device<CSystemsProbe>(1);
    engine->setClutch(0.0f);
    ASSERT_TRUE(engine->setStarted(true));
    ScriptValue result{};
    ASSERT_TRUE(call(p, "engIsStarting", {}, result));
    EXPECT_EQ(result.m_uPayload, 1u);
    ASSERT_TRUE(call(p, "engIsWorking", {}, result));
    EXPECT_EQ(result.m_uPayload, 0u);
    stepUntilWorking(p, *engine);
    // A few more steps let the crankshaft turn, so that the spin and rpm comparisons below are not
    // just 0 against 0.
    p.step(3);
    ASSERT_TRUE(call(p, "engIsWorking", {}, result));
    EXPECT_EQ(result.m_uPayload, 1u);
    ASSERT_TRUE(call(p, "engIsStopping", {}, result));
    EXPECT_EQ(result.m_uPayload, 0u);
    ASSERT_TRUE(call(p, "engGetGearRatio", {}, result));
    EXPECT_EQ(result.kind(), VK_FLOAT);
    EXPECT_FLOAT_EQ(result.getFloat(), 2.0f);
    ASSERT_TRUE(call(p, "engGetSpin", {}, result));
    EXPECT_FLOAT_EQ(result.getFloat(), engine->getSpin());
    ASSERT_TRUE(call(p, "engGetFeedbackSpin", {}, result));
    EXPECT_FLOAT_EQ(result.getFloat(), engine->getFeedbackSpin());
    struct SCase
    {
        int32_t index;
        float value;
    } cases[] = {{CEI_RPM, engine->getIndicator(CEI_RPM)}, {CEI_FUEL, engine->getFuel()}, {-1, 0.0f}, {17, 0.0f}};
    // The expected values were read after the last step and nothing steps in this loop, so they
    // still hold. An index out of range, -1 or 17, is no failure: the call succeeds and gives 0.
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.index);
        ASSERT_TRUE(call(p, "engGetIndicator", {scriptInt(c.index)}, result));
        EXPECT_FLOAT_EQ(result.getFloat(), c.value);
    }
    // Keeps the CEI_RPM row meaningful, because two zeros would also have matched.
    EXPECT_GT(engine->getIndicator(CEI_RPM), 0.0f);
}

TEST_F(EngineTest, EngineFunctionsFailOnAWrongArgumentCountOrWithoutASystemsEngine)
{
    SPlatform with(host, "device CEngineCommonSystems { }\n");
    ScriptValue result{};
    for (const char* name : kNames)
    {
        SCOPED_TRACE(name);
        const bool indicator = std::string(name) == "engGetIndicator";
        ASSERT_NE(functionOf(with, name), nullptr);
        // The argument count must fit exactly: no argument suits all but engGetIndicator, one
        // suits engGetIndicator alone, and two suit none.
        EXPECT_EQ(call(with, name, {}, result), !indicator);
        EXPECT_EQ(call(with, name, {scriptInt(1)}, result), indicator);
        EXPECT_FALSE(call(with, name, {scriptInt(1), scriptInt(2)}, result));
    }
    // Only a plain combustion engine: every function fails.
    SPlatform without(host, "device CEngineCommon { }\ndevice CEngineDraft { }\n", SPlatform::kGid + 1);
    for (const char* name : kNames)
    {
        SCOPED_TRACE(name);
        ASSERT_NE(functionOf(without, name), nullptr);
        const bool indicator = std::string(name) == "engGetIndicator";
        // The right number of arguments is passed for each name, so the failure can come only from
        // the lack of a systems engine and not from the count.
        EXPECT_FALSE(call(without, name, indicator ? std::vector<ScriptValue>{scriptInt(1)} : std::vector<ScriptValue>{},
                          result));
    }
    // A removed engine is never reached.
    ASSERT_TRUE(with->removeDevice(with.device<CPhysDevice>(0)));
    EXPECT_FALSE(call(with, "engGetSpin", {}, result));
}

TEST_F(EngineTest, TheEngineRecordLiesUnderItsScriptStructAndEveryEngineIsThisptr)
{
    struct SCase
    {
        const char* member;
        size_t offset;
    } cases[] = {
        {"m_afControlAxis", offsetof(SPhysEngineData, m_afControlAxis)},
        {"m_fBrakes", offsetof(SPhysEngineData, m_fBrakes)},
        {"m_fClutch", offsetof(SPhysEngineData, m_fClutch)},
        {"m_fFeedbackSpin", offsetof(SPhysEngineData, m_fFeedbackSpin)},
        {"m_fFeedbackSpindleSpin", offsetof(SPhysEngineData, m_fFeedbackSpindleSpin)},
        {"m_fFeedbackSpindleTorque", offsetof(SPhysEngineData, m_fFeedbackSpindleTorque)},
        {"m_fGearRatio", offsetof(SPhysEngineData, m_fGearRatio)},
        {"m_fGroundSpinRatio", offsetof(SPhysEngineData, m_fGroundSpinRatio)},
        {"m_fMinOperatingTiltCos", offsetof(SPhysEngineData, m_fMinOperatingTiltCos)},
        {"m_bStarted", offsetof(SPhysEngineData, m_bStarted)},
        {"m_bUnderWater", offsetof(SPhysEngineData, m_bUnderWater)},
        {"m_bHasClutch", offsetof(SPhysEngineData, m_bHasClutch)},
        {"m_vAirIntake", offsetof(SPhysEngineData, m_vAirIntake)},
    };
    const CCStruct& data = *getPhysEngineDataType();
    // Scripts reach these fields by the offset in the struct description. If a field of
    // SPhysEngineData moves and the description does not follow, a script would read other bytes,
    // so each offset is compared with offsetof.
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.member);
        const CCStruct::SMember* member = data.findMember(makeHashedName(c.member));
        ASSERT_NE(member, nullptr);
        EXPECT_EQ(static_cast<size_t>(member->m_iOffset), c.offset);
    }
    // The sizes must agree too, which catches a field added at the end, where the offsets above
    // would all still match.
    EXPECT_EQ(data.getSize(), sizeof(SPhysEngineData));

    const CCStruct& engineType = *getPhysEngineScriptType();
    for (const char* method : {"getData", "getFeedbackSpin", "getSpin", "isWorking", "isStarting", "isStopping",
                               "getControlThrottle", "getControl", "getCurrentThrottle", "getGearRatio",
                               "getSpindleTorque", "getFeedbackSpindleTorque"})
    {
        const CCStruct::SMember* member = engineType.findMember(makeHashedName(method));
        ASSERT_NE(member, nullptr) << method;
        // The name must be found as a method; a data member of the same name would pass the null
        // check but not this one.
        EXPECT_FALSE(member->isData()) << method;
    }
    SPlatform p(host, "device CEngineCommon { }\ndevice CEngineDraft { }\ndevice CEngineCommonAxle { }\n");
    // Three different engine classes must all report the one shared pointer type, so script code
    // written for an engine accepts any of them.
    for (size_t i = 0; i < 3; ++i)
    {
        const CPhysDevice* engine = p.device<CPhysDevice>(i);
        ASSERT_NE(engine, nullptr);
        EXPECT_EQ(engine->getThisType(), getPhysEnginePointerType().get());
        // The script's pointer is the address of the CExpDataContext base. Under multiple
        // inheritance this can differ from the address of the device itself, hence the cast before
        // comparing.
        EXPECT_EQ(engine->getThisPointer(), static_cast<const CExpDataContext*>(engine));
    }
}
