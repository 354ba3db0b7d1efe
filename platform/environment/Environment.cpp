#include "platform/environment/Environment.h"

#include "platform/settings/Loader.h"

namespace Astro
{
AstroManager* AstroManager::instance()
{
    static AstroManager manager;
    return &manager;
}

void AstroManager::setPos(double x, double y, double z)
{
    m_aPos[0] = x;
    m_aPos[1] = y;
    m_aPos[2] = z;
}

void AstroManager::setDateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second)
{
    const int32_t values[6] = {year, month, day, hour, minute, second};
    for (int i = 0; i < 6; ++i)
        m_aDateTime[i] = values[i];
}

void AstroManager::reset() { *this = AstroManager(); }
} // namespace Astro

namespace enviro
{
namespace
{
bool s_bCreated = false;

// In the file of AstroManager::instance, which the game always uses, so that
// the linker keeps it.
const REGISTRY::CLibraryRegistration s_registration(LIBRARY, {{ENTRY_CREATE, REGISTRY::toFunction(&createEnviro)}});
} // namespace

bool isCreated() { return s_bCreated; }

void* createEnviro(void*)
{
    s_bCreated = true;
    return reinterpret_cast<void*>(1);
}

void resetEnviro() { s_bCreated = false; }
} // namespace enviro
