#pragma once
// Movies of the kit: the loader that makes a movie definition from a file,
// the definition, and the playing instance with its script variables, its
// events and its UI script (see README.md).
#include "platform/uikit/Kit.h"
#include "platform/uikit/UIScript.h"
#include "platform/uikit/Value.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>

namespace Scaleform
{
namespace Render
{
// What a movie captured for the renderer: a count of captured frames.
class MovieDisplayHandle
{
public:
    void capture() { ++m_uCaptured; }
    // True when a frame was captured since the previous call.
    bool NextCapture()
    {
        const bool fresh = m_uCaptured != m_uTaken;
        m_uTaken = m_uCaptured;
        return fresh;
    }

private:
    uint32_t m_uCaptured = 0;
    uint32_t m_uTaken = 0;
};

// Draws movies over the HAL; here it only counts what it was asked to do.
class Renderer2D
{
public:
    explicit Renderer2D(HAL* hal) : m_pHAL(hal) {}
    bool BeginFrame();
    void EndFrame() { m_bInFrame = false; }
    void Display(MovieDisplayHandle& handle);
    uint32_t GetFramesDisplayed() const { return m_uDisplayed; }
    HAL* GetHAL() const { return m_pHAL; }

private:
    HAL* m_pHAL;
    bool m_bInFrame = false;
    uint32_t m_uDisplayed = 0;
};
} // namespace Render

namespace GFx
{
struct Color
{
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

struct Viewport
{
    int BufferWidth = 0, BufferHeight = 0;
    int Left = 0, Top = 0, Width = 0, Height = 0;
    float Scale = 1.0f, AspectRatio = 1.0f;
};

// Input events; the kinds are the kit's event numbers.
struct Event
{
    enum EventType
    {
        MouseMove = 1,
        MouseDown = 2,
        MouseUp = 3,
        MouseWheel = 4,
        KeyDown = 5,
        KeyUp = 6,
        Char = 26,
    };
    EventType Type = MouseMove;
    float x = 0, y = 0;
    unsigned Button = 0;
    int WheelDelta = 0;
    uint32_t KeyCode = 0;
    uint32_t CharCode = 0;
    uint8_t Modifiers = 0;
    unsigned Index = 0;
};

// How SetVariable and its kin keep a value; the kit's setting kinds.
enum SetVarType
{
    SV_Normal,
    SV_Sticky,
    SV_Permanent,
};

// A loaded movie file: its parsed UI script and the handlers a program
// installs on it (the command handler and the clipboard).
class MovieDef : public std::enable_shared_from_this<MovieDef>
{
public:
    MovieDef(std::string path, uikit::SScript script);

    const std::string& GetFileURL() const { return m_sPath; }
    // The file name without its folders and extension: the transcript tag.
    const std::string& GetName() const { return m_sName; }
    const uikit::SScript& GetScript() const { return m_script; }

    void SetFSCommandHandler(std::shared_ptr<FSCommandHandler> handler) { m_pCommandHandler = std::move(handler); }
    FSCommandHandler* GetFSCommandHandler() const { return m_pCommandHandler.get(); }
    void SetTextClipboard(std::shared_ptr<TextClipboard> clipboard) { m_pClipboard = std::move(clipboard); }
    TextClipboard* GetTextClipboard() const { return m_pClipboard.get(); }

    struct MemoryParams
    {
        uint32_t HeapGranularity = 8192;
        uint32_t HeapReserve = 8192;
        uint32_t HeapLimit = 0;
        float HeapLimitMultiplier = 0.25f;
    };
    // A new instance; with initFirstFrame the script's leading build steps
    // run at once, so the movie's objects exist before the first advance.
    std::unique_ptr<Movie> CreateInstance(const MemoryParams& params, bool initFirstFrame,
                                          Render::ThreadCommandQueue* queue);

private:
    std::string m_sPath;
    std::string m_sName;
    uikit::SScript m_script;
    std::shared_ptr<FSCommandHandler> m_pCommandHandler;
    std::shared_ptr<TextClipboard> m_pClipboard;
};

class Movie
{
public:
    Movie(std::shared_ptr<MovieDef> def, Render::ThreadCommandQueue* queue);
    ~Movie();
    Movie(const Movie&) = delete;
    Movie& operator=(const Movie&) = delete;

    MovieDef* GetMovieDef() const { return m_pDef.get(); }

    // Plays the script (README.md, "How a movie plays"). dt is seconds.
    void Advance(float dt, unsigned frameCatchUpCount = 2, bool capture = true);
    // Seconds advanced so far, and the number of advances.
    double GetTime() const { return m_dTime; }
    uint32_t GetFrameCount() const { return m_uFrames; }
    // True when every step of the script has run.
    bool IsScriptDone() const { return m_uStep >= m_pDef->GetScript().steps.size(); }
    // Checks of the script ("expect") that failed; the first one ends it.
    uint32_t GetFailedExpects() const { return m_uFailedExpects; }

    std::shared_ptr<Render::MovieDisplayHandle> GetDisplayHandle() const { return m_pDisplay; }

