#pragma once
// What a body uses of its command monitor, the companion object that turns
// mission commands into tasks. A monitor is a game object created from the
// body's "commandmonitor" path; the body does not own it (it is removed
// through the simulation thread when the body goes).
//
// The base keeps up to three tasks, one per channel: a command whose
// completion the mission waits for (its byte 20 set) takes the channel a
// subclass chooses; the subclass steps the channels and completes them, and
// the base publishes each completion as the owner's command 10001 + channel
// and reports it to the mission (a group member's report waits for its
// leader, who reports once most of the group shows the same key). It also
// keeps the owner's membership in its group (command 10000).
#include "objects/Simulated.h"

#include "platform/mission/ScenarioProcessor.h"

#include <array>
#include <cstdint>
#include <vector>

namespace SimulationSystem
{
class CPhysicsBody;
class IObjectGroup;
struct SObjectMessage;

// MSPM kinds a body itself acts on.
constexpr int32_t MSPM_CMD_ENABLE = 37;
constexpr int32_t MSPM_CMD_DISABLE = 38;

// The record in which the mission hands a message of its scenario processor
// to an object. Bodies read only the kind, the word after the first one.
struct SScenarioMessage
{
    int32_t m_iHeader;
    int32_t m_iMspmKind;
};

// Offset of a command's completion byte in the mission's 152-byte record:
// non-zero when the mission waits for the command to complete.
constexpr size_t kCommandCompletionOffset = 20;
// Body commands of the task channels: the key of the last completed task
// of channel 0, 1, 2.
constexpr int32_t BODY_TASK_COMPLETED_COMMAND = 10001;
constexpr int32_t kTaskChannels = 3;

// One task channel: the command in work and the result of the last one
// completed. A key of -1 means none. The keys come first, on the line of
// the task's head: every step reads them, and a busy task's kind with them.
struct STaskChannel
{
    int32_t index = 0;
    int32_t completedKey = -1;
    int32_t activeKey = -1;
    MissionManagerSpace::SWorldMessage task;
    MissionManagerSpace::SWorldMessage result;
};

// What a monitor posts to the game thread while its owner is the player's:
// an out-message kind and its payload.
struct SPlayerReport
{
    int32_t kind = 0;
    std::vector<uint8_t> data;
};

class CCommandMonitor : public CSimulated
{
public:
    CCommandMonitor(int32_t gid, ISimulationHost* owner, int32_t type) : CSimulated(gid, owner, type)
    {
        for (int32_t i = 0; i < kTaskChannels; ++i)
            m_Channels[static_cast<size_t>(i)].index = i;
    }
    // A monitor deleted without uninit leaves its owner no link to itself.
    ~CCommandMonitor() override;

    // The object script, then leadership, the channel steps, the player's
    // report and the completion reports.
    void simulate(float timeStep) override;
    // Leaves the group, drops the player flag and lets go of the owner.
    bool uninit() override;

    // The body this monitor commands; the monitor tells it when it goes
    // first (CPhysicsBody::detachCommandMonitor).
    virtual void setOwnerBody(CPhysicsBody* owner) { m_pOwnerBody = owner; }
    // A mission command for the owner; nothing here. Monitors that keep
    // tasks hand the whole record to takeCommand.
    virtual void onMissionCommand(int32_t sourceKey, const SScenarioMessage* message)
    {
        (void)sourceKey;
        (void)message;
    }
    virtual void receiveCustomMessage(int32_t senderId, const SObjectMessage* message)
    {
        (void)senderId;
        (void)message;
    }

