// The command table of a body and the paths through which mission commands
// and object messages reach it.
#include "objects/CommandMonitor.h"
#include "objects/PhysicsBody.h"
#include "objects/SimulationHost.h"

#include "platform/sound/Sound.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace SimulationSystem
{
namespace
{
// The first of the listed entries of table whose id is id or above.
int firstListedFrom(const CCommandTable& table, const CCommandTable::TEntryList& listed, int32_t id)
{
    // Mostly asked from the table's start (the dispatch of block 0): the
    // first listed entry answers without a search.
    if (listed.size() == 0 || table.key(listed[0]) >= id)
        return 0;
    const auto below = [&table](int32_t i, int32_t from) { return table.key(i) < from; };
    return static_cast<int>(std::lower_bound(listed.begin(), listed.end(), id, below) - listed.begin());
}

// Command values are raw 32-bit words: copied, never converted.
uint32_t bitsOf(float value)
{
    return std::bit_cast<uint32_t>(value);
}
float floatOf(uint32_t bits)
{
    return std::bit_cast<float>(bits);
}
// The clear mask of a write of the whole word.
constexpr uint32_t kWholeWord = ~0u;
} // namespace

int CPhysicsBody::findCommandIndex(int32_t id) const
{
    return m_CommandIndex.find(id, m_Commands.keys().data(), m_Commands.size());
}

int CPhysicsBody::findWriteIndexElsewhere(int32_t id)
{
    return m_CommandWritePlaces.find(id, m_Commands.keys().data(), m_Commands.size(), m_CommandIndex);
}

int CPhysicsBody::firstCommandFrom(int32_t id) const
{
    const CQuickVector<int32_t, 16>& keys = m_Commands.keys();
    // Mostly asked from the table's start (the dispatch of block 0): the
    // first key answers without a search over lines the caller never reads.
    if (keys.empty() || keys[0] >= id)
        return 0;
    return static_cast<int>(std::lower_bound(keys.begin(), keys.end(), id) - keys.begin());
}

bool CPhysicsBody::getCommandI(int32_t id, int32_t* out) const
{
    const int i = findCommandIndex(id);
    if (i < 0 || !out)
        return false;
    *out = static_cast<int32_t>(bitsOf(m_Commands.word(i).m_fValue));
    return true;
}

bool CPhysicsBody::getCommand(int32_t id, int32_t* out) const
{
    return out != nullptr && getCommandI(id, out);
}

int32_t CPhysicsBody::getCommandOrDefault(int32_t id, int32_t def) const
{
    int32_t value = def;
    return getCommandI(id, &value) ? value : def;
}

void CPhysicsBody::setCommand(int32_t id, float value, uint16_t flags)
{
    setCommandValue(id, bitsOf(value), flags);
}

void CPhysicsBody::setCommandValue(int32_t id, uint32_t value, uint16_t flags)
{
    // Mostly the entry lies where the same write of the tick before found
    // it: that path saves no registers and calls nothing. Any other writes
    // the one field of the whole word through the look-up.
    const int i = m_CommandWritePlaces.findWhereItWas(id, m_Commands.keys().data(), m_Commands.size());
    if (i >= 0)
        writeCommandEntry(i, value);
    else
        setCommandFields(id, &value, &kWholeWord, 1, flags);
}

void CPhysicsBody::insertCommand(int32_t id, uint32_t value, uint16_t flags)
{
    // A new entry's previous value is 0, for local and received entries
    // alike: an event command inserted at 0.75 plays at its first dispatch.
    const int at = m_Commands.insert(id, floatOf(value), floatOf(0), flags);
    if (at < 0)
        return;
    m_CommandIndex.tableChanged();
    ++m_uCommandLayout;
}

bool CPhysicsBody::isCommandPlanSettled(const CCommandWritePlan& plan) const
{
    // Its words as the last pass found them all in place, and none of the
    // lines of its entries changed since: every entry still holds them.
    if (!plan.isSettled() || plan.settledLayout() != m_uCommandLayout)
        return false;
    // The counts compared as one run of bytes: a line or so of them.
    const uint32_t* counts = m_Commands.changeCounts() + plan.settledFirstLine();
    return std::memcmp(counts, plan.settledCounts(), sizeof(uint32_t) * static_cast<size_t>(plan.settledLines())) == 0;
}

void CPhysicsBody::writeCommandPlan(CCommandWritePlan& plan)
{
    if (isCommandPlanSettled(plan))
        return;
    const int count = plan.size();
    const uint32_t* words = std::as_const(plan).words();
    const uint32_t* clearMasks = plan.clearMasks();
    bool wroteNothing = true;
    for (int k = 0; k < count;)
    {
        if (!plan.resolvedFor(m_uCommandLayout))
            resolveCommandPlan(plan);
        const CCommandWritePlan::SSteady* steady = plan.steady();
        const CCommandTable::SWord* table = m_Commands.size() > 0 ? m_Commands.words() : nullptr;
        // Until a write inserts an entry (and the table's layout changes).
        for (; k < count; ++k)
        {
            const int32_t at = steady[k].entry;
            if (at < 0)
                break;
            // Mostly the entry is steady and its fields hold what they are
            // given: nothing is written.
            const CCommandTable::SWord& entry = table[at];
            const uint32_t value = bitsOf(entry.m_fValue);
            if (value == bitsOf(entry.m_fPrevValue) && ((value & ~clearMasks[steady[k].clearMask]) | words[k]) == value)
                continue;
            writePlannedFields(plan, k, at);
            wroteNothing = false;
        }
        if (k < count)
        {
            writePlannedFields(plan, k++, -1);
            wroteNothing = false;
        }
    }
    plan.settle(wroteNothing, m_uCommandLayout, m_Commands.changeCounts(), m_Commands.changeCountLines(),
                CCommandTable::kEntriesPerCount);
}

void CPhysicsBody::resolveCommandPlan(CCommandWritePlan& plan) const
{
    // The table only grows, by inserts: an entry the plan found before has
    // moved up by at most one place an insert since.
    const uint32_t inserts = plan.resolvedLayout() <= m_uCommandLayout ? m_uCommandLayout - plan.resolvedLayout() : ~0u;
    const bool known = plan.isResolved() && inserts < static_cast<uint32_t>(m_Commands.size());
    const int32_t* keys = m_Commands.keys().data();
    const int size = m_Commands.size();
    CCommandWritePlan::SSteady* steady = plan.steadyToResolve(m_uCommandLayout);
    int32_t first = INT32_MAX;
    int32_t last = -1;
    bool allFound = true;
    for (int k = 0; k < plan.size(); ++k)
    {
        const int32_t id = plan.writes()[k].id;
        int32_t at = steady[k].entry;
        if (known && at >= 0 && at < size)
        {
            const int32_t last = std::min<int32_t>(at + static_cast<int32_t>(inserts), size - 1);
            while (at < last && keys[at] != id)
                ++at;
            if (keys[at] != id)
                at = findCommandIndex(id);
        }
        else
            at = findCommandIndex(id);
        steady[k].entry = static_cast<int16_t>(at <= CCommandWritePlan::kMostEntry ? at : -1);
        if (steady[k].entry < 0)
            allFound = false;
        else
        {
            first = std::min(first, at);
            last = std::max(last, at);
        }
    }
    if (allFound && last >= 0)
        plan.resolvedEntries(first, last);
    else
        plan.resolvedEntries(0, -1);
}

void CPhysicsBody::setCommandInSlotsElsewhere(CCommandSlots& slots, int32_t id, uint32_t value, uint16_t flags)
{
    if (!slots.resolvedFor(m_uCommandLayout))
        resolveCommandSlots(slots);
    const int32_t at = slots.entry(id);
    if (at >= 0)
        writeCommandEntry(at, value);
    else
        setCommandValue(id, value, flags);
}

bool CPhysicsBody::getCommandInSlotsElsewhere(CCommandSlots& slots, int32_t id, int32_t* out) const
{
    if (static_cast<uint32_t>(id) - static_cast<uint32_t>(slots.first()) >= static_cast<uint32_t>(slots.count()))
        return getCommandI(id, out);
    if (!slots.resolvedFor(m_uCommandLayout))
        resolveCommandSlots(slots);
    const int32_t at = slots.entry(id);
    if (at == CCommandSlots::kElsewhere)
        return getCommandI(id, out);
    if (at < 0 || !out)
        return false;
    *out = static_cast<int32_t>(bitsOf(m_Commands.word(at).m_fValue));
    return true;
}

void CPhysicsBody::resolveCommandSlots(CCommandSlots& slots) const
{
    // The table's keys are sorted: the run's entries follow one another.
    const int base = firstCommandFrom(slots.first());
    uint8_t* offsets = slots.offsetsToResolve(m_uCommandLayout, base);
    const int32_t* keys = m_Commands.keys().data();
    const int size = m_Commands.size();
    const int64_t last = int64_t(slots.first()) + slots.count();
    for (int i = base; i < size && keys[i] < last; ++i)
        offsets[keys[i] - slots.first()] =
            i - base <= CCommandSlots::kMostOffset ? static_cast<uint8_t>(i - base) : CCommandSlots::kElsewhereByte;
}

void CPhysicsBody::writePlannedFields(const CCommandWritePlan& plan, int k, int entry)
{
    const CCommandWritePlan::SWrite& write = plan.write(k);
    const uint32_t word = plan.words()[k];
    uint32_t setBits[4];
    uint32_t clearMasks[4];
    const int fields = std::min<int>(write.fields, 4);
    const uint32_t mask = write.width >= 32 ? ~0u : (1u << write.width) - 1u;
    for (int f = 0; f < fields; ++f)
    {
        clearMasks[f] = mask << (write.firstShift + write.width * f);
        setBits[f] = word & clearMasks[f];
    }
    if (entry >= 0)
        writeCommandFields(entry, setBits, clearMasks, fields);
    else
        setCommandFields(write.id, setBits, clearMasks, fields, write.flags);
}

void CPhysicsBody::setCommandBits(int32_t id, uint32_t setBits, uint32_t clearMask, uint16_t flags)
{
    // As setCommandValue: the look-up and the insert lie apart.
    const int i = m_CommandWritePlaces.findWhereItWas(id, m_Commands.keys().data(), m_Commands.size());
    if (i >= 0)
        writeCommandEntry(i, (bitsOf(m_Commands.word(i).m_fValue) & ~clearMask) | setBits);
    else
        setCommandFields(id, &setBits, &clearMask, 1, flags);
}

// Kept out of line: the writes of one field above reach it only when the
// entry is not where they looked first.
[[gnu::noinline]] void CPhysicsBody::setCommandFields(int32_t id, const uint32_t* setBits,
                                                     const uint32_t* clearMasks, int count, uint16_t flags)
{
    if (count <= 0)
        return;
    const int i = findWriteIndex(id);
    if (i < 0)
    {
        // The first write inserts, the others find it.
        insertCommand(id, setBits[0], flags);
        for (int k = 1; k < count; ++k)
            setCommandBits(id, setBits[k], clearMasks[k], flags);
        return;
    }
    writeCommandFields(i, setBits, clearMasks, count);
}

void CPhysicsBody::writeCommandFields(int i, const uint32_t* setBits, const uint32_t* clearMasks, int count)
{
    const CCommandTable::SWord& entry = m_Commands.word(i);
    // Each field as writeCommandEntry would write it, on the entry's two
    // words held apart: the entry is read once and written only when a
    // field changed it.
    uint32_t value = bitsOf(entry.m_fValue);
    uint32_t previous = bitsOf(entry.m_fPrevValue);
    if (previous == value)
    {
        // Mostly the fields hold what they are given: nothing is written.
        uint32_t moved = 0;
        for (int k = 0; k < count; ++k)
            moved |= ((value & ~clearMasks[k]) | setBits[k]) ^ value;
        if (moved == 0)
            return;
    }
    bool written = false;
    for (int k = 0; k < count; ++k)
    {
        const uint32_t field = (value & ~clearMasks[k]) | setBits[k];
        if (field == value && previous == value)
            continue;
        previous = value;
        value = field;
        written = true;
    }
    if (!written)
        return;
    m_Commands.setWords(i, value, previous);
}

bool CPhysicsBody::isCommandChanged(int32_t id) const
{
    const int i = findCommandIndex(id);
    if (i < 0)
        return false;
    const CCommandTable::SWord& entry = m_Commands.word(i);
    return bitsOf(entry.m_fValue) != bitsOf(entry.m_fPrevValue);
}

void CPhysicsBody::dispatchChangedCommands(int32_t base)
{
    // Only the block's own entries that carry the flag, from the table's
    // list of them (by index, and so by id).
    const int64_t end = int64_t(base) + CMD_BLOCK_SIZE;
    const CCommandTable::TEntryList* listed = &m_Commands.entriesWith(CMD_DISPATCHED);
    for (int k = firstListedFrom(m_Commands, *listed, base); k < listed->size(); ++k)
    {
        const int i = (*listed)[k];
        const int32_t id = m_Commands.key(i);
        if (id >= end)
            break;
        const CCommandTable::SWord& entry = m_Commands.word(i);
        const float old = entry.m_fPrevValue;
        const float value = entry.m_fValue;
        m_Commands.setWords(i, bitsOf(value), bitsOf(value));
        if (bitsOf(value) == bitsOf(old))
            continue;
        const int size = m_Commands.size();
        onCommandChanged(base, id, value, value - old);
        // A handler that inserted a command moved the entries: the walk
        // goes on from the next index of the table as it is now.
        if (m_Commands.size() != size)
        {
            listed = &m_Commands.entriesWith(CMD_DISPATCHED);
            k = static_cast<int>(std::upper_bound(listed->begin(), listed->end(), i) - listed->begin()) - 1;
        }
    }
}

void CPhysicsBody::onCommandChanged(int32_t base, int32_t id, float value, float)
{
    if (base != CMD_SOUND_BASE || !m_pSoundObject || !getOwner() || !getOwner()->getSoundManager())
        return;
    const SoundEngine::SOUND_TYPES event = getOwner()->getSoundManager()->getVariableEvent(id - CMD_SOUND_BASE);
    if (event == SoundEngine::SOUND_TYPE_NONE)
        return;
    if (std::fabs(value) < 0.01f)
        m_pSoundObject->stop(event, true);
    else if (std::fabs(value - 0.5f) < 0.01f)
        m_pSoundObject->stop(event, false);
    else if (value >= 0.75f)
        m_pSoundObject->play(event, value >= 0.9f);
}

void CPhysicsBody::receiveCustomMessage(int32_t senderId, const SObjectMessage* message)
{
    if (m_pCommandMonitor)
        m_pCommandMonitor->receiveCustomMessage(senderId, message);
}

void CPhysicsBody::detachCommandMonitor(CCommandMonitor* monitor)
{
    if (monitor && monitor == m_pCommandMonitor)
    {
        // Neither keeps the other once they part.
        m_pCommandMonitor = nullptr;
        if (monitor->getOwnerBody() == this)
            monitor->setOwnerBody(nullptr);
    }
}

void CPhysicsBody::onMissionCommand(int32_t sourceKey, const SScenarioMessage* message)
{
    if (!message)
        return;
    if (message->m_iMspmKind == MSPM_CMD_ENABLE)
        setEnabled(true);
    else if (message->m_iMspmKind == MSPM_CMD_DISABLE)
        setEnabled(false);
    if (m_pCommandMonitor && isEnabled())
        m_pCommandMonitor->onMissionCommand(sourceKey, message);
}

void CPhysicsBody::propagateCommand(const SScenarioMessage* command)
{
    if (!command)
        return;
    for (auto& [child, info] : m_Children)
        child->propagateCommand(command);
}

void CPhysicsBody::reportToMission(int32_t kind, const SScenarioMessage* message)
{
    if (!message || m_pParent || !getOwner())
        return;
    getOwner()->routeMissionMessage(kind, this, message->m_iMspmKind, message);
}
} // namespace SimulationSystem
