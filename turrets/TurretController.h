#pragma once
// The base of every controller that works a turret (the turret AI and the
// player's turret input): it binds the gunner's turret and owns its aim
// solver, runs the gunner's station cycle (stand up, sit down once the gun
// lies on its commanded direction, stand and blend to the pre-eject pose
// before bailing out when the crew ahead has left), and gives the gunner
// figure's animation arguments.
#include "objects/Controller.h"

#include "platform/input/ControlValue.h"

#include <cstdint>
#include <map>
#include <memory>

namespace SimulationSystem
{
class CTurret;
class CTurretAimSolver;

// Control ids of the turret controllers' table.
constexpr int32_t TURRET_CONTROL_EJECT = 285;
constexpr int32_t TURRET_CONTROL_CHARACTER = 291;
constexpr int32_t TURRET_CONTROL_TABLE_SIZE = 349;
// The gunner figure's stand argument.
constexpr int32_t TURRET_ARG_STAND = 22016;

class CTurretController : public CController
{
public:
    CTurretController(int32_t gid, ISimulationHost* owner, int32_t typeCode);
    ~CTurretController() override;
    CTurretController* asTurretController() override { return this; }
    const CTurretController* asTurretController() const override { return this; }

    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    bool uninit() override;
    void control(float timeStep) override;
    void createInputs() override { registerControls(); }
    // The head-view controls and the eject value into the control table.
    virtual void registerControls();
    void setCurrentType(int32_t typeCode) override;
    void onActivationChanged(bool active) override;
    // The controller's own inputs cleared; the turret ceases fire.
    virtual void resetInputs();
    float getDefaultArg(int32_t argId) override;
    uint16_t getArgFlags(int32_t argId) override;
    // Mission commands: vulnerability (20), limited ammunition (22), country (59).
    void propagateCommand(const SScenarioMessage* command) override;
    // The turret AI keeps the joints where they are while this answers true.
    virtual bool isLayingSuspended() const { return false; }

    void requestStand();
    void requestSit();
    bool isEjectRequested() const { return m_bEjectRequest != 0; }
    bool isPreEjectDone() const { return m_fPreEjectProgress >= 1; }
    bool isSitRequested() const { return m_bSitRequest != 0; }
    bool isStandRequested() const { return m_bStandRequest != 0; }
    bool isStanding() const { return m_fSitProgress <= 0; }
    void setSitRequest(bool on) { m_bSitRequest = on; }
    void setBailOutRequest(bool on) { m_bEjectRequest = on; }
    // Once: the player-controlled crew member of the top vehicle.
    void captureRootCrew();

    CTurret* getTurret() const { return m_pTurret; }
    CTurretAimSolver* getAimSolver() const { return m_pSolver.get(); }
    float getSitProgress() const { return m_fSitProgress; }
    float getPreEjectProgress() const { return m_fPreEjectProgress; }
    int32_t getRecordedCrewGID() const { return m_iRecordedCrewGID; }
    const inputinterface::ButtonValue& getEjectControl() const { return m_EjectControl; }

private:
    // The stand-up request and the turret's move to its default position.
    void standUp();
    void ceaseFire();
    // The sit request, and the turret's move to its idle position.
    void sitDown();

    inputinterface::ButtonValue m_EjectControl;
    int32_t m_iRecordedCrewGID = -1;
    uint8_t m_bRecorded = 0;
    std::map<int32_t, float> m_PoseOverrides;
    std::map<int32_t, float> m_PreEjectPose;
    int32_t m_iStandArg = -1;
    float m_fSitProgress = 0;
    float m_fPreEjectProgress = 0;
    uint8_t m_bSitRequest = 0;
    uint8_t m_bEjectRequest = 0;
    uint8_t m_bStandRequest = 0;
    CTurret* m_pTurret = nullptr; // the gunner's vehicle, not owned
    std::unique_ptr<CTurretAimSolver> m_pSolver;
    int32_t m_iSteps = 0;
};
} // namespace SimulationSystem
