/*
 * Runs the per-tick life of a simulated body: it loads settings from a config reader, steps the
 * body, poses its collision images and places it on a parent. Each tick fills the write record of
 * three render records, and a later rotation makes that record current. simulate takes one path
 * for network replicas and another for local bodies; both pose the images before the local
 * transform is made, since a moved part can move an attach site. World transforms are then built
 * from the root downwards, with stamps showing which products still stand. Bodies refer to each
 * other as parent, child, support and dependent, and both ends must be undone together.
 */
#include "objects/PhysicsBody.h"
#include "objects/PhysicsBodyChanges.h"

#include "collision/Animation.h"
#include "collision/Convex.h"
#include "collision/ConvexInstance.h"
#include "collision/ConvexLibrary.h"
#include "collision/ConvexSet.h"
#include "collision/ShapeSet.h"

#include "objects/CommandMonitor.h"
#include "objects/CollisionImage.h"
#include "objects/GameScript.h"
#include "objects/MathHelpers.h"
#include "objects/SimulationHost.h"

#include "platform/common/CfgReader.h"
#include "platform/core/LimitedInt.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Transform.h"
#include "platform/physics/CacheLines.h"
#include "platform/sound/Sound.h"
#include "platform/win/Rand.h"

#include "script/CodeUnit.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace SimulationSystem
{
namespace
{
// Low 32 bits of the 64-bit FNV-1a hash, in 32-bit arithmetic.
uint32_t keyframeGroupHash(const char* text)
{
    // The empty text would hash to this start value, which is also the default animation id;
    // readInitKeys therefore stores 0 for an empty group instead of calling here.
    uint32_t hash = kDefaultAnimationId;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        hash = (hash ^ *p) * 435u;
    return hash;
}

int8_t closeSphereByte(float v)
{
    const double scaled = static_cast<double>(v) * 32.0;
    double rounded = scaled < 0 ? -std::floor(-scaled + 0.5) : std::floor(scaled + 0.5);
    rounded = std::clamp(rounded, -127.0, 127.0);
    return core::limitedInt<int8_t>(rounded);
}

// The sign of the result orders the strings and 0 means equal. The loop ends at the first
// difference or at a shared terminator, so a prefix sorts before the longer string.
int strcasecmpAscii(const char* a, const char* b)
{
    for (;; ++a, ++b)
    {
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which a plain char above 127 may become.
        const int ca = std::tolower(static_cast<unsigned char>(*a));
        const int cb = std::tolower(static_cast<unsigned char>(*b));
        if (ca != cb || !ca)
            return ca - cb;
    }
}

const CFGVARIABLE* findVar(const CFGREADER* reader, const char* name)
{
    return reader ? reader->GetVar(name) : nullptr;
}

struct SImageAttrName
{
    const char* name;
    uint16_t bit;
};

// Apart from the zero of IA_DEFAULT each entry is a bit of its own, and together they fill all 16
// bits. One more attribute would need a wider type here, in parseImageAttribute and in the body's
// mask.
constexpr SImageAttrName kImageAttrNames[] = {
    {"IA_DEFAULT", 0},
    {"IA_NOCLIP", 0x1},
    {"IA_NOCLIP_ANIM", 0x2},
    {"IA_NOROTINTERPOLATION", 0x4},
    {"IA_NOMINZ", 0x8},
    {"IA_NOMINPIXELS", 0x10},
    {"IA_NOPOSINTERPOLATION", 0x20},
    {"IA_CLOSEVIEWARG", 0x40},
    {"IA_ALWAYSVISIBLE", 0x80},
    {"IA_SCALEARG", 0x100},
    {"IA_BLENDINGANIM", 0x200},
    {"IA_SHOW_CLOSEVIEW_IMAGE", 0x400},
    {"IA_FAR_DISTANCE", 0x800},
    {"IA_COCKPITREFLECTIONS", 0x1000},
    {"IA_CONTROLLED", 0x2000},
    {"IA_NEAR_DISTANCE", 0x4000},
    {"IA_SLOW_DECALS", 0x8000},
};

// Every reference to a visual image map is copied and released under it.
std::mutex& sharedRefMutex()
{
    // A function-local static is built on first use, so the mutex exists even for a body
    // constructed during static initialisation.
    static std::mutex mutex;
    return mutex;
}
} // namespace

namespace
{
// A new site's first stamp: a serial no other site had, in the high half.
uint64_t firstSiteStamp()
{
    // The first serial handed out is 1, so no new site starts with stamp 0. computeLocalTransform
    // uses 0 to mean that there is no site.
    static std::atomic<uint32_t> s_uSerials{0};
    return static_cast<uint64_t>(s_uSerials.fetch_add(1, std::memory_order_relaxed) + 1) << 32;
}
} // namespace

SAttachSite::SAttachSite() : m_Orientation{0, 0, 0, 1}, m_pBoundPart(nullptr), m_uStamp(firstSiteStamp())
{
    Math::setIdentity4(m_SiteTransform);
    Math::setIdentity4(m_CurrentTransform);
}

// The copy gets a stamp of its own instead of the source's. With a shared stamp, both sites could
// later count up to the same value with different transforms, and a cached local transform would
// be taken for the wrong one.
SAttachSite::SAttachSite(const SAttachSite& other) : m_pBoundPart(other.m_pBoundPart), m_uStamp(firstSiteStamp())
{
    std::memcpy(m_SiteTransform, other.m_SiteTransform, sizeof m_SiteTransform);
    std::memcpy(m_CurrentTransform, other.m_CurrentTransform, sizeof m_CurrentTransform);
    std::memcpy(m_Orientation, other.m_Orientation, sizeof m_Orientation);
}

SAttachSite& SAttachSite::operator=(const SAttachSite& other)
{
    std::memcpy(m_SiteTransform, other.m_SiteTransform, sizeof m_SiteTransform);
    std::memcpy(m_CurrentTransform, other.m_CurrentTransform, sizeof m_CurrentTransform);
    std::memcpy(m_Orientation, other.m_Orientation, sizeof m_Orientation);
    m_pBoundPart = other.m_pBoundPart;
    // Assignment replaces the contents, so a fresh serial makes every transform computed from the
    // old contents count as outdated.
    m_uStamp = firstSiteStamp();
    return *this;
}

void SAttachSite::setCurrent(const double transform[16], const float orientation[4])
{
    if (std::memcmp(m_CurrentTransform, transform, sizeof m_CurrentTransform) == 0 &&
        std::memcmp(m_Orientation, orientation, sizeof m_Orientation) == 0)
        return;
    // memmove allows the arguments to overlap the site's own arrays.
    std::memmove(m_CurrentTransform, transform, sizeof m_CurrentTransform);
    std::memmove(m_Orientation, orientation, sizeof m_Orientation);
    ++m_uStamp;
}

CPhysicsBody::CPhysicsBody(int32_t gid, uint32_t networkType, ISimulationHost* owner, int32_t typeCode)
    : CNetSimulated(gid, networkType, owner, typeCode), m_iIgnoreCollisionId(gid), m_pOwnConvex(std::make_unique<Collision::CConvex>(nullptr, nullptr))
{
    Math::setIdentity4(m_LocalTransform);
    Math::setIdentity4(m_WorldTransform);
    static std::atomic<uint32_t> s_uSerials{0};
    // The serial in the high half keeps the stamps of different bodies apart, so a child that
    // changes parent sees a different parent stamp. Serials start at 1, which leaves 0 free to
    // mark a world transform made without a parent.
    m_uLocalStamp = m_uWorldStamp = static_cast<uint64_t>(++s_uSerials) << 32;
    {
        std::lock_guard<std::mutex> lock(sharedRefMutex());
        m_pVisualImages = std::make_shared<TVisualImages>();
    }
    registerScriptFace();
    // -1 stands for a script without that function; the callers test for an index of 0 or more.
    // readInitKeys looks the real indices up.
    m_iOnSimulate = m_iOnNetworkUpdate = m_iOnInitSound = -1;
    m_uCloseSphere = 0;
    m_bExtrudeCollisions = false;
    setSerialMark(SERIAL_SETUP, true);
}

CPhysicsBody::~CPhysicsBody()
{
    // A body deleted without uninit leaves no link to itself behind, nor
    // itself among the link holders.
    if (m_bHoldsLinks)
        s_uLinkHolders.fetch_sub(1, std::memory_order_relaxed);
    // The monitor is only told to forget its owner here. Taking it out of the simulation is done
    // by uninit.
    if (m_pCommandMonitor)
        m_pCommandMonitor->setOwnerBody(nullptr);
    if (m_pParent)
    {
        m_pParent->m_Children.erase(this);
        m_pParent->listChildren();
        m_pParent->forgetDeletedChild(this);
    }
    for (auto& [child, info] : m_Children)
    {
        child->m_pParent = nullptr;
        // Both pointers must go. placeOnParent trusts its cached placement while m_pPlacedOn
        // equals m_pParent, and a later parent could be allocated at this body's old address.
        child->m_pPlacedOn = nullptr;
    }
    if (!m_Children.empty())
        CPhysicsBodyParents::noteChange();
    for (CPhysicsBody* dependent : m_Dependents)
    {
        dependent->m_Supports.erase(this);
        dependent->markResting();
    }
    // Supports and dependents mirror each other: a body in one's m_Supports has that one in its
    // m_Dependents. Each side is erased from the other, or a neighbour would keep a pointer to a
    // deleted body.
    for (CPhysicsBody* support : m_Supports)
    {
        support->m_Dependents.erase(this);
        support->markResting();
    }
    // The reference is dropped explicitly because the member's own destruction would come after
    // the body of the destructor, when the lock is already released.
    std::lock_guard<std::mutex> lock(sharedRefMutex());
    m_pVisualImages.reset();
}

// The match is case-sensitive, unlike that of the block and variable names. An unknown name gives
// 0, just like IA_DEFAULT, so OR-ing it into the mask changes nothing.
uint16_t CPhysicsBody::parseImageAttribute(const char* name)
{
    if (!name)
        return 0;
    for (const SImageAttrName& entry : kImageAttrNames)
        if (std::strcmp(entry.name, name) == 0)
            return entry.bit;
    return 0;
}

// Replaces the first "%s" of a path in place with the two letters of the season, and leaves later
// ones alone. Any prefix other than "wi" or "su", or a body without an owner, gives "su":
// "body_%s.x" becomes "body_su.x".
void CPhysicsBody::expandSeasonName(char* path, size_t size) const
{
    if (!path || size == 0)
        return;
    char* at = std::strstr(path, "%s");
    if (!at)
        return;
    const char* prefix = getOwner() ? getOwner()->getSeasonPrefix() : "";
    const char* season = (prefix && (std::strcmp(prefix, "wi") == 0 || std::strcmp(prefix, "su") == 0)) ? prefix : "su";
    // Both prefixes are as long as "%s": the text keeps its length.
    std::memcpy(at, season, 2);
}

// Reads the body's settings and creates its collision images. init calls it before the attach
// blocks, the command monitor and the sound, and the sound step needs the script name and the
// OnInitSound index found here.
void CPhysicsBody::readInitKeys(CFGREADER* reader)
{
    const float dt = getOwner() ? getOwner()->getTimeStep() : 0.02f;
    m_bExtrudeCollisions = reader->GetVarBoolean("ExtrudeCollisions", false);

    if (CGameObjectExeInst* script = getScriptInstance(); script && script->getUnit())
    {
        m_iOnSimulate = script->getUnit()->findFunction("OnSimulate", 1);
        m_iOnNetworkUpdate = script->getUnit()->findFunction("OnNetworkUpdate", 1);
        m_iOnInitSound = script->getUnit()->findFunction("OnInitSound", 0);
    }

    const char* kfgroup = reader->GetVarString("kfgroup", "");
    m_uKeyframeGroup = (kfgroup && *kfgroup) ? keyframeGroupHash(kfgroup) : 0;

    float sphere[4] = {0, 0, 0, 0};
    m_uCloseSphere = 0;
    // Four signed bytes are packed with the first value lowest. The step through uint8_t stops a
    // negative byte from spreading its sign over the higher ones: (1, -1, 0, 0) scales to 32 and
    // -32, bytes 0x20 and 0xE0, and packs to 0x0000E020.
    if (reader->GetVarFloatVector(sphere, 4, "closesphere"))
        for (int i = 0; i < 4; ++i)
            m_uCloseSphere |= static_cast<uint32_t>(static_cast<uint8_t>(closeSphereByte(sphere[i]))) << (8 * i);

    const float delaySeconds = reader->GetVarFloat("CollisionUpdateDelay", 2.0f);
    // Converts seconds to ticks. The default 2.0 s at 0.02 s a step is about 100 ticks. A result
    // of zero or less is kept as it is and turns the periodic full update off in
    // isCollisionUpdateTick.
    m_iCollisionUpdateDelay = core::limitedInt<int32_t>(delaySeconds / dt + 0.5f);
    if (m_iCollisionUpdateDelay > 0)
    {
        // A positive delay is held between 25 and 1000 ticks, so a request for 0.1 s, about 5
        // ticks, becomes 25.
        m_iCollisionUpdateDelay = std::clamp(m_iCollisionUpdateDelay, 25, 1000);
        // A random phase spreads the full updates of bodies with equal delays over different
        // ticks. With a delay of 100, a random value of 16384 gives 1638400 / 32767 = 50.
        m_iCollisionUpdatePhase = win::rand() * m_iCollisionUpdateDelay / 32767;
    }

    m_fRotPredict = reader->GetVarFloat("RotPredict", 0.0f);

    const CFGVARIABLE* collision = findVar(reader, "collisionbody");
    Collision::CConvexLibrary* library = Collision::CConvexLibrary::instance();
    if (collision && collision->AllVals > 0)
    {
        char name[256];
        std::snprintf(name, sizeof name, "%s", collision->apVal[0]->Text);
        expandSeasonName(name, sizeof name);
        m_pCollisionImage = library->createSet(nullptr, name, m_pOwnConvex.get());
        m_pCollisionImage->updateAnimations();
        m_pCollisionImage->updateInstances(Collision::identity4d());
        // The hit body is looked at only after a collision body was found, so a hit image made
        // here comes with a collision image. getRadius and getBoundsCenter test the collision
        // image first and rely on that.
        const CFGVARIABLE* hit = findVar(reader, "hitbody");
        if (hit && hit->AllVals > 0)
        {
            std::snprintf(name, sizeof name, "%s", hit->apVal[0]->Text);
            expandSeasonName(name, sizeof name);
            m_pHitImage = library->createSet(nullptr, name, m_pOwnConvex.get());
        }
    }

    m_bCollideChildren = reader->GetVarBoolean("collidechildren", false);
    // The threshold is the change an argument must exceed before applyArgsToImage moves a part.
    // Larger values save work and make the parts follow in coarser steps.
    m_fConvexAnimThreshold = std::clamp(reader->GetVarFloat("ConvexAnimThreshold", 0.001f), 0.0f, 1.0f);
    m_fVisualRadius = reader->GetVarFloat("visualradius", m_fVisualRadius);
    m_sSoundScript = reader->GetVarString("soundscript", "");

    if (const CFGVARIABLE* rate = findVar(reader, "sendrate"); rate && rate->AllVals > 0)
    {
        m_iMotionSendInterval = rate->apVal[0]->I;
        if (rate->AllVals > 1)
            m_iAttachedSendInterval = rate->apVal[1]->I;
    }
    m_fSpinSmoothing = reader->GetVarFloat("NetSpinSmooth", 0.5f);

    // Attributes can be given as a number and as names. Both are OR-ed into the mask, so neither
    // can clear a bit that is already set.
    if (const CFGVARIABLE* attr = findVar(reader, "imageattr"); attr && attr->AllVals > 0)
        m_uImageAttributes |= static_cast<uint16_t>(attr->apVal[0]->I);
    if (const CFGVARIABLE* attrs = findVar(reader, "imageattrs"))
        for (int i = 0; i < attrs->AllVals; ++i)
            m_uImageAttributes |= parseImageAttribute(attrs->apVal[i]->Text);

    // The floors come after the config values and before the copy to the configured interval. A
    // "sendrate" of 1 and 3 ends as 2 and 5, and the configured motion interval is 2 as well.
    m_iMotionSendInterval = std::max(m_iMotionSendInterval, 2);
    m_iAttachedSendInterval = std::max(m_iAttachedSendInterval, 5);
    m_iConfiguredSendInterval = m_iMotionSendInterval;

    // The walk goes by index because the key may occur many times, once for each image. Entries
    // with fewer than three values are skipped; a fourth value is optional and defaults to 0.
    for (int i = 0; i < reader->GetAllVars(); ++i)
    {
        const CFGVARIABLE* var = reader->GetVar(i);
        if (!var || strcasecmpAscii(var->Name, "visualimage") != 0 || var->AllVals < 3)
            continue;
        loadVisualImage(var->apVal[0]->I, var->apVal[1]->Text, static_cast<uint8_t>(var->apVal[2]->I),
                        var->AllVals >= 4 ? static_cast<uint8_t>(var->apVal[3]->B) : 0);
    }
}

// Brings the body to the state in which simulate does its work. The keys are read before the
// attach blocks and the sound, and m_bInitialised is set last; until then simulate returns right
// after the base class step. A null reader skips the config but still resets the counters.
bool CPhysicsBody::init(CFGREADER* reader, const SObjectAttr& attributes)
{
    CNetSimulated::init(reader, attributes);
    m_InitAttributes = attributes;
    if (reader)
    {
        readInitKeys(reader);
        for (int i = 0; i < reader->GetAllBlocks(); ++i)
        {
            CFGREADER* block = reader->GetBlock(i);
            if (block && strcasecmpAscii(block->GetName(), "attach") == 0)
                loadAttachBlock(block, attributes);
        }
        createCommandMonitor(reader);
    }

    if (!m_sSoundScript.empty() && !(attributes.m_Flags0 & ATTR_NO_SOUND) && getOwner() && getOwner()->getSoundManager())
    {
        m_pSoundObject = getOwner()->getSoundManager()->getSoundObject(m_sSoundScript.c_str());
        initSound();
    }

    if (!isNetReplica())
    {
        // A local body's position is its own and valid from the start. A replica is not given that
        // here.
        m_bPositionValid = true;
        if (m_iRenderType != getType())
        {
            m_iRenderType = getType();
            markChanged();
        }
    }

    m_dAccumulatedTime = 0;
    m_iTickCounter = 0;
    // The mark goes up with the tick count at zero; simulate takes it down once the count passes
    // kSetupTicks.
    setSerialMark(SERIAL_SETUP, true);
    // Seeds the mean with the interval the sender is expected to use, after the minimum was
    // applied: 10 ticks of 0.02 s give 0.2 s.
    m_ReplicaMotion.m_fMeanPacketInterval =
        static_cast<float>(m_iMotionSendInterval) * (getOwner() ? getOwner()->getTimeStep() : 0.02f);
    for (int32_t& counter : m_SendCounters)
        counter = 0;
    m_SendCounters[0] = m_AnimResendIntervals[1];
    m_Replication.resetStateIntervals();
    m_bInitialised = true;
    return true;
}

// Creates the monitor named in the config and links it to this body both ways. Replicas, bodies
// without an owner and bodies whose attributes forbid attached objects get none. A missing key or
// a failed creation is silent; an object of another type is reported.
void CPhysicsBody::createCommandMonitor(CFGREADER* reader)
{
    if ((m_InitAttributes.m_Flags0 & ATTR_NO_ATTACHED_OBJECTS) || isNetReplica() || !getOwner())
        return;
    const CFGVARIABLE* var = reader->GetVar("commandmonitor");
    if (!var || var->AllVals < 1)
        return;
    const char* path = var->apVal[0]->Text;
    CGameObject* created = getOwner()->createObject(path, 0, SObjectAttr{});
    if (!created)
        return;
    if (auto* monitor = dynamic_cast<CCommandMonitor*>(created))
    {
        m_pCommandMonitor = monitor;
        monitor->setOwnerBody(this);
        return;
    }
    // Left running, nobody would own it: report and take it out again.
    reportConfigError("commandmonitor is not a command monitor", path);
    getOwner()->removeObject(created);
}

void CPhysicsBody::reportConfigError(const char* what, const char* path) const
{
    if (!getOwner())
        return;
    char text[512];
    const int length = std::snprintf(text, sizeof text, "%s: %s: '%s'\n", getConfigFileName(), what, path ? path : "");
    if (length <= 0)
        return;
    // snprintf returns the length the whole text would have had, so it is cut to what fits, and
    // the terminator is counted in: 20 characters give a size of 21, and 600 give 512.
    const size_t size = std::min(static_cast<size_t>(length), sizeof text - 1) + 1;
    postOutText(*getOwner(), text, size);
}

void CPhysicsBody::setVisualImages(std::shared_ptr<TVisualImages> images)
{
    if (!images)
        return;
    // Assigning the new map also drops the reference to the old one, perhaps the last, so the
    // assignment has to happen under the lock. A null argument is turned away above, which keeps
    // the pointer usable without a test.
    std::lock_guard<std::mutex> lock(sharedRefMutex());
    m_pVisualImages = std::move(images);
}

// Gives the body a new map holding one image with id 0. The old map is not edited, so other
// holders of it keep the images they had.
bool CPhysicsBody::replaceVisualImages(const char* fileName)
{
    std::shared_ptr<TVisualImages> previous = m_pVisualImages;
    m_pVisualImages = std::make_shared<TVisualImages>();
    if (loadVisualImage(0, fileName, 0, 0))
        return true;
    m_pVisualImages = previous;
    return false;
}

// Adds one image to the map and returns false if the id is taken, so the first entry for an id
// wins. The script function OnAddVisualImage may rewrite the file name in the buffer before it is
// stored.
bool CPhysicsBody::loadVisualImage(int32_t id, const char* fileName, uint8_t third, uint8_t fourth)
{
    if (m_pVisualImages->count(id))
        return false;
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "%s", fileName ? fileName : "");
    if (CGameObjectExeInst* script = getScriptInstance(); script && script->getUnit())
    {
        const int32_t entry = script->getUnit()->findFunction("OnAddVisualImage", 2);
        if (entry >= 0)
        {
            ScriptValue args[2] = {intValue(id), textBufferValue(buffer)};
            ScriptValue result{};
            // The script works on the buffer itself and may have written to it before failing or
            // refusing. The configured name is therefore copied in again unless the call succeeded
            // with a true result.
            if (!callScript(entry, &result, args, 2) || !scriptResultIsTrue(result))
                std::snprintf(buffer, sizeof buffer, "%s", fileName ? fileName : "");
            buffer[sizeof buffer - 1] = 0;
        }
    }
    SVisualImage image{};
    image.m_iId = id;
    std::snprintf(image.m_FileName, sizeof image.m_FileName, "%.79s", buffer);
    // Image 1 starts hidden; every other id starts shown.
    image.m_bShown = id == 1 ? 0 : 1;
    image.m_uFourth = fourth;
    image.m_uMarker = 255;
    image.m_uThird = third;
    // The season is filled in after the script ran, so a name supplied by the script may contain
    // "%s" too.
    expandSeasonName(image.m_FileName, sizeof image.m_FileName);
    // Only the part from the last dot counts, in lower case and cut to seven characters, so ".EPL"
    // matches as well.
    if (const char* dot = std::strrchr(image.m_FileName, '.'))
    {
        char extension[8] = {};
        for (int i = 0; i < 7 && dot[i]; ++i)
            extension[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(dot[i])));
        image.m_bEpl = std::strcmp(extension, ".epl") == 0;
    }
    m_pVisualImages->emplace(id, image);
    return true;
}

