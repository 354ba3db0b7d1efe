#pragma once
// The physics body: the base of every simulated physical object. It adds to
// the replicated object a motion state with the local and world transforms
// derived from it, a parent and children on numbered attach sites, the
// collision and hit images, the visual images, a sound object, the command
// table and the triple of render records the renderer reads.
#include "objects/AnimationVal.h"
#include "objects/ArgBindings.h"
#include "objects/LocalTransformMemo.h"
#include "objects/BodyReplication.h"
#include "objects/BodyContact.h"
#include "objects/CommandIndex.h"
#include "objects/CommandTable.h"
#include "objects/CommandWritePlan.h"
#include "objects/HashedString.h"
#include "objects/NetSimulated.h"
#include "objects/QuickVector.h"
#include "objects/ScriptValues.h"

#include <atomic>
#include <bit>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace Kestrin
{
class CLineAsks;
}
namespace SoundEngine
{
class ISoundObject;
}
namespace Collision
{
class CConvex;
class CConvexInstance;
class CConvexSet;
class CShapeSet;
} // namespace Collision
namespace SimulationSystem
{
using TArgBindings = CArgBindings;
} // namespace SimulationSystem

namespace SimulationSystem
{
class CCommandMonitor;
class CControlled;
class CPhysicsBody;
class CBot;
class CPlane;
class IVehicleTurret;
struct SObjectMessage;
struct SScenarioMessage;

// Bits of SObjectAttr::m_Flags0 a body reads.
constexpr uint32_t ATTR_NO_ATTACHED_OBJECTS = 0x1; // no attached objects, no command monitor
constexpr uint32_t ATTR_NO_SOUND = 0x2;

// Bits of a body's local flags (getLocalFlags) that others read.
constexpr uint32_t kLocalPlayerSeated = 0x2; // the local player sits in the body

// Flag bits of a command entry.
constexpr uint16_t CMD_STATE = 0x0002;           // part of the full command state
constexpr uint16_t CMD_SEND_PERIOD_MASK = 0x003C; // send-period class of an event command
constexpr uint16_t CMD_PARENT_REPLICA = 0x0040;  // sent only under a replicated parent
constexpr uint16_t CMD_DISPATCHED = 0x0100;      // changes go to onCommandChanged

// Command ids fixed by the body itself.
constexpr int32_t CMD_SOUND_BASE = 5000; // sound variable n is command 5000 + n
constexpr int32_t CMD_SOUND_LAST = 9999;
constexpr int32_t CMD_BLOCK_SIZE = 5000; // ids dispatched from one base
// The object id of the body's group (-1 or 0: none; ObjectGroup.h).
constexpr int32_t BODY_GROUP_COMMAND = 10000;
// The health its damage part publishes (Damage.h: status byte << 24 |
// 24-bit health).
constexpr int32_t BODY_HEALTH_COMMAND = 15000;

constexpr uint32_t kDefaultAnimationId = 0x84222325; // hash of the empty name

// The motion state of a body in its parent's frame (its site's frame for an
// attached body).
struct SBodyState
{
    double m_Position[3] = {0, 0, 0}; // centre of mass, metres
    float m_Velocity[3] = {0, 0, 0};
    float m_Orientation[4] = {0, 0, 0, 1}; // x, y, z, w
    float m_AngularVelocity[3] = {0, 0, 0};
    float m_CenterOfMass[3] = {0, 0, 0}; // body frame
    float m_Inertia[3] = {1000000, 1000000, 1000000};
    float m_fMass = 1;
    double m_PrevPosition[3] = {0, 0, 0};
    float m_PrevOrientation[4] = {0, 0, 0, 1};
};

struct SBodyRenderRecord
{
    SBodyState m_State;
    TAnimationVals m_Args;
    uint32_t m_uArgLayout = 0; // the body's layout stamp of m_Args (0: unknown)
    int32_t m_iParentId = -1;
    uint8_t m_uAttachSite = 255; // 255: no parent, or not listed by it
    uint32_t m_uAnimation = kDefaultAnimationId;
};

struct SVisualImage
{
    int32_t m_iId;
    char m_FileName[80];
    uint8_t m_bShown;
    uint8_t m_uFourth;
    uint8_t m_uMarker; // always 255
    uint8_t m_bEpl;
    uint8_t m_uThird;
};
using TVisualImages = std::map<int32_t, SVisualImage>;

// One child in its parent.
struct SAttachInfo
{
    CPhysicsBody* m_pObject;
    int32_t m_iAttachSiteID;
};

// One site of a parent. Matrices: 4x4 row by row, translation in the fourth
// row, points as row vectors.
struct SAttachSite
{
    double m_SiteTransform[16];
    double m_CurrentTransform[16];
    float m_Orientation[4];
    Collision::CConvexInstance* m_pBoundPart; // part of the collision image, or null
    // Moves on whenever the current transform or orientation take other
    // values, the site's serial in the high half: equal stamps mean the
    // same site with the same values, so a body on it may keep what it
    // made of them. A copy is another site and starts a serial of its own.
    uint64_t m_uStamp;

    SAttachSite();
    SAttachSite(const SAttachSite& other);
    SAttachSite& operator=(const SAttachSite& other);
    // The current transform and orientation become these; the stamp moves
    // when they differ bit for bit from what the site holds.
    void setCurrent(const double transform[16], const float orientation[4]);
};

class CPhysicsBody : public CNetSimulated
{
public:
    using TCommandTable = CCommandTable;
    // Arguments by id: what a network copy last received of each.
    using TArgTable = CQuickVectorMap<int32_t, SAnimationVal, 16>;

    CPhysicsBody(int32_t gid, uint32_t networkType, ISimulationHost* owner, int32_t typeCode);
    ~CPhysicsBody() override;

    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    bool uninit() override;
    void setName(const char* name) override;
    void markForRemoval(bool remove) override;
    void setEnabled(bool enabled) override;
    void simulate(float timeStep) override;
    // As the replicated object takes it. No body class changes it, so the
    // pass that takes it of every body every tick calls it directly.
    bool takeChangedFlag() final { return CNetSimulated::takeChangedFlag(); }
    const char* getRuntimeClassName() const override { return "class SimulationSystem::CPhysicsBody"; }

