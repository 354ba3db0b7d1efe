// In-game media of the root object: pictures over the screen, videos, the
// screen fade, sounds and timed levels asked for by mission scripts (show
// and hide messages of the simulation thread) or by the UI; their ends go
// back to the running mission by id. Main thread only.
#include "app/GameThread.h"

#include "app/SimulationMessages.h"
#include "platform/common/VarValues.h"
#include "platform/renderers/RenderClients.h"
#include "simulation/PayloadReader.h"
#include "simulation/SimulationThread.h"
#include "ui/FileCalls.h"
#include "ui/GameInterface.h"
#include "ui/WPlayer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// A video faded in this far covers the screen.
constexpr float kVideoCoversLevel = 0.95f;

// Two decimals, as the UI reads its times.
std::string fixed2(float value)
{
    // The longest float needs a sign, 39 digits, the point and two decimals, which fits in 64
    // characters. 1.5 gives "1.50".
    char text[64];
    std::snprintf(text, sizeof(text), "%.2f", static_cast<double>(value));
    return text;
}
} // namespace

// Fills a local record and moves it into this one at the very end, so an early return leaves the
// old values whole.
bool SMediaRecord::read(const void* data, size_t size)
{
    SimulationSystem::CPayloadReader in(data, size);
    SMediaRecord record;
    in.skip(4);
    record.totalTime = in.f32();
    record.expandTime = in.f32();
    record.fadeTime = in.f32();
    record.opacity = in.i32();
    record.red = in.i32();
    record.green = in.i32();
    record.blue = in.i32();
    // Tested before the name is read, so that only the fixed part is required: 4 skipped bytes,
    // three floats and four integers, 32 bytes in all.
    if (!in.ok())
        return false;
    record.file = in.text();
    *this = std::move(record);
    return true;
}

bool SMediaRecord::hasSafeFile() const
{
    return uifile::isConfinedPath(file);
}

// With fade-in 2, hold 3, fade-out 4 and maximum 0.8, t = 1 gives 0.4, t = 4 gives 0.8, t = 7
// gives 0.4, and from t = 9 on ended is set. An inactive fade gives 0 without ended, so nobody is
// notified.
float SScreenFade::strengthAt(float t, bool& ended) const
{
    ended = false;
    if (!active)
        return 0.0f;
    // With a fade-in of 0 only a negative t gets here; the inner test keeps it from dividing by
    // zero.
    if (t < fadeIn)
        return fadeIn > 0.0f ? t * maximum / fadeIn : 0.0f;
    if (t < fadeIn + hold)
        return maximum;
    // A fade-out of 0 makes this range empty, so the division is not reached.
    if (t < fadeIn + hold + fadeOut)
        return (1.0f - (t - fadeIn - hold) / fadeOut) * maximum;
    ended = true;
    return 0.0f;
}

// The kind is used as an index without a check and must lie between 0 and GMK_KINDS - 1.
bool SGameMedia::contains(int32_t kind, int32_t id) const
{
    const std::vector<int32_t>& list = lists[kind];
    return std::find(list.begin(), list.end(), id) != list.end();
}

// Takes out one entry and keeps the order of the rest. Sounds and timed levels are listed without
// a duplicate test, so an id shown twice needs two hides.
bool SGameMedia::remove(int32_t kind, int32_t id)
{
    std::vector<int32_t>& list = lists[kind];
    const auto found = std::find(list.begin(), list.end(), id);
    if (found == list.end())
        return false;
    list.erase(found);
    return true;
}

// Common way back to the mission for every medium that ends; without a simulation thread the
// notice is dropped.
void CGameThread::notifyMission(int32_t id)
{
    if (m_pSimulationThread)
        m_pSimulationThread->requestSetMissionValue(id);
}

