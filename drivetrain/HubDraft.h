#pragma once
// The simple gearboxes: the draft team's hub, which shifts its common
// engines by their spin at once and whose animals drown in deep water, and
// the group hub, which switches between several hubs, one enabled at a time.
#include "drivetrain/PhysHub.h"

#include <vector>

namespace SimulationSystem
{
class CHubDraft : public TClonedDevice<CHubDraft, CPhysHub>
{
public:
    explicit CHubDraft(CPhysPlatform* platform) : TClonedDevice(platform) {}
    const char* getClassName() const override { return "CHubDraft"; }

    void init(CFGREADER* block) override;
    // The hub step, the drowning check every 128th step, the shifts of its
    // common engines and their start or stop.
    void simulate(float dt) override;
    float getControlValue(int32_t kind, const CPhysDevice* device) const override;
    // Never on once drowned.
    void setEngineStarted(bool started) override;
    bool isEngineWorking() const override { return m_bStarted; }

    bool isDrowned() const { return m_bDrowned; }

private:
    float throttleValue() const;
    float brakesFor(const CPhysDevice* device) const;

    float m_ThrottleMap[3][3] = {};
    float m_BalanceMap[3][3] = {};
    float m_fShiftSpinRatio = 0.7f;
    bool m_bAutoBalance = true;
    bool m_bStarted = false;
    bool m_bStartedChanged = false;
    bool m_bDrowned = false;
};

class CHubGroup : public TClonedDevice<CHubGroup, CPhysHub>
{
public:
    explicit CHubGroup(CPhysPlatform* platform) : TClonedDevice(platform) {}
    const char* getClassName() const override { return "CHubGroup"; }

    // The device part, then the hubs named by "addhub" (made before the
    // group) become members, disabled but the first.
    void init(CFGREADER* block) override;
    // Every member loses the group's clients and the group, then the hub part.
    void uninit() override;
    void setInput(int32_t index, float value) override;
    float getInput(int32_t index) const override;
    float getControlValue(int32_t kind, const CPhysDevice* device) const override;
    void setEngineStarted(bool started) override;
    bool isEngineWorking() const override;
    void changeGearLimit(int32_t) override {}
    int32_t getGearLimit() const override { return 0; }
    // A client of the group is a client of every member.
    void addClient(CPhysDevice* device) override;
    uint32_t removeClient(CPhysDevice* device) override;
    virtual void selectNextHub();
    // A member removed leaves the group; the next member becomes current
    // when it was the current one.
    void onDeviceRemoved(const CPhysDevice* device) override;

    CPhysHub* getCurrent() const { return m_pCurrent; }
    const std::vector<CPhysHub*>& getMembers() const { return m_Members; }

private:
    std::vector<CPhysHub*> m_Members; // devices of the platform, not owned
    CPhysHub* m_pCurrent = nullptr;
    int32_t m_iCurrent = -1;
};
} // namespace SimulationSystem
