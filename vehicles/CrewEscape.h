#pragma once
// The crew bailing out of a damaged land object or ship: once the owner's
// health has fallen below "EscapeHealth" (or to 0 for an "EscapeHealth" of
// 0) for a second tick, the bots seated inside are removed and a random
// number of the listed soldier bots ("bot" keys, at least "EscapeAtLeast")
// come out one after another, 0 to 150 ticks apart, in pairs on both sides
// of the vehicle from "escapepos" toward its other end, each running
// 0.25 to 1 times "DistanceToRun" away from it. A health that falls to half
// of "EscapeHealth" first, or to 0 before the escape began, loses the crew.
// Counters run on every peer; bots are made and removed only where the
// owner is simulated.
#include <cstdint>

class CFGREADER;

namespace SimulationSystem
{
class CControlled;
class CDamage;

class CCrewEscape
{
public:
    static constexpr int32_t kMaxBots = 16;
    static constexpr int32_t kMaxBotPath = 79;
    static constexpr int32_t kMaxBotDelay = 150; // ticks between two bots, at most

    virtual ~CCrewEscape() = default;

    // Reads the "crewescape" block of config (or config itself without one).
    void init(CFGREADER* config, CControlled* owner);
    // Once per tick, on the owner's peer and on replicas.
    void update();
    // No bot escapes any more.
    void cancelCrewEscape();
    // The listed bots without a country of their own take this one.
    void setDefaultCountry(int16_t country);

    bool getFlag() const { return m_bStarted != 0; }
    float getEscapeHealth() const { return m_fEscapeHealth; }
    int32_t getEscapeVisArg() const { return m_iEscapeVisArg; }
    bool isEscapeArmed() const { return m_bArmed != 0; }
    bool getUseCountry() const { return m_bUseCountry != 0; }
    float getDistanceToRun() const { return m_fDistanceToRun; }
    int32_t getBotCount() const { return m_iCount; }
    const char* getBotPath(int32_t i) const { return i >= 0 && i < m_iCount ? m_BotPaths[i] : ""; }
    int16_t getBotCountry(int32_t i) const { return i >= 0 && i < m_iCount ? m_BotCountries[i] : -1; }
    int32_t getEscapeAtLeast() const { return m_iEscapeAtLeast; }
    int32_t getEscapeTarget() const { return m_iTarget; }
    int32_t getEscaped() const { return m_iEscaped; }
    int32_t getEscapeDelay() const { return m_iDelay; }
    const float* getEscapePosition() const { return m_EscapePosition; }
    // Where bot number n comes out, in the owner's frame.
    void getExitPoint(int32_t n, float out[3]) const;

protected:
    // Called when the escape has begun (getFlag turns true; it stays so).
    virtual void onEscapeStarted() {}

private:
    // The owner's bots not of its country leave the lists, in order.
    void keepOwnCountry();
    void loseCrew();
    void removeSeatedBots();
    void letOutNextBot();

    // What every tick's update reads of a crew that stays in, together
    // (32 bytes): the bot lists behind them are read once the escape begins.
    CDamage* m_pDamage = nullptr; // the owner's damage part
    uint8_t m_bStarted = 0;
    uint8_t m_bArmed = 0;
    uint8_t m_bUseCountry = 0;
    float m_fEscapeHealth = -1;
    int32_t m_iTarget = 0;
    int32_t m_iEscaped = 0;
    int32_t m_iDelay = 0;
    int32_t m_iCount = 0;
    CControlled* m_pOwner = nullptr; // not owned
    float m_fDistanceToRun = 30;
    int32_t m_iEscapeVisArg = 1000;
    char m_BotPaths[kMaxBots][kMaxBotPath + 1] = {};
    int16_t m_BotCountries[kMaxBots] = {};
    int32_t m_iEscapeAtLeast = 0;
    float m_EscapePosition[3] = {5, 0, 5};
};
} // namespace SimulationSystem