void CPhysicsBody::initSound()
{
    if (m_iOnInitSound >= 0)
        callScript(m_iOnInitSound, nullptr, nullptr, 0);
}

void CPhysicsBody::setName(const char* name)
{
    CNetSimulated::setName(name);
    // The display name joins both texts with a semicolon: name "Alpha" and title "Lead" give
    // "Alpha;Lead". setTitle builds the same form, so the two must stay alike. The base class is
    // called first so that getName returns the new name.
    std::string display = std::string(getName().c_str()) + ";" + m_Title.c_str();
    m_DisplayName.set(display.c_str());
}

void CPhysicsBody::setTitle(const char* title)
{
    m_Title.set(title);
    std::string display = std::string(getName().c_str()) + ";" + m_Title.c_str();
    m_DisplayName.set(display.c_str());
    markChanged();
}

void CPhysicsBody::markChanged()
{
    if (!isNetReplica())
        m_bChanged = true;
}

// Passes the mark, set or cleared, down the whole tree of attached bodies, since each child does
// the same for its own children. Replica children are left out.
void CPhysicsBody::markForRemoval(bool remove)
{
    CNetSimulated::markForRemoval(remove);
    for (auto& [child, info] : m_Children)
        if (!child->isNetReplica())
            child->markForRemoval(remove);
}

