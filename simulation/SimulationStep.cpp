// One 0.02 s step of the world, in its fixed order, and the sound and view
// that follow it: the calls into the neighbours, the update groups, world
// transforms and bounds, state packets, the frame statistics, the overload
// warning, the debris cap, removal and the render copy.
#include "simulation/SimulationThread.h"

#include "simulation/ControllerAsksAhead.h"
#include "simulation/PoolShare.h"

#include "ballistics/BatchFactory.h"

#include "platform/physics/AskAhead.h"
#include "objects/ApartPosts.h"
#include "objects/BodyContact.h"
#include "objects/PhysicsBody.h"
#include "objects/PhysicsBodyChanges.h"
#include "objects/Simulated.h"
#include "objects/StepRandom.h"
#include "objects/TypeCodes.h"

#include "platform/net/NetLoopback.h"
#include "platform/physics/CacheLines.h"
#include "platform/net/NetObject.h"
#include "platform/sound/Sound.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <span>
#include <thread>

namespace SimulationSystem
{
namespace
{
constexpr const char* kAllNoPilot = "allsounds/all_no_pilot";
constexpr const char* kCockpitFx = "allsounds/cockpit_fx";
constexpr const char* kServerOverloaded = "sysServerOverloaded";
constexpr const char* kSystemSender = "system";
constexpr float kSmoothing = 0.1f;
constexpr float kMaximumDecay = 0.95f;
constexpr double kStatisticsPeriod = 1.0;
// The server warns when its smoothed step stays above the step's own
// length for this long, then not again for the quiet time.
constexpr double kOverloadStep = 0.02;
constexpr double kOverloadTime = 0.5;
constexpr double kOverloadQuiet = 10.0;
constexpr double kOverloadGrace = 5.0;
// The world time a step adds to the serial quarantine's clock.
constexpr uint32_t kStepMilliseconds = 20;
// The shares of a pass over many items, per thread that takes them.
constexpr int32_t kSharesPerThread = 6;
// The controllers that step apart go to the shares every this many apart:
// objects of a kind are registered together and cost alike (a pilot's step
// several drivers'), and the stepping thread's share is the first one.
constexpr size_t kApartStride = 16;

// A simulated object's mark in the controllers' pass.
constexpr uint8_t kMarkSerial = 0; // new objects too
constexpr uint8_t kMarkApart = 1;
constexpr uint8_t kMarkLate = 2;
constexpr uint8_t kMarkAhead = 3; // stepped in the marks' pass

// Asks the caches for what the body after this one reads in bulk while
// this one steps, when the step asks ahead at all.
template <typename TBodies>
void prefetchAhead(const TBodies& bodies, size_t next, const Kestrin::CAheadAsking& asking)
{
    if (asking.asks() && next < static_cast<size_t>(bodies.size()))
    {
        Kestrin::CLineAsks asks(Kestrin::CLineAsks::ASK);
        bodies[next]->prefetchForNextTick(asks);
    }
}

// The same in the walk of the bodies that step on this thread one after
// the other: only for a next body that steps in that walk too. One that
// steps on the pool steps long after, in the pool's own walk, and asking
// for it here costs as much as the ask and gains nothing when it is the
// only body (its lines are those its last tick left in the caches).
template <typename TBodies>
void prefetchAheadSerial(const TBodies& bodies, size_t next, bool nextStepsHere, const Kestrin::CAheadAsking& asking)
{
    if (nextStepsHere)
        prefetchAhead(bodies, next, asking);
}

// How far ahead of the one it places or marks a pass over every body or
// controller asks for the lines it reads: with hundreds of them those lines
// are gone from the nearer caches since their steps, and the next one's
// arrive too late to be waited for less.
constexpr int32_t kPlacementAhead = 4;
constexpr int32_t kMarksAhead = 4;
constexpr int32_t kRotationAhead = 4;
constexpr int32_t kGroupsAhead = 4;

void askLines(const void* data, size_t bytes)
{
    Kestrin::prefetchToSecondLevel(data, bytes);
}

[[gnu::noinline]] void prefetchPlacement(const CPhysicsBody* body, bool root)
{
    body->prefetchPlacementLines(askLines, root);
}

[[gnu::noinline]] void prefetchPassMarks(const CSimulated* simulated)
{
    simulated->prefetchPassLines(askLines);
}

// What the groups' pass reads of a body: the flags of every one (its
// enabled flag, type, owner, script, and the note whether it steps on the
// pool, as the marks' pass reads them) and of a root its first line too,
// which its group's test is called through.
[[gnu::noinline]] void prefetchGroupLines(const CPhysicsBody* body, bool root)
{
    const CSimulated* simulated = body;
    simulated->prefetchPassLines([simulated, root](const void* data, size_t bytes) {
        if (root || data != simulated)
            askLines(data, bytes);
    });
}

[[gnu::noinline]] void prefetchRotation(const CPhysicsBody* body)
{
    body->prefetchRotationLines(askLines);
}

// Before the item at i of a share is worked on, asks for the one so many
// places ahead, and at the share's first item for those before it too.
template <typename TAsk>
void askAheadInShare(const SPassShare& share, int32_t i, int32_t ahead, TAsk ask)
{
    Kestrin::askAheadInRun(share.first, share.end, i, ahead, ask);
}

void decay(float& maximum, float sample)
{
    maximum *= kMaximumDecay;
    if (sample > maximum)
        maximum = sample;
}
} // namespace

void CSimulationThread::simulateStep(float dt)
{
    if (m_pMission)
        m_pMission->attachMissionManager(m_pMissionManager);
    m_dStepStart = now();
    m_dTime += dt;
    m_uWorldMs.fetch_add(kStepMilliseconds, std::memory_order_relaxed);
    SRenderFrame& filled = m_RenderFrames[m_iFilledFrame];
    std::fill(std::begin(filled.listCounts), std::end(filled.listCounts), 0);
    filled.flag = 0;

    // Input and network.
    m_PlayerInput.update(dt);
    stepPlayerInput();
    if (m_pPeer)
        m_pPeer->receive();
    if (m_pClient)
        m_pClient->recv(dt);
    double mark = now();
    decay(m_aDecayedMax[TIME_INPUT], static_cast<float>(mark - m_dStepStart));
    m_aPassSeconds[PASS_INPUT] += mark - m_dStepStart;
    // Each pass's time since the mark before; the mark moves on. The
    // reading that ends a pass also ends the stage it closes: one clock
    // read a boundary.
    double passMark = mark;
    const auto passEnds = [&](EPass pass) {
        const double at = now();
        m_aPassSeconds[pass] += at - passMark;
        passMark = at;
        return at;
    };

    // The mission.
    if (m_pMission)
    {
        m_pMission->setViewPosition(m_ViewState.position);
        m_pMission->setViewMatrix(m_ViewState.matrix);
        m_pMission->simulateMission(dt);
    }
    double next = passEnds(PASS_MISSION);
    decay(m_aDecayedMax[TIME_MISSION], static_cast<float>(next - mark));
    mark = next;

    collideAll(dt);
    applyAttachRequests();
    passEnds(PASS_COLLISIONS);

    // Update groups: 0 and 1 on the pool, 2 here in registration order
    // while the pool may still run, then 3 and 4, of which this thread,
    // with nothing else to do, takes a share; the step waits for all.
    formUpdateGroups();
    decideAheadAsking();
    passEnds(PASS_GROUPS);
    runGroupOnPool(m_Groups.lists[0]);
    runGroupOnPool(m_Groups.lists[1]);
    // simulate may create or mark objects: walk by index over the live list.
    // The pool's marks are asked first: they lie together, while a body on
    // the pool, most of them, need not be read at all.
    for (int i = 0; i < m_vBodies.size(); ++i)
    {
        CPhysicsBody* body = m_vBodies[i];
        if (!stepsOnPool(i) && body->isEnabled())
        {
            prefetchAheadSerial(m_vBodies, i + 1, i + 1 < m_vBodies.size() && !stepsOnPool(i + 1), m_AheadAsking);
            body->simulate(dt);
        }
    }
    passEnds(PASS_BODIES_SERIAL);
    runGroupOnPool(m_Groups.lists[3], true);
    runGroupOnPool(m_Groups.lists[4], true);
    m_Pool.wait();
    next = passEnds(PASS_BODIES_POOL);
    decay(m_aDecayedMax[TIME_GROUPS], static_cast<float>(next - mark));
    mark = next;

    // World transforms of every enabled root body and what hangs on it,
    // then its bounds (a copy only once its position has arrived): a root's
    // bounds read only its own tree, so one walk does both. In single
    // player the changed flags are taken in the same walk, since nothing
    // is sent; a network game sends after every transform is done.
    // Each root's walk reads and writes its own tree only: with workers
    // the roots are placed on them.
    const bool single = m_eNetworkMode == NET_SINGLE;
    // The roots the groups' pass took answer unless a step has registered
    // or dropped a body or moved one's parent since.
    m_BodyRoots.answer = m_BodyRoots.holds(m_uBodyListChanges, CPhysicsBodyParents::changes());
    // The enabled flags the groups' pass took answer unless one has moved
    // since; the changed flags stand taken unless one has moved since the
    // last placement in single play.
    const uint64_t enabledChanges = CPhysicsBodyEnabled::changes();
    m_BodyEnabled.prepare(static_cast<size_t>(m_vBodies.size()), m_uBodyListChanges, enabledChanges);
    m_BodyEnabled.prepareChanged(single, m_uBodyListChanges, enabledChanges);
    runSharedPass(m_vBodies.size(), &CSimulationThread::placeBodies);
    if (single)
        m_BodyEnabled.changedTakenAt(m_uBodyListChanges, enabledChanges);
    // State packets of the local bodies that changed.
    if (!single)
        for (CPhysicsBody* body : m_vBodies)
            if (!body->isNetReplica() && body->takeChangedFlag())
                body->sendNetworkState();
    passEnds(PASS_PLACEMENT);

    // Controllers and every other simulated object, some on the workers.
    passMark = simulateControllers(dt);

    const double statistics = passMark;
    updateFrameStatistics(statistics);
    checkServerOverload(statistics);
    capDebris();
    removeMarkedObjects();
    next = passEnds(PASS_POST);
    decay(m_aDecayedMax[TIME_POST], static_cast<float>(next - mark));
    mark = next;

    renderCopy();
    next = passEnds(PASS_RENDER);
    decay(m_aDecayedMax[TIME_RENDER], static_cast<float>(next - mark));

    const float duration = static_cast<float>(next - m_dStepStart);
    m_fSmoothedStep += (duration - m_fSmoothedStep) * kSmoothing;
    m_FrameRecord.longest = std::max(m_FrameRecord.longest, duration);
    if (duration < m_FrameRecord.shortest || m_FrameRecord.shortest == 0)
        m_FrameRecord.shortest = duration;
    decay(m_aDecayedMax[TIME_STEP], duration);

    if ((getTickCount() & 3) == 0)
        expireHeldGui();

    if (m_pFactory)
    {
        m_pFactory->postMessage(CNetObjectController::getError().c_str());
        std::string text;
        if (m_pFactory->popMessage(text))
            postText(text);
    }
}

void CSimulationThread::updateFrameStatistics(double time)
{
    if (time - m_dStatisticsTime > kStatisticsPeriod)
    {
        m_FrameRecord.stepsPerSecond = static_cast<float>(m_iStatisticsSteps / (time - m_dStatisticsTime));
        m_iStatisticsSteps = 1;
        m_dStatisticsTime = time;
        m_FrameRecord.smoothedStep = m_fSmoothedStep;
        SStructMessage message;
        message.kind = OUT_MSG_FRAME_STATISTICS;
        message.size = sizeof(m_FrameRecord);
        message.data = &m_FrameRecord; // the queue copies the block
        m_OutQueue.PostOutMessage(message);
        m_FrameRecord.shortest = 0;
        m_FrameRecord.longest = 0;
    }
    else
    {
        ++m_iStatisticsSteps;
    }
}

void CSimulationThread::checkServerOverload(double time)
{
    if (m_eNetworkMode != NET_SERVER || time - m_dTimeBase <= kOverloadGrace)
        return;
    if (m_dOverloadCheck == 0)
        m_dOverloadCheck = time;
    if (m_fSmoothedStep > kOverloadStep && time - m_dLastOverloadWarning > kOverloadQuiet)
    {
        m_dOverloadAccumulated += time - m_dOverloadCheck;
        if (m_dOverloadAccumulated > kOverloadTime)
        {
            if (IGameChat* chat = dynamic_cast<IGameChat*>(getGameChat()))
                chat->sendSystemText(kServerOverloaded, kSystemSender);
            m_dLastOverloadWarning = time;
        }
    }
    else
    {
        m_dOverloadAccumulated = 0;
    }
    m_dOverloadCheck = time;
}

void CSimulationThread::renderCopy()
{
    std::lock_guard<std::recursive_mutex> lock(m_objectsMutex);
    m_iFilledFrame = 1 - m_iFilledFrame;
    // The enabled flags the placement took answer unless a controller's
    // step, the debris cap or the removal has registered or dropped a body
    // or moved a flag since; else the pass takes them anew.
    m_BodyEnabled.prepare(static_cast<size_t>(m_vBodies.size()), m_uBodyListChanges, CPhysicsBodyEnabled::changes());
    // Each rotation writes its body's own records and nothing else: with
    // workers they are rotated on them while this thread holds the lock,
    // and the pass is done before the lock is given back.
    runSharedPass(m_vBodies.size(), &CSimulationThread::rotateRenderShare);
    endBatchStep(true);
    m_dLastStepTime = m_dPassTime;
    m_uTicks.fetch_add(1, std::memory_order_relaxed);
}

void CSimulationThread::rotateRenderShare(SPassShare& share)
{
    // The walk ahead knows the bodies it rotates from the kept flags alone;
    // without them it does not ask.
    const bool asks = m_AheadAsking.asks() && m_BodyEnabled.answer;
    for (int32_t i = share.first; i < share.end; ++i)
    {
        if (asks)
            askAheadInShare(share, i, kRotationAhead, [this](int32_t k) {
                if (m_BodyEnabled.flags[static_cast<size_t>(k)])
                    prefetchRotation(m_vBodies[k]);
            });
        if (isBodyEnabled(i))
            m_vBodies[i]->rotateEnabledRenderRecords();
    }
}

bool CSimulationThread::isBodyEnabled(int32_t index)
{
    uint8_t& flag = m_BodyEnabled.flags[static_cast<size_t>(index)];
    if (!m_BodyEnabled.answer)
        flag = m_vBodies[index]->isEnabled() ? 1 : 0;
    return flag != 0;
}

void CSimulationThread::updateSoundAndView(float dt)
{
    const bool firstPerson = m_pCameraManager && m_pCameraManager->isFirstPersonView();
    const double start = now();
    if (m_pCameraManager)
        m_pCameraManager->update(dt, m_ViewState);
    for (CPhysicsBody* body : m_vBodies)
        body->updateSoundPosition(dt);
    if (m_pBatches)
        m_pBatches->updateSoundPositions();
    // The listener's matrix carries the view position in its last row.
    for (int i = 0; i < 3; ++i)
        m_ViewState.matrix[12 + i] = m_ViewState.position[i];

    // The cockpit filters come from the local player's head; without one
    // the outside mix is full.
    float outside = 1.0f;
    float filter = 1.0f;
    float cockpit = 1.0f;
    if (!firstPerson && !(m_pCameraManager && m_pCameraManager->isFirstPersonView()))
    {
        outside = 1.0f;
        filter = 1.0f;
        cockpit = 0.0f;
    }
    const float outsideVolume = outside * outside * outside;
    if (m_pMission)
        m_pMission->setPilotIndicators(0, 0, 0, outsideVolume);
    if (m_pSoundManager)
    {
        m_pSoundManager->setCategoryVolume(kAllNoPilot, outsideVolume);
        m_pSoundManager->setCockpitFilter(1.0f - filter);
        m_pSoundManager->setCategoryVolume(kCockpitFx, cockpit);
        m_pSoundManager->update(dt);
    }
    m_fSmoothedSound += (static_cast<float>(now() - start) - m_fSmoothedSound) * kSmoothing;
}

namespace
{
bool isPoolGroup(int32_t group)
{
    return group >= 0 && group < 5 && group != 2;
}

// The thread whose pool item the calling thread steps (null: none).
thread_local const CSimulationThread* t_pSteppingApart = nullptr;
// The thread whose pass share the calling thread runs (null: none).
thread_local const CSimulationThread* t_pPassingApart = nullptr;
} // namespace

bool CSimulationThread::isPassingApart() const
{
    return t_pPassingApart == this;
}

void CSimulationThread::runPassShare(SPassShare** share)
{
    CSimulationThread* thread = (*share)->thread;
    const CSimulationThread* previous = t_pPassingApart;
    t_pPassingApart = thread;
    (thread->*(*share)->run)(**share);
    t_pPassingApart = previous;
}

void CSimulationThread::runPassShares(int32_t total, void (CSimulationThread::*run)(SPassShare& share),
                                      bool ownPartOnly)
{
    // Several shares a thread, so that a slow worker leaves the rest to
    // the others.
    const size_t workers = m_PassPool.getWorkerCount();
    // A worker of the pass before that woke after its shares were all
    // taken may still be about to find none left. Rather than wait for it
    // to wake, this thread takes every share of this pass (the counters
    // stay as they are: the late worker finds nothing left), unless the
    // workers must take their part.
    const bool late = !ownPartOnly && workers > 0 && m_PassPool.isRunning() && !m_PassPool.isDone();
    if (!late)
        m_PassPool.wait();
    // Without workers no one could take a share but this thread: the pass
    // is one share, whose results come in the order the shares' would.
    const int32_t count = workers > 0 ? static_cast<int32_t>(workers + 1) * kSharesPerThread : 1;
    while (m_Shares.shares.size() < static_cast<size_t>(count))
        m_Shares.shares.push_back(std::make_unique<SPassShare>());
    m_Shares.items.clear();
    for (int32_t k = 0; k < count; ++k)
    {
        SPassShare& share = *m_Shares.shares[static_cast<size_t>(k)];
        share.thread = this;
        share.run = run;
        share.first = static_cast<int32_t>(static_cast<int64_t>(total) * k / count);
        share.end = static_cast<int32_t>(static_cast<int64_t>(total) * (k + 1) / count);
        share.near.clear();
        m_Shares.items.push_back(&share);
    }
    if (late || workers == 0)
    {
        for (SPassShare* share : m_Shares.items)
            CParForJob<SPassShare*>::callGuarded(share, &CSimulationThread::runPassShare, nullptr, nullptr);
        return;
    }
    // This thread takes its own part, the first shares; the workers take
    // the rest, each the next share left until none is, so that a worker
    // that starts late leaves its part to the others. The pass ends when
    // the shares are done, not when every worker has woken: a late one
    // finds nothing left (the next pass takes all its shares here, or
    // waits for it when the workers must take their part).
    const int32_t own = count / static_cast<int32_t>(workers + 1);
    m_Shares.next.store(workers > 0 ? own : 0, std::memory_order_relaxed);
    m_Shares.done.store(0, std::memory_order_relaxed);
    m_Shares.count.store(count, std::memory_order_relaxed);
    m_Shares.taker.thread = this;
    m_Shares.taker.run = &CSimulationThread::takePassShares;
    m_Shares.poolItems.assign(workers, &m_Shares.taker);
    m_PassPool.run(m_Shares.poolItems);
    if (workers == 0)
        takePassShares(m_Shares.taker);
    else
    {
        for (int32_t k = 0; k < own; ++k)
        {
            CParForJob<SPassShare*>::callGuarded(m_Shares.items[static_cast<size_t>(k)],
                                                 &CSimulationThread::runPassShare, nullptr, nullptr);
            m_Shares.done.fetch_add(1, std::memory_order_relaxed);
        }
        // A worker woken late would leave this thread waiting for shares
        // no one has begun: it takes them as a worker does. Each share
        // writes only its own results, so who steps it changes nothing.
        if (!ownPartOnly)
            takePassShares(m_Shares.taker);
    }
    while (m_Shares.done.load(std::memory_order_acquire) < count)
        std::this_thread::yield();
}

void CSimulationThread::runSharedPass(int32_t total, void (CSimulationThread::*run)(SPassShare& share))
{
    if (m_PassPool.getWorkerCount() > 1)
    {
        runPassShares(total, run);
        return;
    }
    SPassShare all;
    all.thread = this;
    all.run = run;
    all.first = 0;
    all.end = total;
    (this->*run)(all);
}

void CSimulationThread::takePassShares(SPassShare& taker)
{
    (void)taker;
    // Only the counters are read before a share is taken.
    const int32_t count = m_Shares.count.load(std::memory_order_relaxed);
    for (int32_t k = m_Shares.next.fetch_add(1, std::memory_order_acquire); k < count;
         k = m_Shares.next.fetch_add(1, std::memory_order_acquire))
    {
        CParForJob<SPassShare*>::callGuarded(m_Shares.items[static_cast<size_t>(k)], &CSimulationThread::runPassShare,
                                             nullptr, nullptr);
        m_Shares.done.fetch_add(1, std::memory_order_release);
    }
}

void CSimulationThread::placeBodies(SPassShare& share)
{
    const bool single = m_eNetworkMode == NET_SINGLE;
    // The walk ahead knows the bodies it places from the kept flags and
    // roots alone; without them it does not ask.
    const bool asks = m_AheadAsking.asks() && m_BodyEnabled.answer && m_BodyRoots.answer;
    for (int32_t i = share.first; i < share.end; ++i)
    {
        if (asks)
            askAheadInShare(share, i, kPlacementAhead, [this](int32_t k) { prefetchPlacementAhead(k); });
        placeBody(i, single);
    }
}

void CSimulationThread::prefetchPlacementAhead(int32_t index) const
{
    // Every enabled body by its place in the list, a root or not: what
    // hangs on a root is most often registered just after it, and is asked
    // for without a read of the root's list. One placed far from its root
    // is only asked too early or too late.
    const auto at = static_cast<size_t>(index);
    if (m_BodyEnabled.flags[at] == 0)
        return;
    CPhysicsBody* body = m_vBodies[index];
    prefetchPlacement(body, m_BodyRoots.roots[at] == body);
}

void CSimulationThread::placeBody(int32_t index, bool single)
{
    CPhysicsBody* body = m_vBodies[index];
    // In single play the flag is taken for its upkeep alone (nothing is
    // sent): where every body's stands taken, taking it changes nothing.
    if (single && !m_BodyEnabled.changedTaken && !body->isNetReplica())
        body->takeChangedFlag();
    if (!isBodyEnabled(index))
        return;
    if (m_BodyRoots.answer ? m_BodyRoots.roots[static_cast<size_t>(index)] != body : body->getParent() != nullptr)
        return;
    // An enabled root by the tests above: neither its flag nor its parent
    // is read again.
    body->updateRootWorldTransforms();
    if (!body->isNetReplica() || body->isPositionValid())
        body->updateRootBoundingSphere(1);
}

void CSimulationThread::formUpdateGroups()
{
    const int count = m_vBodies.size();
    const auto size = static_cast<size_t>(count);
    // The answers of the step before describe the groups as they stand.
    std::swap(m_Groups.marks, m_Groups.formed.marks);
    std::swap(m_Groups.groups, m_Groups.formed.groups);
    std::swap(m_Groups.roots, m_Groups.formed.roots);
    // Sized only: the pass below writes every body's place in each (the
    // marks in the member pass that follows it when it does not).
    m_Groups.marks.resize(size);
    m_Groups.groups.resize(size);
    m_Groups.rootGroups.resize(size);
    m_Groups.roots.resize(size);
    // The groups and units are made of the bodies and the answers alone:
    // while the same bodies answer the same, they stand as they are.
    const bool sameBodies = m_Groups.formed.formed && m_Groups.formed.bodyChanges == m_uBodyListChanges;
    // Each root's group is asked of it alone, reading only what it is; then
    // each other body's, which reads its root's unit: with workers both are
    // asked on them, as are the bodies' own flags written. This thread only
    // reads the answers in registration order. While the same bodies are
    // registered, the units of the step before answer for the other bodies
    // in the same pass: they stand unless a root's group has changed.
    m_Groups.unitsAnswer = sameBodies;
    m_Groups.formed.rootGroupsMoved.store(false, std::memory_order_relaxed);
    m_Groups.formed.answersMoved.store(false, std::memory_order_relaxed);
    // The roots taken before answer while the same bodies hang on the same
    // parents; else the pass takes each body's anew.
    const uint64_t parentChanges = CPhysicsBodyParents::changes();
    m_BodyRoots.answer = m_BodyRoots.holds(m_uBodyListChanges, parentChanges);
    if (!m_BodyRoots.answer)
        m_BodyRoots.retake(size, m_uBodyListChanges, parentChanges);
    // The pass takes every body's enabled flag: it reads them anyway.
    m_BodyEnabled.prepare(size, m_uBodyListChanges, CPhysicsBodyEnabled::changes());
    m_BodyEnabled.answer = false;
    runSharedPass(count, &CSimulationThread::decideUpdateGroups);
    m_BodyRoots.answer = true;
    if (!m_BodyRoots.indexed)
        m_BodyRoots.index(m_vBodies);
    // With the same bodies the pass compared each answer with the one before.
    const bool rootsHold = sameBodies && !m_Groups.formed.rootGroupsMoved.load(std::memory_order_relaxed);
    if (!rootsHold)
    {
        // The roots of pool groups head units...
        m_Groups.units.clear();
        for (int i = 0; i < count; ++i)
            if (m_Groups.rootGroups[static_cast<size_t>(i)] != kSerialGroup)
                m_Groups.units.addRoot(m_vBodies[i], i, m_vBodies[i]);
        m_Groups.units.sealRoots();
        m_Groups.formed.rootGroups = m_Groups.rootGroups;
        m_Groups.formed.bodyChanges = m_uBodyListChanges;
        // ...which take what hangs on them along; every other body goes by
        // its own group.
        m_Groups.groups = m_Groups.rootGroups;
        std::fill(m_Groups.roots.begin(), m_Groups.roots.end(), nullptr);
        runSharedPass(count, &CSimulationThread::decideUnitMembers);
    }
    if (rootsHold && !m_Groups.formed.answersMoved.load(std::memory_order_relaxed))
        return;
    m_Groups.formed.formed = true;
    m_Groups.units.clearMembers();
    for (std::vector<CPhysicsBody*>& group : m_Groups.lists)
        group.clear();
    // The lists keep the registration order.
    for (int i = 0; i < count; ++i)
    {
        const auto at = static_cast<size_t>(i);
        if (const CPhysicsBody* root = m_Groups.roots[at])
            m_Groups.units.addMember(root, i, m_vBodies[i]);
        else if (m_Groups.marks[at])
            m_Groups.lists[m_Groups.groups[at]].push_back(m_vBodies[i]);
    }
    m_Groups.units.seal();
}

void CSimulationThread::decideUpdateGroups(SPassShare& share)
{
    // With the same bodies as the step before (m_Groups.unitsAnswer) the answers
    // are asked here whole and compared with that step's as they come; a
    // moved one, told once for the share, makes the groups formed anew.
    bool rootGroupMoved = false, answerMoved = false;
    // The walk ahead knows the roots from the kept ones alone; without them
    // it does not ask.
    const bool asks = m_AheadAsking.asks() && m_BodyRoots.answer;
    for (int32_t i = share.first; i < share.end; ++i)
    {
        if (asks)
            askAheadInShare(share, i, kGroupsAhead, [this](int32_t k) {
                prefetchGroupLines(m_vBodies[k], m_BodyRoots.roots[static_cast<size_t>(k)] == m_vBodies[k]);
            });
        CPhysicsBody* body = m_vBodies[i];
        const auto at = static_cast<size_t>(i);
        const CPhysicsBody* root =
            m_BodyRoots.answer ? m_BodyRoots.roots[at] : (m_BodyRoots.roots[at] = body->getRootBody());
        int8_t rootGroup = kSerialGroup;
        const bool enabled = body->isEnabled();
        m_BodyEnabled.flags[at] = enabled ? 1 : 0;
        if (enabled && root == body)
        {
            const int32_t group = body->getUpdateGroup();
            rootGroup = static_cast<int8_t>(isPoolGroup(group) ? group : kSerialGroup);
        }
        m_Groups.rootGroups[at] = m_Groups.groups[at] = rootGroup;
        m_Groups.roots[at] = nullptr;
        if (m_Groups.unitsAnswer)
        {
            decideUnitMember(i);
            rootGroupMoved = rootGroupMoved || m_Groups.rootGroups[at] != m_Groups.formed.rootGroups[at];
            answerMoved = answerMoved || m_Groups.marks[at] != m_Groups.formed.marks[at] ||
                          m_Groups.groups[at] != m_Groups.formed.groups[at] || m_Groups.roots[at] != m_Groups.formed.roots[at];
        }
    }
    if (rootGroupMoved)
        m_Groups.formed.rootGroupsMoved.store(true, std::memory_order_relaxed);
    if (answerMoved)
        m_Groups.formed.answersMoved.store(true, std::memory_order_relaxed);
}

void CSimulationThread::decideUnitMembers(SPassShare& share)
{
    for (int32_t i = share.first; i < share.end; ++i)
        decideUnitMember(i);
}

void CSimulationThread::decideUnitMember(int32_t i)
{
    CPhysicsBody* body = m_vBodies[i];
    const auto at = static_cast<size_t>(i);
    bool onPool = false;
    // The groups' pass has taken every body's root by now.
    const CPhysicsBody* root = m_BodyRoots.roots[at];
    if (body->isEnabled() && root != body)
    {
        // The units are those of the roots whose group, by place, was a
        // pool group when they were formed (of the same bodies).
        const bool headsUnit = m_BodyRoots.indexed ? headsFormedUnit(m_BodyRoots.rootPlaces[at])
                                                   : m_Groups.units.headsUnit(root);
        if (headsUnit)
        {
            m_Groups.roots[at] = root;
            onPool = true;
        }
        else if (const int32_t group = body->getUpdateGroup(); isPoolGroup(group))
        {
            m_Groups.groups[at] = static_cast<int8_t>(group);
            onPool = true;
        }
    }
    else if (body->isEnabled())
        onPool = isPoolGroup(m_Groups.groups[at]);
    m_Groups.marks[at] = onPool ? 1 : 0;
    body->setStepsOnPool(onPool);
}

bool CSimulationThread::headsFormedUnit(int32_t place) const
{
    return place >= 0 && m_Groups.formed.rootGroups[static_cast<size_t>(place)] != kSerialGroup;
}

bool CSimulationThread::stepsOnPool(int i) const
{
    if (i < static_cast<int>(m_Groups.marks.size()))
        return m_Groups.marks[static_cast<size_t>(i)] != 0;
    // Made during this step: its own group decides.
    return isPoolGroup(m_vBodies[i]->getUpdateGroup());
}

void CSimulationThread::decideAheadAsking()
{
    const size_t bodies = static_cast<size_t>(m_vBodies.size());
    if (!m_AheadAsking.needsCount(bodies))
        return;
    Kestrin::CLineAsks counted(Kestrin::CLineAsks::COUNT);
    for (const CPhysicsBody* body : m_vBodies)
        body->prefetchForNextTick(counted);
    m_AheadAsking.decide(bodies, counted.bytes(), Kestrin::kAheadCacheBytes);
}

void CSimulationThread::runGroupOnPool(const std::vector<CPhysicsBody*>& group, bool ownerShare)
{
    const size_t workers = m_Pool.getWorkerCount();
    const size_t slot = &group == &m_Groups.lists[4] ? 1 : 0;
    // As many bodies as a worker gets: none of a group smaller than the
    // workers and this thread together.
    const size_t own = ownerShare ? ownPoolShare(slot, group.size()) : 0;
    if (workers > 0 && own == 0)
    {
        m_Pool.run(group);
        return;
    }
    if (workers > 0)
    {
        // The group's bodies start once the dispatch before has ended, the
        // workers' part and this thread's alike.
        m_Pool.wait();
        m_Groups.workerShare.assign(group.begin() + static_cast<std::ptrdiff_t>(own), group.end());
        m_Pool.run(m_Groups.workerShare);
        const auto begun = std::chrono::steady_clock::now();
        // The bodies this thread still had to step when the workers were
        // done (0: they were not).
        size_t leftAtDone = 0;
        bool workersDone = false;
        for (size_t k = 0; k < own; ++k)
        {
            prefetchAhead(group, k + 1 < own ? k + 1 : group.size(), m_AheadAsking);
            CPhysicsBody* body = group[k];
            CParForJob<CPhysicsBody*>::callGuarded(body, nullptr, &CSimulationThread::stepPoolItem, this);
            if (!workersDone && m_Pool.isDone())
            {
                workersDone = true;
                leftAtDone = own - k - 1;
            }
        }
        const auto ownEnd = std::chrono::steady_clock::now();
        // In a large group, the bodies of a worker that is late or slow are
        // stepped here too instead of waited for (a small one keeps to its
        // parts by count). Each steps once, on whichever thread claims it.
        const bool balanced = group.size() >= kBalancedGroup * (workers + 1);
        if (!workersDone && balanced)
            m_Pool.runLeft();
        // What follows waits for the workers anyway: here the wait is timed
        // (with the bodies taken from them, which it would have been).
        if (!workersDone)
            m_Pool.wait();
        const std::chrono::duration<double> ownSeconds = ownEnd - begun;
        const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - ownEnd;
        balancePoolShare(slot, group.size(), own, ownSeconds.count(), waited.count(), leftAtDone);
        return;
    }
    // No workers while the thread does not run: the owner steps the group,
    // as a worker would.
    for (size_t k = 0; k < group.size(); ++k)
    {
        prefetchAhead(group, k + 1, m_AheadAsking);
        CPhysicsBody* body = group[k];
        CParForJob<CPhysicsBody*>::callGuarded(body, nullptr, &CSimulationThread::stepPoolItem, this);
    }
}

size_t CSimulationThread::ownPoolShare(size_t slot, size_t size) const
{
    return ownPoolBodies(m_Groups.poolOwnShare[slot], size, m_Pool.getWorkerCount());
}

void CSimulationThread::balancePoolShare(size_t slot, size_t size, size_t own, double ownSeconds, double waited,
                                         size_t leftAtDone)
{
    const size_t workers = m_Pool.getWorkerCount();
    if (workers == 0 || size < kBalancedGroup * (workers + 1))
        return;
    double& share = m_Groups.poolOwnShare[slot];
    if (share < 0)
        share = static_cast<double>(size / (workers + 1)) / static_cast<double>(size);
    share = balancedPoolShare(share, size, workers, own, ownSeconds, waited, leftAtDone);
}

void CSimulationThread::stepPoolItem(CPhysicsBody** body, void* thread)
{
    static_cast<CSimulationThread*>(thread)->stepPoolItem(*body);
}

void CSimulationThread::stepPoolItem(CPhysicsBody* body)
{
    const CSimulationThread* previous = t_pSteppingApart;
    t_pSteppingApart = this;
    const std::span<CPhysicsBody* const> members = m_Groups.units.membersOf(body);
    if (members.empty())
    {
        const CStepRandomScope draws(body->getGID(), body->getTickCount());
        body->simulate(kTimeStep);
    }
    else
        // Each guarded as a body of its own: a throwing member leaves the
        // others of its unit stepping.
        for (CPhysicsBody* member : members)
        {
            const CStepRandomScope draws(member->getGID(), member->getTickCount());
            CParForJob<CPhysicsBody*>::callGuarded(member, &CSimulationThread::simulateBody, nullptr, nullptr);
        }
    t_pSteppingApart = previous;
}

void CSimulationThread::simulateBody(CPhysicsBody** body)
{
    (*body)->simulate(kTimeStep);
}

void CSimulationThread::markControllers(SPassShare& share)
{
    // Calls out of the steps ahead count as those of the steps apart do.
    const CSimulationThread* previous = t_pSteppingApart;
    t_pSteppingApart = this;
    size_t ahead = 0;
    const bool asks = m_AheadAsking.asks();
    for (int32_t i = share.first; i < share.end; ++i)
    {
        if (asks)
            askAheadInShare(share, i, kMarksAhead, [this](int32_t k) { prefetchPassMarks(m_vSimulated[k]); });
        CSimulated* simulated = m_vSimulated[i];
        uint8_t mark = kMarkSerial;
        if (simulated->isEnabled())
        {
            bool stepped = false;
            CParForJob<CSimulated*>::callGuarded(simulated, nullptr, &CSimulationThread::simulateAheadItem, &stepped);
            if (stepped)
            {
                mark = kMarkAhead;
                ++ahead;
            }
            else if (simulated->canSimulateApart())
                mark = kMarkApart;
        }
        simulated->setPassMark(mark);
        m_Apart.marks[static_cast<size_t>(i)] = mark;
    }
    if (ahead)
        m_Apart.aheadCount.fetch_add(ahead, std::memory_order_relaxed);
    t_pSteppingApart = previous;
}

void CSimulationThread::simulateAheadItem(CSimulated** simulated, void* stepped)
{
    *static_cast<bool*>(stepped) = (*simulated)->simulateAhead(kTimeStep);
}

uint8_t CSimulationThread::controllerMark(int i, uint32_t erased) const
{
    if (erased == m_uSimulatedErased && i < static_cast<int>(m_Apart.marks.size()))
        return m_Apart.marks[static_cast<size_t>(i)];
    return m_vSimulated[i]->getPassMark();
}

void CSimulationThread::checkApartControllers(SPassShare& share)
{
    // Only those marked apart are asked again: the marks of the others
    // (most of them stepped ahead or serial) are read from their list
    // while it lines up (as controllerMark reads them, taken once for the
    // share: this thread's members are not read again at every object).
    const bool linedUp = m_Apart.marksErased == m_uSimulatedErased;
    const int32_t marked = linedUp ? std::min(static_cast<int32_t>(m_Apart.marks.size()), m_vSimulated.size()) : 0;
    const uint8_t* marks = m_Apart.marks.data();
    for (int32_t i = share.first; i < share.end; ++i)
    {
        const uint8_t mark = i < marked ? marks[i] : m_vSimulated[i]->getPassMark();
        if (mark != kMarkApart)
            continue;
        const CSimulated* simulated = m_vSimulated[i];
        m_Apart.still[static_cast<size_t>(i)] = simulated->isEnabled() && simulated->canSimulateApart();
    }
}

double CSimulationThread::simulateControllers(float dt)
{
    // Asked before any of them steps, so that a step cannot make another
    // answer differently from one run to the next. Each answer reads the
    // object asked and what it steers, and writes only the object's own
    // mark: with workers they are asked on them.
    m_Apart.marks.resize(static_cast<size_t>(m_vSimulated.size()));
    const uint32_t erased = m_uSimulatedErased;
    m_Apart.marksErased = erased;
    m_Apart.aheadCount.store(0, std::memory_order_relaxed);
    runSharedPass(m_vSimulated.size(), &CSimulationThread::markControllers);
    // The serial ones first, in registration order: what they deliver
    // (a monitor's orders to a driver) is acted on in this step. A step may
    // create or remove objects: walk by index over the live list. The
    // marks are read from their list while it lines up, so that only the
    // objects that step here are read.
    const double passStart = now();
    m_Apart.serialCount = 0;
    // The walk ahead asks while the step asks for the bodies at all: a
    // tick's lines of the controllers go from the caches with the bodies'.
    const bool asks = m_AheadAsking.asks();
    CControllerAsksAhead ahead;
    const auto serialFrom = [this, erased](int from) { return nextSerialController(from, erased); };
    const auto serialAt = [this](int at) { return m_vSimulated[at]; };
    for (int i = nextSerialController(0, erased); i < m_vSimulated.size(); i = nextSerialController(i + 1, erased))
    {
        CSimulated* simulated = m_vSimulated[i];
        if (simulated->isEnabled())
        {
            if (asks)
            {
                Kestrin::CLineAsks lines(Kestrin::CLineAsks::ASK);
                ahead.beforeStep(i, m_vSimulated.size(), lines, serialFrom, serialAt);
            }
            simulated->simulate(dt);
            ++m_Apart.serialCount;
        }
    }
    // Then those that can still step apart, at once; one that a serial
    // step changed steps after them, again in registration order.
    const double apartStart = now();
    m_aPassSeconds[PASS_CONTROLS_SERIAL] += apartStart - passStart;
    m_Apart.simulated.clear();
    bool late = false;
    m_Apart.still.assign(static_cast<size_t>(m_vSimulated.size()), 0);
    runSharedPass(m_vSimulated.size(), &CSimulationThread::checkApartControllers);
    for (int i = 0; i < m_vSimulated.size(); ++i)
    {
        if (controllerMark(i, erased) != kMarkApart)
            continue;
        CSimulated* simulated = m_vSimulated[i];
        if (m_Apart.still[static_cast<size_t>(i)])
            m_Apart.simulated.push_back(simulated);
        else
        {
            simulated->setPassMark(kMarkLate);
            late = true;
        }
    }
    if (!m_Apart.simulated.empty())
    {
        // The road network is built on its first search: here, before the
        // drivers search at once.
        m_uApartShared = 0;
        if (m_pMissionManager)
        {
            m_pMissionManager->getPathManager()->getRoadGraph();
            if (const uint32_t* shared = m_pMissionManager->getPhysicsRandom())
                m_uApartShared = *shared;
        }
        if (m_Apart.posts.size() < m_Apart.simulated.size())
            m_Apart.posts.resize(m_Apart.simulated.size());
        m_Apart.order.clear();
        for (size_t first = 0; first < kApartStride && first < m_Apart.simulated.size(); ++first)
            for (size_t i = first; i < m_Apart.simulated.size(); i += kApartStride)
                m_Apart.order.push_back({m_Apart.simulated[i], static_cast<uint32_t>(i)});
        // A few keep to the parts by count; of many, this thread takes those
        // of a late worker too, as in the pool's large groups.
        const size_t threads = m_PassPool.getWorkerCount() + 1;
        runPassShares(static_cast<int32_t>(m_Apart.simulated.size()), &CSimulationThread::simulateApartShare,
                      m_Apart.simulated.size() < kBalancedGroup * threads);
        // What they posted, here, in registration order.
        for (size_t i = 0; i < m_Apart.simulated.size(); ++i)
        {
            ApartPosts& posts = m_Apart.posts[i];
            for (std::function<void()>& post : posts)
                post();
            posts.clear();
        }
    }
    const double lateStart = now();
    m_aPassSeconds[PASS_CONTROLS_APART] += lateStart - apartStart;
    if (!late)
        return lateStart;
    // What these steps create steps too, as in the serial pass.
    const int before = m_vSimulated.size();
    for (int i = 0; i < m_vSimulated.size(); ++i)
    {
        CSimulated* simulated = m_vSimulated[i];
        if ((simulated->getPassMark() == kMarkLate || i >= before) && simulated->isEnabled())
        {
            simulated->setPassMark(kMarkSerial);
            simulated->simulate(dt);
            ++m_Apart.serialCount;
        }
    }
    const double end = now();
    m_aPassSeconds[PASS_CONTROLS_SERIAL] += end - lateStart;
    return end;
}

int CSimulationThread::nextSerialController(int from, uint32_t erased) const
{
    int i = from;
    if (erased == m_uSimulatedErased)
    {
        const int marked = std::min(static_cast<int>(m_Apart.marks.size()), m_vSimulated.size());
        while (i < marked && m_Apart.marks[static_cast<size_t>(i)] != kMarkSerial)
            ++i;
        if (i < marked)
            return i;
    }
    while (i < m_vSimulated.size() && m_vSimulated[i]->getPassMark() != kMarkSerial)
        ++i;
    return i;
}

void CSimulationThread::simulateApartShare(SPassShare& share)
{
    // Calls out of these steps count as those of the bodies on the pool do.
    const CSimulationThread* previous = t_pSteppingApart;
    t_pSteppingApart = this;
    const auto tick = static_cast<int32_t>(getTickCount());
    for (int32_t k = share.first; k < share.end; ++k)
    {
        const SApartControllers::SItem& item = m_Apart.order[static_cast<size_t>(k)];
        const size_t i = item.index;
        CSimulated* simulated = item.simulated;
        const CStepRandomScope draws(simulated->getGID(), tick, m_uApartShared);
        const CApartPostsScope posts(m_Apart.posts[i]);
        CParForJob<CSimulated*>::callGuarded(simulated, &CSimulationThread::simulateApartItem, nullptr, nullptr);
    }
    t_pSteppingApart = previous;
}

void CSimulationThread::simulateApartItem(CSimulated** simulated)
{
    (*simulated)->simulate(kTimeStep);
}

std::unique_lock<std::mutex> CSimulationThread::serializeApartCall(const char* what)
{
    if (t_pSteppingApart != this)
        return {};
    std::unique_lock<std::mutex> lock(m_ApartMutex);
    if (m_uApartCalls.fetch_add(1, std::memory_order_relaxed) == 0)
        m_sFirstApartCall = what ? what : "";
    return lock;
}

std::string CSimulationThread::getFirstApartCall()
{
    std::lock_guard<std::mutex> lock(m_ApartMutex);
    return m_sFirstApartCall;
}

bool CSimulationThread::isSteppingApart() const
{
    return t_pSteppingApart == this;
}
} // namespace SimulationSystem
