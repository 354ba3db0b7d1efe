#pragma once
// Doubles of the turret tests: a host that keeps the radio texts it is sent,
// a gun slot that records what the turret asks of it, a turret built from a
// configuration text with such guns, and the readers of a body's commands.
#include "tests/characters/BotTestHost.h"

#include "turrets/Turret.h"
#include "turrets/TurretController.h"

#include "characters/BotBody.h"

#include "objects/ObjectAttr.h"
#include "objects/TypeCodes.h"

#include "platform/common/CfgReader.h"

#include <bit>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CTurretTestHost : public CBotTestHost
{
public:
    void sendRadioText(const char* text, int32_t speakerId) override { radio.emplace_back(text, speakerId); }
    void reportTurretInfo(int32_t turretId) override { turretReports.push_back(turretId); }
    std::vector<std::pair<std::string, int32_t>> radio;
    std::vector<int32_t> turretReports;
};

class CFakeGun : public SimulationSystem::CTurretsGun
{
public:
    bool init(const CFGREADER* block, SimulationSystem::CTurret*, int32_t index) override
    {
        m_iIndex = index;
        rounds = block->GetVarInt("Rounds", 10);
        return true;
    }
    float getDamage() const override { return damage; }
    bool needsReloadNow() const override { return needsReload; }
    bool canReload() const override { return reloadable; }
    // With setRounds the gun has one set per entry, else one set of rounds.
    int32_t getAmmunitionSetCount() const override
    {
        return setRounds.empty() ? 1 : static_cast<int32_t>(setRounds.size());
    }
    int32_t getCurrentAmmunitionSet() const override { return currentSet; }
    int32_t getRounds(bool, int32_t set) const override
    {
        if (setRounds.empty())
            return rounds;
        set = set < 0 ? currentSet : set;
        return set < static_cast<int32_t>(setRounds.size()) ? setRounds[static_cast<size_t>(set)] : 0;
    }
    int32_t getRoundsInMagazine(int32_t set) const override { return 10 * (set + 1); }
    int32_t getShellType(int32_t set) const override { return set < 0 ? currentSet + 1 : set + 1; }
    bool isReadyForFire() const override { return ready; }
    bool isReloading() const override { return reloadingNow; }
    bool needsChatMessages() const override { return chat; }
    bool wasHitRecently() const override { return hit; }
    bool hasRoundsBeyond(int32_t n) const override { return rounds > n; }
    int32_t getMagazineCapacity() const override { return 10; }
    bool isLimitAmmo() const override { return limitAmmo; }
    void setLimitAmmo(bool on) override { limitAmmo = on; }
    float getDeviationLevel() const override { return deviation; }
    void requestReload() override { ++reloads; }
    void setCannonTrigger(bool on) override { cannon = on; }
    void setMachineGunTrigger(bool on) override { machineGun = on; }
    void setSafetyLock(bool on) override { safety = on; }
    bool isSafetyLockOn() const override { return safety; }
    bool unloadsIfSwitched() const override { return unloads; }
    void unloadCommand() override { ++unloadCommands; }
    void nextAmmunitionSet() override { ++setSwitches; }
    float getFireAnimPhase() const override { return firePhase; }
    void setAnimArgIds(const SimulationSystem::SGunAnimation& ids) override { animation = ids; }
    void collectAnimArgs(SimulationSystem::TTurretArgMap& map) override
    {
        if (animation.m_iFireArg >= 0)
            map[animation.m_iFireArg] = SimulationSystem::SAnimationVal{animation.m_iFireArg,
                                                                        static_cast<float>(m_iIndex), 0, 0, 0, 0};
    }

    int32_t m_iIndex = -1;
    int32_t rounds = 10;
    std::vector<int32_t> setRounds;
    int32_t currentSet = 0;
    bool ready = false;
    bool reloadingNow = false;
    bool chat = true;
    bool hit = false;
    float damage = 0;
    float deviation = 0;
    float firePhase = 0;
    bool needsReload = false;
    bool reloadable = false;
    bool limitAmmo = false;
    bool cannon = false;
    bool machineGun = false;
    bool safety = false;
    bool unloads = false;
    int reloads = 0;
    int unloadCommands = 0;
    int setSwitches = 0;
    SimulationSystem::SGunAnimation animation;
};

// Guns made by the fake maker while a test runs.
inline std::unique_ptr<SimulationSystem::CTurretsGun> makeFakeGun()
{
    return std::make_unique<CFakeGun>();
}

class CTestTurretController : public SimulationSystem::CTurretController
{
public:
    CTestTurretController(int32_t gid, SimulationSystem::ISimulationHost* host)
        : SimulationSystem::CTurretController(gid, host, 0)
    {
    }
    void createInputs() override {}
};

// A carrier with site 0 for the turret.
struct STestCarrier
{
    STestCarrier(SimulationSystem::ISimulationHost* host, int32_t typeCode)
        : body(0x6000, 5u, host, typeCode)
    {
        reader.ParseText("attach 0 { }\n", 13, "carrier.txt");
        body.init(&reader, SimulationSystem::SObjectAttr{});
    }
    ~STestCarrier() { body.uninit(); }
    CFGREADER reader;
    SimulationSystem::CControlled body;
};

// A turret read from text, its guns fake ones.
struct STestTurret
{
    explicit STestTurret(const char* text, int32_t gid = 0x4000)
    {
        SimulationSystem::setTurretGunMaker(&makeFakeGun);
        // Sites 0 and 1 take the gunner and the camera bodies.
        const std::string withSites = std::string(text) + "\nattach 0 { }\nattach 1 { }\n";
        reader.ParseText(withSites.c_str(), withSites.size(), "turret.txt");
        turret = std::make_unique<SimulationSystem::CTurret>(gid, 7u, &host);
        ok = turret->init(&reader, SimulationSystem::SObjectAttr{});
    }
    ~STestTurret()
    {
        if (turret)
            turret->uninit();
        SimulationSystem::setTurretGunMaker(nullptr);
    }
    CFakeGun& gun(int32_t index) { return *static_cast<CFakeGun*>(turret->getGun(index)); }
    SimulationSystem::CTurret* operator->() { return turret.get(); }

    CTurretTestHost host;
    CFGREADER reader;
    std::unique_ptr<SimulationSystem::CTurret> turret;
    bool ok = false;
};

// A command a body posts, as the float its word carries; `absent` when the
// body has no such command.
inline float command(const SimulationSystem::CPhysicsBody& body, int32_t id, float absent = -1.0f)
{
    int32_t bits = 0;
    return body.getCommandI(id, &bits) ? std::bit_cast<float>(bits) : absent;
}

// A command's word as the body posts it, -1 when it has none.
inline int32_t commandInt(const SimulationSystem::CPhysicsBody& body, int32_t id)
{
    int32_t bits = -1;
    body.getCommandI(id, &bits);
    return bits;
}
