/*
 * Keeps one video's playback state and draws its picture, leaving decoding to virtual methods that
 * a derived player overrides. openVideo readies the texture and the frame buffer, play sets the
 * end frame, update pulls a decoded frame into the buffer and counts it, and render uploads the
 * buffer and draws it with the current fade. The frame counter ties these together: it decides
 * both when playing ends and how far a fade has got.
 */
#include "ui/VideoPlayer.h"

#include "platform/core/LimitedInt.h"
#include "platform/renderers/RenderClients.h"

#include <algorithm>

IVPlayer::IVPlayer()
{
    // The renderer's default texture is borrowed as a placeholder until a video opens; it is not
    // the player's own, hence the comparisons with it before a release or a drop.
    m_pTexture = RendAPI::pRenderApi ? RendAPI::pRenderApi->getDefaultTexture() : nullptr;
}

IVPlayer::~IVPlayer()
{
    if (RendAPI::pRenderApi && m_pTexture && m_pTexture != RendAPI::pRenderApi->getDefaultTexture())
        RendAPI::pRenderApi->releaseTexture(m_pTexture);
}

bool IVPlayer::open(const char* /*path*/) { return false; }
bool IVPlayer::openAlternate(const char* /*path*/) { return false; }
void IVPlayer::close() {}
bool IVPlayer::decodeStep() { return false; }
bool IVPlayer::copyFrame(uint32_t* /*buffer*/) { return false; }
bool IVPlayer::getInfo(SVideoInfo& /*info*/) { return false; }
void IVPlayer::setVolume(float /*volume*/) {}
float IVPlayer::getVolume() { return 1.0f; }
void IVPlayer::setColor(uint32_t rgb) { m_uColor = rgb; }

void IVPlayer::setOpacity(float opacity)
{
    m_fOpacity = std::clamp(opacity, 0.0f, 1.0f);
}

void IVPlayer::dropTextureContents()
{
    if (m_pTexture && (!RendAPI::pRenderApi || m_pTexture != RendAPI::pRenderApi->getDefaultTexture()))
        m_pTexture->dropContents();
}

void IVPlayer::uploadFrameBuffer()
{
    // Skips the upload unless both the buffer and the texture cover the whole picture, so neither
    // is accessed past its end.
    const size_t pixels = static_cast<size_t>(m_Info.width) * m_Info.height;
    if (m_pTexture && pixels > 0 && m_FrameBuffer.size() >= pixels && m_pTexture->width >= m_Info.width &&
        m_pTexture->height >= m_Info.height)
        m_pTexture->update(0, 0, m_Info.width, m_Info.height, m_FrameBuffer.data(), m_Info.width);
}

bool IVPlayer::openVideo(const char* path, bool fromFile)
{
    if (m_bOpened)
    {
        m_bOpened = false;
        dropTextureContents();
        close();
    }
    m_iFrameCounter = 0;
    m_iEndFrame = 0;
    m_iState = 0;
    m_bOpened = fromFile ? open(path) : openAlternate(path);

    // Read into a local record, so a failed open leaves m_Info as it was.
    SVideoInfo info;
    const bool haveInfo = m_bOpened && getInfo(info);
    if (haveInfo)
    {
        m_Info = info;
        // A texture of the right size is kept for the next video; otherwise release and creation
        // happen under one renderer lock.
        if (!m_pTexture || m_pTexture->width != info.width || m_pTexture->height != info.height)
        {
            RendAPI::IRenderApi* api = RendAPI::pRenderApi;
            if (api)
            {
                api->lock();
                if (m_pTexture && m_pTexture != api->getDefaultTexture())
                    api->releaseTexture(m_pTexture);
                m_pTexture = api->createTexture(info.width, info.height, RendAPI::FMT_A8R8G8B8, 1);
                api->unlock();
            }
            else
                m_pTexture = nullptr;
        }
        const size_t pixels = static_cast<size_t>(info.width) * info.height;
        if (m_FrameBuffer.size() < pixels)
            m_FrameBuffer.resize(pixels);
    }
    if (!haveInfo || !m_pTexture)
    {
        closeVideo();
        return false;
    }
    return m_bOpened;
}

void IVPlayer::closeVideo()
{
    m_bOpened = false;
    dropTextureContents();
    close();
}

void IVPlayer::play()
{
    const size_t pixels = static_cast<size_t>(m_Info.width) * m_Info.height;
    std::fill_n(m_FrameBuffer.begin(), std::min(pixels, m_FrameBuffer.size()), m_uClearColor);
    uploadFrameBuffer();
    m_iState = 1;
    m_iEndFrame = m_Info.frameCount - 1;
}

void IVPlayer::pause()
{
    m_iState = 0;
}

