// The mission's sound object reports its events from the sound library's
// side, which may be a thread of its own: they are queued there and handed
// on here, on the simulation thread, at the start of the mission's tick.
#include "simulation/GameChat.h"
#include "simulation/GameMission.h"
#include "simulation/SimulationThread.h"

namespace SimulationSystem
{
void CGameMission::onSoundEvent(int32_t kind)
{
    SStructMessage message;
    message.kind = kind;
    m_SoundEvents.PostOutMessage(message);
}

void CGameMission::deliverSoundEvents()
{
    std::vector<SStructMessage> events;
    m_SoundEvents.PeekOutMessages(events);
    if (events.empty())
        return;
    CSimulationThread* owner = thread();
    auto* chat = owner ? dynamic_cast<CGameChat*>(owner->getGameChat()) : nullptr;
    for (const SStructMessage& event : events)
        if (event.kind == SoundEngine::SOUND_EVENT_END && chat && owner->getSoundManager())
            chat->onPhraseSoundFinished();
    freeMessages(events);
}
} // namespace SimulationSystem