    // Script variables by dotted path from "root" ("root.cppConnector").
    bool GetVariable(Value* out, const char* path) const;
    bool SetVariable(const char* path, const Value& value, SetVarType type = SV_Sticky);
    // Makes the variable at path an array (a new one when it is none) of
    // size elements.
    bool SetVariableArraySize(const char* path, unsigned size, SetVarType type = SV_Sticky);
    // Sets count elements from index; count 0 with no data empties the
    // array (making one when the variable is none).
    bool SetVariableArray(const char* path, unsigned index, const Value* data, unsigned count,
                          SetVarType type = SV_Sticky);
    // A new empty array of this movie. Set as a member of an object of
    // the movie, it takes that path for the transcript.
    void CreateArray(Value* out);

    // Input; returns whether the movie handled the event.
    bool HandleEvent(const Event& event);

    void SetBackgroundAlpha(float alpha) { m_fBackgroundAlpha = alpha; }
    float GetBackgroundAlpha() const { return m_fBackgroundAlpha; }
    void SetBackgroundColor(Color color) { m_backgroundColor = color; }
    Color GetBackgroundColor() const { return m_backgroundColor; }
    void SetViewport(const Viewport& viewport) { m_viewport = viewport; }
    const Viewport& GetViewport() const { return m_viewport; }
    void SetViewScaleMode(int mode) { m_iScaleMode = mode; }
    int GetViewScaleMode() const { return m_iScaleMode; }
    void SetActivation(bool active) { m_bActive = active; }
    bool IsActivated() const { return m_bActive; }

    // The movie's log; without one the kit's global log is used.
    void SetLog(std::shared_ptr<Log> log) { m_pLog = std::move(log); }
    std::shared_ptr<Log> GetLog() const { return m_pLog; }

    // Called by element writes of this movie's arrays (transcript).
    void onElementWritten(const Value& array, unsigned index, const Value& value);
    // The program is about to empty one of this movie's arrays (transcript).
    void onArrayCleared(const Value& array);

private:
    friend class MovieDef;

    struct SInvoked
    {
        std::string sName;
        std::string sText;
    };

    Log* log() const;
    void runStep(const uikit::SScriptStep& step, bool& stop);
    void buildStep(const uikit::SScriptStep& step);
    void raise(const std::string& name, const std::string& args);
    bool onConnectorInvoke(const Value* args, unsigned count, Value* result);
    // Object at a dotted path; parents are made when create is set.
    bool resolve(const std::string& path, bool create, Value* out) const;
    bool splitParent(const std::string& path, Value* parent, std::string* member) const;
    void record(const std::string& line) const;

    std::shared_ptr<MovieDef> m_pDef;
    Render::ThreadCommandQueue* m_pQueue;
    // Cleared by the destructor: a call whose handler destroyed the movie,
    // or a connector reference kept past the movie, must not touch it.
    std::shared_ptr<bool> m_pAlive;
    Value m_global;
    std::shared_ptr<Log> m_pLog;
    std::shared_ptr<Render::MovieDisplayHandle> m_pDisplay;
    float m_fBackgroundAlpha = 1.0f;
    Color m_backgroundColor;
    Viewport m_viewport;
    int m_iScaleMode = 0;
    bool m_bActive = false;
    double m_dTime = 0.0;
    uint32_t m_uFrames = 0;

    // Script state: the next step, advances still to wait, and the UI
    // functions invoked since the last wait consumed one.
    size_t m_uStep = 0;
    // Set while the script itself writes arrays (not the game's writes).
    bool m_bScriptWrites = false;
    uint32_t m_uFramesLeft = 0;
    // Advances a "within" step has waited so far.
    uint32_t m_uWithinWaited = 0;
    bool m_bPlaying = false;
    std::deque<SInvoked> m_invoked;
    std::map<std::string, Value> m_returns;
    uint32_t m_uFailedExpects = 0;

    // Finds the first remembered invoke of name with every key of keys and
    // forgets it with all before it; false when there is none.
    bool consumeInvoke(const std::string& name, const std::string& keys);
    // The text of the latest remembered invoke of a UI function; empty when
    // none is remembered.
    std::string lastInvokeOf(const std::string& name) const;
};

// Makes movie definitions from files through its file opener.
class Loader
{
public:
    Loader() = default;
    void SetFileOpener(std::shared_ptr<FileOpener> opener) { m_pOpener = std::move(opener); }
    FileOpener* GetFileOpener() const { return m_pOpener.get(); }
    void SetLog(std::shared_ptr<Log> log) { m_pLog = std::move(log); }
    Log* GetLog() const;

    // Null, with an error in the log, when the file is missing, unreadable,
    // larger than MAX_MOVIE_BYTES or not a UI script.
    std::shared_ptr<MovieDef> CreateMovie(const char* path);

    static constexpr int MAX_MOVIE_BYTES = 1 << 20;

private:
    std::shared_ptr<FileOpener> m_pOpener;
    std::shared_ptr<Log> m_pLog;
};
} // namespace GFx
} // namespace Scaleform
