#pragma once
// A host for the mission's logic objects in the world: the block host that
// also keeps the simulation time, records the event codes objects report
// and hands every report to the running mission's scenario processor as
// the simulation's routing does (the reporter's mission id as entity). And
// probe bodies of any base and type whose position, velocity and health
// the test sets.
#include "tests/world/BlockTestHost.h"

#include "world/MissionCommand.h"

#include "objects/Damage.h"

#include "platform/mission/ScenarioProcessor.h"

#include <cstring>
#include <map>
#include <vector>

class CLogicTestHost : public CBlockTestHost
{
public:
    CLogicTestHost() { hasMission = true; }

    double getCurrentTime() const override { return now; }
    bool routeMissionMessage(int32_t kind, SimulationSystem::CGameObject* object, int32_t mspmKind,
                             const SimulationSystem::SScenarioMessage* message) override
    {
        if (!CBlockTestHost::routeMissionMessage(kind, object, mspmKind, message))
            return false;
        MissionManagerSpace::SWorldMessage record;
        std::memcpy(record.bytes, message, 16);
        record.setKind(mspmKind);
        const auto entity = entities.find(object);
        record.setEntityId(entity == entities.end() ? 0 : entity->second);
        pending.push_back(record);
        if (mspmKind == SimulationSystem::MSPM_EVENT_COMPLEX_TRIGGER)
            codes.push_back(record.getI32(MissionManagerSpace::SWorldMessage::kEventCodeOffset));
        return true;
    }
    // Runs the mission's processor over the reports gathered since the
    // last run; the entities of what it sent.
    std::vector<int32_t> runProcessor()
    {
        MissionManagerSpace::MissionScenarioProcessor* processor = manager.getMSP();
        processor->update(0.02, pending.data(), static_cast<int32_t>(pending.size()));
        pending.clear();
        int32_t count = 0;
        const MissionManagerSpace::SWorldMessage* out = processor->getMessageBuffer(count);
        std::vector<int32_t> fired;
        for (int32_t i = 0; i < count; ++i)
            fired.push_back(out[i].getEntityId());
        return fired;
    }
    std::vector<int32_t> takeCodes()
    {
        std::vector<int32_t> out;
        out.swap(codes);
        return out;
    }

    double now = 0;
    std::map<const SimulationSystem::CGameObject*, int32_t> entities;
    std::vector<MissionManagerSpace::SWorldMessage> pending;
    std::vector<int32_t> codes;
};

// A body of Base (a physics body, a person, a controlled body) of a type,
// initialised from a one-line configuration (or the text given) and ticked
// once, listed in the host's body list; the test sets where it is and how
// fast it moves.
template <class Base> class CProbe : public Base
{
public:
    CProbe(CLogicTestHost& host, int32_t gid, int32_t type, const double at[3], int16_t country = 0,
           const char* configText = nullptr)
        : Base(gid, 77, &host, type), m_Host(host)
    {
        static const char kText[] = "object_name = \"probe\"\n";
        const char* text = configText ? configText : kText;
        m_Reader.ParseText(text, std::strlen(text), "probe.txt");
        SimulationSystem::SObjectAttr attributes;
        attributes.m_CountryID = country;
        Base::init(&m_Reader, attributes);
        host.add(this);
        moveTo(at);
        Base::simulate(0.02f);
        host.bodies.pushBack(this);
    }
    ~CProbe() override
    {
        leave();
        m_Host.objects.erase(Base::getGID());
        Base::uninit();
    }
    const double* getPosition() const override { return m_Position; }
    const float* getVelocity() const override { return m_Velocity; }
    void moveTo(const double at[3])
    {
        for (int k = 0; k < 3; ++k)
            m_Position[k] = at[k];
    }
    void setSpeed(float x, float y, float z)
    {
        m_Velocity[0] = x;
        m_Velocity[1] = y;
        m_Velocity[2] = z;
    }
    void setHealth(float health) { SimulationSystem::CDamage::setHealthCommand(this, health, 0); }
    // Leaves the body list (the object is gone from the world).
    void leave()
    {
        auto& list = m_Host.bodies;
        for (int i = 0; i < list.size(); ++i)
            if (list[i] == this)
            {
                list.erase(i);
                return;
            }
    }

private:
    CLogicTestHost& m_Host;
    CFGREADER m_Reader;
    double m_Position[3] = {0, 0, 0};
    float m_Velocity[3] = {0, 0, 0};
};
