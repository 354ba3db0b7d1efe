#pragma once
// A host for body tests: the test host plus a sound manager, object
// creation from a table of makers by path, removal, the hierarchy notice
// and the mission's message routing, all recorded. Also a command monitor
// double and a body built from configuration text.
#include "TestHost.h"

#include "objects/CommandMonitor.h"
#include "ShapeFiles.h"

#include "collision/Convex.h"
#include "collision/ConvexInstance.h"
#include "collision/ConvexLibrary.h"
#include "collision/ConvexSet.h"
#include "collision/ShapeSet.h"

#include "objects/PhysicsBody.h"

#include "platform/common/CfgReader.h"
#include "platform/sound/Sound.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CMonitorDouble : public SimulationSystem::CCommandMonitor
{
public:
    CMonitorDouble(int32_t gid, SimulationSystem::ISimulationHost* owner) : CCommandMonitor(gid, owner, 40) {}
    void onMissionCommand(int32_t key, const SimulationSystem::SScenarioMessage* message) override
    {
        commands.push_back({key, message ? message->m_iMspmKind : -1});
    }
    void receiveCustomMessage(int32_t sender, const SimulationSystem::SObjectMessage* message) override
    {
        custom.push_back({sender, message});
    }
    void setEnabled(bool enabled) override
    {
        CCommandMonitor::setEnabled(enabled);
        enables.push_back(enabled);
    }
    std::vector<std::pair<int32_t, int32_t>> commands;
    std::vector<std::pair<int32_t, const SimulationSystem::SObjectMessage*>> custom;
    std::vector<bool> enables;
};

// A created object that is no body and no monitor.
class CPlainObject : public SimulationSystem::CSimulated
{
public:
    CPlainObject(int32_t gid, SimulationSystem::ISimulationHost* owner) : CSimulated(gid, owner, 3) {}
};

class CBodyTestHost : public CTestHost
{
public:
    using TMaker = std::function<std::unique_ptr<SimulationSystem::CGameObject>(int32_t gid)>;
    struct SRoute
    {
        int32_t kind;
        SimulationSystem::CGameObject* object;
        int32_t mspmKind;
    };

    ~CBodyTestHost() override
    {
        for (auto& object : owned)
            if (object)
                object->uninit();
    }

    SoundEngine::ISoundManager* getSoundManager() override { return soundOn ? &sound : nullptr; }
    SimulationSystem::CGameObject* createObject(const char* path, int32_t, const SimulationSystem::SObjectAttr& attr) override
    {
        created.emplace_back(path);
        auto maker = makers.find(path);
        if (maker == makers.end())
            return nullptr;
        owned.push_back(maker->second(nextGid++));
        SimulationSystem::CGameObject* object = owned.back().get();
        CFGREADER* config = configFor(path);
        object->init(config, attr);
        add(object);
        return object;
    }
    bool removeObject(SimulationSystem::CGameObject* object) override
    {
        removed.push_back(object->getGID());
        objects.erase(object->getGID());
        object->uninit();
        for (auto& o : owned)
            if (o.get() == object)
                o.reset();
        return true;
    }
    void onHierarchyChanged() override { ++hierarchyChanges; }
    bool isOutlineOn() const override { return outlineOn; }
    bool routeMissionMessage(int32_t kind, SimulationSystem::CGameObject* object, int32_t mspmKind,
                             const SimulationSystem::SScenarioMessage*) override
    {
        if (!hasMission)
            return false;
        routes.push_back({kind, object, mspmKind});
        return true;
    }

    // A configuration for objects created by path; an empty one by default.
    CFGREADER* configFor(const std::string& path)
    {
        auto& reader = configs[path];
        if (!reader)
            reader = std::make_unique<CFGREADER>();
        return reader.get();
    }
    void setConfig(const std::string& path, const char* text)
    {
        auto reader = std::make_unique<CFGREADER>();
        reader->ParseText(text, std::strlen(text), path.c_str());
        configs[path] = std::move(reader);
    }
    // How many objects were created from that path.
    int createdOf(const std::string& path) const
    {
        return static_cast<int>(std::count(created.begin(), created.end(), path));
    }