    // Hierarchy.
    virtual void setParent(CPhysicsBody* parent);
    virtual void clearParent() { m_pParent = nullptr; }
    virtual void setPlayerFocus(bool focus);
    virtual void onHierarchyChanged() {}
    virtual bool attachChild(CPhysicsBody* child, int32_t siteId);
    virtual void detachChild(CPhysicsBody* child);
    // A child deleted while still attached (without detachChild): it has
    // left the children already, and what else holds it lets it go here.
    virtual void forgetDeletedChild(CPhysicsBody* child) { (void)child; }
    void setRootPlayerFocus(bool focus) { getRootBody()->setPlayerFocus(focus); }
    CPhysicsBody* getRootBody();
    CPhysicsBody* getParent() const { return m_pParent; }
    const SAttachInfo* getAttachInfo(const CPhysicsBody* child) const;
    const SAttachSite* getAttachSite(const CPhysicsBody* child) const;
    const std::map<CPhysicsBody*, SAttachInfo>& getChildren() const { return m_Children; }
    // The children as getChildren has them, in its order, in one array: for
    // the walks of every tick, which need not step through the map's nodes.
    // A walk that may attach or detach a child walks the map.
    using TChildEntry = std::pair<CPhysicsBody*, SAttachInfo>;
    std::span<const TChildEntry> getChildList() const { return m_ChildList; }
    const std::map<int32_t, SAttachSite>& getAttachSites() const { return m_AttachSites; }
    // One "attach" block: declares its site and creates its object. The
    // created body, or null.
    CPhysicsBody* loadAttachBlock(CFGREADER* block, const SObjectAttr& attributes);
    // Sites bound to parts of the collision image follow the parts.
    void updateAttachSitesFromParts();
    // True when part, or a part below it in the part tree, carries a site.
    bool isConvexAttachSite(const Collision::CConvexInstance* part) const;
    // World transforms of this body and its descendants (root bodies only).
    void updateWorldTransforms();
    // The same of a body the caller knows to hang on nothing (a pass that
    // keeps every body's root): its parent is not read.
    void updateRootWorldTransforms();
    // Asks the caches for what the tick reads in bulk: the command table and
    // its writes' kept places. Not the argument list it fills again: the
    // kept stretches leave most of it unread, and asking for all of it
    // (some 30 KB an aircraft) pushed the lines the tick does read out of
    // the first level and filled the second with lines nobody reads.
    void prefetchTickData() const;
    // Asks the second-level cache for what this body's next tick reads,
    // while the body before it steps: with hundreds of bodies a body's
    // lines are gone from the nearer caches by its next tick, and its own
    // prefetch at the start of its step comes too late for its first reads.
    // Here the command table and its writes' kept places (not the look-up's
    // places: a tick reads few of them); a body reading more adds its own.
    // The stretches go to asks, which asks for them or only counts them.
    virtual void prefetchForNextTick(Kestrin::CLineAsks& asks) const;
    // Asks the second-level cache for the body's own object: its body's
    // part (table heads, links, records); a body whose tick reads all over
    // a larger object asks for all of it and the blocks it links to at
    // once. prefetchForNextTick asks for it for each body hanging on this
    // one (a crew member in his seat, his head), as they step with it.
    virtual void prefetchObjectLines(Kestrin::CLineAsks& asks) const;
    // The body's part of the object as a tick reads it, for a body whose
    // tick reads only some of it (an aircraft, a crew member, his head):
    // the game object's first line, pass line and tick count; the stretch
    // from the grid entry (flags, links, images, the children's list and
    // map, the argument bindings, the rest check) to the pending arguments
    // with their head; of the render records (all three, or the written
    // one alone for a body hanging on another) the state, the argument
    // list's head and the tail; both transforms with their stamps, the
    // placement and its memo, the command table with its index, places and
    // slots. Not the argument lists' own slots, the packet slots, nor what
    // the command slots are followed by (rest links, names, send intervals,
    // sites, the replica's blocks), which such a tick leaves.
    void prefetchBodyPartLines(Kestrin::CLineAsks& asks, bool everyRecord) const;
    // Asks for what other objects' steps read of this body between its
    // ticks (a controller's: the flags, tick count and records of the pass
    // lines, the health slot): depth 0 the body's own lines, 1 what they
    // link to (the current record's state, the health's word).
    void prefetchForReaders(Kestrin::CLineAsks& asks, int depth) const;
    // Asks for the word of a command of the slots' run, where the slots
    // resolved it for the table as it is (nothing otherwise).
    void prefetchCommandWord(const CCommandSlots& slots, int32_t id, Kestrin::CLineAsks& asks) const;
    // Hands take(data, bytes) the stretches the placement pass reads and
    // writes of this body, whether it places it as a root or below one: the
    // transforms with their stamps and the list of what hangs on it; of a
    // root also the lines its bounds' tests and its replica flag lie on
    // (beside the object's flags). Nothing is read to find them.
    template <class Take> void prefetchPlacementLines(Take&& take, bool root) const
    {
        // Both transforms and the four stamps after them, in a row.
        const char* transforms = reinterpret_cast<const char*>(m_LocalTransform);
        take(transforms, static_cast<size_t>(reinterpret_cast<const char*>(&m_uWorldMadeOfParent + 1) - transforms));
        take(&m_ChildList, sizeof m_ChildList);
        if (!root)
            return;
        take(&m_iTickCounter, sizeof m_iTickCounter);
        take(&m_bLastEnabled, sizeof m_bLastEnabled);
    }
    // Hands take(data, bytes) the stretch the render copy's rotation of an
    // enabled body reads and writes: the generation and the write and
    // current records' pointers, on one line (rotateEnabledRenderRecords).
    template <class Take> void prefetchRotationLines(Take&& take) const
    {
        const auto* first = reinterpret_cast<const char*>(&m_uImageGeneration);
        take(first, static_cast<size_t>(reinterpret_cast<const char*>(&m_pCurrent + 1) - first));
    }

