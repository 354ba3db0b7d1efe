#pragma once
// The environment library: lights, fog, sky and the astronomy manager that
// places sun, moon and stars for a date, a time and a position. The library
// registers with the loader under LIBRARY; its entry "createEnviro" builds
// the environment. Nothing is computed beyond what is stored.
#include <cstdint>

namespace Astro
{
class AstroManager
{
public:
    // The process's one manager.
    static AstroManager* instance();

    void init() { m_bInitialised = true; }
    bool isInitialised() const { return m_bInitialised; }
    void setPos(double x, double y, double z);
    void setDateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second);
    const double* getPos() const { return m_aPos; }
    // Year, month, day, hour, minute, second as last set.
    const int32_t* getDateTime() const { return m_aDateTime; }
    // Back to the state before init (tests and a second start).
    void reset();

private:
    bool m_bInitialised = false;
    double m_aPos[3] = {};
    int32_t m_aDateTime[6] = {};
};
} // namespace Astro

namespace enviro
{
inline constexpr const char* LIBRARY = "environment";
inline constexpr const char* ENTRY_CREATE = "createEnviro";

// Whether createEnviro has run.
bool isCreated();
// The entry; answers 1. The argument is unused.
void* createEnviro(void*);
// Forgets that the environment was built (tests).
void resetEnviro();
} // namespace enviro
