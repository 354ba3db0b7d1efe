#pragma once
// The movie interface over one movie of the UI kit.
#include "platform/uikit/Movie.h"
#include "platform/uikit/Value.h"
#include "ui/UserInterface.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class CGFX4Single;
class CCallbackHandler;
class COstrelLog;

class CUI4Movie : public IUIFlash
{
public:
    // Elements of an array the bridge makes for a member it addresses first.
    static constexpr unsigned NEW_ARRAY_SIZE = 256;
    // The longest step one advance moves the movie by, in seconds.
    static constexpr float MAX_ADVANCE_SECONDS = 0.1f;
    // Modifier bits sent with key events.
    enum : uint8_t
    {
        MOD_SHIFT = 0x01,
        MOD_CONTROL = 0x02,
        MOD_ALT = 0x04,
        MOD_CAPS_LOCK = 0x08,
        MOD_NUM_LOCK = 0x10,
        MOD_SCROLL_LOCK = 0x20,
    };

    CUI4Movie(CUserInterface* owner, CGFX4Single* kit);
    ~CUI4Movie() override;

    bool load(const std::string& path) override;
    bool unload() override;
    void setBackground(float red, float green, float blue, float alpha) override;
    void setViewport(int left, int top, int width, int height) override;
    void setScaleMode(int mode) override;
    void createLog(bool enabled, const char* path) override;
    void advance() override;
    void render() override;
    void setClipboardText(const char* text, size_t length) override;
    bool invoke(const std::string& functionName, const char* argumentText, SUICallResult* result) override;
    bool setVariable(const std::string& path, const SUVarVal& value) override;
    bool setVariableArray(const std::string& objectPath, const std::string& memberName, const SUVarVal* values,
                          int count) override;
    bool setVariableArraySize(const std::string& path, int size) override;
    int getVariableArray(const std::string& objectPath, const std::string& memberName, SUVarVal* values,
                         int count) override;
    int getVariableArraySize(const std::string& objectPath, const std::string& memberName) override;
    bool resetVariableArray(const std::string& path) override;
    void clearArrays(const char* prefix) override;
    bool mouseUp(int x, int y, int button) override;
    bool mouseDown(int x, int y, int button) override;
    bool mouseMove(int x, int y) override;
    bool mouseWheel(int x, int y, int delta) override;
    bool keyEvent(int keyCode, bool down) override;
    bool charEvent(uint32_t code) override;
    void setActivation(bool active) override;

    // The kit's movie (null while empty), its log and the modifier bits.
    Scaleform::GFx::Movie* getKitMovie() const { return m_pMovie.get(); }
    COstrelLog* getLog() const { return m_pLog.get(); }
    uint8_t getModifiers() const { return m_uModifiers; }
    const std::string& getClipboardText() const;

    // A SUVarVal as a script value; false for a kind without conversion.
    static bool toScriptValue(const SUVarVal& value, Scaleform::GFx::Value& out);

private:
    bool resolveObject(const std::string& path, Scaleform::GFx::Value* out);
    bool resolveMember(const std::string& objectPath, const std::string& memberName, Scaleform::GFx::Value* out);
    bool sendMouse(Scaleform::GFx::Event::EventType type, int x, int y, int button, int delta);

    CGFX4Single* m_pKit;
    std::shared_ptr<COstrelLog> m_pLog;
    std::shared_ptr<Scaleform::GFx::MovieDef> m_pDef;
    std::unique_ptr<Scaleform::GFx::Movie> m_pMovie;
    std::shared_ptr<Scaleform::Render::MovieDisplayHandle> m_pDisplay;
    std::shared_ptr<CCallbackHandler> m_pHandler;
    std::shared_ptr<Scaleform::GFx::TextClipboard> m_pClipboard;
    uint8_t m_uModifiers = 0;
    uint32_t m_uLastAdvance;
    // Script paths resolved once per movie: objects and the arrays made
    // for members.
    std::map<std::string, Scaleform::GFx::Value> m_pathCache;
};
