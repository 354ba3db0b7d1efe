#pragma once
// A generator of a real run on a template built in the test, in a fresh
// working folder: phases added one by one, the log of a call captured.
#include "missiongen/entry/GenerationRun.h"
#include "tests/missiongen/ScratchFolder.h"
#include "tests/missiongen/base/TreeBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace mgen_test
{
class RunFixture : public ScratchFolder
{
protected:
    void SetUp() override
    {
        ScratchFolder::SetUp();
        auto parsed = std::make_unique<MissionGeneratorSpace::MissionTemplate>();
        tmpl = parsed.get();
        generator = std::make_unique<MissionGeneratorSpace::MissionGenerator>(std::move(parsed), stages);
        generator->setParameters(parameters.get());
    }

    // A phase of the template, with an empty group unless told otherwise.
    MissionGeneratorSpace::Phase& addPhase(const char* name, bool withGroup = true)
    {
        auto phase = std::make_unique<MissionGeneratorSpace::Phase>(name, nullptr, nullptr);
        MissionGeneratorSpace::Phase& added = *phase;
        tmpl->addPhase(std::move(phase));
        if (withGroup)
            added.setGroup(makeRoot());
        return added;
    }
    void capture() { testing::internal::CaptureStdout(); }
    void release() { log = testing::internal::GetCapturedStdout(); }
    bool logHas(const std::string& text) const { return log.find(text) != std::string::npos; }

    MissionGeneratorSpace::GenerationRun stages;
    std::unique_ptr<MissionGeneratorSpace::PropertyNode> parameters = makeRoot();
    MissionGeneratorSpace::MissionTemplate* tmpl = nullptr;
    std::unique_ptr<MissionGeneratorSpace::MissionGenerator> generator;
    std::string log;
};
} // namespace mgen_test