void CPhysicsBody::setEnabled(bool enabled)
{
    // The state is read before and after the base call, so the change is noted only when the base
    // class really switched it.
    const bool was = isEnabled();
    CNetSimulated::setEnabled(enabled);
    if (isEnabled() != was)
        CPhysicsBodyEnabled::noteChange();
    if (!isNetReplica())
    {
        markChanged();
        for (auto& [child, info] : m_Children)
            if (!child->isNetReplica())
                child->setEnabled(enabled);
        if (m_pCommandMonitor)
            m_pCommandMonitor->setEnabled(enabled);
    }
    else if (!enabled)
    {
        // A packet taken in before the disable is not predicted afterwards.
        m_bPositionValid = false;
        m_ReplicaMotion.m_bNewPacket = 0;
    }
}

void CPhysicsBody::setSkinName(const char* name)
{
    // A null name compares as the empty one, so clearing a name that is already empty marks
    // nothing as changed.
    if (std::strcmp(m_SkinName.c_str(), name ? name : "") == 0)
        return;
    m_SkinName.set(name);
    markChanged();
}

// Selects the animation of the collision image, with id 0 standing for the default. The id is
// remembered even if there is no image or shape set, because simulate copies it into the write
// record either way.
void CPhysicsBody::setAnimation(uint32_t id)
{
    if (id == 0)
        id = kDefaultAnimationId;
    if (id == m_uAnimation)
        return;
    m_uAnimation = id;
    Collision::CShapeSet* shapes = m_pCollisionImage ? m_pCollisionImage->getShapeSet() : nullptr;
    if (!shapes)
        return;
    m_pCollisionImage->setAnimation(shapes->getAnimation(id));
    // The parts listen to the arguments of their new animations: the cached
    // bindings of the old ones would leave those unapplied.
    m_CollisionBindings.clear();
}