// param1 carries the id and param2 the kind. A hide reads no payload and acts only on an id that
// is in its list; a show enters the id after the medium has been handed on, so a show that returns
// early leaves nothing to hide.
void CGameThread::showGuiMedia(const SStructMessage& message, bool show)
{
    const int32_t id = message.param1;
    const int32_t kind = message.param2;
    if (!show)
    {
        switch (kind)
        {
        case GMK_PICTURE:
            finishPicture(id);
            break;
        case GMK_PICTURE2:
            finishPicture2(id);
            break;
        case GMK_VIDEO:
            // One player serves all videos: the hide of any listed id stops it, while an unknown
            // id leaves it running.
            if (m_media.remove(GMK_VIDEO, id))
            {
                if (m_pVideoPlayer)
                    m_pVideoPlayer->stop();
                m_media.videoShown = false;
            }
            break;
        case GMK_SCREEN_FADE:
            // The strength is not reset here; the next stepScreenFade reads 0 from the inactive
            // fade and passes it to the post effect.
            if (m_media.remove(GMK_SCREEN_FADE, id))
                m_media.fade.active = false;
            break;
        case GMK_SOUND:
            if (m_media.contains(GMK_SOUND, id))
            {
                // The simulation is told to stop a sound by its file name, so the name is looked
                // up and posted, with its closing zero, before the entry is erased.
                const auto name = m_media.soundNames.find(id);
                if (name != m_media.soundNames.end())
                {
                    postToSimulation(SIM_MSG_MEDIA_SOUND_STOP, name->second.c_str(),
                                     static_cast<uint32_t>(name->second.size() + 1));
                    m_media.soundNames.erase(name);
                }
                m_media.remove(GMK_SOUND, id);
            }
            break;
        case GMK_TIMED_LEVEL:
            if (m_media.remove(GMK_TIMED_LEVEL, id))
            {
                // Full level and no time, the counterpart of the percentage and duration that the
                // show posts.
                const float level[2] = {1.0f, 0.0f};
                postToSimulation(SIM_MSG_MEDIA_LEVEL, level, sizeof(level));
            }
            break;
        default:
            break;
        }
        return;
    }

    SMediaRecord record;
    // The sign is tested before the cast, as a negative size would turn into a huge one.
    if (message.size <= 0 || !record.read(message.data, static_cast<size_t>(message.size)))
        return;
    // Mission scripts and the UI name the files: only names the data folder
    // or the packages serve are opened.
    if (!record.hasSafeFile())
        return;
    switch (kind)
    {
    case GMK_PICTURE:
    case GMK_PICTURE2:
    {
        if (m_media.contains(kind, id))
            return;
        if (m_pMainUI)
        {
            SUVarValues picture;
            picture["id"] = id;
            picture["totaltime"] = fixed2(record.totalTime);
            picture["expandtime"] = fixed2(record.expandTime);
            picture["fadetime"] = fixed2(record.fadeTime);
            picture["opacity"] = record.opacity;
            picture["rgb"] = std::to_string(record.red) + "," + std::to_string(record.green) + "," +
                             std::to_string(record.blue);
            // Added after the path check, which does not accept a ".." part.
            picture["filename"] = "../" + record.file;
            m_pMainUI->callText("showPicture", picture.getString(VARVAL_STRING).c_str());
        }
        // Listed even without a UI, so that the hide still brings the mission its notice.
        m_media.lists[kind].push_back(id);
        break;
    }
    case GMK_VIDEO:
        if (m_media.contains(GMK_VIDEO, id) || !m_pVideoPlayer)
            return;
        // A file that does not open is not listed, and no end is reported for it.
        if (!m_pVideoPlayer->openVideo(record.file.c_str(), true))
            return;
        m_pVideoPlayer->setFadeOut(record.fadeTime);
        m_pVideoPlayer->setFadeIn(record.expandTime);
        m_pVideoPlayer->setOpacity(static_cast<float>(record.opacity) / 100.0f);
        // Packed as 0xRRGGBB: 255, 128, 0 gives 0xFF8000.
        m_pVideoPlayer->setColor(static_cast<uint32_t>(record.red) << 16 | static_cast<uint32_t>(record.green) << 8 |
                                 static_cast<uint32_t>(record.blue));
        m_pVideoPlayer->play();
        // Lets checkVideoEnd tell a video that has ended from a player that was not started.
        m_media.videoShown = true;
        m_media.lists[GMK_VIDEO].push_back(id);
        break;
    case GMK_SCREEN_FADE:
        if (m_media.contains(GMK_SCREEN_FADE, id))
            return;
        // There is a single fade state: a second id shown meanwhile takes over the times, and both
        // ids stay listed.
        m_media.fade.active = true;
        m_media.fade.hold = record.totalTime;
        m_media.fade.fadeIn = record.expandTime;
        m_media.fade.fadeOut = record.fadeTime;
        m_media.fade.maximum = static_cast<float>(record.opacity) / 100.0f;
        // The fade runs on the simulation's clock, the same one stepScreenFade reads.
        if (m_pSimulationThread)
            m_media.fade.start = m_pSimulationThread->getCurrentTime();
        m_media.lists[GMK_SCREEN_FADE].push_back(id);
        break;
    case GMK_SOUND:
    {
        if (!m_pSimulationThread)
            return;
        // At most 251 characters, so the payload is at most 4 + 251 + 1 = 256 bytes. The shortened
        // name is also the one stored, so the stop message matches the start.
        const std::string name = record.file.substr(0, SMediaRecord::SOUND_NAME_MAX);
        // Filled with zeros, which leaves the last byte as the end of the name.
        std::vector<uint8_t> payload(4 + name.size() + 1, 0);
        const float volume = static_cast<float>(record.opacity) / 100.0f;
        std::memcpy(payload.data(), &volume, sizeof(volume));
        std::memcpy(payload.data() + 4, name.data(), name.size());
        postToSimulation(SIM_MSG_MEDIA_SOUND, payload.data(), static_cast<uint32_t>(payload.size()));
        m_media.lists[GMK_SOUND].push_back(id);
        m_media.soundNames[id] = name;
        break;
    }
    case GMK_TIMED_LEVEL:
    {
        if (!m_pSimulationThread)
            return;
        const float level[2] = {static_cast<float>(record.opacity) / 100.0f, record.totalTime};
        postToSimulation(SIM_MSG_MEDIA_LEVEL, level, sizeof(level));
        m_media.lists[GMK_TIMED_LEVEL].push_back(id);
        break;
    }
    default:
        break;
    }
}

