#pragma once
// A host with a mission manager (and so a landscape) for solid-body tests,
// and solid bodies built from configuration text.
#include "tests/objects/BodyTestHost.h"

#include "collision/bodies/SolidBody.h"

#include "objects/TypeCodes.h"

#include "platform/mission/Mission.h"

#include <memory>
#include <string>
#include <type_traits>

class CSolidHost : public CBodyTestHost
{
public:
    MissionManagerSpace::MissionManager* getMissionManager() override { return &manager; }
    MissionManagerSpace::MissionManager manager;
};

// The unit cube of the test data as a collision body, then extra keys.
inline std::string cubeConfig(const std::string& extra = "")
{
    return std::string("collisionbody = ") + GAME_TEST_FILE("/cube.col") + "\n" + extra;
}

// A body of class T built from text and registered with the host; uninit
// runs at the end of the test.
template <class T> struct STextSolid
{
    STextSolid(CBodyTestHost& host, const std::string& text, int32_t gid = 0x1000, bool replica = false)
        : host(host), body(make(gid, host))
    {
        reader.ParseText(text.data(), text.size(), "Solid.txt");
        if (replica)
            body->setNetReplica();
        body->init(&reader, SimulationSystem::SObjectAttr{});
        host.add(body.get());
    }
    ~STextSolid()
    {
        host.objects.erase(body->getGID());
        body->uninit();
    }
    // Steps the body as the thread does: its step, transforms, records;
    // then its images follow, as the collision pass brings them up to date.
    void step(int ticks = 1)
    {
        for (int i = 0; i < ticks; ++i)
        {
            body->simulate(0.02f);
            body->updateWorldTransforms();
            body->updateBoundingSphere(1);
            body->rotateRenderRecords();
            body->updateImages(nullptr, 0.0f, nullptr);
        }
    }
    T* operator->() { return body.get(); }
    static std::unique_ptr<T> make(int32_t gid, CBodyTestHost& host)
    {
        if constexpr (std::is_constructible_v<T, int32_t, uint32_t, SimulationSystem::ISimulationHost*>)
            return std::make_unique<T>(gid, 77, &host);
        else
            return std::make_unique<T>(gid, 77, &host, GOT_TRASH);
    }

    CBodyTestHost& host;
    CFGREADER reader;
    std::unique_ptr<T> body;
};