uint32_t CPhysicsBody::setInfoFlags(uint32_t flags)
{
    const uint32_t old = m_uInfoFlags;
    m_uInfoFlags = flags;
    if (old != flags)
        markChanged();
    return old;
}

void CPhysicsBody::setRenderType(int32_t type)
{
    if (m_iRenderType == type)
        return;
    m_iRenderType = type;
    markChanged();
}

void CPhysicsBody::setRotPredict(float x)
{
    m_fRotPredict = std::clamp(x, 0.0f, 1.0f);
}

// A positive override wins over any image, so zero or a negative value switches it off. Without a
// collision image the radius is 0.5, and a request for the hit radius falls back to the collision
// image if there is no hit image.
float CPhysicsBody::getRadius(bool hitImage) const
{
    const float override = m_RadiusOverrides[hitImage ? 1 : 0];
    if (override > 0)
        return override;
    if (!m_pCollisionImage)
        return 0.5f;
    if (hitImage && m_pHitImage)
        return m_pHitImage->getBoundingRadius();
    return m_pCollisionImage->getBoundingRadius();
}

void CPhysicsBody::setRadiusOverride(int index, float radius)
{
    // Any index other than 0 selects the second slot, the one getRadius reads for the hit image.
    m_RadiusOverrides[index != 0] = radius;
}

