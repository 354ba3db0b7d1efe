#pragma once
// The UI host base: one movie behind the movie interface IUIFlash and the
// map from UI call names to the handlers bound to them. A movie calls the
// game by a command (name, key/value argument text); the host runs the
// bound handler at once, on the thread that advances the movie. The game
// answers and pushes data by invoking UI functions by name and by filling
// script arrays of the movie.
#include "platform/common/VarValues.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class CUserInterface;
class CGameThread;

// Bytes of a host's reply buffer: every reply and push is formatted into
// one of these before it is invoked. Each host (and so each thread) has its
// own, so the two hosts never write into one buffer.
constexpr int UI_TEXT_BUFFER_SIZE = 819200;

// The result of a UI function, filled from its return value.
struct SUICallResult
{
    std::string m_sText;
    int32_t m_iInt = 0;
    float m_fFloat = 0.0f;
    bool m_bFlag = false;
};

// One loaded movie. Button 0 is the left and 1 the right mouse button;
// coordinates are whole pixels of the window's client area.
class IUIFlash
{
public:
    // owner may be null: such a movie ignores every command.
    explicit IUIFlash(CUserInterface* owner) : m_pOwner(owner) {}
    IUIFlash(const IUIFlash&) = delete;
    IUIFlash& operator=(const IUIFlash&) = delete;
    virtual ~IUIFlash() = default;

    // Every command the movie sends: parsed into a fresh record and
    // dispatched to the owner on the calling thread.
    void onCommand(const char* name, const char* argumentText);
    CUserInterface* getOwner() const { return m_pOwner; }

    virtual bool load(const std::string& path) = 0;
    virtual bool unload() = 0;
    virtual void setBackground(float red, float green, float blue, float alpha) = 0;
    virtual void setViewport(int left, int top, int width, int height) = 0;
    virtual void setScaleMode(int mode) = 0;
    virtual void createLog(bool enabled, const char* path) = 0;
    virtual void advance() = 0;
    virtual void render() = 0;
    virtual void setClipboardText(const char* text, size_t length) = 0;
    virtual bool invoke(const std::string& functionName, const char* argumentText, SUICallResult* result) = 0;
    virtual bool setVariable(const std::string& path, const SUVarVal& value) = 0;
    virtual bool setVariableArray(const std::string& objectPath, const std::string& memberName, const SUVarVal* values,
                                  int count) = 0;
    virtual bool setVariableArraySize(const std::string& path, int size) = 0;
    virtual int getVariableArray(const std::string& objectPath, const std::string& memberName, SUVarVal* values,
                                 int count) = 0;
    virtual int getVariableArraySize(const std::string& objectPath, const std::string& memberName) = 0;
    virtual bool resetVariableArray(const std::string& path) = 0;
    virtual void clearArrays(const char* prefix) = 0;
    virtual bool mouseUp(int x, int y, int button) = 0;
    virtual bool mouseDown(int x, int y, int button) = 0;
    virtual bool mouseMove(int x, int y) = 0;
    virtual bool mouseWheel(int x, int y, int delta) = 0;
    virtual bool keyEvent(int keyCode, bool down) = 0;
    virtual bool charEvent(uint32_t code) = 0;
    // The kit movie's activation; the UI thread host switches it on.
    virtual void setActivation(bool active) = 0;

private:
    CUserInterface* const m_pOwner;
};

// A bound handler of one UI call.
class CUIBaseDelegate
{
public:
    virtual ~CUIBaseDelegate() = default;
    virtual void invoke(SUVarValues& arguments) = 0;
};

// A member function of a host bound to that host.
template <typename THost>
class CUIDelegate : public CUIBaseDelegate
{
public:
    using Handler = void (THost::*)(SUVarValues& arguments);

    CUIDelegate(THost* host, Handler handler) : m_pHost(host), m_pHandler(handler) {}
    void invoke(SUVarValues& arguments) override
    {
        if (m_pHost && m_pHandler)
            (m_pHost->*m_pHandler)(arguments);
    }

protected:
    THost* m_pHost;
    Handler m_pHandler;
};

