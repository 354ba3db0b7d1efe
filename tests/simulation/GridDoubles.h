#pragma once
// Bodies for the grid, collision and hit tests: a 2 m box as collision
// shape (the fixture's "graphics/box.col"), a position the test sets, a
// segment and sphere test against a sphere of the given radius around it, a
// record of the bodies it was pair-tested with and a damage component that
// records what it is told. Registered with a thread of the test's own and
// taken out again when they go.
#include "simulation/SimulationThread.h"

#include "SimulationNeighbourDoubles.h"

#include "objects/Damage.h"
#include "objects/PhysicsBody.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

// What the damage component of a grid body was told.
class CRecordingDamage : public SimulationSystem::CDamage
{
public:
    struct SCall
    {
        std::string kind; // "hit", "stop", "explosion"
        int32_t attacker = 0;
        int32_t carrier = 0;
        double point[3] = {0, 0, 0};
        float direction[3] = {0, 0, 0};
        float impact[3] = {0, 0, 0};
        std::string ammo;
    };
    void onHit(SimulationSystem::SHitResult*, int32_t attackerId, const SimulationSystem::SShot* shot,
               const SimulationSystem::SHitRecord*, const double* position, const float* normal, const float* velocity,
               int32_t hitId) override
    {
        SCall call;
        call.kind = "hit";
        call.attacker = attackerId;
        call.carrier = hitId;
        call.ammo = shot && shot->m_pAmmoPath ? shot->m_pAmmoPath : "";
        for (int i = 0; i < 3; ++i)
        {
            call.point[i] = position[i];
            call.direction[i] = normal[i];
            call.impact[i] = velocity[i];
        }
        calls.push_back(call);
    }
    void checkBeamStop(bool, const double* stopPoint, int32_t hitId) override
    {
        SCall call;
        call.kind = "stop";
        call.carrier = hitId;
        for (int i = 0; i < 3; ++i)
            call.point[i] = stopPoint[i];
        calls.push_back(call);
    }
    void onExplosion(const SimulationSystem::CBatchExplosion*, const double*, int32_t attackerId,
                     const SimulationSystem::SHitPart*, const double* target, const float*) override
    {
        SCall call;
        call.kind = "explosion";
        call.attacker = attackerId;
        for (int i = 0; i < 3; ++i)
            call.point[i] = target[i];
        calls.push_back(call);
    }
    bool isDestroyed(float*, float*) override { return destroyed; }
    // The armour a bullet meets: the configured one unless one is set here.
    const SimulationSystem::SEnergyLoss* getHitEnergyLoss(const SimulationSystem::SHitRecord* hit) const override
    {
        return armour.m_fArmor >= 0 ? &armour : CDamage::getHitEnergyLoss(hit);
    }
    std::vector<SCall> calls;
    bool destroyed = false;
    SimulationSystem::SEnergyLoss armour{-1, 0, 1, 1};
};