    SoundEngine::ISoundManager sound;
    bool soundOn = true;
    std::map<std::string, TMaker> makers;
    std::map<std::string, std::unique_ptr<CFGREADER>> configs;
    std::vector<std::unique_ptr<SimulationSystem::CGameObject>> owned;
    std::vector<std::string> created;
    std::vector<int32_t> removed;
    std::vector<SRoute> routes;
    int hierarchyChanges = 0;
    bool outlineOn = false;
    int32_t nextGid = 0x2000;
};

// A body configured from text; uninit runs at the end of the test.
struct STextBody
{
    STextBody(CBodyTestHost& host, const char* text, int32_t gid = 0x1000, SimulationSystem::SObjectAttr attr = {},
              bool replica = false)
        : body(gid, 77, &host, 12)
    {
        reader.ParseText(text, std::strlen(text), "Body.txt");
        if (replica)
            body.setNetReplica();
        body.init(&reader, attr);
    }
    ~STextBody() { body.uninit(); }
    CFGREADER reader;
    SimulationSystem::CPhysicsBody body;
};

// The motion a test gives a body, written into its render records.
struct STestPose
{
    // Root bodies: position, velocities, orientation, centre of mass.
    void fillRoot(SimulationSystem::SBodyRenderRecord& record) const
    {
        SimulationSystem::SBodyState& s = record.m_State;
        for (int i = 0; i < 3; ++i)
        {
            s.m_Position[i] = position[i];
            s.m_Velocity[i] = velocity[i];
            s.m_AngularVelocity[i] = spin[i];
            s.m_CenterOfMass[i] = centreOfMass[i];
        }
        for (int i = 0; i < 4; ++i)
            s.m_Orientation[i] = orientation[i];
    }

    double position[3] = {0, 0, 0};
    float velocity[3] = {0, 0, 0};
    float spin[3] = {0, 0, 0};
    float orientation[4] = {0, 0, 0, 1};
    float centreOfMass[3] = {0, 0, 0};
};

// A body whose motion state the test sets (root: position, velocity, spin,
// orientation, centre of mass; attached: velocity and spin in the parent's
// frame), registered with the host. uninit runs at the end of the test.
class CPosedBody : public SimulationSystem::CPhysicsBody, public STestPose
{
public:
    CPosedBody(CBodyTestHost& host, const char* text, int32_t gid) : CPhysicsBody(gid, 77, &host, 12), host(host)
    {
        reader.ParseText(text, std::strlen(text), "Moving.txt");
        init(&reader, SimulationSystem::SObjectAttr{});
        host.add(this);
    }
    ~CPosedBody() override
    {
        host.objects.erase(getGID());
        uninit();
    }
    void fillRootRenderState(SimulationSystem::SBodyRenderRecord& record) override { fillRoot(record); }
    void fillChildRenderState(SimulationSystem::SBodyRenderRecord& record) override
    {
        CPhysicsBody::fillChildRenderState(record);
        for (int i = 0; i < 3; ++i)
        {
            record.m_State.m_Velocity[i] = velocity[i];
            record.m_State.m_AngularVelocity[i] = spin[i];
        }
    }
    Collision::CConvexSet& image() const { return *getCollisionImage(); }
    Collision::CConvexSet& hitImage() const { return *getHitImage(); }
    // The instance of the named part in the collision (or hit) image.
    Collision::CConvexInstance* part(const char* name, bool hit = false) const
    {
        Collision::CConvexSet* set = hit ? getHitImage() : getCollisionImage();
        return set ? set->instanceOf(set->getShapeSet()->findPart(name)) : nullptr;
    }

    CBodyTestHost& host;
    CFGREADER reader;
};

// One simulation step of the given bodies as the thread runs it: every
// simulate, the world transforms from the roots down, then the rotation of
// the render records.
inline void stepBodies(std::initializer_list<SimulationSystem::CPhysicsBody*> bodies, float dt = 0.02f)
{
    for (SimulationSystem::CPhysicsBody* body : bodies)
        body->simulate(dt);
    for (SimulationSystem::CPhysicsBody* body : bodies)
        if (!body->getParent())
            body->updateWorldTransforms();
    for (SimulationSystem::CPhysicsBody* body : bodies)
        body->rotateRenderRecords();
}
