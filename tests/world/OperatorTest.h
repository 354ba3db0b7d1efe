#pragma once
// The fixture of a mission operator body and its command monitor: the
// operator made from a configuration that names its monitor's file, on the
// host (the owner) and, when a test wants it, on the peer (the copy, a
// replica); both uninitialised at the end.
#include "tests/world/LogicTestHost.h"

#include "objects/ObjectAttr.h"

#include "platform/common/CfgReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

template <class TOperator, class TMonitor, class THost = CLogicTestHost>
class TOperatorTest : public ::testing::Test
{
protected:
    // The owner at GID 0x300 from the configuration text (file its name),
    // with the monitor its "commandmonitor" key names.
    void makeOwner(const char* text, const char* file, const char* monitorFile)
    {
        reader.ParseText(text, std::strlen(text), file);
        host.makers[monitorFile] = [this](int32_t gid) { return std::make_unique<TMonitor>(gid, &host); };
        owner = make(host, 0x300, false);
        monitor = dynamic_cast<TMonitor*>(owner->getCommandMonitor());
        ASSERT_NE(monitor, nullptr);
    }
    void TearDown() override
    {
        if (copy)
            copy->uninit();
        owner->uninit();
    }
    std::unique_ptr<TOperator> make(THost& on, int32_t gid, bool replica)
    {
        auto made = std::make_unique<TOperator>(gid, 77, &on);
        if (replica)
            made->setNetReplica();
        EXPECT_TRUE(made->init(&reader, SimulationSystem::SObjectAttr{}));
        on.add(made.get());
        return made;
    }

    THost host;
    THost peer;
    CFGREADER reader;
    std::unique_ptr<TOperator> owner;
    std::unique_ptr<TOperator> copy;
    TMonitor* monitor = nullptr; // the host's
};