void CPhysicsBody::getBoundsCenter(bool hitImage, float out[3]) const
{
    out[0] = out[1] = out[2] = 0;
    if (!m_pCollisionImage)
        return;
    const Collision::Vec3f centre = (hitImage && m_pHitImage ? m_pHitImage : m_pCollisionImage)->getBoundsCentre();
    for (int i = 0; i < 3; ++i)
        out[i] = centre[i];
}

const std::vector<Collision::CConvexInstance*>* CPhysicsBody::getVisualParts() const
{
    return m_pCollisionImage ? &m_pCollisionImage->instances() : nullptr;
}

const std::vector<Collision::CConvexInstance*>* CPhysicsBody::getHitParts() const
{
    if (m_pHitImage)
        return &m_pHitImage->instances();
    return getVisualParts();
}

// Moves the parts of an image to the given argument values and returns whether any part moved. The
// bindings remember, for each position in the argument list, which parts listen and what value
// they last took. With attachSitesOnly, other parts keep their old pose and old remembered value,
// so a later full pass still catches them up.
bool CPhysicsBody::applyArgsToImage(TArgBindings& bindings, Collision::CConvexSet* image, const TAnimationVals& args,
                                    bool attachSitesOnly, uint32_t layout)
{
    if (!image || args.empty())
        return false;
    bool changed = false;
    // Poses the parts of slot j for the argument's value; only parts that
    // moved past the threshold are set again.
    auto apply = [&](int j, const SAnimationVal& arg) {
        const SArgBinding& record = bindings[j];
        if (record.m_iCount == 0 || (attachSitesOnly && !record.m_bAttachSite))
            return;
        SArgPartBinding* parts = bindings.parts(record);
        for (int32_t k = 0; k < record.m_iCount; ++k)
        {
            SArgPartBinding& part = parts[k];
            if (attachSitesOnly && !part.m_bAttachSite)
                continue;
            // The remembered value changes only when it is applied, so small steps add up. With a
            // threshold of 0.001 and 0.5 applied, 0.5005 is skipped, but 0.5015 is then compared
            // with 0.5 and applied.
            if (std::fabs(part.m_fLastApplied - arg.m_fValue) <= m_fConvexAnimThreshold)
                continue;
            Collision::CConvexInstance* instance = image->instance(part.m_iConvex);
            if (!instance)
                continue;
            instance->setArgument(arg.m_iId, arg.m_fValue, part.m_iPartIndex);
            part.m_fLastApplied = arg.m_fValue;
            changed = true;
        }
    };
    // A layout of 0 means that the order of the arguments is not known to match, and leads to the
    // slot by slot check. Equal non-zero layouts promise the same ids at the same positions, so
    // the ids need no comparison.
    if (layout != 0 && layout == bindings.layout())
    {
        // Every slot still serves the argument at its position: only the
        // slots that move parts can change anything.
        for (int32_t j : bindings.movingSlots())
            apply(j, args[j]);
    }
    else
    {
        for (int j = 0; j < args.size(); ++j)
        {
            const SAnimationVal& arg = args[j];
            if (bindings.size() <= j || bindings[j].m_iId != arg.m_iId)
            {
                // The cache is positional: an argument that moved rebinds here.
                bindings.rebind(j, arg.m_iId);
                // The parts that listen to it, in the parts' order, as the
                // image found them once for all its arguments.
                const std::vector<Collision::CConvexInstance*>& parts = image->instances();
                if (const auto* listeners = image->listenersOf(arg.m_iId))
                    for (const Collision::CConvexSet::SArgumentListener& listener : *listeners)
                    {
                        const bool attach = isConvexAttachSite(parts[static_cast<size_t>(listener.part)]);
                        // The start value lies far from ordinary arguments, so a newly bound part
                        // is over the threshold and gets its first pose in the apply call below.
                        if (!bindings.addPart(j, SArgPartBinding{-1000000.0f, listener.part, attach, listener.slot}))
                            break;
                    }
            }
            apply(j, arg);
        }
        bindings.matchLayout(layout, args.size());
    }
    // The animations are updated once after all arguments are set, not once for each part.
    if (changed)
        image->updateAnimations();
    return changed;
}

void CPhysicsBody::networkUpdate(float timeStep, float delay)
{
    (void)delay;
    if (m_iOnNetworkUpdate >= 0)
    {
        const ScriptValue dt = floatValue(timeStep);
        callScript(m_iOnNetworkUpdate, nullptr, &dt, 1);
    }
}

// With a delay of 100 and a phase of 50 this is true on ticks 50, 150, 250 and so on. The first
// test makes a delay of zero or less mean never, and also guards the remainder against division by
// zero.
bool CPhysicsBody::isCollisionUpdateTick() const
{
    return m_iCollisionUpdateDelay >= 1 && (m_iCollisionUpdatePhase + m_iTickCounter) % m_iCollisionUpdateDelay == 0;
}

// Poses the images for this tick. Parts that carry attach sites follow on every tick because
// attached bodies hang on them; the other parts and the hit image wait for the full update.
// simulate must have filled and stamped the write record's arguments before.
void CPhysicsBody::imageStep()
{
    const bool fullUpdate = isCollisionUpdateTick();
    if (applyArgsToImage(m_CollisionBindings, m_pCollisionImage, m_pWrite->m_Args, !fullUpdate, m_pWrite->m_uArgLayout))
        updateAttachSitesFromParts();
    if (!fullUpdate || !m_pCollisionImage)
        return;
    m_pCollisionImage->markChanged();
    if (m_pHitImage)
    {
        // The hit image is posed from the current record, not from the one being written, and so
        // has bindings of its own.
        applyArgsToImage(m_HitBindings, m_pHitImage, m_pCurrent->m_Args, false, m_pCurrent->m_uArgLayout);
        m_pHitImage->markChanged();
    }
}

float CPhysicsBody::getVisualRadius() const
{
    return std::max(getRadius(false), m_fVisualRadius);
}

void CPhysicsBody::getContactCoefficients(const void*, const void*, float* out) const
{
    if (!out)
        return;
    out[0] = 0.1f;
    out[1] = 0.9f;
}

// Appends the values gathered for this tick. simulate clears the pending list at its end, so a
// value has to be supplied again on each tick to stay in the record.
void CPhysicsBody::collectArgValues(TAnimationVals& list)
{
    for (const SAnimationVal& value : m_PendingArgs)
        list.pushBack(value);
}

// Gives an attached body no motion or mass of its own. The zero position and identity orientation
// are a pose relative to the site, and computeLocalTransform, called afterwards, turns them into
// the site's own pose.
void CPhysicsBody::fillChildRenderState(SBodyRenderRecord& record)
{
    SBodyState& s = record.m_State;
    for (int i = 0; i < 3; ++i)
    {
        s.m_Position[i] = 0;
        s.m_Velocity[i] = 0;
        s.m_AngularVelocity[i] = 0;
        s.m_CenterOfMass[i] = 0;
        s.m_Inertia[i] = 0;
    }
    s.m_Orientation[0] = s.m_Orientation[1] = s.m_Orientation[2] = 0;
    s.m_Orientation[3] = 1;
    s.m_fMass = 0;
}

