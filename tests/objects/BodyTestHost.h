#pragma once
// A host for body tests: the test host plus a sound manager, object
// creation from a table of makers by path, removal, the hierarchy notice
// and the mission's message routing, all recorded. Also a command monitor
// double and a body built from configuration text.
#include "TestHost.h"

#include "objects/CommandMonitor.h"
#include "objects/ConvexLibrary.h"
#include "objects/PhysicsBody.h"

#include "platform/common/CfgReader.h"
#include "platform/sound/Sound.h"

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

    SoundEngine::ISoundManager sound;
    bool soundOn = true;
    std::map<std::string, TMaker> makers;
    std::map<std::string, std::unique_ptr<CFGREADER>> configs;
    std::vector<std::unique_ptr<SimulationSystem::CGameObject>> owned;
    std::vector<std::string> created;
    std::vector<int32_t> removed;
    std::vector<SRoute> routes;
    int hierarchyChanges = 0;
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

// A part of an image double: placement and animated transform set by the
// test, a parent part and sub-parts.
class CPartDouble : public Collision::CConvexInstance
{
public:
    CPartDouble()
    {
        for (int i = 0; i < 16; ++i)
            placement[i] = animated[i] = i % 5 == 0 ? 1.0 : 0.0;
    }
    const double* getPlacement() const override { return placement; }
    const float* getAnimatedTransform() const override { return animated; }
    Collision::CConvexInstance* getParentPart() const override { return parent; }
    size_t getSubPartCount() const override { return subParts.size(); }
    Collision::CConvexInstance* getSubPart(size_t index) const override { return subParts.at(index); }
    double placement[16];
    float animated[16];
    CPartDouble* parent = nullptr;
    std::vector<CPartDouble*> subParts;
};

// A shape set double: parts by name, animations by id, applications recorded.
class CShapeSetDouble : public Collision::CShapeSet
{
public:
    Collision::CConvexInstance* findPart(const char* name) const override
    {
        auto found = parts.find(name);
        return found == parts.end() ? nullptr : found->second;
    }
    const Collision::CAnimation* findAnimation(uint32_t id) const override
    {
        auto found = animations.find(id);
        return found == animations.end() ? nullptr : found->second;
    }
    void applyAnimation(Collision::CConvexSet* set, const Collision::CAnimation* animation) override
    {
        applied.push_back({set, animation});
    }
    std::map<std::string, CPartDouble*> parts;
    std::map<uint32_t, const Collision::CAnimation*> animations;
    std::vector<std::pair<Collision::CConvexSet*, const Collision::CAnimation*>> applied;
};

// A convex double: the arguments it uses (id -> part index), the values it
// was given.
class CConvexDouble : public Collision::CConvex
{
public:
    bool isAnimated() const override { return animated; }
    bool hasAttachSite() const override { return attachSite; }
    bool findArgument(int32_t id, int32_t* partIndex) const override
    {
        auto found = arguments.find(id);
        if (found == arguments.end())
            return false;
        *partIndex = found->second;
        return true;
    }
    void setArgument(int32_t id, float value, int32_t partIndex) override { sets.push_back({id, value, partIndex}); }
    struct SSet
    {
        int32_t id;
        float value;
        int32_t part;
    };
    bool animated = true;
    bool attachSite = false;
    std::map<int32_t, int32_t> arguments;
    std::vector<SSet> sets;
};

class CImageDouble : public Collision::CConvexSet
{
public:
    void resetInstances() override { ++resets; }
    void updateInstances(const double*) override { ++updates; }
    float getRadius() const override { return radius; }
    Collision::CShapeSet* getShapeSet() const override { return shapes; }
    const std::vector<Collision::CConvexInstance*>& getParts() const override { return parts; }
    void getBoundsCenter(float out[3]) const override
    {
        for (int i = 0; i < 3; ++i)
            out[i] = center[i];
    }
    void markChanged() override { ++changes; }
    size_t getConvexCount() const override { return convexes.size(); }
    Collision::CConvex* getConvex(size_t index) const override { return index < convexes.size() ? convexes[index] : nullptr; }
    std::vector<CConvexDouble*> convexes;
    Collision::CShapeSet* shapes = nullptr;
    std::vector<Collision::CConvexInstance*> parts;
    float radius = 2.0f;
    float center[3] = {0, 0, 0};
    int resets = 0, updates = 0, changes = 0;
};

// Installs itself for its lifetime; every image made shares one shape set.
class CImageLibraryDouble : public Collision::CConvexLibrary
{
public:
    CImageLibraryDouble() { setInstance(this); }
    ~CImageLibraryDouble() override { setInstance(nullptr); }
    Collision::CConvexSet* createSet(SimulationSystem::CSimulationOutliner*, const char* name, Collision::CConvex*) override
    {
        images.push_back(std::make_unique<CImageDouble>());
        images.back()->shapes = &shapes;
        names.emplace_back(name);
        return images.back().get();
    }
    void removeSet(Collision::CConvexSet*) override {}
    CShapeSetDouble shapes;
    std::vector<std::unique_ptr<CImageDouble>> images;
    std::vector<std::string> names;
};
