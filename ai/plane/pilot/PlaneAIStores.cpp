// The AI pilot's flaps control and its payload drop before landing, on the
// aircraft: the readings gathered, the decision taken, the commands given.
#include "ai/plane/pilot/FlapsAndPayload.h"
#include "ai/plane/pilot/PlaneAI.h"

#include "aircraft/Plane.h"

#include "objects/Bot.h"

#include "platform/physics/Aeroplane.h"

namespace AI
{
using namespace SimulationSystem;

namespace
{
// The flaps are decided, and their control system asked, every 50th tick.
constexpr uint32_t kFlapsDecisionTicks = 50;
constexpr float kFlapsQueryTolerance = 0.1f;
// An aircraft with this local flag drops nothing unless the AI flies it.
constexpr uint32_t kLocalFlagKeepPayload = 16;
} // namespace

// Gathers the readings into one state, lets decideFlaps choose and turns the choice into commands.
// m_bFlapsBlocked closes the loop: the query at the end of a decision tick sets it, and later
// calls feed it back in through blocked. Without an aircraft, its aeroplane or a profile, nothing
// is commanded.
void CPlaneAI::controlFlaps()
{
    CPlane* aircraft = getAircraft();
    Kestrin::CAeroplane* aeroplane = aircraft ? aircraft->getAeroplane() : nullptr;
    if (!aeroplane || !m_pProfile)
        return;
    const SPlaneAIProfile& p = *m_pProfile;
    SFlapsState state;
    state.demand = m_fFlapsDemand;
    state.cas = getCAS();
    state.position = aircraft->getFlapsPosition();
    state.command = aircraft->getFlapsCommand();
    state.selectedStep = aircraft->getFlapsPositionCommand();
    state.gearDown = aircraft->getGearDnCommand();
    // An emergency blocks the flaps only while it lasts: the query below is skipped meanwhile, so
    // m_bFlapsBlocked keeps its earlier value.
    state.blocked = m_bFlapsBlocked || m_pEmergency != nullptr;
    // True at tick 100 or 150, false at 101.
    state.decisionTick = aircraft->getTickCount() % static_cast<int32_t>(kFlapsDecisionTicks) == 0;
    state.positions = p.flapsPosQuantity;
    state.maxFlapsCAS = p.maxFlapsCAS;
    state.minFlapsCAS = p.minFlapsCAS;
    const SFlapsDecision decision = decideFlaps(state);
    switch (decision.action)
    {
    case EFlapsAction::UP:
        // The opposite command is released first, so that up and down are not both held.
        aeroplane->flapsDnCommand(false);
        aeroplane->flapsUpCommand(true);
        break;
    case EFlapsAction::DOWN:
        aeroplane->flapsUpCommand(false);
        aeroplane->flapsDnCommand(true);
        break;
    case EFlapsAction::STOP:
        aeroplane->flapsUpCommand(false);
        aeroplane->flapsDnCommand(false);
        break;
    case EFlapsAction::KEEP:
        break;
    }
    if (m_pEmergency || !state.decisionTick)
        return;
    const float q = aircraft->queryFlapsControl(flapsQueryPosition(state), kFlapsQueryTolerance);
    m_bFlapsBlocked = flapsBlockedAfter(state, q);
}

void CPlaneAI::dropPayloadBeforeLanding(bool bombsExplode, bool withRockets)
{
    CPlane* aircraft = getAircraft();
    if (!aircraft || m_bPayloadDropped)
        return;
    const CBot* pilot = getControlledBody();
    if ((aircraft->getLocalFlags() & kLocalFlagKeepPayload) && (!pilot || !pilot->isActiveControllerArtificial()))
        return;
    // From here on, later calls return early. The flag test stands before this line, so a refused
    // call can succeed once the AI has the controls; the profile test stands after it, so a
    // profile without the drop still uses up the attempt.
    m_bPayloadDropped = true;
    const SPlaneAIProfile* profile = getProfile();
    if (!profile || !profile->payloadDropBeforeLanding)
        return;
    const bool hasDoors = aircraft->getNumBombBays() > 0;
    const std::vector<SPayloadPress> presses = payloadDropPresses(
        withRockets, aircraft->getRocketsCount(), aircraft->getBombsCount(), hasDoors, aircraft->isAnyBombBayOpen());
    // The explosion setting goes out before any fire request is added, and is left alone when no
    // bombs are aboard.
    if (aircraft->getBombsCount() >= 1)
        if (Kestrin::CAeroplane* aeroplane = aircraft->getAeroplane())
            aeroplane->setBombExplosionCommand(bombsExplode);
    for (const SPayloadPress& press : presses)
        addFireRequest(press.kind, press.seconds);
}
} // namespace AI