    // Command table.
    virtual void dispatchChangedCommands(int32_t base);
    virtual void onCommandChanged(int32_t base, int32_t id, float value, float delta);
    virtual void receiveCustomMessage(int32_t senderId, const SObjectMessage* message);
    virtual void detachCommandMonitor(CCommandMonitor* monitor);
    virtual bool getCommandI(int32_t id, int32_t* out) const;
    virtual void setCommand(int32_t id, float value, uint16_t flags);
    virtual bool getCommand(int32_t id, int32_t* out) const;
    virtual bool isCommandChanged(int32_t id) const;
    virtual void onMissionCommand(int32_t sourceKey, const SScenarioMessage* message);
    virtual void propagateCommand(const SScenarioMessage* command);
    virtual void reportToMission(int32_t kind, const SScenarioMessage* message);
    bool getCommandValue(int32_t id, int32_t* out) const { return getCommand(id, out); }
    int32_t getCommandOrDefault(int32_t id, int32_t def) const;
    void setCommandValue(int32_t id, uint32_t value, uint16_t flags);
    void setCommandBits(int32_t id, uint32_t setBits, uint32_t clearMask, uint16_t flags);
    // setCommandBits with each (setBits[k], clearMasks[k]) in order, on one
    // look-up: a packed command written field by field.
    void setCommandFields(int32_t id, const uint32_t* setBits, const uint32_t* clearMasks, int count, uint16_t flags);
    // The plan's writes in their order, each as setCommandFields would make
    // it with the word's fields (flags only when a write inserts its entry),
    // on the entries the plan resolved for the table as it is.
    void writeCommandPlan(CCommandWritePlan& plan);
    // setCommandValue for an id of the slots' run, on the entry they
    // resolved for the table as it is (an id outside the run, or one not
    // in the table yet, through the look-up). The entry found at once is
    // written here, the rest elsewhere.
    void setCommandInSlots(CCommandSlots& slots, int32_t id, uint32_t value, uint16_t flags)
    {
        const int32_t at = slots.resolvedFor(m_uCommandLayout) ? slots.entry(id) : -1;
        if (at >= 0)
            writeCommandEntry(at, value);
        else
            setCommandInSlotsElsewhere(slots, id, value, flags);
    }
    // getCommandI for an id of the slots' run, on the entry they resolved
    // for the table as it is (an id outside the run through the look-up).
    bool getCommandInSlots(CCommandSlots& slots, int32_t id, int32_t* out) const
    {
        if (slots.resolvedFor(m_uCommandLayout))
        {
            const int32_t at = slots.entry(id);
            if (at >= 0 && out)
            {
                *out = std::bit_cast<int32_t>(m_Commands.word(at).m_fValue);
                return true;
            }
            // An id of the run the table does not hold: answered here too.
            if (at == CCommandSlots::kNotHeld && slots.inRun(id))
                return false;
        }
        return getCommandInSlotsElsewhere(slots, id, out);
    }
    // getCommandI of the group command, which the body's group is found
    // by several times a tick: through the body's own slot, no look-up.
    bool getGroupCommand(int32_t* out) const { return getCommandInSlots(m_GroupCommandSlot, BODY_GROUP_COMMAND, out); }
    // getCommandI of the published health, which other bodies' steps read
    // of this one many times a tick: through the body's own slot.
    bool getHealthCommand(int32_t* out) const { return getCommandInSlots(m_HealthCommandSlot, BODY_HEALTH_COMMAND, out); }
    // The index of the command in the table, or -1.
    int findCommandIndex(int32_t id) const;
    const TCommandTable& getCommandTable() const { return m_Commands; }
    CCommandMonitor* getCommandMonitor() const { return m_pCommandMonitor; }

    // Per-tick hooks.
    // Outlines of the images, the script's "OnSimulate" (dt) when it has
    // one, then the ageing of the contact marks.
    virtual void update(float timeStep);
    virtual void collectArgValues(TAnimationVals& list);
    virtual void fillRootRenderState(SBodyRenderRecord& record) { (void)record; }
    virtual void fillChildRenderState(SBodyRenderRecord& record);
    virtual void initSound();
    virtual void simulateLocal(float timeStep) { (void)timeStep; }
    virtual void updateSoundVariables(float timeStep);
    // Runs the script's "OnNetworkUpdate" (dt) when it has one.
    virtual void networkUpdate(float timeStep, float delay);
    // Hooks of a network copy's tick, filled by the replication classes.
    virtual void interpolateNetState(SBodyRenderRecord& record);
    // Received argument events into the received argument table.
    virtual void collectAnimArgs(TArgTable& table);
    // Outlines of a network copy's images while the outline mode is on.
    virtual void updateReplicaImage(float timeStep);

    // Current render record.
    virtual const float* getPhysVelocity() const { return m_pCurrent->m_State.m_Velocity; }
    virtual const float* getPhysAngularVelocity() const { return m_pCurrent->m_State.m_AngularVelocity; }
    virtual const float* getCenterOfMass() const { return m_pCurrent->m_State.m_CenterOfMass; }
    virtual const float* getInertiaMoments() const { return m_pCurrent->m_State.m_Inertia; }
    virtual float getMass() const { return m_pCurrent->m_State.m_fMass; }
    // The same answers for callers that name the body's own mass values.
    float getMassOf() const { return getMass(); }
    const float* getCenterOfMassOf() const { return getCenterOfMass(); }
    const float* getInertiaOf() const { return getInertiaMoments(); }
    // The spatial grid's registration record of this body (kGridEntrySize
    // bytes, zero until the grid files the body); only the grid reads it.
    static constexpr size_t kGridEntrySize = 36;
    void* getGridEntry() { return m_GridEntry; }
    // The kind bit the grid's queries match their class mask against: 16
    // for a physics body, 8 a static body, 4 blocks and block arrays, 64
    // wire ropes.
    uint32_t getSearchClass() const { return m_uSearchClass; }
    void setSearchClass(uint32_t mask) { m_uSearchClass = mask; }
    virtual const double* getPosition() const { return &m_WorldTransform[12]; }
    // A network copy answers with its blended replica values.
    virtual const float* getVelocity() const
    {
        return isNetReplica() ? m_ReplicaMotion.m_SmoothedVelocity : getPhysVelocity();
    }
    virtual const float* getAngularVelocity() const
    {
        return isNetReplica() ? m_ReplicaMotion.m_SmoothedSpin : getPhysAngularVelocity();
    }
    virtual float getRadius(bool hitImage) const;
    virtual float getVisualRadius() const;
    // Bounds centre of the hit image (when asked and present) or of the
    // collision image, body frame; zero without a collision image.
    virtual void getBoundsCenter(bool hitImage, float out[3]) const;
    // Part lists: of the collision image; of the hit image, else of the
    // collision image. Null without an image.
    virtual const std::vector<Collision::CConvexInstance*>* getVisualParts() const;
    virtual const std::vector<Collision::CConvexInstance*>* getHitParts() const;
    // Radius of the collision (0) or hit (1) image while positive.
    void setRadiusOverride(int index, float radius);
    float getRadiusOverride(int index) const { return m_RadiusOverrides[index != 0]; }
    // Applies arguments to the animated parts of image (only to convexes
    // carrying attach sites when attachSitesOnly); true when a part moved.
    // layout is the body's stamp of the list (0: unknown): a list of the
    // layout the bindings were matched against visits only the arguments
    // that move parts.
    virtual bool applyArgsToImage(TArgBindings& bindings, Collision::CConvexSet* image, const TAnimationVals& args,
                                  bool attachSitesOnly, uint32_t layout = 0);
    // The rest check, on every fifth tick of a body that is no copy: true
    // once the body has been quiet for 50 checks.
    virtual bool checkAtRest(float timeStep);
    // True when the current tick brings the images fully up to date.
    bool isCollisionUpdateTick() const;

