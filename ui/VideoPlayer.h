#pragma once
// The full-screen video over the scene: the part of the player that does
// not depend on the decoder. It owns the render texture and the frame
// buffer, counts the frames shown, ends playing at the end frame, fades in
// and out, and draws through the "SysPostEffect" render client with the
// video fitted into the output (bars on two sides). A frame buffer pixel
// holds luma in byte 0 and, in the packed chroma region (the top-left
// quarter, rows of the video's width), U, V and 255 in bytes 1 to 3; the
// draw effect samples chroma at half the coordinates.
#include "platform/render/RenderApi.h"

#include <cstdint>
#include <vector>

struct SVideoInfo
{
    float duration = 0.0f;  // seconds
    float frameRate = 0.0f; // frames per second
    int32_t width = 0;
    int32_t height = 0;
    int32_t frameCount = 0; // duration x frame rate, truncated
    int32_t draw = 1;
};

class IVPlayer
{
public:
    static constexpr const char* POST_EFFECT_CLIENT = "SysPostEffect";
    // A fade shorter than this is none.
    static constexpr float MIN_FADE = 0.001f;

    IVPlayer();
    IVPlayer(const IVPlayer&) = delete;
    IVPlayer& operator=(const IVPlayer&) = delete;

    // The decoder's part; here they do nothing and fail.
    virtual bool open(const char* path);
    virtual bool openAlternate(const char* path);
    virtual void close();
    // Whether a new frame is ready.
    virtual bool decodeStep();
    virtual bool copyFrame(uint32_t* buffer);
    virtual bool getInfo(SVideoInfo& info);
    virtual ~IVPlayer();
    virtual void play();
    virtual void stop();
    virtual void pause();
    // Ends playing one fade-out period from now.
    virtual void beginFadeOut();
    virtual void setVolume(float volume);
    virtual float getVolume();
    virtual void setColor(uint32_t rgb);

    // Opens the video (fromFile: a file path, else an alternate source);
    // the opened flag.
    bool openVideo(const char* path, bool fromFile);
    void closeVideo();
    void setFadeIn(float seconds) { m_fFadeIn = seconds; }
    void setFadeOut(float seconds) { m_fFadeOut = seconds; }
    void setOpacity(float opacity);
    // Once per frame, then render once per frame in the render pass.
    void update();
    void render();
    // The fade factor times the opacity.
    float getAlpha() const;
    // The fade factor alone: 0..1 while fading in or out, 1 between.
    float getFadeLevel() const { return fadeFactor(); }

    bool isOpened() const { return m_bOpened; }
    bool isPlaying() const { return m_iState == 1; }
    int32_t getFrameCounter() const { return m_iFrameCounter; }
    int32_t getEndFrame() const { return m_iEndFrame; }
    const SVideoInfo& getVideoInfo() const { return m_Info; }
    const RendAPI::STexture* getTexture() const { return m_pTexture; }
    const std::vector<uint32_t>& getFrameBuffer() const { return m_FrameBuffer; }

protected:
    // The fade factor at the current frame.
    float fadeFactor() const;
    void dropTextureContents();
    void uploadFrameBuffer();

    int32_t m_iState = 0;
    SVideoInfo m_Info;
    bool m_bOpened = false;
    int32_t m_iFrameCounter = 0;
    int32_t m_iEndFrame = 0;
    RendAPI::STexture* m_pTexture = nullptr;
    uint32_t m_uColor = 0;
    float m_fFadeIn = 1.0f;
    float m_fFadeOut = 1.0f;
    float m_fOpacity = 1.0f;
    uint32_t m_uClearColor = 0;
    // Grown to the largest video opened, never shrunk.
    std::vector<uint32_t> m_FrameBuffer;
};
