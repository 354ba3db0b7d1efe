#pragma once
// The radio monitor of a flight command monitor: which radio phrase the
// aircraft's crew says when the monitor takes a mission command or an
// object message, and the reports that come by themselves as the
// aircraft's state changes. The leader orders its flight and answers
// spotters, a wingman reports on itself and its targets, the turret
// gunners report on board only. It speaks by phrase name; the chat channel
// turns names into text and voice.
#include "platform/mission/ScenarioProcessor.h"

#include <cstdint>
#include <map>
#include <string>

namespace SimulationSystem
{
class CFokkerDr1Monitor;
class CGameObject;
class CPlane;
struct SObjectMessage;

class CRadioMonitor
{
public:
    // What has been reported once: the flags only grow, and while the dead
    // flag is set the radio monitor does nothing at all.
    enum ESaid : uint8_t
    {
        SAID_WOUNDED = 0x1,
        SAID_OUT_OF_FUEL = 0x2,
        SAID_FALLING = 0x4,
        SAID_ON_FIRE = 0x8,
        SAID_DEAD = 0x10,
    };
    // The timers: above 0 running (down by dt), -10 to 0 due, below -10 idle.
    enum ETimer : int32_t
    {
        TIMER_RTB_DELAY = 0,
        TIMER_FIRING_HOLD = 1,
        TIMER_DESTROYED_HOLD = 2,
        TIMER_FAR_AWAY_HOLD = 3,
        TIMER_FIRE_DELAY = 4,
        TIMER_FIRE_HOLD = 5,
        TIMER_ENGINE_FIRE_DELAY = 6,
        TIMER_ENGINE_FIRE_HOLD = 7,
        TIMER_WINGMAN_SILENCE = 9,
        TIMER_UNDER_ATTACK_HOLD = 10,
        TIMER_COUNT = 11,
    };
    static constexpr float kIdle = -20;

    virtual ~CRadioMonitor() = default;

    bool isBound() const { return m_pPlane && m_pMonitor; }
    CPlane* getPlane() const { return m_pPlane; }
    void bind(CPlane* plane, CFokkerDr1Monitor* monitor)
    {
        m_pPlane = plane;
        m_pMonitor = monitor;
    }
    // The leader's orders when a mission command arrives.
    void onMissionCommand(int32_t key, const MissionManagerSpace::SWorldMessage& command);
    // Answers, reports and the gunners' messages.
    void onObjectMessage(int32_t senderId, const SObjectMessage& message);
    // The timers and the reports that come by themselves.
    void update(float dt);

    // The order phrase naming the kind of a target ("tp_ord_fighter"), with
    // "s" appended when plural and the kind allows it; empty without target.
    static std::string getOrderPhrase(const CGameObject* target, bool plural);
    // The wingman's form of an order phrase: "mate" in place of the word
    // after the first underscore ("tp_mate_fighter").
    static std::string wingmanForm(const std::string& orderPhrase);

    uint8_t getSaid() const { return m_uSaid; }
    float getTimer(int32_t index) const { return m_afTimers[index]; }
    void setTimer(int32_t index, float value) { m_afTimers[index] = value; }
    int32_t getFireSource() const { return m_iFireSource; }
    int32_t getEngineFireSource() const { return m_iEngineFireSource; }
    const std::map<int32_t, int32_t>& getGunnerReports() const { return m_GunnerReports; }

private:
    static bool isDue(float timer) { return timer >= -10 && timer <= 0; }
    bool isSilent() const { return !isBound() || (m_uSaid & SAID_DEAD) != 0; }
    bool leads() const;
    CGameObject* findObject(int32_t id) const;
    // Sends the phrase; relative is the position it speaks of, relative to
    // the aircraft (null: none).
    void say(const std::string& phrase, int32_t speakerId, int32_t addresseeId, const double* relative,
             int32_t addressing) const;
    void sayAboutObject(const std::string& phrase, const CGameObject* object, int32_t addresseeId) const;
    void sayByPlane(const char* phrase, int32_t addresseeId = -1) const;
    void sayByGunner(const char* phrase, int32_t gunnerId) const;
    // A held gunner phrase: said only while its hold timer is below 0.
    void sayHeld(const char* phrase, int32_t gunnerId, int32_t timer, float hold);
    // The wingman's silence window; false when the message is to be ignored.
    bool passWingmanSilence();
    void handleGunnerReport(uint32_t kind, int32_t gunnerId);
    void armFireReport(int32_t timer, int32_t& source, int32_t gunnerId);
    void reportState();

    CPlane* m_pPlane = nullptr;
    CFokkerDr1Monitor* m_pMonitor = nullptr;
    uint8_t m_uSaid = 0;
    int32_t m_iTimerCount = TIMER_COUNT;
    float m_afTimers[TIMER_COUNT] = {kIdle, kIdle, kIdle, kIdle, kIdle, kIdle, kIdle, kIdle, kIdle, kIdle, kIdle};
    int32_t m_iFireSource = -1;
    int32_t m_iEngineFireSource = -1;
    std::map<int32_t, int32_t> m_GunnerReports; // gunner id -> first lasting report
};
} // namespace SimulationSystem
