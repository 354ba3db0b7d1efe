#pragma once
// The scenario processor of a mission: runs the mission's logic objects
// once it is started, and reaches the game objects made for mission objects
// through the id resolver the simulation installs. The game talks to it in
// scenario message records (SWorldMessage): events go in with update, the
// commands they cause come out of the message buffer.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace MissionManagerSpace
{
class MissionObject;
class MissionManager;
class MCU_Waypoint;
class MCUObject;
class MCU_Waypoint;
class MCU_CMD_Formation;

// Scenario message kinds: events the game reports, triggers of the
// processor, and the commands it sends. Codes 0 to 79.
enum EMspmKind : int32_t
{
    MSPM_CMD_IDLE = 0,
    MSPM_TR_MISSIONBEGIN = 4,
    MSPM_TR_MISSIONEND = 5,
    MSPM_EVENT_KILLED = 9,
    MSPM_TR_SPAWN = 24,
    MSPM_CMD_SUBTITLE = 29,
    MSPM_EVENT_DAMAGED = 31,
    MSPM_EVENT_MEDIA_STOP = 36,
    MSPM_CMD_ENABLE = 37,
    MSPM_CMD_DISABLE = 38,
    MSPM_CMD_SET_MEDIA_FILE = 39,
    MSPM_CMD_SET_MEDIA_DATA = 40,
    MSPM_TR_MISSIONOBJECT = 43,
    MSPM_EVENT_FLASH_DIALOG_ACTION = 47,
    MSPM_CMD_DELETE = 70,
    MSPM_CMD_NEXTMISSION = 72,
    MSPM_EVENT_COMPLEX_TRIGGER = 73,
    MSPM_TR_SERVERINPUT = 74,
    MSPM_SIZEOF = 80,
};

// One scenario message: 152 bytes. Offsets the game reads: 0 the entity id
// the message concerns, 4 the kind, 8 a flag byte (a command's i32
// argument for the objects' own commands), 12 and 16 two i32 values (spawn:
// mission object id and spawner; delete: the entity to delete at 16), 21 a
// text of at most 127 characters ended at 148 at the latest (names, files;
// the media data's 32 bytes at 21 to 52), 37, 45 and 53 an objective's
// position (f64). Little-endian; aligned so the records the objects read
// over it can be laid on it.
struct alignas(8) SWorldMessage
{
    static constexpr size_t kSize = 152;
    static constexpr size_t kTextOffset = 21;
    static constexpr size_t kTextEnd = 148;
    // A complex trigger's event code (i32).
    static constexpr size_t kEventCodeOffset = 12;

    uint8_t bytes[kSize] = {};

    // The message whose 152 bytes stand at record.
    static SWorldMessage copyOf(const void* record)
    {
        SWorldMessage message;
        std::memcpy(message.bytes, record, kSize);
        return message;
    }

    int32_t getEntityId() const { return getI32(0); }
    void setEntityId(int32_t id) { setI32(0, id); }
    int32_t getKind() const { return getI32(4); }
    void setKind(int32_t kind) { setI32(4, kind); }
    // A value at a byte offset; out of the record: zero, nothing written.
    template <typename T> T get(size_t offset) const
    {
        T value{};
        if (offset + sizeof(T) <= kSize)
            std::memcpy(&value, bytes + offset, sizeof(T));
        return value;
    }
    template <typename T> void set(size_t offset, T value)
    {
        if (offset + sizeof(T) <= kSize)
            std::memcpy(bytes + offset, &value, sizeof(T));
    }
    int32_t getI32(size_t offset) const { return get<int32_t>(offset); }
    void setI32(size_t offset, int32_t value) { set(offset, value); }
    double getF64(size_t offset) const { return get<double>(offset); }
    void setF64(size_t offset, double value) { set(offset, value); }
    // A point as three f64 from offset on, x first.
    void setPoint(size_t offset, const double point[3])
    {
        for (size_t k = 0; k < 3; ++k)
            setF64(offset + 8 * k, point[k]);
    }
    // The text at 21, never past 148.
    std::string getText() const;
    // The text, cut to 127 characters, terminated.
    void setText(const std::string& text);
};
static_assert(sizeof(SWorldMessage) == SWorldMessage::kSize, "a scenario message is 152 bytes");

// The orders a waypoint and a formation command send their objects, and
// the report that a way-to order is done. A way-to record: the task byte
// at 20 set (its completion is reported), the point as f64 at 21, 29 and
// 37, the waypoint's name at 57 (at most 31 characters), its area as f32
// at 89 (the arrival radius, metres), its speed as f32 at 93 (km/h), its
// priority as u32 at 97. A formation record: the order as i32 at 21, the
// density at 25; no task byte.
namespace ScenarioOrder
{
constexpr int32_t kWayTo = 11;
constexpr int32_t kSetFormation = 13;
constexpr int32_t kWayReached = 8;
constexpr size_t kTaskByte = 20;
constexpr size_t kPoint = 21;
constexpr size_t kName = 57;
constexpr size_t kNameLength = 31;
constexpr size_t kArea = 89;
constexpr size_t kSpeed = 93;
constexpr size_t kPriority = 97;
// A command's point (its Position) as f64 at 21, 29 and 37, its heading
// (the yaw of its Orientation, radians) as f32 at 45: a landing's
// touch-down point and runway heading.
constexpr size_t kCommandHeading = 45;
// A landing command (kind 2) is a task: its task byte is set.
constexpr int32_t kLand = 2;
// A take-off order (MCU_CMD_TakeOff): kind 1, its priority as i32 at 21 (0)
// and its at-once flag (no taxiing) at 25.
constexpr int32_t kTakeOff = 1;
constexpr size_t kTakeOffAtOnce = 25;
// An area attack (MCU_CMD_AttackArea): kind 15, its centre (its Position)
// as f64 at 21, 29 and 37, its priority as i32 at 45, the air, area-bombing
// and ground-target flags as bytes at 49, 50 and 51, its radius as f32 at
// 53 (metres) and its time as f32 at 57 (seconds, 0 without limit).
constexpr int32_t kAttackArea = 15;
constexpr size_t kAttackPriority = 45;
constexpr size_t kAttackAir = 49, kAttackBombing = 50, kAttackGround = 51;
constexpr size_t kAttackRadius = 53, kAttackTime = 57;
constexpr size_t kFormationOrder = 21;
constexpr size_t kFormationDensity = 25;
} // namespace ScenarioOrder

// Mission object id to the id of the game object made for it (-1: none).
class IGlobalIDResolver
{
public:
    virtual ~IGlobalIDResolver() = default;
    virtual int32_t resolveGID(int32_t missionObjectId) const = 0;
};

class MissionScenarioProcessor
{
public:
    // The most messages one update hands out, and the most logic objects
    // one update fires (a loop of timers without time ends there).
    static constexpr size_t kMaxOutput = 1024;
    static constexpr int32_t kMaxActivations = 4096;

    explicit MissionScenarioProcessor(MissionManager& manager) : m_Manager(manager) {}
    // It keeps where it last found each entity's waypoint and position: a
    // copy would point into the other's tables.
    MissionScenarioProcessor(const MissionScenarioProcessor&) = delete;
    MissionScenarioProcessor& operator=(const MissionScenarioProcessor&) = delete;
    // The mission's date and time of day as the mission last told it: year,
    // month, day, hour, minute, whole second; zeros until then.
    void setCurrentDateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second)
    {
        const int32_t values[6] = {year, month, day, hour, minute, second};
        for (int i = 0; i < 6; ++i)
            m_aDateTime[i] = values[i];
    }
    const int32_t* getCurrentDateTime() const { return m_aDateTime; }

    void setIdResolver(IGlobalIDResolver* resolver) { m_pResolver = resolver; }
    IGlobalIDResolver* getIdResolver() const { return m_pResolver; }
    // Starts the logic: no timer runs, no output waits. A running processor
    // stays as it is.
    void startProcess();
    // Stops the logic; the resolver is forgotten with it.
    void stopProcess();
    bool isProcessing() const { return m_bRunning; }
    // The mission object of that id, or null.
    MissionObject* getPointerById(int32_t id) const;
    // The game object id of a mission object: -1 without a resolver.
    int32_t resolveGID(int32_t id) const { return m_pResolver ? m_pResolver->resolveGID(id) : -1; }

    // One step of the logic: the running timers advance by dt seconds
    // (those that run out fire their targets), then the count messages are
    // handled in order: the mission's begin fires the begin triggers, a
    // server input the server-input triggers of its name, any other the
    // events of the entity that reported it. What the step sends waits in
    // the message buffer until the next update. Nothing while stopped.
    void update(double dt, const SWorldMessage* messages, int32_t count);
    // The messages of the last update; count is their number.
    const SWorldMessage* getMessageBuffer(int32_t& count) const;
    // The position of an entity's game object, as the game last gave it.
    void setTRPosition(int32_t entityId, double x, double y, double z);
    bool getTRPosition(int32_t entityId, double out[3]) const;
    // Where an entity's position is kept (null: none yet), to be written in
    // place; the slot stands while getPositionSlotsVersion does not change
    // (it moves on with every position added or ended, to a value no
    // processor of this process has had).
    std::array<double, 3>* findTRPositionSlot(int32_t entityId);
    uint32_t getPositionSlotsVersion() const { return m_uPositionSlotsVersion; }
    // The game objects of two entities trade places: the commands that
    // went to one go to the other, and the events of each count for the
    // entity the other stood for. Each swap moves the objects as they
    // stand then, so a chain of them (a flight losing one leader after
    // another) hands the first entity's commands on down the chain; a
    // waypoint one of the two was on its way to then waits for the other's
    // arrival.
    void swapIds(int32_t a, int32_t b, int32_t flags);
    // The entity's game object is gone: its events and commands end.
    void destroyID(int32_t entityId, bool destroy);
    // Timers running now (mission id: seconds left).
    const std::map<int32_t, double>& getRunningTimers() const { return m_Timers; }

private:
    // Fires the logic object: its own action, then its targets.
    void fire(int32_t id);
    void fireTargets(const MCUObject& logic);
    // A waypoint orders its objects there; a formation command gives them
    // its order and density.
    // A command of the kind with its argument, point and heading to each of
    // its objects (a landing as a task).
    void sendCommand(const MCUObject& command, int32_t kind, int32_t argument);
    void sendWaypoint(const MCU_Waypoint& waypoint);
    void sendFormation(const MCU_CMD_Formation& formation);
    // An entity reached the waypoint it was sent to: it reports so, or its
    // position is inside the waypoint's area (horizontally).
    void onWaypointReached(int32_t entityId);
    void checkWaypointPositions();
    void runQueue();
    void emit(int32_t kind, int32_t entityId);
    SWorldMessage& emitRecord(int32_t kind, int32_t entityId);
    // The entity whose object gets the commands for that entity now.
    int32_t alias(int32_t entityId) const;
    // each(entity) for every object of the logic object, in its order, as
    // the entity that gets its commands now; destroyed ones are passed over.
    template <class F> void forEachLiveObject(const MCUObject& logic, F&& each) const;
    // The entity whose events that entity's object reports now.
    int32_t standsFor(int32_t entityId) const;

    MissionManager& m_Manager;
    int32_t m_aDateTime[6] = {};
    IGlobalIDResolver* m_pResolver = nullptr;
    bool m_bRunning = false;
    std::map<int32_t, double> m_Timers;
    std::map<int32_t, std::array<double, 3>> m_Positions;
    // Where the next position is likely set: the one after the last, since
    // the game gives them in the order of the entities.
    std::map<int32_t, std::array<double, 3>>::iterator m_NextPosition = m_Positions.end();
    uint32_t m_uPositionSlotsVersion = 0; // 0: no position yet
    // Entity: the entity whose object now stands for it, and back; only
    // the swapped ones.
    std::map<int32_t, int32_t> m_Aliases;
    std::map<int32_t, int32_t> m_StandsFor;
    std::set<int32_t> m_Destroyed;
    // Entity: the waypoint whose way-to order it drives to; its arrival
    // fires the waypoint's targets.
    std::map<int32_t, int32_t> m_Waypoints;
    // The waypoints' checks as m_Waypoints orders them, each entity's
    // position found and its waypoint's point and area read once: kept
    // while the waypoints, the entities with a position, the manager's
    // objects and every object's place and area stay the same.
    struct SWaypointWatch
    {
        int32_t entity;
        double x, z, area; // the waypoint's
        const std::array<double, 3>* position;
    };
    std::vector<SWaypointWatch> m_WaypointWatches;
    bool m_bWatchesChanged = true;
    uint32_t m_uWatchedObjects = 0;
    uint32_t m_uWatchedPlaces = 0;
    std::vector<int32_t> m_Queue;
    std::vector<SWorldMessage> m_Output;
    // What an update made past kMaxOutput, in order: handed out by the
    // next updates before their own.
    std::deque<SWorldMessage> m_Pending;
    int32_t m_iActivations = 0;
};
} // namespace MissionManagerSpace