// The main host's binding: also carries the call's name and the game the
// host serves; neither is read when the call runs.
template <typename THost>
class CUILogDelegate : public CUIDelegate<THost>
{
public:
    CUILogDelegate(THost* host, typename CUIDelegate<THost>::Handler handler, CGameThread* game, const char* name)
        : CUIDelegate<THost>(host, handler), m_pGame(game), m_sName(name ? name : "")
    {
    }
    const std::string& getName() const { return m_sName; }
    CGameThread* getGame() const { return m_pGame; }

private:
    CGameThread* m_pGame;
    std::string m_sName;
};

class CUserInterface
{
public:
    // replyBuffer: UI_TEXT_BUFFER_SIZE bytes the host formats its replies
    // in, not owned; null gives the host a buffer of its own.
    explicit CUserInterface(char* replyBuffer = nullptr);
    CUserInterface(const CUserInterface&) = delete;
    CUserInterface& operator=(const CUserInterface&) = delete;

    // A new movie for the file, or null when it cannot be made or loaded.
    virtual IUIFlash* createMovie(const std::string& path) = 0;
    // Registers the host's named calls with registerCall.
    virtual void registerCalls() = 0;
    // Frees the calls and a movie still loaded (the owner unloads first;
    // this only keeps nothing from leaking when it did not).
    virtual ~CUserInterface();

    // createMovie, then registerCalls when there is a movie.
    virtual bool loadMovie(const std::string& path);
    // Frees every delegate, then unloads and frees the movie; always true.
    virtual bool unloadMovie();

    // Forwarding to the movie; without one each does nothing and answers
    // false, -1 (getVariableArray) or 0 (getVariableArraySize).
    virtual void advance();
    virtual void render();
    virtual IUIFlash* getMovie() { return m_pMovie.get(); }
    virtual bool invoke(const std::string& functionName, const char* argumentText, SUICallResult* result = nullptr);
    virtual bool setVariable(const std::string& path, const SUVarVal& value);
    virtual bool setVariableArray(const std::string& objectPath, const std::string& memberName, const SUVarVal* values,
                                  int count);
    virtual int getVariableArray(const std::string& objectPath, const std::string& memberName, SUVarVal* values,
                                 int count);
    virtual void clearArrays(const char* prefix);
    virtual bool setVariableArraySize(const std::string& path, int size);
    virtual int getVariableArraySize(const std::string& objectPath, const std::string& memberName);
    virtual bool resetVariableArray(const std::string& path);
    virtual void setClipboardText(const char* text);
    virtual void createLog(bool enabled, const char* path);

    // Takes the delegate. True when the name was new; a name already
    // registered keeps its first delegate and the new one is freed.
    bool registerCall(const std::string& name, CUIBaseDelegate* delegate);
    // Runs the call's delegate; a name not registered (names compare byte
    // by byte, case included) is dropped without a word.
    void dispatch(const std::string& name, SUVarValues& arguments);
    size_t getCallCount() const { return m_calls.size(); }
    bool hasCall(const std::string& name) const { return m_calls.count(name) != 0; }

    // Formats into the host's reply buffer and invokes the UI function; a
    // text longer than the buffer is cut at its end. Handlers answer
    // through this (or format into replyBuffer themselves).
    bool invokef(const char* functionName, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // The host's reply buffer (UI_TEXT_BUFFER_SIZE bytes); used only on the
    // thread that advances the host's movie.
    char* replyBuffer() { return m_pReplyBuffer; }

private:
    std::unique_ptr<IUIFlash> m_pMovie;
    std::map<std::string, std::unique_ptr<CUIBaseDelegate>> m_calls;
    std::unique_ptr<char[]> m_pOwnBuffer;
    char* m_pReplyBuffer;
};
