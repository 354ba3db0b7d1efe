#pragma once
// A simulation host for the camera rigs: objects by id, the bomb-sight
// settings and the kind of the current view, as the test sets them.
#include "objects/PhysicsBody.h"
#include "objects/SimulationHost.h"

#include "tests/support/QuietSimulationHost.h"

#include "platform/common/CfgReader.h"

#include <map>
#include <memory>
#include <string>

class CRigTestHost : public CQuietSimulationHost
{
public:
    const SimulationSystem::SSightSettings& getSightSettings() const override { return sight; }
    int32_t getCurrentViewKind() const override { return viewKind; }
    SimulationSystem::CPhysicsBody* findPlayerPerson() override { return player; }

    SimulationSystem::SSightSettings sight;
    int32_t viewKind = -1;
    SimulationSystem::CPhysicsBody* player = nullptr;
};

// A configuration reader over text, kept alive with the object it made.
struct SConfigText
{
    explicit SConfigText(const std::string& text) { reader.ParseText(text.data(), text.size(), "rig.txt"); }
    CFGREADER reader;
};
