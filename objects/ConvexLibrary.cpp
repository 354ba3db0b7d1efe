/*
 * Keeps the process-wide library pointer in an atomic, so threads can read it while another
 * installs one.
 */
#include "objects/ConvexLibrary.h"

#include <atomic>

namespace Collision
{
namespace
{
std::atomic<CConvexLibrary*> g_library{nullptr};
}

CConvexLibrary* CConvexLibrary::instance()
{
    return g_library.load();
}

void CConvexLibrary::setInstance(CConvexLibrary* library)
{
    g_library.store(library);
}
} // namespace Collision