class CGridBody : public CTestBody, public SimulationSystem::IDamageHolder
{
public:
    CGridBody(SimulationSystem::CSimulationThread& thread, int32_t gid, double x, double z, int32_t type = GOT_TRASH)
        : CTestBody(gid, 77, &thread, type), m_Thread(thread)
    {
        position[0] = x;
        position[2] = z;
        static const char* kConfig = "object_name = GridBox\ncollisionbody = graphics/box.col\n";
        m_Reader.ParseText(kConfig, std::strlen(kConfig), "GridBox.txt");
        init(&m_Reader, SimulationSystem::SObjectAttr{});
        static_cast<CRegistryThread&>(thread).addObject(this, true);
    }
    ~CGridBody() override
    {
        m_Thread.getGridDB().removeEntry(getGID(), SimulationSystem::CGridDB::entryOf(this));
        static_cast<CRegistryThread&>(m_Thread).unregisterObject(this);
        uninit();
    }
    CFGREADER* getConfig() const override { return const_cast<CFGREADER*>(&m_Reader); }
    const double* getPosition() const override { return position; }
    const float* getVelocity() const override { return velocity; }
    void moveTo(double x, double z)
    {
        position[0] = x;
        position[2] = z;
    }
    uint16_t collideWith(CPhysicsBody* other, SimulationSystem::SContactPoint* out, int32_t max) override
    {
        tested.push_back(other);
        if (pairLog)
            pairLog->emplace_back(this, other);
        return CTestBody::collideWith(other, out, max);
    }
    // The nearest point of the segment when it passes within the radius.
    uint16_t intersectSegment(const double from[3], const double to[3], SimulationSystem::SContactPoint* hits,
                              int32_t max, float, int8_t) override
    {
        double d[3], w[3];
        double dd = 0, wd = 0;
        for (int i = 0; i < 3; ++i)
        {
            d[i] = to[i] - from[i];
            w[i] = position[i] - from[i];
            dd += d[i] * d[i];
            wd += w[i] * d[i];
        }
        const double t = dd > 0 ? std::clamp(wd / dd, 0.0, 1.0) : 0.0;
        double miss = 0;
        SimulationSystem::SContactPoint hit{};
        for (int i = 0; i < 3; ++i)
        {
            hit.m_Point[i] = from[i] + d[i] * t;
            miss += (hit.m_Point[i] - position[i]) * (hit.m_Point[i] - position[i]);
        }
        if (max < 1 || std::sqrt(miss) > radius)
            return 0;
        std::copy(hitNormal, hitNormal + 3, hit.m_Normal);
        hit.m_pHitBody = this;
        hits[0] = hit;
        return 1;
    }
    uint16_t intersectSphere(const double centre[3], float sphere, SimulationSystem::SContactPoint* hits,
                             int32_t max) override
    {
        double d = 0;
        for (int i = 0; i < 3; ++i)
            d += (centre[i] - position[i]) * (centre[i] - position[i]);
        if (max < 1 || std::sqrt(d) > sphere + radius)
            return 0;
        SimulationSystem::SContactPoint hit{};
        for (int i = 0; i < 3; ++i)
            hit.m_Point[i] = position[i];
        hit.m_Point[1] += radius;
        hit.m_Normal[1] = 1.0f;
        hit.m_pHitBody = this;
        hits[0] = hit;
        return 1;
    }
    SimulationSystem::CDamage* getDamage() override { return withDamage ? &damage : nullptr; }

    double position[3] = {0, 0, 0};
    float velocity[3] = {0, 0, 0};
    double radius = 2.0;
    float hitNormal[3] = {0, 1, 0}; // of the segment hits
    bool withDamage = true;
    CRecordingDamage damage;
    std::vector<CPhysicsBody*> tested;
    // When set, every pair test of any body that shares it, in turn.
    std::vector<std::pair<const CPhysicsBody*, const CPhysicsBody*>>* pairLog = nullptr;

private:
    SimulationSystem::CSimulationThread& m_Thread;
    CFGREADER m_Reader;
};

// A mission object that keeps every game-mission message it is asked to
// deliver, with a copy of its data.
class CRecordingMission : public CTestMission
{
public:
    CRecordingMission(SimulationSystem::ISimulationHost* owner) : CTestMission(0x400 << 10, owner) {}
    struct SSent
    {
        int32_t client;
        int32_t kind;
        int32_t param1;
        int32_t param2;
        std::vector<uint8_t> data;
    };
    void deliverGameMissionMessage(int32_t client, const SStructMessage& message) override
    {
        SSent sent{client, message.kind, message.param1, message.param2, {}};
        if (message.data && message.size > 0)
        {
            const auto* bytes = static_cast<const uint8_t*>(message.data);
            sent.data.assign(bytes, bytes + message.size);
        }
        messages.push_back(std::move(sent));
    }
    void spawnBulletWhiz(const double*, const SimulationSystem::SBatchBullet&, const float path[3]) override
    {
        whizzes.push_back(path[0]);
    }
    // The messages of one kind, in the order they were sent.
    std::vector<const SSent*> sentOfKind(int32_t kind) const
    {
        std::vector<const SSent*> out;
        for (const SSent& sent : messages)
            if (sent.kind == kind)
                out.push_back(&sent);
        return out;
    }
    std::vector<SSent> messages;
    std::vector<float> whizzes; // the x of each whizzing bullet's path
};
