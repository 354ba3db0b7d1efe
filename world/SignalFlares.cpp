// The signal-flare store.
#include "world/SignalFlares.h"

#include "ballistics/BatchBallistics.h"
#include "ballistics/BatchHandler.h"
#include "ballistics/BatchHost.h"

#include "objects/SimulationHost.h"

#include "platform/common/CfgReader.h"
#include "platform/core/LimitedInt.h"
#include "platform/core/TickRate.h"

#include <cstdlib>
#include <cstring>

namespace SimulationSystem
{
namespace
{

// Copies at most size - 1 characters; strncpy adds no terminator when the text fills the buffer,
// so the last byte is set by hand. A 32-byte name keeps 31 characters, and size must be at least
// 1.
void copyText(char* out, size_t size, const char* text)
{
    std::strncpy(out, text ? text : "", size - 1);
    out[size - 1] = 0;
}
} // namespace

// Has to run before loadConfig, which reaches the configuration cache through the thread kept
// here.
void CSignalFlares::init(ISimulationHost* thread)
{
    for (SFlareSlot& slot : m_aSlots)
        slot = SFlareSlot{};
    m_iLockTicks = m_iLockTime = 0;
    m_fStartSpeed = 0;
    m_pThread = thread;
}

void CSignalFlares::loadConfig(const char* path)
{
    const CFGREADER* config = m_pThread && path ? m_pThread->getCachedConfig(path) : nullptr;
    if (!config)
        return;
    m_fStartSpeed = config->GetVarFloat("StartSpeed", 0.0f);
    m_iLockTime = core::limitedInt<int32_t>(config->GetVarFloat("LockTime", 0.0f) * core::kTicksPerSecond);
    for (int i = 0; i < config->GetAllBlocks(); ++i)
    {
        if (config->GetBlockID(i, "ColorIdx") != 0)
            continue;
        const CFGREADER* block = config->GetBlock(i);
        // atoi gives 0 for text that doesn't start with a number, so such a block fills slot 0.
        const int colour = std::atoi(block->GetParam());
        if (colour < 0 || colour >= kColours)
            continue;
        // A later block of the same colour overwrites an earlier one, and a colour with no block
        // keeps what its slot held.
        SFlareSlot& slot = m_aSlots[static_cast<size_t>(colour)];
        slot.count = block->GetVarInt("Count", 0);
        copyText(slot.name, sizeof slot.name, block->GetVarString("Name", ""));
        copyText(slot.fileName, sizeof slot.fileName, block->GetVarString("FName", ""));
    }
}

bool CSignalFlares::launch(int32_t colour, ISimulationHost* thread, const double position[3], const float direction[3],
                           const float carrierVelocity[3], uint8_t itemFlags, bool announce)
{
    if (m_iLockTicks != 0)
        return false;
    m_iLockTicks = m_iLockTime;
    if (colour < 0 || colour >= kColours)
        return false;
    SFlareSlot& slot = m_aSlots[static_cast<size_t>(colour)];
    if (slot.count <= 0)
        return false;
    --slot.count;
    auto* host = dynamic_cast<IBatchHost*>(thread);
    // No item is asked for when the thread is not a batch host or the slot names no file.
    auto* item = host && slot.fileName[0] ? static_cast<uint8_t*>(host->createBatchItem(slot.fileName, 0)) : nullptr;
    if (!item)
        return false;
    auto* header = reinterpret_cast<SBatchItemHeader*>(item);
    float v[3];
    // The launch speed adds to the carrier's motion: speed 80 along (0, 1, 0) from a carrier at
    // (100, 0, 0) gives (100, 80, 0). The direction is not normalised here, so its length scales
    // the speed.
    for (int i = 0; i < 3; ++i)
        v[i] = m_fStartSpeed * (direction ? direction[i] : 0.0f) + (carrierVelocity ? carrierVelocity[i] : 0.0f);
    // A flare is a bullet item; a handler of another kind has a shorter
    // record, which only takes the position.
    if (header->m_pHandler && header->m_pHandler->getItemSize() >= static_cast<int32_t>(sizeof(SBatchBullet)))
    {
        // The size test above makes this cast valid, as the record is long enough for every bullet
        // field.
        auto* bullet = reinterpret_cast<SBatchBullet*>(item);
        SBatchBullet::setMotion(bullet, position, v, nullptr);
        bullet->m_uBulletFlags = itemFlags;
    }
    else if (position)
    {
        std::memcpy(header->m_Position, position, sizeof header->m_Position);
    }
    if (announce)
        header->m_uFlags |= BATCH_REPLICATE;
    return true;
}
} // namespace SimulationSystem
