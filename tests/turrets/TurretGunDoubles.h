/*
 * Builds a turret from configuration text in one step and lets a test steer its guns from below.
 * SGunTurret installs the two makers, then initialises the turret, which has the machine guns and
 * their models made from its gun blocks. From then on the guns talk to CFakeGunModel, whose
 * answers are plain fields a test sets and whose counters and lists record what the guns asked.
 * Belts come from the model too, and the host supplies the configurations, the bullets and the
 * mission with the random state. The makers are shared by the whole program, so they have to be
 * set before init and are cleared again on destruction.
 */
#pragma once
// Doubles of the turret gun tests: a belt and a gun model that do what the
// tests tell them, a host with a mission (the shared random state), the
// projectile configurations by path and a bullet pool, and a turret whose
// guns are machine guns over such models.
#include "TurretTestDoubles.h"

#include "turrets/TurretsMachineGun.h"

#include "ballistics/BatchBallistics.h"
#include "ballistics/BatchHost.h"

#include "platform/mission/Mission.h"

#include <deque>
#include <map>

class CFakeBelt : public SimulationSystem::ITurretAmmunitionBelt
{
public:
    // Lays the magazines out in one row with one empty element between neighbours. With 3 rounds
    // and 2 in reserve that is 3 + 2 * 4 = 11 elements, of which 3 and 7 are the gaps and 9 are
    // live.
    CFakeBelt(double gage, int32_t reserve, int32_t rounds) : m_dGage(gage), m_iPerMagazine(rounds)
    {
        m_iMagazines = reserve + 1;
        m_Status.assign(static_cast<size_t>(rounds + reserve * (rounds + 1)), SimulationSystem::TURRET_CARTRIDGE_LIVE);
        // Magazine m starts at m * (rounds + 1), so the element just before it is the gap; m
        // starts at 1 because nothing precedes the first magazine.
        for (int32_t m = 1; m < m_iMagazines; ++m)
            m_Status[static_cast<size_t>(m * (rounds + 1) - 1)] = SimulationSystem::TURRET_CARTRIDGE_NONE;
    }
    int32_t getRoundsLeft() const override
    {
        // Counted afresh from the elements, so spend and clearElement need no counter kept in
        // step. Gaps and spent cartridges do not count.
        int32_t n = 0;
        for (const uint8_t s : m_Status)
            n += s == SimulationSystem::TURRET_CARTRIDGE_LIVE;
        return n;
    }
    int32_t getNumberOfElements() const override { return static_cast<int32_t>(m_Status.size()); }
    uint8_t getCartridgeStatus(int32_t e) const override
    {
        // An index outside the belt answers 0 instead of reading past the vector.
        return e >= 0 && e < getNumberOfElements() ? m_Status[static_cast<size_t>(e)] : 0;
    }
    void clearElement(int32_t e) override
    {
        // A gap stays a gap and a spent cartridge stays spent, so clearing the same element twice
        // takes one round, not two.
        if (e >= 0 && e < getNumberOfElements() && m_Status[static_cast<size_t>(e)] == SimulationSystem::TURRET_CARTRIDGE_LIVE)
            m_Status[static_cast<size_t>(e)] = SimulationSystem::TURRET_CARTRIDGE_SPENT;
    }
    int32_t getMagazineCount() const override { return m_iMagazines; }
    int32_t getCartridgesPerMagazine() const override { return m_iPerMagazine; }
    // Stays at the number built, reserve + 1, however many rounds are spent; a test that needs
    // magazines to run out has to change m_iMagazines itself.
    int32_t getMagazinesLeft() const override { return m_iMagazines; }
    // Fires n rounds from the front.
    void spend(int32_t n)
    {
        // Gaps are stepped over without using up n. On a belt of two magazines of 3, spend(4)
        // marks elements 0, 1, 2 and 4. Asking for more than is left empties the belt, and zero or
        // less changes nothing.
        for (auto& s : m_Status)
            if (n > 0 && s == SimulationSystem::TURRET_CARTRIDGE_LIVE)
            {
                s = SimulationSystem::TURRET_CARTRIDGE_SPENT;
                --n;
            }
    }
    double m_dGage;
    int32_t m_iPerMagazine;
    int32_t m_iMagazines;
    std::vector<uint8_t> m_Status;
};