    virtual void setSkinName(const char* name);
    virtual void setAnimation(uint32_t id);
    virtual void setKeyframeGroup(uint32_t hash) { m_uKeyframeGroup = hash; }
    virtual uint32_t setInfoFlags(uint32_t flags);
    virtual uint32_t getInfoFlags() const { return m_uInfoFlags; }
    // A write that changes a body's local flags moves the count of such
    // changes, so that a search over every body's flags may keep its
    // answer's candidates while the count stands (any thread may write).
    virtual void setLocalFlags(uint32_t flags)
    {
        if (flags == m_uLocalFlags)
            return;
        m_uLocalFlags = flags;
        s_uLocalFlagChanges.fetch_add(1, std::memory_order_relaxed);
    }
    virtual uint32_t getLocalFlags() const { return m_uLocalFlags; }
    static uint32_t getLocalFlagChanges() { return s_uLocalFlagChanges.load(std::memory_order_relaxed); }
    virtual bool hasValidPosition() const { return isPositionValid(); }
    // No body class changes it, so the passes that ask it of every body
    // every tick (the collision cells', the grid's) call it directly: the
    // answer reads the flags beside the enabled flag, not the class's table.
    virtual bool isPositionValid() const final { return isNetReplica() ? m_bPositionValid : true; }
    virtual int32_t getUpdateGroup() const { return 2; }
    // Whether the body's tick, hanging on a carrier whose tick may run on a
    // worker, touches only itself and what hangs on it; a carrier asks
    // what it carries before it leaves the serial group. None does unless
    // its class says so.
    virtual bool canStepApartWithCarrier() const { return false; }
    // Whether the body's step of this tick runs on the workers of the
    // update groups (the simulation thread marks every body as it forms
    // the groups): what drives it may then step apart as well.
    bool stepsOnPool() const { return m_bStepsOnPool; }
    void setStepsOnPool(bool on) { m_bStepsOnPool = on; }
    // The body as a controlled body, null for one that is none: the cast
    // that every vehicle and its crew make every tick, without a type walk.
    virtual CControlled* asControlled() { return nullptr; }
    virtual const CControlled* asControlled() const { return nullptr; }
    // The body as a person, null for any other: a vehicle walks its crew
    // every tick.
    virtual CBot* asBot() { return nullptr; }
    virtual const CBot* asBot() const { return nullptr; }
    // The body as an aircraft, null for any other: the flight monitors ask
    // it of their owner many times a tick.
    virtual CPlane* asPlane() { return nullptr; }
    // The body as a vehicle's turret, null for any other: a land object
    // walks its children for their fire arguments every tick.
    virtual IVehicleTurret* asVehicleTurret() { return nullptr; }
    CPhysicsBody* asPhysicsBody() override { return this; }
    // The game object's, keeping the count of the bodies that hold a link
    // (getLinks) as their lists change. No body class changes it.
    void replaceLink(CLink* oldLink, CLink* newLink) final;
    // Whether a body anywhere holds a link: the collision step walks the
    // root bodies' link lists, nearly always empty, only then.
    static bool anyHoldsLinks() { return s_uLinkHolders.load(std::memory_order_relaxed) != 0; }
    // (rebound, friction) of a contact part: 0.1 and 0.9; nothing for a null out.
    virtual void getContactCoefficients(const void* part, const void* contact, float* out) const;
    // Placement of the bodies that can be placed (solid and static bodies);
    // empty here. position: the body's origin; angles: three angles in
    // radians (the second the heading about y) and a spare word; velocity:
    // three components and a spare word.
    virtual void setPosition(const double position[3]) { (void)position; }
    virtual void setOrientation(const float angles[4]) { (void)angles; }
    virtual void setVelocity(const float velocity[4]) { (void)velocity; }
    virtual void moveBy(const float offset[3]) { (void)offset; }
    // A contact of the collision pass before it is registered: the body may
    // fill the record's force. True for a hard contact; false here.
    virtual bool onContact(SContactPoint& contact)
    {
        (void)contact;
        return false;
    }
    // Whether a network copy still takes part in collisions; false here.
    virtual bool collidesAsCopy() const { return false; }
    // A fixed body takes no share in the contact maths of the bodies it touches.
    bool isFixed() const { return m_bFixed; }
    void setFixed(bool fixed) { m_bFixed = fixed; }
    // The object id of the body this one rests on as its partner; -1 none.
    int32_t getPartnerId() const { return m_iPartnerId; }
    void setPartnerId(int32_t id) { m_iPartnerId = id; }
    // Wakes the body and, when it was frozen, everything resting on it.
    virtual void unfreeze();

    // Rotates the three render records; the thread calls it after the step.
    void rotateRenderRecords();
    // The same of a body the caller knows to be enabled (a pass that keeps
    // every body's enabled flag): the flag is not read.
    void rotateEnabledRenderRecords();
    const SBodyRenderRecord& getRenderRecord(bool previous) const { return previous ? m_Records[previousIndex()] : *m_pCurrent; }
    SBodyRenderRecord& getWriteRecord() { return *m_pWrite; }
    // World-frame inverse inertia (3x3 floats, row by row), cached per tick.
    const float* getWorldInverseInertia();
    const double* getLocalTransform() const { return m_LocalTransform; }
    const double* getWorldTransform() const { return m_WorldTransform; }

    bool loadVisualImage(int32_t id, const char* fileName, uint8_t third, uint8_t fourth);
    // The visual images become one image (id 0) of that model: a new shared
    // record, so a holder of the old one keeps it whole.
    bool replaceVisualImages(const char* fileName);
    // Replaces the first "%s" of path (a zero-terminated buffer of size
    // bytes) by the season prefix.
    void expandSeasonName(char* path, size_t size) const;
    static uint16_t parseImageAttribute(const char* name);
    const TVisualImages& getVisualImages() const { return *m_pVisualImages; }
    // Installs another visual image map; the previous handle is released
    // under the shared-record lock (render copies hold handles to it).
    void setVisualImages(std::shared_ptr<TVisualImages> images);