void CPhysicsBody::updateSoundVariables(float)
{
    if (!m_pSoundObject)
        return;
    SoundEngine::ISoundManager* manager = getOwner() ? getOwner()->getSoundManager() : nullptr;
    // The walk relies on the command keys being in ascending order: it starts at the first sound
    // command and stops at the first key past the last one. The base itself is left out, so the
    // variable index starts at 1.
    for (int i = firstCommandFrom(CMD_SOUND_BASE + 1); i < m_Commands.size(); ++i)
    {
        const int32_t id = m_Commands.key(i);
        if (id > CMD_SOUND_LAST)
            break;
        const int32_t index = id - CMD_SOUND_BASE;
        // A variable bound to an event type in the manager is not set on the sound object here.
        if (!manager || manager->getVariableEvent(index) == SoundEngine::SOUND_TYPE_NONE)
            m_pSoundObject->setLVar(index, m_Commands.word(i).m_fValue);
    }
    dispatchChangedCommands(CMD_SOUND_BASE);
}

// Returns the attach info and, through the argument, the site, or null for both if there is no
// parent or no info. The cached placement is good only while m_pPlacedOn equals the present
// parent; otherwise the parent is asked.
const SAttachInfo* CPhysicsBody::placeOnParent(const SAttachSite** site)
{
    if (m_pParent && m_pPlacedOn == m_pParent)
    {
        *site = m_pPlacedSite;
        return m_pPlacedInfo;
    }
    // A child on a site its parent lacks sits on an identity site.
    const SAttachInfo* info = m_pParent ? m_pParent->getAttachInfo(this) : nullptr;
    *site = info ? &m_pParent->m_AttachSites[info->m_iAttachSiteID] : nullptr;
    return info;
}

uint8_t CPhysicsBody::placedSiteNumber(const SAttachInfo* info) const
{
    // 255 stands for not being attached.
    if (!info)
        return 255;
    const int32_t site = m_pParent && m_pPlacedOn == m_pParent ? m_iPlacedSiteId : info->m_iAttachSiteID;
    return static_cast<uint8_t>(site);
}

void CPhysicsBody::computeLocalTransform()
{
    const SAttachSite* site = nullptr;
    placeOnParent(&site);
    computeLocalTransform(site);
}

// Turns the pose in the write record into the local transform, and overwrites that pose with the
// result in the parent's frame. The pose must have been filled for this tick: a second call would
// take the placed pose as input and apply the site again.
void CPhysicsBody::computeLocalTransform(const SAttachSite* site)
{
    SBodyState& s = m_pWrite->m_State;
    // The pose as it came in is kept before anything changes it. makeLocalTransform reads these
    // copies while it overwrites the position and orientation.
    std::memcpy(s.m_PrevPosition, s.m_Position, sizeof s.m_PrevPosition);
    std::memcpy(s.m_PrevOrientation, s.m_Orientation, sizeof s.m_PrevOrientation);
    // The transform depends on the position, orientation, centre of mass and site, and the site is
    // represented by its stamp. A moved site has a higher stamp and so fails the match even if the
    // body's own pose is the same.
    if (m_LocalTransformInputs.holds(s.m_Position, s.m_Orientation, s.m_CenterOfMass, site ? site->m_uStamp : 0))
    {
        // The same pose on the same site: the transform stands. Off a site
        // the pose is what it gave (the same bits the memo just matched),
        // and the line that keeps it is not read.
        if (site)
        {
            std::memcpy(s.m_Position, m_LocalPlace, sizeof s.m_Position);
            std::memcpy(s.m_Orientation, m_LocalTurn, sizeof s.m_Orientation);
        }
        return;
    }
    makeLocalTransform(s, site);
}

// Builds the matrix from the quaternion and then places it on the site. The caller must have
// stored the incoming pose in m_PrevPosition and m_PrevOrientation, because the site step reads it
// from there.
void CPhysicsBody::makeLocalTransform(SBodyState& s, const SAttachSite* site)
{
    const double x = s.m_Orientation[0], y = s.m_Orientation[1], z = s.m_Orientation[2], w = s.m_Orientation[3];
    const double r[9] = {
        1 - 2 * (y * y + z * z), 2 * (x * y - w * z),     2 * (x * z + w * y),
        2 * (x * y + w * z),     1 - 2 * (x * x + z * z), 2 * (y * z - w * x),
        2 * (x * z - w * y),     2 * (y * z + w * x),     1 - 2 * (x * x + y * y),
    };
    // Every element is written: the rotation, column 3 of (0, 0, 0, 1) and
    // the translation below.
    double* m = m_LocalTransform;
    for (int row = 0; row < 3; ++row)
    {
        for (int col = 0; col < 3; ++col)
            m[row * 4 + col] = r[row * 3 + col];
        m[row * 4 + 3] = 0;
    }
    m[15] = 1;
    // T(-centre of mass) x R: the body turns about its centre of mass.
    for (int col = 0; col < 3; ++col)
    {
        double t = 0;
        for (int k = 0; k < 3; ++k)
            t -= static_cast<double>(s.m_CenterOfMass[k]) * r[k * 3 + col];
        // With no rotation, a centre of mass of (0, 1, 0) and a position of (10, 5, 0), the
        // translation is (10, 4, 0): the position tells where the centre of mass is, not the
        // model's origin.
        m[12 + col] = t + s.m_Position[col];
    }

    if (site)
    {
        // The product goes to a separate array because the local transform is also one of its
        // factors.
        double product[16];
        multiply4d(product, m_LocalTransform, site->m_CurrentTransform);
        std::memcpy(m_LocalTransform, product, sizeof product);
        transformPoint3d(s.m_Position, site->m_CurrentTransform, s.m_PrevPosition, 1.0);
        const Math::Vector<4, float> q = Math::quaternionProduct(
            Math::Vector<4, float>(s.m_PrevOrientation[0], s.m_PrevOrientation[1], s.m_PrevOrientation[2], s.m_PrevOrientation[3]),
            Math::Vector<4, float>(site->m_Orientation[0], site->m_Orientation[1], site->m_Orientation[2], site->m_Orientation[3]));
        for (int i = 0; i < 4; ++i)
            s.m_Orientation[i] = q[i];
    }
    // The placed pose is kept for later ticks with the same inputs, when computeLocalTransform
    // copies it back without coming here. The stamp then tells the world transform that its factor
    // has changed.
    std::memcpy(m_LocalPlace, s.m_Position, sizeof m_LocalPlace);
    std::memcpy(m_LocalTurn, s.m_Orientation, sizeof m_LocalTurn);
    ++m_uLocalStamp;
}

// An attached body leaves its own world transform as it is, since that is made by the walk from
// its parent, and only renews those below it.
void CPhysicsBody::updateWorldTransforms()
{
    if (m_pParent)
        updateChildWorldTransforms();
    else
        updateRootWorldTransforms();
}