// A model without behaviour of its own: simulation does nothing, so readiness, reloading and
// released bullets stay as the test last set them. Commands are stored or counted and trigger no
// follow-up.
class CFakeGunModel : public SimulationSystem::ITurretGunModel
{
public:
    double getClaimedRateOfFire() const override { return rate; }
    double getShotAnimationPeriod() const override { return shotPeriod; }
    double getAutoCockingTime() const override { return cockingTime; }
    const char* getModelName() const override { return "fake"; }
    float getBulletSpeed(const char*) const override { return 800; }
    bool isReadyForFire() const override { return ready; }
    bool needReload() const override { return needsReload; }
    int32_t getMode() const override { return mode; }
    double getFiringPinPosition() const override { return 0; }
    bool isReCockingAnimation() const override { return false; }
    bool canReload() const override { return true; }
    bool isMainManuallyCocking() const override { return false; }
    bool isReserveManuallyCocking() const override { return false; }
    bool isAutoCocking() const override { return false; }
    bool isReLoading() const override { return reloading; }
    bool isMisFire() const override { return false; }
    int32_t getReleasedBullets() const override { return released; }
    double getBarrelTemperature() const override { return 300; }
    // Reads back the last safety command, so a test sees what the gun ordered, or the initial -0.2
    // before any order.
    double getSafetyLockMoveTimeCommand() const override { return safety; }
    double getBulletSpeedReducingCoefficient() const override { return 1; }
    bool isSnappingSound() const override { return false; }
    bool isMainCockingSound() const override { return false; }
    bool isLoadingAmmunitionSound() const override { return false; }
    bool isUnLoadingAmmunitionSound() const override { return false; }
    float getLife() const override { return life; }
    void setTriggerMoveTimeCommand(double c) override { trigger = c; }
    void setSafetyLockMoveTimeCommand(double c) override { safety = c; }
    // Counts the calls and drops the commanded value, as cocking here takes no time and changes no
    // state.
    void setCockingTimeCommand(double) override { ++cockings; }
    // Counted apart from unLoadAmmunitionBelt: the command leaves the belt in place, so
    // getLoadedBelt still returns it afterwards.
    void unLoadCommand() override { ++unloadCommands; }
    // Keeps a plain pointer, so the belt must outlive its stay in the model. The pair is also
    // added to loads, which lets a test check the order and the start positions of successive
    // loads.
    void loadAmmunitionBelt(SimulationSystem::ITurretAmmunitionBelt* belt, int32_t start) override
    {
        loaded = belt;
        position = start;
        loads.emplace_back(belt, start);
    }
    // The position and the history in loads survive the unloading; their belt pointers may outlive
    // the belts and are for comparing, not for following.
    void unLoadAmmunitionBelt() override { loaded = nullptr; }
    SimulationSystem::ITurretAmmunitionBelt* getLoadedBelt() const override { return loaded; }
    int32_t getCurrentBeltPosition() const override { return position; }
    // Answers for the whole belt, not for one magazine: a full belt of 3 rounds with 2 in reserve
    // gives 9. Without a belt it is 0.
    int32_t getCartridgesInCurrentMagazine() const override { return loaded ? loaded->getRoundsLeft() : 0; }
    // Damage stops at 0 and repair at 1, so with positive amounts life stays between the two: 0.3
    // less 0.5 gives 0.
    void applyDamage(float a) override { life = std::max(life - a, 0.0f); }
    void repair(float a) override { life = std::min(life + a, 1.0f); }
    void setAirTemperatureAndDynamicPressure(double, double) override {}
    void simulation(double) override {}
    bool isNeedLoader() const override { return needLoader; }
    void setCompletenessLoaders(float f) override { completeness = f; }
    float getCompletenessLoaders() const override { return completeness; }
    double getCockingArgPausePhase() const override { return 0.5; }
    double getCockingPauseIfNoLoader() const override { return 1.0; }
    const SimulationSystem::STurretGunModelArgs& getArgIds() const override { return args; }
    float getSafetyLockPosition() const override { return 0; }
    float getTriggerPosition() const override { return 0; }
    float getAmmunitionMovingValue() const override { return 0; }
    float getCartridgesInMagazineArg(int32_t, int32_t) const override { return 0; }
    float getHideAmmunitionArg() const override { return 0; }
    float getAzimuthDeviation() const override { return 0; }
    float getElevationDeviation() const override { return 0; }
    float getReLoadingValue() const override { return 0; }
    int32_t getDrawAnimations(const SimulationSystem::STurretGunDrawAnimation** out) const override
    {
        *out = nullptr;
        return 0;
    }
    // The caller owns the new belt; the model counts it and keeps no pointer until the belt is
    // loaded. The last argument is ignored.
    std::unique_ptr<SimulationSystem::ITurretAmmunitionBelt> createBelt(double gage, int32_t reserve, int32_t rounds,
                                                                        int32_t) override
    {
        ++beltsMade;
        return std::make_unique<CFakeBelt>(gage, reserve, rounds);
    }

    double rate = 600, shotPeriod = 0.05, cockingTime = 0.05;
    bool ready = true, needsReload = false, reloading = false, needLoader = false;
    int32_t mode = 0, released = 0, cockings = 0, unloadCommands = 0, beltsMade = 0;
    double safety = -0.2, trigger = 0;
    float life = 1, completeness = 1;
    SimulationSystem::ITurretAmmunitionBelt* loaded = nullptr;
    int32_t position = 0;
    std::vector<std::pair<SimulationSystem::ITurretAmmunitionBelt*, int32_t>> loads;
    SimulationSystem::STurretGunModelArgs args;
};