    void markChanged();
    bool isChanged() const { return m_bChanged; }
    void clearChanged() { m_bChanged = false; }
    void setTitle(const char* title);
    CHashedString getTitle() const { return m_Title; }
    CHashedString getSkinName() const { return m_SkinName; }
    const CHashedString& getDisplayName() const { return m_DisplayName; }
    void setRenderType(int32_t type);
    int32_t getRenderType() const { return m_iRenderType; }
    void setRotPredict(float x);
    float getRotPredict() const { return m_fRotPredict; }
    void setSpinSmoothing(float x) { m_fSpinSmoothing = x; }
    void setPositionValid(bool valid) { m_bPositionValid = valid; }
    uint32_t getAnimation() const { return m_uAnimation; }
    uint32_t getKeyframeGroup() const { return m_uKeyframeGroup; }
    uint32_t getCloseSphere() const { return m_uCloseSphere; }
    void setCloseSphere(uint32_t packed) { m_uCloseSphere = packed; }
    bool getCollideChildren() const { return m_bCollideChildren; }
    SoundEngine::ISoundObject* getSoundObject() const { return m_pSoundObject; }
    const std::string& getSoundScript() const { return m_sSoundScript; }
    uint16_t getImageAttributes() const { return m_uImageAttributes; }
    // Derived bodies add their attributes (IA_* bits) to the configured ones.
    void addImageAttributes(uint16_t bits) { m_uImageAttributes |= bits; }
    int32_t getCollisionUpdateDelay() const { return m_iCollisionUpdateDelay; }
    int32_t getCollisionUpdatePhase() const { return m_iCollisionUpdatePhase; }
    float getConvexAnimThreshold() const { return m_fConvexAnimThreshold; }
    float getSpinSmoothing() const { return m_fSpinSmoothing; }
    bool getExtrudeCollisions() const { return m_bExtrudeCollisions; }
    int32_t getMotionSendInterval() const { return m_iMotionSendInterval; }
    int32_t getConfiguredMotionSendInterval() const { return m_iConfiguredSendInterval; }
    // Ticks between the motion states a free body sends (2 at least); a
    // resting ground vehicle sends fewer.
    void setMotionSendInterval(int32_t ticks) { m_iMotionSendInterval = ticks < 2 ? 2 : ticks; }
    int32_t getAttachedSendInterval() const { return m_iAttachedSendInterval; }
    int32_t getBodyTicks() const { return m_iTickCounter; }
    // The ticks that set a body up (ground probes, first sends): a body
    // steps in the serial group until it has ticked more.
    static constexpr int32_t kSetupTicks = 2;
    // The body's own reasons to keep its tick in the serial group
    // (getSerialMarks), moved by their writers here.
    enum ESerialMark : uint16_t
    {
        SERIAL_SETUP = 1,   // not initialised, or within its kSetupTicks
        SERIAL_RESTING = 2, // a contact mark, a support or a dependent
    };
    double getAccumulatedTime() const { return m_dAccumulatedTime; }
    uint32_t getImageGeneration() const { return m_uImageGeneration; }
    bool isInitialised() const { return m_bInitialised; }
    bool hasPlayerFocus() const { return m_bPlayerFocus; }
    bool isFrozen() const { return m_bFrozen; }
    int32_t getIgnoreCollisionId() const { return m_iIgnoreCollisionId; }
    // The carrier that released the body writes its own object id here (-1: none).
    int32_t getLauncherId() const { return m_iLauncherId; }
    void setLauncherId(int32_t id) { m_iLauncherId = id; }
    void setIgnoreCollisionId(int32_t id) { m_iIgnoreCollisionId = id; }
    Collision::CConvexSet* getCollisionImage() const { return m_pCollisionImage; }
    Collision::CConvexSet* getHitImage() const { return m_pHitImage; }
    // A shape set that stands in for the collision image's own in the world
    // queries (null: none); the convex library owns it.
    void setOverrideShapeSet(Collision::CShapeSet* shapes) { m_pOverrideShapeSet = shapes; }
    // The override shape set when there is one, else the collision image's
    // own (null without either).
    Collision::CShapeSet* getActiveShapeSet() const;
    const TAnimationVals& getPendingArgs() const { return m_PendingArgs; }
    void addPendingArg(int32_t id, float value, uint16_t flags) { addAnimationVal(m_PendingArgs, id, value, flags); }
    // Value of argument id in the current render record (the hint and the
    // index cache spare the search), or def.
    float findArgument(int32_t id, float def);
    // The object credited with what the body does (its hits): an object
    // id, -1 for none.
    int32_t getBodyOwnerId() const { return m_iBodyOwnerId; }
    void setBodyOwnerId(int32_t id) { m_iBodyOwnerId = id; }

protected:
    // A configuration error of this body, posted as text to the game thread.
    void reportConfigError(const char* what, const char* path) const;
    // The local transform on the site the body sits on.
    void computeLocalTransform();
    // The same on site, the one the body sits on (null for a root).
    void computeLocalTransform(const SAttachSite* site);
    // The transform made again from the state's pose (computeLocalTransform
    // when its memo does not hold): out of line, so that the common path of
    // a pose that stands keeps a short entry and exit.
    [[gnu::noinline]] void makeLocalTransform(SBodyState& s, const SAttachSite* site);
    // The velocity queries' walk up the chain: the velocity at point (null:
    // linear velocities only) and, when chainSpin is given, each link's spin
    // added to it.
    [[gnu::always_inline]] inline TVec3f sumChainMotion(const double* point, TVec3f* chainSpin) const;
    // Arguments to the images, and attach sites after moved parts.
    void imageStep();
    // The index of the command's entry in the table for a write of this
    // tick, or -1.
    int findCommandEntryToWrite(int32_t id) { return findWriteIndex(id); }
    // The entry at index i of the table (for a read).
    const CCommandTable::SWord& commandEntry(int i) const { return m_Commands.word(i); }
    // setCommandBits of each field in turn on the existing entry i.
    void writeCommandFields(int i, const uint32_t* setBits, const uint32_t* clearMasks, int count);

private:
    void registerScriptFace();
    void readInitKeys(CFGREADER* reader);
    void createCommandMonitor(CFGREADER* reader);
    void bindSiteToPart(CFGREADER* block, SAttachSite& site) const;
    bool isConvexAttachSite(const Collision::CConvexInstance* part, int depth) const;
    // m_bHoldsLinks and the count of holders taken from the link list as it
    // is now; the index of the render record that is neither written nor
    // current (the indices of the three sum to 3).
    void countLinkHolder();
    // The world transforms of everything below this body, of its own.
    void updateChildWorldTransforms();
    // updateBoundingSphere past its tests of whether the body refreshes.
    void growBoundingSphere(uint8_t imageIndex);
    ptrdiff_t previousIndex() const { return 3 - (m_pWrite - m_Records) - (m_pCurrent - m_Records); }