void CGameThread::finishPicture(int32_t id)
{
    finishPictureOf(GMK_PICTURE, id);
}

void CGameThread::finishPicture2(int32_t id)
{
    finishPictureOf(GMK_PICTURE2, id);
}

// Used for a hide and for an end told from outside alike. The id leaves the list before the
// mission is told, and a second call for it does nothing, so each end is told once.
void CGameThread::finishPictureOf(EGameMediaKind kind, int32_t id)
{
    if (!m_media.contains(kind, id))
        return;
    if (m_pMainUI)
        m_pMainUI->invokef("setPictureFinished", "value=%i", id);
    m_media.remove(kind, id);
    notifyMission(id);
}

// Empties all the lists at once, unlike stopAllMedia. Only the pictures send a notice to the
// mission; the other kinds end without one.
void CGameThread::clearGuiMedia()
{
    std::vector<int32_t>& videos = m_media.lists[GMK_VIDEO];
    for (size_t i = 0; i < videos.size(); ++i)
        if (m_pVideoPlayer)
            m_pVideoPlayer->stop();
    videos.clear();
    if (m_pVideoPlayer)
        m_pVideoPlayer->stop();
    m_media.videoShown = false;
    // Each call erases the entry it was given, so the loop takes the front again until none is
    // left.
    while (!m_media.lists[GMK_PICTURE2].empty())
        finishPicture2(m_media.lists[GMK_PICTURE2].front());
    while (!m_media.lists[GMK_PICTURE].empty())
        finishPicture(m_media.lists[GMK_PICTURE].front());
    m_media.lists[GMK_SCREEN_FADE].clear();
    m_media.fade.active = false;
    // Sounds and levels go through the normal hide path with a message made here; each pass
    // removes one id, which ends the loops.
    SStructMessage hide;
    hide.param2 = GMK_SOUND;
    while (!m_media.lists[GMK_SOUND].empty())
    {
        hide.param1 = m_media.lists[GMK_SOUND].front();
        showGuiMedia(hide, false);
    }
    hide.param2 = GMK_TIMED_LEVEL;
    while (!m_media.lists[GMK_TIMED_LEVEL].empty())
    {
        hide.param1 = m_media.lists[GMK_TIMED_LEVEL].front();
        showGuiMedia(hide, false);
    }
    if (m_pMainUI)
        m_pMainUI->callText("hideSubtitles", "");
}

void CGameThread::stopAllMedia()
{
    // The mission answers each notice with its hide message; nothing is
    // removed here.
    for (const int32_t kind : {GMK_VIDEO, GMK_PICTURE2, GMK_PICTURE, GMK_SCREEN_FADE, GMK_SOUND, GMK_TIMED_LEVEL})
    {
        // A copy, so that the walk does not depend on the list staying unchanged while notices are
        // sent.
        const std::vector<int32_t> ids = m_media.lists[kind];
        for (const int32_t id : ids)
            notifyMission(id);
    }
    if (m_pMainUI)
        m_pMainUI->callText("hideSubtitles", "");
}

// Meant to run each frame. Without a simulation thread it returns early and the post effect keeps
// its last strength.
void CGameThread::stepScreenFade()
{
    if (!m_pSimulationThread)
        return;
    // Subtracted in double and only then narrowed, so a long mission does not cost the fade its
    // precision.
    const float t = static_cast<float>(m_pSimulationThread->getCurrentTime() - m_media.fade.start);
    bool ended = false;
    m_media.strength = m_media.fade.strengthAt(t, ended);
    if (ended)
    {
        // Told every frame until the simulation hides the fade.
        const std::vector<int32_t> ids = m_media.lists[GMK_SCREEN_FADE];
        for (const int32_t id : ids)
            notifyMission(id);
    }
    if (m_pRenderClientMan)
        if (renderBase::SysPostEffectRenderer* effect = m_pRenderClientMan->getSysPostEffect())
            effect->setStrength(m_media.strength);
}

bool CGameThread::videoCoversScreen() const
{
    return m_pVideoPlayer && m_pVideoPlayer->isPlaying() && m_pVideoPlayer->getFadeLevel() >= kVideoCoversLevel;
}

void CGameThread::advanceVideo()
{
    if (m_pVideoPlayer)
        m_pVideoPlayer->update();
}

// The end is found by polling: the player has stopped although a video was shown. Every listed id
// is told and the list is cleared at once, so a hide that arrives later finds nothing and does
// nothing.
void CGameThread::checkVideoEnd()
{
    if (!m_pVideoPlayer || m_pVideoPlayer->isPlaying() || !m_media.videoShown)
        return;
    const std::vector<int32_t> ids = m_media.lists[GMK_VIDEO];
    for (const int32_t id : ids)
        notifyMission(id);
    m_media.lists[GMK_VIDEO].clear();
    m_pVideoPlayer->stop();
    m_media.videoShown = false;
}