void CPhysicsBody::updateRootWorldTransforms()
{
    // The second test catches a body that had a parent until now: its local transform may be
    // unchanged, but its world one still includes the former parent.
    if (m_uWorldMadeOfLocal != m_uLocalStamp || m_uWorldMadeOfParent != 0)
    {
        std::memcpy(m_WorldTransform, m_LocalTransform, sizeof m_WorldTransform);
        m_uWorldMadeOfLocal = m_uLocalStamp;
        m_uWorldMadeOfParent = 0;
        ++m_uWorldStamp;
    }
    updateChildWorldTransforms();
}

// Walks depth first and makes each child's transform before going on to that child's own children,
// which multiply by it. A remade transform gets a new stamp, so one moved body makes everything
// below it count as outdated, while unmoved branches cost only the comparisons.
void CPhysicsBody::updateChildWorldTransforms()
{
    // Below this body every body is in its parent's list and so has that
    // parent: the walk reads of a child its stamps, its local transform when
    // its world one is made again and its own list, not its parent (a line
    // of its own, which the walk would read for no other reason).
    const auto walkChildren = [](const auto& walk, const CPhysicsBody& parent) -> void
    {
        for (const auto& [child, info] : parent.m_ChildList)
        {
            // The same product of the same factors stands.
            if (child->m_uWorldMadeOfLocal != child->m_uLocalStamp || child->m_uWorldMadeOfParent != parent.m_uWorldStamp)
            {
                multiply4d(child->m_WorldTransform, child->m_LocalTransform, parent.m_WorldTransform);
                child->m_uWorldMadeOfLocal = child->m_uLocalStamp;
                child->m_uWorldMadeOfParent = parent.m_uWorldStamp;
                ++child->m_uWorldStamp;
            }
            walk(walk, *child);
        }
    };
    walkChildren(walkChildren, *this);
}

// Returns the inverse inertia turned by the world transform, computed at most once per tick count.
// Moments or a world transform that change later within the same tick do not show until the count
// moves on.
const float* CPhysicsBody::getWorldInverseInertia()
{
    if (m_iInverseInertiaTick == m_iTickCounter)
        return m_WorldInverseInertia;
    const float* moments = getInertiaMoments();
    for (int i = 0; i < 9; ++i)
        m_InverseInertia[i] = 0;
    // A zero moment has no inverse: that axis gets none.
    for (int i = 0; i < 3; ++i)
        m_InverseInertia[i * 4] = moments[i] != 0.0f ? 1.0f / moments[i] : 0.0f;
    float r[9];
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            r[row * 3 + col] = static_cast<float>(m_WorldTransform[row * 4 + col]);
    // R x inverse x transpose(R), with the inverse diagonal.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
        {
            float sum = 0;
            for (int k = 0; k < 3; ++k)
                sum += r[row * 3 + k] * m_InverseInertia[k * 4] * r[col * 3 + k];
            m_WorldInverseInertia[row * 3 + col] = sum;
        }
    m_iInverseInertiaTick = m_iTickCounter;
    return m_WorldInverseInertia;
}

void CPhysicsBody::rotateRenderRecords()
{
    // The records of a disabled body stay where they are.
    if (isEnabled())
        rotateEnabledRenderRecords();
}

void CPhysicsBody::rotateEnabledRenderRecords()
{
    ++m_uImageGeneration;
    // The previous record is written next, the current one becomes the
    // previous (the one neither written nor current) and the written one
    // current.
    SBodyRenderRecord* written = m_pWrite;
    // previousIndex works from the two pointers, so it has to be asked before either of them
    // moves. With A written, B current and C previous, the result is C written, A current and B
    // previous.
    m_pWrite = &m_Records[previousIndex()];
    m_pCurrent = written;
}

// Steps the body by one tick and fills the write record. Arguments come before the images, the
// images before the placement, and the pose before the local transform, because each of these
// steps reads what the one before it left.
void CPhysicsBody::simulate(float timeStep)
{
    CNetSimulated::simulate(timeStep);
    if (!m_bInitialised)
        return;
    // The count goes up first, so the first tick is number 1 and the setup mark holds for ticks 1
    // to kSetupTicks.
    ++m_iTickCounter;
    // Taken from the count whoever wrote it last (a script may).
    if (const bool setup = m_iTickCounter <= kSetupTicks; setup != ((getSerialMarks() & SERIAL_SETUP) != 0))
        setSerialMark(SERIAL_SETUP, setup);
    m_dAccumulatedTime += timeStep;
    m_CommandWritePlaces.restart(m_uCommandLayout);

    if (isNetReplica())
    {
        networkUpdate(timeStep, 0.0f);
        interpolateNetState(*m_pWrite);
        collectAnimArgs(m_ReceivedArgs);
        smoothReceivedArguments(*m_pWrite);
        // A replica passes 0 as the earlier layout, since its list was not refilled by the replay
        // that the local path uses.
        m_pWrite->m_uArgLayout = m_ArgLayout.stamp(m_pWrite->m_Args, 0, m_pCurrent->m_Args, m_pCurrent->m_uArgLayout);
        imageStep();
        updateReplicaImage(timeStep);
        updateSoundVariables(timeStep);
        dispatchChangedCommands(0);
    }
    else
    {
        // Asked for just before update, which works on the command tables.
        prefetchTickData();
        update(timeStep);
        // Freezing is considered on every fifth tick only: 5, 10, 15 and so on.
        if (m_iTickCounter % 5 == 0)
            freezeStep(timeStep);
        simulateLocal(timeStep);
        if (m_pSoundObject)
            updateSoundVariables(timeStep);
        dispatchChangedCommands(0);
        // The write record held this body's values of an earlier tick: they
        // are filled again in place, and mostly stay as they were.
        m_pWrite->m_Args.rewind();
        collectArgValues(m_pWrite->m_Args);
        const bool kept = m_pWrite->m_Args.finishReplay();
        // The old layout is handed on only if the replay kept the list as it was. Otherwise 0 goes
        // in, so that a stale layout cannot send applyArgsToImage down its short path.
        m_pWrite->m_uArgLayout = m_ArgLayout.stamp(m_pWrite->m_Args, kept ? m_pWrite->m_uArgLayout : 0, m_pCurrent->m_Args,
                                                   m_pCurrent->m_uArgLayout);
        imageStep();
        if (m_pParent)
            fillChildRenderState(*m_pWrite);
        else
            fillRootRenderState(*m_pWrite);
    }

    const SAttachSite* site = nullptr;
    const SAttachInfo* info = placeOnParent(&site);
    // This must follow the filling of the state and imageStep: it overwrites the pose, and it
    // reads the site's transform, which imageStep may have moved for bodies attached to this one.
    computeLocalTransform(site);

    m_pWrite->m_uAnimation = m_uAnimation;
    m_pWrite->m_iParentId = m_pParent ? m_pParent->getGID() : -1;
    m_pWrite->m_uAttachSite = placedSiteNumber(info);
    m_PendingArgs.clear();
}

namespace
{
// Asks for the lines of [data, data + bytes) ahead of their use, every
// line the stretch touches.
void prefetchBytes(const void* data, size_t bytes)
{
    const Kestrin::SLineSpan span = Kestrin::lineSpan(data, bytes);
    // The second argument asks for the line with the intent to write, the third for it to stay in
    // all cache levels.
    for (size_t offset = 0; offset < span.bytes; offset += Kestrin::kCacheLineBytes)
        __builtin_prefetch(span.first + offset, 1, 3);
}
} // namespace