    alignas(8) uint8_t m_GridEntry[kGridEntrySize] = {};
    // What the passes over every body and its own tick read of it, together
    // behind the grid entry (with the tick count of the bases just before):
    // a pass reads a line or two of the body, not one line for each member.
    // The render copy's rotation reads the generation and the records alone:
    // the write and current records, on this line, name the previous one
    // too, which is the third (previousIndex).
    uint32_t m_uImageGeneration = 0;
    CPhysicsBody* m_pParent = nullptr; // not owned
    SBodyRenderRecord* m_pWrite = &m_Records[0];
    SBodyRenderRecord* m_pCurrent = &m_Records[1];
    Collision::CConvexSet* m_pCollisionImage = nullptr;
    Collision::CConvexSet* m_pHitImage = nullptr;
    // The radius overrides beside the images: getRadius reads them first.
    float m_RadiusOverrides[2] = {-1, -1};
    SoundEngine::ISoundObject* m_pSoundObject = nullptr; // the sound manager's
    std::vector<TChildEntry> m_ChildList;                // m_Children's entries in its order
    // The search class and the info flags beside the child list: a test of
    // a body's children reads the list and the flags of each on one line.
    uint32_t m_uSearchClass = 16;
    uint32_t m_uInfoFlags = 0;
    double m_dAccumulatedTime = 0;
    uint32_t m_uLocalFlags = 0;
    inline static std::atomic<uint32_t> s_uLocalFlagChanges{0};
    // The bodies whose link list is not empty (m_bHoldsLinks).
    inline static std::atomic<uint32_t> s_uLinkHolders{0};
    uint32_t m_uCollisionMask = 16;
    int32_t m_iTickCounter = 0;
    // Counts the inserts into m_Commands: the layout a plan was resolved for.
    uint32_t m_uCommandLayout = 0;
    bool m_bChanged = true;
    bool m_bStatic = false;
    bool m_bFixed = false;
    bool m_bFrozen = false;
    bool m_bPlayerFocus = false;
    bool m_bInitialised = false;
    bool m_bCollideChildren = false;
    bool m_bPositionValid = false;
    bool m_bExtrudeCollisions = false;
    bool m_bSkipInQueries = false; // beside what updateBoundingSphere tests first
    bool m_bHoldsLinks = false;    // counted in s_uLinkHolders
    // The script's "OnSimulate" entry (-1: none), asked by every body's
    // update: on the line of the tick count the step has just moved.
    int32_t m_iOnSimulate = -1;
    // The collision-update delay and phase on the tick count's line: the
    // query pass asks isCollisionUpdateTick of every root.
    int32_t m_iCollisionUpdateDelay = 0;
    int32_t m_iCollisionUpdatePhase = 0;
    // What the tick reads of every body besides, on the lines that follow:
    // the animation, the monitor's link, the argument bindings of both
    // images, the children by body, and the rest check's state (every
    // fifth tick). The walks ask the stretch from the grid entry to the
    // pending arguments in one.
    uint32_t m_uAnimation = kDefaultAnimationId;
    CCommandMonitor* m_pCommandMonitor = nullptr; // not owned
    TArgBindings m_CollisionBindings;
    TArgBindings m_HitBindings;
    std::map<CPhysicsBody*, SAttachInfo> m_Children;
    float m_fSmoothedSpeed = 100;
    float m_SmoothedAngularVelocity[3] = {0, 0, 0};
    uint16_t m_uRestCounter = 0; // 0..50
    uint32_t m_uImagesGenerationSeen = 0xFFFFFFFFu;
    TVec3d m_BoundsCentersWorld[2] = {};
    int32_t m_BoundsCenterTicks[2] = {-1, -1}; // -1: not computed yet
    // Only the list's head (at its end) is read a tick, not its own slots.
    TAnimationVals m_PendingArgs;
    // On 16 bytes: each record's argument list has its data pointer and
    // count (at the list's end) on one line.
    alignas(16) SBodyRenderRecord m_Records[3];
    // The transforms start a line each (two lines a matrix, the position
    // row on one), and the four stamps the placement pass compares for
    // every body follow on one line of their own.
    alignas(64) double m_LocalTransform[16];
    double m_WorldTransform[16];
    // Each transform's stamp moves on whenever it takes new values (the
    // body's serial in the high half, so that no other body's stamp is
    // ever the same); the world transform keeps the stamps of the local
    // one and of the parent's world one it was made of, and stands while
    // both hold (a root keeps 0 as its parent's).
    uint64_t m_uLocalStamp;
    uint64_t m_uWorldStamp;
    uint64_t m_uWorldMadeOfLocal = ~0ull;
    uint64_t m_uWorldMadeOfParent = ~0ull;
    // Where attachChild put this body: the parent, its entry in the
    // parent's children and the site (kept while that parent holds it, so
    // that the tick does not look them up in the parent's maps). Read by
    // the body's step just before the memo below.
    const CPhysicsBody* m_pPlacedOn = nullptr;
    const SAttachInfo* m_pPlacedInfo = nullptr;
    const SAttachSite* m_pPlacedSite = nullptr;
    int32_t m_iPlacedSiteId = -1; // the entry's site, as attachChild wrote both
    // A body whose inputs hold (a seated person, a mount on its pit, a pit)
    // keeps the transform and the state's place it gave: the memo and that
    // place on the two lines that follow.
    alignas(64) CLocalTransformMemo m_LocalTransformInputs;
    double m_LocalPlace[3]; // the state's position and orientation the transform gave
    float m_LocalTurn[4];
    // On 16 bytes, 112 past the memo's line: the key, word and flag lists
    // each have their data pointer and count on one line.
    alignas(16) TCommandTable m_Commands;
    // Where each id lies in m_Commands: hundreds are read and written every tick.
    CCommandIndex m_CommandIndex;
    // Where this tick's writes found their entries, in their order (on one
    // line: the step's end reads its count of misses with its places).
    alignas(32) CCommandWritePlaces m_CommandWritePlaces;
    // Where the group command lies in m_Commands (getGroupCommand).
    mutable CCommandSlots m_GroupCommandSlot{BODY_GROUP_COMMAND, 1};
    // Where the published health lies in m_Commands (getHealthCommand).
    mutable CCommandSlots m_HealthCommandSlot{BODY_HEALTH_COMMAND, 1};
    // The index of the command in the table for the tick's next write, or -1.
    int findWriteIndex(int32_t id)
    {
        const int i = m_CommandWritePlaces.findWhereItWas(id, m_Commands.keys().data(), m_Commands.size());
        return i >= 0 ? i : findWriteIndexElsewhere(id);
    }
    int findWriteIndexElsewhere(int32_t id);
    // An existing entry takes value (its previous value the one it held);
    // a new one is inserted with flags.
    void writeCommandEntry(int i, uint32_t value) { m_Commands.write(i, value); }
    // The index of the first command whose id is id or above.
    int firstCommandFrom(int32_t id) const;
    void insertCommand(int32_t id, uint32_t value, uint16_t flags);
    void resolveCommandPlan(CCommandWritePlan& plan) const;
    // Whether the plan's next pass would write nothing (CCommandWritePlan::isSettled).
    bool isCommandPlanSettled(const CCommandWritePlan& plan) const;
    void resolveCommandSlots(CCommandSlots& slots) const;
    // The slot write and read of an id the slots did not find at once: they
    // are resolved again for the table as it is, and an id outside the run
    // or not in the table goes through the look-up.
    void setCommandInSlotsElsewhere(CCommandSlots& slots, int32_t id, uint32_t value, uint16_t flags);
    bool getCommandInSlotsElsewhere(CCommandSlots& slots, int32_t id, int32_t* out) const;
    // Write k of the plan as its fields, through the look-up (an entry that
    // is not there yet is inserted).
    void writePlannedFields(const CCommandWritePlan& plan, int k, int entry);
    // What a tick of a body in flight leaves, after the command table:
    // read when a body rests, is set up, sends or is looked up by name.
    // Whether a body rests on others or carries them (SERIAL_RESTING says
    // so to the tests to step a body apart, which read the mark).
    std::set<CPhysicsBody*> m_Dependents;
    std::set<CPhysicsBody*> m_Supports;
    std::map<int32_t, SContactMark> m_ContactMarks; // by the other body's object id
    // SERIAL_RESTING taken from the marks, supports and dependents, by
    // every writer of them (of this body's or, through it, another's).
    void markResting()
    {
        setSerialMark(SERIAL_RESTING, !m_ContactMarks.empty() || !m_Supports.empty() || !m_Dependents.empty());
    }
    int32_t m_iIgnoreCollisionId;
    int32_t m_iArgHint = -1;
    float m_fRotPredict = 0;
    float m_fVisualRadius = 0.5f;
    uint32_t m_uKeyframeGroup = 0;
    CHashedString m_Title;
    CHashedString m_SkinName;
    CHashedString m_DisplayName;
    uint16_t m_uImageAttributes = 0;
    int32_t m_iRenderType = -1;
    float m_fSpinSmoothing = 0.5f;
    float m_fConvexAnimThreshold = 0.001f;
    int32_t m_iOnNetworkUpdate = -1;
    int32_t m_iOnInitSound = -1;
    CQuickVectorMap<int32_t, int16_t, 16> m_ArgIndexCache;
    int32_t m_iPartnerId = -1;
    int32_t m_iLauncherId = -1;
    int32_t m_iInverseInertiaTick = -1;
    float m_InverseInertia[9] = {};
    float m_WorldInverseInertia[9] = {};
    int32_t m_iMotionSendInterval = 10;
    int32_t m_iConfiguredSendInterval = 10;
    int32_t m_iAttachedSendInterval = 25;
    int32_t m_AnimResendIntervals[4] = {5, 10, 25, 50};
    int32_t m_SendCounters[4] = {0, 0, 0, 0};
    Collision::CShapeSet* m_pOverrideShapeSet = nullptr; // not owned
    std::unique_ptr<Collision::CConvex> m_pOwnConvex;
    CArgLayout m_ArgLayout;
    uint32_t m_uCloseSphere = 0;
    // This body's entry in its parent's children and the site it sits on
    // (a site the parent lacks is made, as the identity); nulls for a root
    // or a body its parent does not list.
    const SAttachInfo* placeOnParent(const SAttachSite** site);
    // The record's site number (255: none) of the entry placeOnParent
    // gave: while the body hangs where attachChild placed it, the one kept
    // beside the placement, so that the parent's entry is not read.
    uint8_t placedSiteNumber(const SAttachInfo* info) const;
    // Makes m_ChildList anew after m_Children changed.
    void listChildren();
    std::map<int32_t, SAttachSite> m_AttachSites;
    std::shared_ptr<TVisualImages> m_pVisualImages;
    std::string m_sSoundScript;
    SObjectAttr m_InitAttributes{};