// Rewinds the counter but leaves the play state alone; pause is what ends playing.
void IVPlayer::stop()
{
    m_iFrameCounter = 0;
}

// The minimum keeps a fade from moving the end later. With a 1 s fade at 25 fps and end frame 249,
// a call at frame 100 moves the end to 125, while one at frame 240 leaves it at 249.
void IVPlayer::beginFadeOut()
{
    m_iEndFrame = std::min(m_iEndFrame, core::limitedInt<int32_t>(m_fFadeOut * m_Info.frameRate + m_iFrameCounter));
}

void IVPlayer::update()
{
    // decodeStep is tested last because it advances the decoder, which must not happen while
    // paused or closed.
    if (m_iState != 1 || !m_bOpened || !decodeStep())
        return;
    if (!m_FrameBuffer.empty())
        copyFrame(m_FrameBuffer.data());
    ++m_iFrameCounter;
    if (m_iFrameCounter >= m_iEndFrame)
    {
        pause();
        // Reaching the video's own end also rewinds. An end brought forward by beginFadeOut keeps
        // its counter, where the finished fade-out holds the picture at alpha 0.
        if (m_iEndFrame >= m_Info.frameCount - 1)
            stop();
    }
}

// Fade-in wins where the two overlap. With 1 s fades at 25 fps and end frame 249, frame 10 gives
// 10/25 = 0.4; fade-out starts at 224, so frame 239 gives 1 - 15/25 = 0.4.
float IVPlayer::fadeFactor() const
{
    const float n = static_cast<float>(m_iFrameCounter);
    const float f = m_Info.frameRate;
    if (m_fFadeIn > MIN_FADE && m_fFadeIn * f > n)
        return n / (m_fFadeIn * f);
    const float fadeOutStart = static_cast<float>(m_iEndFrame) - m_fFadeOut * f;
    if (m_fFadeOut > MIN_FADE && n > fadeOutStart)
        return 1.0f - (n - fadeOutStart) / (m_fFadeOut * f);
    return 1.0f;
}

float IVPlayer::getAlpha() const
{
    return fadeFactor() * m_fOpacity;
}

void IVPlayer::render()
{
    if (!m_bOpened || !m_pTexture || !RendAPI::pRenderApi || m_Info.width <= 0 || m_Info.height <= 0)
        return;
    int32_t outWidth = 0;
    int32_t outHeight = 0;
    RendAPI::pRenderApi->getCurrentSize(outWidth, outHeight);
    if (outWidth <= 0 || outHeight <= 0)
        return;
    const float width = static_cast<float>(m_Info.width);
    const float height = static_cast<float>(m_Info.height);
    const float texWidth = static_cast<float>(m_pTexture->width);
    const float texHeight = static_cast<float>(m_pTexture->height);
    const float validU = width / texWidth;
    const float validV = height / texHeight;

    // Fit the video's aspect into the output's.
    const float a = width / height;
    const float s = static_cast<float>(outWidth) / static_cast<float>(outHeight);
    float regionWidth = width;
    float regionHeight = height;
    float scaleU = validU;
    float scaleV = validV;
    // The region has the output's shape, measured in video pixels, and exceeds the picture on one
    // axis. A 1920x800 video on a 1920x1080 output gets a region 1080 high: scaleV grows by 2.4 /
    // 1.78 = 1.35 and the vertical offset is (800 - 1080) / 2 = -140 rows plus half a pixel, which
    // leaves equal bars above and below.
    if (a > s)
    {
        regionHeight = width * static_cast<float>(outHeight) / static_cast<float>(outWidth);
        scaleV *= a / s;
    }
    else
    {
        regionWidth = height * static_cast<float>(outWidth) / static_cast<float>(outHeight);
        scaleU /= a / s;
    }
    const float rect[4] = {(0.5f + (width - regionWidth) * 0.5f) / texWidth,
                           (0.5f + (height - regionHeight) * 0.5f) / texHeight, scaleU, scaleV};
    const float alpha = getAlpha();

    auto* client = dynamic_cast<renderBase::SysPostEffectRenderer*>(renderBase::pRenderClientMan->getClient(POST_EFFECT_CLIENT));
    if (!client)
        return;
    // While paused nothing is uploaded and the texture keeps the last picture.
    if (m_iState == 1)
        uploadFrameBuffer();
    const float valid[4] = {0.0f, 0.0f, validU, validV};
    const float colour[4] = {static_cast<float>((m_uColor >> 16) & 0xFF) / 255.0f,
                             static_cast<float>((m_uColor >> 8) & 0xFF) / 255.0f,
                             static_cast<float>(m_uColor & 0xFF) / 255.0f, alpha};
    client->drawTexture(m_pTexture, rect, valid, colour, m_Info.draw);
}