// Models read "TestRate" and "TestShotPeriod" of the gun block.
inline std::unique_ptr<SimulationSystem::ITurretGunModel> makeFakeGunModel(SimulationSystem::ISimulationHost*,
                                                                           const CFGREADER* block)
{
    // The block is read without a check, so it must not be null. A key it lacks gives 600 or
    // 0.05f; the latter is a float widened to double, so compare the shot period with a tolerance.
    auto model = std::make_unique<CFakeGunModel>();
    model->rate = block->GetVarFloat("TestRate", 600);
    model->shotPeriod = block->GetVarFloat("TestShotPeriod", 0.05f);
    return model;
}

// Serves both as the simulation's host and as the batch host, so the turret, its guns and the
// bullets they make share one set of configurations and one mission.
class CGunTestHost : public CTurretTestHost, public SimulationSystem::IBatchHost
{
public:
    // The mission must exist before anything draws from the shared random state, which is reached
    // through the manager's mission.
    CGunTestHost() { manager.createMission(); }
    MissionManagerSpace::MissionManager* getMissionManager() override { return &manager; }
    CFGREADER* getCachedConfig(const char* path) override
    {
        // Looks up with find, since operator[] would add an empty configuration for an unknown
        // path and hide that it is missing. The returned pointer stays valid when more paths are
        // added, as map nodes do not move.
        const auto it = configs.find(path);
        return it == configs.end() ? nullptr : &it->second;
    }
    void addConfig(const std::string& path, const std::string& text)
    {
        configs[path].ParseText(text.c_str(), text.size(), path.c_str());
    }
    void* createBatchItem(const char* name, uint32_t) override
    {
        // The name "bad" is the way for a test to make the creation fail. The name itself must not
        // be null, as it is turned into a string.
        if (std::string(name) == "bad")
            return nullptr;
        // A deque keeps the addresses of its elements when it grows at the end, so pointers handed
        // out earlier stay good; a vector would move them.
        bullets.emplace_back();
        // Clears the whole bullet first, so the mass set next is the one value that differs from
        // zero.
        std::memset(&bullets.back(), 0, sizeof(SimulationSystem::SBatchBullet));
        bullets.back().m_fMass = 0.01f;
        return &bullets.back();
    }
    CFGREADER* getBatchConfig(const char* path) override { return getCachedConfig(path); }
    std::string getBatchConfigPath(uint32_t) override { return ""; }
    SimulationSystem::IGroundImages* getGroundImages() override { return nullptr; }
    void debugOutput(const char*) override {}

    MissionManagerSpace::MissionManager manager;
    std::map<std::string, CFGREADER> configs;
    std::deque<SimulationSystem::SBatchBullet> bullets;
};

// A turret read from text whose guns are machine guns over fake models.
struct SGunTurret
{
    explicit SGunTurret(const std::string& text, int32_t gid = 0x4000)
    {
        // Both makers have to be in place before init below, because the guns are built during it.
        SimulationSystem::setTurretGunMaker(&SimulationSystem::makeTurretMachineGun);
        SimulationSystem::setTurretGunModelMaker(&makeFakeGunModel);
        // The leading line break closes the test's last line in case it has none, so the first
        // site is not read as part of it.
        const std::string withSites = text + "\nattach 0 { }\nattach 1 { }\n";
        reader.ParseText(withSites.c_str(), withSites.size(), "turret.txt");
        turret = std::make_unique<SimulationSystem::CTurret>(gid, 7u, &host);
        // A constructor cannot return the result, so it is kept for the test to assert on.
        ok = turret->init(&reader, SimulationSystem::SObjectAttr{});
    }
    ~SGunTurret()
    {
        // The turret is taken down while the host and the reader still exist, and the makers are
        // reset so that the next test starts without them. Of two such turrets alive at once, the
        // first to go clears the makers for both.
        if (turret)
            turret->uninit();
        SimulationSystem::setTurretGunMaker(nullptr);
        SimulationSystem::setTurretGunModelMaker(nullptr);
    }
    SimulationSystem::CTurretsMachineGun& gun(int32_t i)
    {
        // The cast is unchecked: i must name an existing gun, and the gun maker set in the
        // constructor is what makes its type right.
        return *static_cast<SimulationSystem::CTurretsMachineGun*>(turret->getGun(i));
    }
    CFakeGunModel& model(int32_t i) { return *static_cast<CFakeGunModel*>(gun(i).getGunModel()); }
    SimulationSystem::CTurret* operator->() { return turret.get(); }

    // The turret is declared after the host it points to, so it is destroyed before it; keep this
    // order.
    CGunTestHost host;
    CFGREADER reader;
    std::unique_ptr<SimulationSystem::CTurret> turret;
    bool ok = false;
};
