#pragma once
// A person as the simulation runs it: the object core's person with its
// configuration, its own motion, its physiology and its health report, and
// the per-tick update that joins them: physiology, walking by the active
// controller's controls, the body step (free motion, head depth), the life
// test, the removal countdown, the seat transitions and the report.
#include "characters/BotConfig.h"
#include "characters/BotHealthReport.h"
#include "characters/BotMotion.h"
#include "characters/BotPhysiology.h"

#include "objects/Bot.h"

namespace SimulationSystem
{
class CBotBody : public CBot, public CBotPhysiology
{
public:
    CBotBody(int32_t gid, uint32_t networkType, ISimulationHost* owner, int32_t typeCode);
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CBot"; }

    // The body's init, the configuration, the physiology and, for a local
    // person, the controllers its "controller" entries create (the first
    // becomes active).
    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    // Seating: a controlled parent is the seat, the controller is reselected
    // for its type and the person sits (or looks out of a fully open canopy).
    void setParent(CPhysicsBody* parent) override;
    // Leaving the seat: the controller for on foot, then tumbling out (8).
    void clearParent() override;
    void update(float timeStep) override;
    void setPosition(const double position[3]) override { m_Motion.setPosition(position); }
    void setVelocity(const float velocity[4]) override { m_Motion.setVelocity(velocity); }

    void setKnockedOut(bool knockedOut);
    CBotMotion& getMotion() { return m_Motion; }
    const CBotMotion& getMotion() const { return m_Motion; }
    const SBotConfig& getBotConfig() const { return m_Config; }
    int32_t getTickCount() const { return m_iTicks; }

private:
    void readControls(SBotWalkControls& controls, int32_t type);
    void stepBody(float dt);
    void postHealthReport(float dt);
    float seatCanopy() const;

    SBotConfig m_Config;
    CBotMotion m_Motion;
    CBotHealthReport m_HealthReport;
    int32_t m_iTicks = 0;
};
} // namespace SimulationSystem
