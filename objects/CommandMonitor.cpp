// The task channels of a command monitor, their completion reports and the
// owner's group membership.
#include "objects/CommandMonitor.h"

#include "objects/Bot.h"
#include "objects/Controlled.h"
#include "objects/ObjectGroup.h"
#include "objects/PhysicsBody.h"
#include "objects/SimulationHost.h"

#include "platform/common/AsyncMessageQueue.h"
#include "platform/core/Print.h"

#include <cstring>

namespace SimulationSystem
{
namespace
{
// Commands of the monitor are written in mode 2.
constexpr uint16_t kMonitorCommandFlags = 2;

} // namespace

// A command with a non-zero completion byte takes over its channel, replacing the task there and
// any result not yet reported. One with a zero byte leaves the channels as they are and is at most
// broadcast. Without a valid channel the command goes no further.
void CCommandMonitor::takeCommand(int32_t sourceKey, const MissionManagerSpace::SWorldMessage& command,
                                  bool broadcastIt)
{
    if (!m_pOwnerBody)
        return;
    const int32_t channel = channelFor(command);
    if (channel < 0 || channel >= kTaskChannels)
        return;
    if (command.get<uint8_t>(kCommandCompletionOffset) != 0)
    {
        STaskChannel& slot = m_Channels[static_cast<size_t>(channel)];
        slot.activeKey = sourceKey;
        slot.task = command;
        slot.completedKey = -1;
        // The byte sums up the channels' keys: a clear bit promises that the key is unset, a set
        // bit says only that it may be set. Code that sets a key must therefore set its bit, or
        // the readers here pass over it.
        m_uKeysMaySet = static_cast<uint8_t>((m_uKeysMaySet | activeBit(channel)) & ~completedBit(channel));
    }
    if (broadcastIt)
        broadcast(reinterpret_cast<const SScenarioMessage*>(command.bytes));
}

void CCommandMonitor::broadcast(const SScenarioMessage* command)
{
    if (!m_pOwnerBody)
        return;
    for (const auto& [child, info] : m_pOwnerBody->getChildren())
        child->propagateCommand(command);
}

bool CCommandMonitor::isChannelBusy(int32_t channel) const
{
    // The range test comes first because the bit and the slot both need a valid index. The key has
    // the last word, as the bit alone proves nothing.
    return channel >= 0 && channel < kTaskChannels && (m_uKeysMaySet & activeBit(channel)) != 0 &&
           getChannel(channel).activeKey >= 0;
}

void CCommandMonitor::completeTask(int32_t channel, const MissionManagerSpace::SWorldMessage* result)
{
    if (channel < 0 || channel >= kTaskChannels)
        return;
    // An idle channel is left alone, so completing the same task a second time has no effect.
    if (!CCommandMonitor::isChannelBusy(channel))
        return;
    STaskChannel& slot = m_Channels[static_cast<size_t>(channel)];
    CGPrintf("Command Monitor %i: task completed\n", getGID());
    if (result)
    {
        // The finished key is kept for reportCompletions and also written to the body, where the
        // group leader's majority reads it. With slot index 1 and key 42, command
        // BODY_TASK_COMPLETED_COMMAND + 1 becomes 42.
        slot.completedKey = slot.activeKey;
        slot.result = *result;
        if (m_pOwnerBody)
            m_pOwnerBody->setCommandValue(BODY_TASK_COMPLETED_COMMAND + slot.index,
                                          static_cast<uint32_t>(slot.activeKey), kMonitorCommandFlags);
    }
    else
        slot.completedKey = -1;
    // Only now may the active key go, as it was copied above. Without a result neither bit stays
    // set, so nothing is reported.
    slot.activeKey = -1;
    m_uKeysMaySet = static_cast<uint8_t>(m_uKeysMaySet & ~keyBits(channel));
    if (result)
        m_uKeysMaySet |= completedBit(channel);
}

bool CCommandMonitor::majority(int32_t channel, IObjectGroup* group) const
{
    if (!group || !getOwner())
        return false;
    const STaskChannel& slot = getChannel(channel);
    int32_t counted = 0;
    int32_t matches = 0;
    for (int32_t i = 0; i < group->getGroupSize(); ++i)
    {
        auto* body = dynamic_cast<CPhysicsBody*>(getOwner()->getObjectByGID(group->getGroupMember(i)));
        // Members that are gone or are not bodies count on neither side, so they cannot hold up a
        // report.
        if (!body)
            continue;
        ++counted;
        int32_t key = -1;
        if (body->getCommandI(BODY_TASK_COMPLETED_COMMAND + slot.index, &key) && key == slot.completedKey)
            ++matches;
    }
    // More than half is needed: 3 of 4, 3 of 5, 1 of 1. With nobody counted, 0 > 0 is false.
    return matches > counted / 2;
}

IObjectGroup* CCommandMonitor::getSharedGroup() const
{
    return findObjectGroup(m_pOwnerBody);
}

void CCommandMonitor::leaveGroup()
{
    if (!m_bLeftGroup)
        if (IObjectGroup* group = getSharedGroup())
        {
            group->excludeMember(m_pOwnerBody->getGID());
            writeGroup(-1);
        }
    // Set even when no group was found, so only the first call acts.
    m_bLeftGroup = true;
}

void CCommandMonitor::setGroup(int32_t groupId)
{
    // A group whose object does not exist yet waits in m_iPendingGroupId, and simulate writes it
    // once the id resolves. Until then the body keeps its former group command. An id of -1 needs
    // no object and also cancels a waiting one.
    if (groupId == -1 || (getOwner() && getOwner()->getObjectByGID(groupId)))
    {
        writeGroup(groupId);
        m_iPendingGroupId = -1;
    }
    else
        m_iPendingGroupId = groupId;
}

void CCommandMonitor::writeGroup(int32_t groupId)
{
    if (m_pOwnerBody)
        m_pOwnerBody->setCommandValue(BODY_GROUP_COMMAND, static_cast<uint32_t>(groupId), kMonitorCommandFlags);
}

bool CCommandMonitor::isOwnerPlayerControlled() const
{
    const CControlled* controlled = m_pOwnerBody ? m_pOwnerBody->asControlled() : nullptr;
    const CBot* crew = controlled ? controlled->getCrewMember() : nullptr;
    return crew && crew->isPlayerControlled();
}

void CCommandMonitor::simulate(float timeStep)
{
    CSimulated::simulate(timeStep);
    // Worked out afresh each tick, so it stays false without a body, a group or a leader.
    m_bLeader = false;
    if (m_iPendingGroupId >= 0 && getOwner() && getOwner()->getObjectByGID(m_iPendingGroupId))
    {
        writeGroup(m_iPendingGroupId);
        m_iPendingGroupId = -1;
    }
    if (m_pOwnerBody)
        if (IObjectGroup* group = getSharedGroup())
            m_bLeader = group->getGroupLeader() >= 0 && group->getGroupLeader() == m_pOwnerBody->getGID();
    // The channels are stepped before reportCompletions runs, so a task completed here can be
    // reported in the same tick.
    for (int32_t i = 0; i < kTaskChannels; ++i)
        stepChannel(i, timeStep);
    const bool player = isOwnerPlayerControlled();
    if (player != m_bPlayerControlled)
        setPlayerControlled(player);
    if (m_bPlayerControlled && getOwner())
    {
        // The report may set keys without touching the bits, so all are raised beforehand;
        // reportCompletions clears the completed bits that prove empty. The bits must cover every
        // channel handed over.
        m_uKeysMaySet |= keyBits(0) | keyBits(1) | keyBits(2); // the report gets the channels to write
        m_Report.data.clear();
        if (buildPlayerReport(m_Channels.data(), kTaskChannels, m_Report))
        {
            SStructMessage message;
            message.kind = m_Report.kind;
            message.size = static_cast<int32_t>(m_Report.data.size());
            // The message borrows the bytes of m_Report, which the next report clears.
            message.data = m_Report.data.empty() ? nullptr : m_Report.data.data();
            getOwner()->postOutMessage(message);
        }
    }
    reportCompletions();
}

void CCommandMonitor::reportCompletions()
{
    for (int32_t channel = 0; channel < kTaskChannels; ++channel)
    {
        // The channel's index lies on its head line: the bit is tested first.
        const uint8_t bit = completedBit(channel);
        if ((m_uKeysMaySet & bit) == 0)
            continue;
        STaskChannel& slot = m_Channels[static_cast<size_t>(channel)];
        // The bit was raised without a completed key, as happens before a player report; dropping
        // it saves reading the slot next time.
        if (slot.completedKey < 0)
        {
            m_uKeysMaySet = static_cast<uint8_t>(m_uKeysMaySet & ~bit);
            continue;
        }
        if (!m_pOwnerBody)
            continue;
        m_iGroupId = m_pOwnerBody->getCommandOrDefault(BODY_GROUP_COMMAND, -1);
        IObjectGroup* group = getSharedGroup();
        // An owner without a group, or in a group without a leader, reports for itself. Otherwise
        // only the leader reports, once most members have completed the same key.
        const bool goes = !group || group->getGroupLeader() < 0 ||
                          (group->getGroupLeader() == m_pOwnerBody->getGID() && majority(slot.index, group));
        // Key and bit are kept, so the test is repeated next tick.
        if (!goes)
            continue;
        m_pOwnerBody->reportToMission(slot.completedKey, reinterpret_cast<const SScenarioMessage*>(slot.result.bytes));
        // Cleared after the report has used it, so that each completion goes out once.
        slot.completedKey = -1;
        m_uKeysMaySet = static_cast<uint8_t>(m_uKeysMaySet & ~bit);
    }
}

CCommandMonitor::~CCommandMonitor()
{
    if (m_pOwnerBody)
        m_pOwnerBody->detachCommandMonitor(this);
}

bool CCommandMonitor::uninit()
{
    // Leaving the group and ending player control come first, while the owner body is still set.
    // The pointer is cleared last, so the destructor does not detach a second time.
    leaveGroup();
    if (m_bPlayerControlled)
        setPlayerControlled(false);
    if (m_pOwnerBody)
        m_pOwnerBody->detachCommandMonitor(this);
    m_pOwnerBody = nullptr;
    return CSimulated::uninit();
}
} // namespace SimulationSystem