// Collects the lines that this body and everything attached below it will need. It recurses
// through the child list, so calling it for a root covers the whole tree and calling it for a
// child as well would ask twice.
void CPhysicsBody::prefetchForNextTick(Kestrin::CLineAsks& asks) const
{
    const size_t commands = static_cast<size_t>(m_Commands.size());
    asks.add(m_Commands.keys().data(), commands * sizeof(int32_t));
    asks.add(m_Commands.words(), commands * sizeof(CCommandTable::SWord));
    asks.add(m_Commands.flagsData(), commands * sizeof(uint16_t));
    // Not the look-ups' places (four or more a key, twice the keys' bytes):
    // only the reads of commands the writes did not remember look there,
    // a few lines of them a tick.
    asks.add(m_CommandWritePlaces.data(), m_CommandWritePlaces.size() * sizeof(uint16_t));
    // The argument list the tick fills again: the copies it compares.
    m_pWrite->m_Args.prefetchForNextFilling(asks);
    // What hangs on a body steps with it (a crew member in his seat, his
    // head): their objects and tables are asked for with the body's.
    for (const auto& [child, info] : m_ChildList)
    {
        child->prefetchObjectLines(asks);
        child->prefetchForNextTick(asks);
    }
}

void CPhysicsBody::prefetchObjectLines(Kestrin::CLineAsks& asks) const
{
    // The size is that of this class, so members added by a derived class are not covered.
    asks.add(this, sizeof(CPhysicsBody));
}

// Asks for selected stretches of the object instead of all of it. The stretches run from one
// member to another, so they depend on the order of declaration: moving a member in the class can
// drop it from them without any error. With everyRecord false, only the record written next is
// included.
void CPhysicsBody::prefetchBodyPartLines(Kestrin::CLineAsks& asks, bool everyRecord) const
{
    // The game object's first line (the class table), its pass line and the
    // tick count: the rest of the bases (names, links, packet slots) a tick
    // leaves.
    asks.add(this, Kestrin::kCacheLineBytes);
    prefetchPassLine(asks);
    asks.add(tickCountPlace(), sizeof(int32_t));
    asks.addBetween(m_GridEntry, &m_PendingArgs);
    m_PendingArgs.prefetchHead(asks);
    // Of a record its state, its argument list's head and its tail; not the
    // list's own slots.
    const auto record = [&asks](const SBodyRenderRecord& r)
    {
        asks.add(&r.m_State, sizeof(r.m_State));
        r.m_Args.prefetchHead(asks);
        asks.addBetween(&r.m_uArgLayout, &r + 1);
    };
    if (everyRecord)
        for (const SBodyRenderRecord& r : m_Records)
            record(r);
    else
        record(*m_pWrite);
    asks.addBetween(m_LocalTransform, &m_HealthCommandSlot + 1);
}

// Covers the same four command tables as prefetchForNextTick, but for this body alone and at once
// instead of through a collected list.
void CPhysicsBody::prefetchTickData() const
{
    prefetchBytes(m_Commands.keys().data(), static_cast<size_t>(m_Commands.size()) * sizeof(int32_t));
    prefetchBytes(m_Commands.words(), static_cast<size_t>(m_Commands.size()) * sizeof(CCommandTable::SWord));
    prefetchBytes(m_Commands.flagsData(), static_cast<size_t>(m_Commands.size()) * sizeof(uint16_t));
    prefetchBytes(m_CommandWritePlaces.data(), m_CommandWritePlaces.size() * sizeof(uint16_t));
}

// Takes the body out of every relation while the other bodies still exist: supports, collision
// images, parent, sound, children, monitor and links. The base class comes last.
bool CPhysicsBody::uninit()
{
    // The walk runs over a copy, so it stays valid even if unfreezing a body changes this one's
    // set. Dependents are woken because what they rested on is going away.
    for (CPhysicsBody* dependent : std::set<CPhysicsBody*>(m_Dependents))
    {
        dependent->m_Supports.erase(this);
        dependent->markResting();
        dependent->unfreeze();
    }
    m_Dependents.clear();
    for (CPhysicsBody* support : m_Supports)
    {
        support->m_Dependents.erase(this);
        support->markResting();
    }
    m_Supports.clear();
    markResting();

    Collision::CConvexLibrary* library = Collision::CConvexLibrary::instance();
    if (m_pCollisionImage)
        library->removeSet(m_pCollisionImage);
    if (m_pHitImage)
        library->removeSet(m_pHitImage);
    m_pCollisionImage = m_pHitImage = nullptr;
    // Bound parts belonged to the collision image just removed.
    for (auto& [id, site] : m_AttachSites)
        site.m_pBoundPart = nullptr;
    // The bindings hold part numbers and last values of the removed images, which would be wrong
    // for any new ones.
    m_CollisionBindings.clear();
    m_HitBindings.clear();

    if (m_pParent)
        m_pParent->detachChild(this);
    if (m_pSoundObject && getOwner() && getOwner()->getSoundManager())
        getOwner()->getSoundManager()->releaseSoundObject(m_pSoundObject);
    m_pSoundObject = nullptr;
    // The loop takes the first entry each time instead of iterating, because detachChild removes
    // entries from the map. It ends only because every call takes one out.
    while (!m_Children.empty())
        detachChild(m_Children.begin()->first);
    if (m_pCommandMonitor)
    {
        CCommandMonitor* monitor = m_pCommandMonitor;
        // The field is cleared before the removal, so nothing that runs during it can reach the
        // monitor through this body.
        m_pCommandMonitor = nullptr;
        if (getOwner())
            getOwner()->removeObject(monitor);
    }
    const bool done = CNetSimulated::uninit();
    countLinkHolder(); // the game object's uninit let go of every link
    return done;
}

void CPhysicsBody::replaceLink(CLink* oldLink, CLink* newLink)
{
    CNetSimulated::replaceLink(oldLink, newLink);
    countLinkHolder();
}

// Keeps the shared count of bodies that hold links, not of the links: a body with three links
// counts once. The flag remembers whether this body is in the count, so only a change between none
// and some touches the counter, and the destructor subtracts only what was added.
void CPhysicsBody::countLinkHolder()
{
    // Taken from the list after every change, so that a link that calls
    // back into replaceLink while it is told of one leaves the count right.
    const bool holds = !getLinks().empty();
    if (holds == m_bHoldsLinks)
        return;
    m_bHoldsLinks = holds;
    if (holds)
        s_uLinkHolders.fetch_add(1, std::memory_order_relaxed);
    else
        s_uLinkHolders.fetch_sub(1, std::memory_order_relaxed);
}
} // namespace SimulationSystem

namespace SimulationSystem
{
// Takes over the new convex and destroys the one held before. A null argument is ignored, so the
// body keeps the convex made in the constructor. readInitKeys hands the convex held at that moment
// to the sets it creates.
void CPhysicsBody::replacePrototypeConvex(std::unique_ptr<Collision::CConvex> prototype)
{
    if (prototype)
        m_pOwnConvex = std::move(prototype);
}
} // namespace SimulationSystem