    // --- Geometry queries, contacts and rest; the image step ---
public:
    // Contacts of this body's collision image (and of the children when
    // "collidechildren") with other's, at most max records.
    virtual uint16_t collideWith(CPhysicsBody* other, SContactPoint* contacts, int32_t max);
    // How far other moves relative to this body in 0.01 s when both extrude
    // collisions and it is fast (30 m/s or more); else zero.
    TVec3f getExtrusionOffset(const CPhysicsBody* other) const;
    // Hits of the segment on the hit parts and the queryable children; flag
    // is handed to the part test (+1 entry faces, -1 exit faces, 0 both);
    // length is reserved for derived classes.
    virtual uint16_t intersectSegment(const double from[3], const double to[3], SContactPoint* hits, int32_t max,
                                      float length, int8_t flag);
    // Hit parts (and children) the sphere reaches into.
    virtual uint16_t intersectSphere(const double centre[3], float radius, SContactPoint* hits, int32_t max);
    // World velocity at a world point (null: linear velocities only),
    // summed over the body and its ancestors.
    TVec3f getVelocityAt(const double* point) const;
    TVec3f getAbsVelocity() const;
    // The same, and the chain's spins summed as getChainAngularVelocity sums
    // them, in one walk up the chain.
    TVec3f getAbsVelocity(TVec3f& chainSpin) const;
    // At a body-frame point (null: the world position).
    TVec3f getPointVelocity(const double* bodyPoint) const;
    TVec3f getChainAngularVelocity() const;
    // World position of an image's bounds centre, computed once per tick.
    TVec3d getBoundsCenterWorld(bool hitImage);
    // A contact of a colliding pair (the simulation thread's pair test).
    virtual void registerContact(const SContactPoint& contact);
    const std::map<int32_t, SContactMark>& getContactMarks() const { return m_ContactMarks; }

    // Rest state. A static body never freezes and registers no contacts.
    // Supports: bodies this frozen body rests on; dependents: the frozen
    // bodies resting on this one (each set mirrors the other).
    bool isStatic() const { return m_bStatic; }
    void setStatic(bool value) { m_bStatic = value; }
    const std::set<CPhysicsBody*>& getSupports() const { return m_Supports; }
    const std::set<CPhysicsBody*>& getDependents() const { return m_Dependents; }
    uint16_t getRestCounter() const { return m_uRestCounter; }
    float getSmoothedSpeed() const { return m_fSmoothedSpeed; }
    const float* getSmoothedAngularVelocity() const { return m_SmoothedAngularVelocity; }
    // A child with this set is left out of its parent's segment query.
    bool getSkipInQueries() const { return m_bSkipInQueries; }
    void setSkipInQueries(bool skip) { m_bSkipInQueries = skip; }

    // Brings both images up to date with the current render record once per
    // image generation and hands the collision image the extrusion offset
    // (null or zero: none). The base ignores centre and radius.
    virtual void updateImages(const double centre[3], float radius, const float offset[3]);
    // Radius override of image imageIndex (0 collision, 1 hit) grown to
    // cover the children. Not virtual: the placement pass asks it of every
    // root each tick, and no body answers otherwise.
    void updateBoundingSphere(uint8_t imageIndex);
    // The same of a root body the caller knows to be enabled (a pass that
    // keeps every body's root and enabled flag): neither is read.
    void updateRootBoundingSphere(uint8_t imageIndex);
    // applyArgsToImage with the collision bindings and image.
    virtual bool applyArgs(const TAnimationVals& args, bool attachSitesOnly);
    // The world transform to the sound object.
    virtual void updateSoundPosition(float timeStep);

protected:
    // The rest check and freezing (every fifth tick of a body that is no copy).
    void freezeStep(float timeStep);
    // Counts the contact marks down; a mark whose kinds all expired goes.
    void ageContacts();
    // Collision image outlines white, hit image red, when outlines are on.
    void refreshImageOutlines();
    // The convex from which init builds the images (its class decides the
    // class of every part); replaced before init.
    void replacePrototypeConvex(std::unique_ptr<Collision::CConvex> prototype);

private:
    int32_t m_iBodyOwnerId = -1;
    // --- end of geometry queries, contacts and rest ---