    // Whether most bodies of the group show the channel's completed key.
    virtual bool majority(int32_t channel, IObjectGroup* group) const;
    // The channel a command takes; 3 or more drops it.
    virtual int32_t channelFor(const MissionManagerSpace::SWorldMessage& command) const
    {
        (void)command;
        return 0;
    }
    // Hands the command to every body attached to the owner.
    virtual void broadcast(const SScenarioMessage* command);
    virtual bool isChannelBusy(int32_t channel) const;
    // Ends the channel's task; with a result it is published and reported,
    // without one it is cancelled.
    virtual void completeTask(int32_t channel, const MissionManagerSpace::SWorldMessage* result);
    virtual void stepChannel(int32_t channel, float timeStep)
    {
        (void)channel;
        (void)timeStep;
    }
    // Fills the report posted while the owner is the player's; false posts nothing.
    virtual bool buildPlayerReport(STaskChannel* channels, int32_t count, SPlayerReport& report)
    {
        (void)channels;
        (void)count;
        (void)report;
        return false;
    }
    virtual void setPlayerControlled(bool controlled) { m_bPlayerControlled = controlled; }
    // The owner leaves its group (command 10000 becomes -1), once per monitor.
    virtual void leaveGroup();
    // The owner joins the group of that object id (-1: none) through its
    // command 10000. An id that names no object yet waits and is applied
    // on the first tick on which the object exists.
    virtual void setGroup(int32_t groupId);

    // Stores a task (completion byte set) in the channel channelFor gives,
    // then passes the command on to the bodies attached to the owner
    // (broadcast false: not passed on). A channel of 3 or more drops it.
    void takeCommand(int32_t sourceKey, const MissionManagerSpace::SWorldMessage& command, bool broadcastIt = true);
    // The group the owner's command 10000 names, or null.
    IObjectGroup* getSharedGroup() const;
    bool isGroupLeader() const { return m_bLeader; }
    // The group id waiting for its object, -1 for none.
    int32_t getPendingGroupId() const { return m_iPendingGroupId; }
    // The owner's command 10000 as the last completion check read it.
    int32_t getGroupId() const { return m_iGroupId; }
    bool isPlayerControlled() const { return m_bPlayerControlled; }
    const STaskChannel& getChannel(int32_t channel) const { return m_Channels[static_cast<size_t>(channel)]; }
    // The caller may set the channel's keys through this one.
    STaskChannel& getChannel(int32_t channel)
    {
        m_uKeysMaySet |= keyBits(channel);
        return m_Channels[static_cast<size_t>(channel)];
    }
    // Whether a channel's completed key is set, without reading the channel
    // when it cannot be.
    bool hasCompletedTask(int32_t channel) const
    {
        return (m_uKeysMaySet & completedBit(channel)) != 0 && getChannel(channel).completedKey >= 0;
    }

    const char* getRuntimeClassName() const override { return "class SimulationSystem::CCommandMonitor"; }
    CPhysicsBody* getOwnerBody() const { return m_pOwnerBody; }

protected:
    // Whether the owner's crew member is the player's.
    bool isOwnerPlayerControlled() const;

private:
    // The bits of m_uKeysMaySet for a channel's completed and active keys.
    static constexpr uint8_t completedBit(int32_t channel) { return static_cast<uint8_t>(1u << channel); }
    static constexpr uint8_t activeBit(int32_t channel) { return static_cast<uint8_t>(1u << (channel + kTaskChannels)); }
    static constexpr uint8_t keyBits(int32_t channel) { return completedBit(channel) | activeBit(channel); }

    // Writes the group id to the owner's command 10000.
    void writeGroup(int32_t groupId);
    void reportCompletions();

    // What every step reads first lies beside the simulated object's own
    // fields, on the line the pass reads for its enabled flag.
    CPhysicsBody* m_pOwnerBody = nullptr; // not owned
    int32_t m_iPendingGroupId = -1;
    bool m_bLeftGroup = false;
    bool m_bPlayerControlled = false;
    bool m_bLeader = false;
    // A clear bit says that key of that channel is -1, so that the quiet
    // step and the completion reports read no channel that holds no task
    // (the channels lie 320 bytes apart); every writer of a key sets or
    // clears its bit, the mutable getChannel sets both of the channel's.
    uint8_t m_uKeysMaySet = 0;
    std::array<STaskChannel, kTaskChannels> m_Channels;
    // Read only with a completion to report.
    int32_t m_iGroupId = -1;
    SPlayerReport m_Report;
};
} // namespace SimulationSystem
