/*
 * Runs one movie on a thread of its own, apart from the thread that controls it. loadMovie stores
 * the path and starts the thread; onBeginRun then loads the movie there and puts the thread's id
 * on the render device, update draws step by step while the object is active, and onEndRun unloads
 * and restores the device's record. Preload progress crosses over as posted messages and the
 * viewport under a mutex.
 */
#include "ui/FlashProcess.h"

#include "base/CommonRecord.h"
#include "platform/uikit/Device.h"
#include "platform/win/Time.h"
#include "ui/FileCalls.h"
#include "ui/GFX4Single.h"
#include "ui/UI4Movie.h"

#include <OpenThreads/Thread>

#include <algorithm>
#include <cstring>

CFlashProcess::CFlashProcess() : CThreadBuffer(BUFFER_CAPACITY), CHostFileCalls(*this, false)
{
    m_sName = THREAD_NAME;
}

CFlashProcess::~CFlashProcess()
{
    // update() touches this object's members: the loop must be over before
    // they go.
    stop();
}

bool CFlashProcess::loadMovie(const std::string& path)
{
    // Must be set before start(), because onBeginRun reads it on the new thread. The movie is
    // loaded there, so the true returned here does not tell whether loading worked.
    m_moviePath = path;
    start();
    m_stepCount = 0;
    m_active = false;
    return true;
}

bool CFlashProcess::unloadMovie()
{
    // The thread has to end before the path it reads is cleared.
    stop();
    m_moviePath.clear();
    return true;
}

IUIFlash* CFlashProcess::createMovie(const std::string& path)
{
    auto movie = std::make_unique<CUI4Movie>(this, CGFX4Single::getInstance());
    if (!movie->load(path))
        return nullptr;
    // The caller takes over the movie; after a failed load the unique_ptr has already deleted it.
    return movie.release();
}

void CFlashProcess::registerCalls()
{
    using Delegate = CUIDelegate<CFlashProcess>;
    registerCall("onGetLocale", new Delegate(this, &CFlashProcess::onGetLocale));
    registerCall("onGetFilesList", new Delegate(this, &CFlashProcess::onGetFilesList));
    registerCall("onGetFile", new Delegate(this, &CFlashProcess::onGetFile));
    registerCall("onSetFile", new Delegate(this, &CFlashProcess::onSetFile));
    registerCall("onRenameFile", new Delegate(this, &CFlashProcess::onRenameFile));
    registerCall("onDeleteFile", new Delegate(this, &CFlashProcess::onDeleteFile));
    registerCall("onIsFileExists", new Delegate(this, &CFlashProcess::onIsFileExists));
}

void CFlashProcess::setViewportRect(const SViewportRect& rect)
{
    // The lock keeps the four edges together: onBeginRun reads them on the movie's thread.
    std::lock_guard<std::mutex> lock(m_viewportMutex);
    m_viewport = rect;
}

CFlashProcess::SViewportRect CFlashProcess::getViewportRect() const
{
    std::lock_guard<std::mutex> lock(m_viewportMutex);
    return m_viewport;
}

void CFlashProcess::setActive(bool active)
{
    m_active = active;
    // Makes the next drawn step a first one again, which is not presented.
    m_stepCount = 0;
}

void CFlashProcess::setPreloadProgress(int percent)
{
    // Without the running thread nobody would drain the message, so the progress is dropped.
    if (!CThread::isActive())
        return;
    // The movie gets 0 to 100 only: 130 becomes 100, -5 becomes 0.
    const int32_t clamped = std::clamp(percent, 0, 100);
    postMessage(MSG_PRELOAD_PROGRESS, sizeof(clamped), &clamped);
}

bool CFlashProcess::onBeginRun()
{
    setSchedulePriority(OpenThreads::Thread::THREAD_PRIORITY_LOW);
    setThreadName(0xFFFFFFFF, THREAD_NAME);

    // The qualified call loads the movie itself; this class's own loadMovie would start the thread
    // again. After a failed load only the movie's setup is skipped.
    if (CUserInterface::loadMovie(m_moviePath))
    {
        createLog(false, nullptr);
        IUIFlash* movie = getMovie();
        const SViewportRect rect = getViewportRect();
        movie->setBackground(1.0f, 0.0f, 0.0f, 0.0f);
        // Only the size of the rectangle is used: left 100 and right 900 give a width of 800 at
        // position 0.
        movie->setViewport(0, 0, rect.right - rect.left, rect.bottom - rect.top);
        movie->setActivation(true);
    }

    // This thread renders on the device until onEndRun.
    m_uPreviousDeviceThread = 0;
    // The id found here is kept for onEndRun to put back; it stays 0 if the device holds none.
    render::d3d_device->getPrivateData(render::GUID_D3DDEVICE_THREADID, sizeof(m_uPreviousDeviceThread),
                                       &m_uPreviousDeviceThread);
    const uint32_t threadId = static_cast<uint32_t>(OpenThreads::Thread::CurrentThreadId());
    render::d3d_device->setPrivateData(render::GUID_D3DDEVICE_THREADID, sizeof(threadId), &threadId);
    return true;
}

void CFlashProcess::drainMessages()
{
    // A drain of the double buffer ends by swapping in what was posted
    // meanwhile; the second pass reads that too.
    for (int pass = 0; pass < 2; ++pass)
    {
        while (const SMessage* message = nextMessage())
        {
            // Messages of another kind, or too short to hold the number, are passed over.
            if (message->uId != MSG_PRELOAD_PROGRESS || message->length() < sizeof(int32_t))
                continue;
            int32_t percent = 0;
            std::memcpy(&percent, message->pData, sizeof(percent));
            invokef("setPreload", "value=%i", percent);
        }
    }
}

bool CFlashProcess::update()
{
    // While inactive, a step only sleeps and posted messages wait. A failed present also leads
    // here, until setActive(true) is called.
    if (m_active)
    {
        drainMessages();
        advance();
        render();
        render::CSwapChain* swapChain = render::getSwapChain();
        // The first step after the display went on only draws.
        if (m_stepCount != 0 && swapChain && swapChain->present(0, 0) != render::PRESENT_OK)
            m_active = false;
        ++m_stepCount;
    }
    // Paces the drawing and keeps an inactive loop from spinning.
    Sleep(STEP_MS);
    return true;
}

bool CFlashProcess::onEndRun()
{
    // Qualified because this class's own unloadMovie would call stop() from the very thread being
    // stopped.
    CUserInterface::unloadMovie();
    m_active = false;
    // The device's record goes back to what it was before this thread.
    render::d3d_device->setPrivateData(render::GUID_D3DDEVICE_THREADID, sizeof(m_uPreviousDeviceThread),
                                       &m_uPreviousDeviceThread);
    return true;
}

int CFlashProcess::removeDirectoryTree(const std::string& path)
{
    // The namespace is needed: the bare name would find this method and recurse.
    return uifile::removeDirectoryTree(path);
}

void CFlashProcess::onGetLocale(SUVarValues& /*arguments*/)
{
    const CCommonRecord<std::string> language("interface\\language", "eng");
    invokef("setLocale", "locale=%s", language.getValue().c_str());
}