    // --- Replica motion smoothing of a network copy ---
public:
    // The motion receiver writes m_Received, m_iPacketTick and the three
    // packet flags (and sets m_bNewPacket); interpolateNetState then calls
    // predictReceivedMotion when m_bNewPacket is set and blendReplicaMotion
    // every tick while the position is valid. Times are the host's seconds.
    struct SReplicaMotion
    {
        float m_fTickOffset = 0;          // smoothed (owner's packet tick - own tick counter)
        float m_fMeanPacketInterval = 0;  // seconds; motion send interval x dt at init
        double m_dLastPacketTime = 0;     // host time when the last packet was taken in
        double m_dPacketTime = 0;         // the last packet's tick x dt
        double m_BasePosition[3] = {0, 0, 0};      // where the blend starts
        double m_DisplayedPosition[3] = {0, 0, 0}; // the position given in the last tick
        // Sender: low-pass of what the motion packet carries. Copy: the
        // blended values getVelocity / getAngularVelocity answer.
        float m_SmoothedSpin[3] = {0, 0, 0};
        float m_SmoothedVelocity[3] = {0, 0, 0};
        float m_TargetOrientation[4] = {0, 0, 0, 1}; // base turned one step by the applied spin
        float m_BaseOrientation[4] = {0, 0, 0, 1};   // the orientation given in the last tick
        float m_Acceleration[3] = {0, 0, 0};         // from the velocities of the last two packets
        float m_SmoothedAcceleration[3] = {0, 0, 0};
        SBodyState m_Received; // the last motion packet, in its parent's or site's frame
        int32_t m_iPacketTick = 0;
        uint8_t m_bHasVelocity = 0;  // the packet carries velocities
        uint8_t m_bResetRequest = 0; // no packet for a while: restart from the next one
        uint8_t m_bNewPacket = 0;    // taken in, not yet predicted
        SBodyState m_Applied; // the received state of the packet before
        int32_t m_iAppliedTick = 0;
        uint8_t m_bAppliedHasVelocity = 0;
        uint8_t m_bAppliedResetRequest = 0;
        uint8_t m_bAppliedNewPacket = 0;
    };
    SReplicaMotion& getReplicaMotion() { return m_ReplicaMotion; }
    const SReplicaMotion& getReplicaMotion() const { return m_ReplicaMotion; }
    TArgTable& getReceivedArgs() { return m_ReceivedArgs; }
    const TAnimationVals& getSmoothedArgs() const { return m_SmoothedArgs; }

    // A packet was taken in: predicts it to the owner's present and sets
    // the blend up. Sets the position valid; a copy whose position was not
    // valid jumps to the received state and restarts its image generation.
    void predictReceivedMotion();
    // The state of this tick from the last two packets, looking ahead by
    // the network latency; state is overwritten whole.
    void blendReplicaMotion(SBodyState& state);
    // Empties the record's argument list and fills it from the received
    // argument table, smoothing what asks for it.
    void smoothReceivedArguments(SBodyRenderRecord& record);
    // id << 16 | 0x8000 (linear) or 0x4000 (cyclic) | 14-bit value.
    static uint32_t packArgument(const SAnimationVal& argument);
    // Owner's peer latency plus this peer's, seconds.
    float getNetLatency() const;
    // The tick counter; on a copy, the owner's estimated tick (and ahead by
    // the latency when asked).
    int32_t getTickWithLatency(bool withLatency) const;

private:
    SReplicaMotion m_ReplicaMotion;
    TArgTable m_ReceivedArgs;
    TAnimationVals m_SmoothedArgs; // record n serves the n-th smoothed argument

    // --- Replication to the network copies (BodyReplication.cpp) ---
public:
    // Registers the body's seven packet slots.
    void registerPackets() override;
    // The send pass of one step (nothing in single player): motion,
    // arguments, description, commands.
    void sendNetworkState();
    virtual void sendMotionState(SBodyRenderRecord& record);
    virtual void sendAnimStates(const TAnimationVals& args);
    void sendDescription();
    virtual void sendCommandStates(TCommandTable& table);
    // An object message to target: delivered at once to a local body, else
    // sent to the peer that owns target.
    void sendMessage(CPhysicsBody* target, const SObjectMessage& message);
    // Subclass data appended to and read from the description.
    virtual void writeNetState(CNetPacket* packet) { (void)packet; }
    virtual void readNetState(CNetPacket* packet) { (void)packet; }
    // The world position taken at the last motion step.
    bool takePosition(double& x, double& y, double& z) override;

    // Receivers of the slots. Each stops at the first field the packet
    // lacks and applies nothing of a record it could not read whole.
    bool receiveMotionPacket(CNetPacket* packet);
    bool receiveArgEventsPacket(CNetPacket* packet);
    bool receiveMessagePacket(CNetPacket* packet);
    bool receiveCommandEventsPacket(CNetPacket* packet);
    bool receiveCommandStatePacket(CNetPacket* packet);
    bool receiveArgStatePacket(CNetPacket* packet);
    bool receiveDescriptionPacket(CNetPacket* packet);

    void setCollisionGroup(uint32_t group);
    uint32_t getCollisionGroup() const { return m_Replication.m_uCollisionGroup; }
    // A pair collides when one body's group shares a bit with the other's mask.
    uint32_t getCollisionMask() const { return m_uCollisionMask; }
    void setCollisionMask(uint32_t mask) { m_uCollisionMask = mask; }
    const SBodyReplication& getReplication() const { return m_Replication; }
    SBodyReplication& getReplication() { return m_Replication; }

private:
    SBodyReplication m_Replication;
};

// Sets an argument of a table, adding it when the table lacks it.
inline void setArg(CPhysicsBody::TArgTable& table, int32_t id, float value, uint16_t flags)
{
    SAnimationVal& entry = table.findOrInsert(id);
    entry.m_iId = id;
    entry.m_fValue = value;
    entry.m_uFlags = flags;
}

// The body as a controlled body, null for none or any other.
inline CControlled* controlledOf(CPhysicsBody* body) { return body ? body->asControlled() : nullptr; }
inline const CControlled* controlledOf(const CPhysicsBody* body) { return body ? body->asControlled() : nullptr; }
inline CControlled* controlledOf(CGameObject* object) { return object ? controlledOf(object->asPhysicsBody()) : nullptr; }
// The object as a physics body, null for none or any other (no cast).
inline CPhysicsBody* physicsBodyOf(CGameObject* object) { return object ? object->asPhysicsBody() : nullptr; }
} // namespace SimulationSystem
