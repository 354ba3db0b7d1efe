/*
 * Runs one Scaleform movie for the user interface: it loads the movie through the kit, advances
 * and draws it, passes input in, and exchanges calls and variables with its script. load() has to
 * succeed before there is a movie to work on. Each frame needs advance(), which captures the
 * display state, and then render(), which draws what was captured. Script objects and arrays are
 * looked up through m_pathCache, whose values belong to the current movie and are dropped by
 * load() and unload().
 */
#include "ui/UI4Movie.h"

#include "platform/core/LimitedInt.h"
#include "platform/uikit/Device.h"
#include "platform/win/Time.h"
#include "ui/GFX4Single.h"
#include "ui/UIKitFiles.h"

#include <cmath>

using Scaleform::GFx::Event;
using Scaleform::GFx::Value;

CUI4Movie::CUI4Movie(CUserInterface* owner, CGFX4Single* kit)
    : IUIFlash(owner), m_pKit(kit), m_uLastAdvance(timeGetTime())
{
}

CUI4Movie::~CUI4Movie()
{
    unload();
}

bool CUI4Movie::load(const std::string& path)
{
    if (!m_pKit || !m_pKit->getLoader())
        return false;
    std::shared_ptr<Scaleform::GFx::MovieDef> def = m_pKit->getLoader()->CreateMovie(path.c_str());
    // Nothing of this object has changed up to here, so a failed load keeps the movie loaded
    // before.
    if (!def)
        return false;
    // Installed on the definition before CreateInstance(), so the instance finds both from the
    // start, including any script it runs while being created.
    m_pHandler = std::make_shared<CCallbackHandler>(this);
    m_pClipboard = std::make_shared<Scaleform::GFx::TextClipboard>();
    def->SetFSCommandHandler(m_pHandler);
    def->SetTextClipboard(m_pClipboard);

    m_pMovie = def->CreateInstance(Scaleform::GFx::MovieDef::MemoryParams(), true, m_pKit->getQueue());
    m_pDef = std::move(def);
    m_pMovie->SetBackgroundAlpha(0.0f);
    m_pDisplay = m_pMovie->GetDisplayHandle();
    m_pathCache.clear();
    return true;
}

bool CUI4Movie::unload()
{
    // The order matters: cached values hold references into the movie, so they go before it, and
    // the movie goes before its definition.
    m_pathCache.clear();
    m_pMovie.reset();
    m_pDisplay.reset();
    if (m_pDef)
    {
        // The definition may outlive this object in the kit's hands: it must
        // not call back into it.
        m_pDef->SetFSCommandHandler(nullptr);
        m_pDef->SetTextClipboard(nullptr);
    }
    m_pDef.reset();
    m_pHandler.reset();
    m_pClipboard.reset();
    m_pLog.reset();
    return true;
}

void CUI4Movie::setBackground(float red, float green, float blue, float alpha)
{
    if (!m_pMovie)
        return;
    m_pMovie->SetBackgroundAlpha(alpha);
    Scaleform::GFx::Color color;
    // Inputs run from 0 to 1: 0.2 becomes 51, and results beyond a byte are limited to 0..255.
    color.r = core::limitedInt<uint8_t>(red * 255.0f);
    color.g = core::limitedInt<uint8_t>(green * 255.0f);
    color.b = core::limitedInt<uint8_t>(blue * 255.0f);
    color.a = 0;
    m_pMovie->SetBackgroundColor(color);
}

void CUI4Movie::setViewport(int left, int top, int width, int height)
{
    if (!m_pMovie)
        return;
    // The buffer size is the whole render target, the rectangle is the movie's part of it. The
    // target is measured at this call, so a later resize needs another call.
    Scaleform::GFx::Viewport viewport;
    viewport.BufferWidth = render::d3d_device->getRenderTargetWidth();
    viewport.BufferHeight = render::d3d_device->getRenderTargetHeight();
    viewport.Left = left;
    viewport.Top = top;
    viewport.Width = width;
    viewport.Height = height;
    viewport.Scale = 1.0f;
    viewport.AspectRatio = 1.0f;
    m_pMovie->SetViewport(viewport);
}

void CUI4Movie::setScaleMode(int mode)
{
    if (m_pMovie)
        m_pMovie->SetViewScaleMode(mode);
}

void CUI4Movie::createLog(bool enabled, const char* path)
{
    if (!m_pMovie)
        return;
    if (m_pLog)
    {
        m_pMovie->SetLog(nullptr);
        m_pLog.reset();
    }
    m_pLog = std::make_shared<COstrelLog>(enabled, path);
    m_pMovie->SetLog(m_pLog);
}

void CUI4Movie::advance()
{
    if (!m_pMovie)
        return;
    const uint32_t now = timeGetTime();
    // Unsigned difference: correct across the 32-bit wrap of the clock.
    float dt = static_cast<float>(now - m_uLastAdvance) * 0.001f;
    // Time beyond the limit is dropped, not caught up: after a long stall the movie goes on by
    // MAX_ADVANCE_SECONDS and the clock restarts from now.
    if (dt > MAX_ADVANCE_SECONDS)
        dt = MAX_ADVANCE_SECONDS;
    m_uLastAdvance = now;
    // The last argument has the movie capture its display state, which render() then picks up with
    // NextCapture().
    m_pMovie->Advance(dt, 2, true);
}

void CUI4Movie::render()
{
    if (!m_pMovie || !m_pKit || !m_pKit->getRenderer())
        return;
    Scaleform::Render::Renderer2D* renderer = m_pKit->getRenderer();
    if (!renderer->BeginFrame())
        return;
    if (m_pDisplay && m_pDisplay->NextCapture())
        renderer->Display(*m_pDisplay);
    // Reached without a capture too, since a begun frame has to be ended.
    renderer->EndFrame();
}

void CUI4Movie::setClipboardText(const char* text, size_t length)
{
    if (m_pClipboard)
        m_pClipboard->SetText(text, length);
}

const std::string& CUI4Movie::getClipboardText() const
{
    static const std::string s_empty;
    return m_pClipboard ? m_pClipboard->GetText() : s_empty;
}

// Calls go through one script dispatcher: the method "invoke" of root.cppConnector gets the
// function name and a single text argument. True means that the dispatcher was called; result is
// optional.
bool CUI4Movie::invoke(const std::string& functionName, const char* argumentText, SUICallResult* result)
{
    Value connector;
    if (!m_pMovie || !resolveObject("root.cppConnector", &connector))
        return false;
    const Value args[2] = {Value(functionName), Value(argumentText ? argumentText : "")};
    Value returned;
    if (!connector.Invoke("invoke", &returned, args, 2))
        return false;
    if (!result)
        return true;
    // The text is the only field reset for every return type. A string leaves the three numeric
    // fields as the caller had them, and so does a type without a case, such as undefined.
    result->m_sText.clear();
    switch (returned.GetType())
    {
    case Value::VT_Boolean:
        result->m_iInt = returned.GetBool() ? 1 : 0;
        result->m_bFlag = returned.GetBool();
        result->m_fFloat = returned.GetBool() ? 1.0f : 0.0f;
        break;
    case Value::VT_Int:
    case Value::VT_UInt:
    case Value::VT_Number:
    {
        const double number = returned.GetType() == Value::VT_Int    ? returned.GetInt()
                              : returned.GetType() == Value::VT_UInt ? returned.GetUInt()
                                                                     : returned.GetNumber();
        result->m_fFloat = static_cast<float>(number);
        // Truncated toward zero; a float beyond the int32 range saturates.
        result->m_iInt = core::limitedInt<int32_t>(result->m_fFloat);
        // Follows the truncated integer: 3.7 gives 3 and true, 0.5 gives 0 and false.
        result->m_bFlag = result->m_iInt != 0;
        break;
    }
    case Value::VT_String:
    case Value::VT_StringW:
        result->m_sText = returned.GetString();
        break;
    default:
        break;
    }
    return true;
}

bool CUI4Movie::toScriptValue(const SUVarVal& value, Value& out)
{
    switch (value.getType())
    {
    case SUVarVal::KIND_TEXT:
    case 4:
    case 5:
        out = Value(value.getString());
        return true;
    case SUVarVal::KIND_INT:
        out = Value(value.getInt());
        return true;
    case SUVarVal::KIND_FLOAT:
        out = Value(static_cast<double>(value.getFloat()));
        return true;
    case SUVarVal::KIND_BOOL:
        out = Value(value.getBool());
        return true;
    // For other kinds the caller decides: setVariable() gives up, setVariableArray() writes 0 to
    // keep the indexes aligned.
    default:
        return false;
    }
}

bool CUI4Movie::setVariable(const std::string& path, const SUVarVal& value)
{
    Value converted;
    if (!m_pMovie || !toScriptValue(value, converted))
        return false;
    // Sticky, so GFx keeps the value and applies it again when the timeline recreates the target.
    return m_pMovie->SetVariable(path.c_str(), converted, Scaleform::GFx::SV_Sticky);
}

// Callers must check m_pMovie first, because a cache miss uses it directly. Only found objects are
// stored, so a path that fails now is looked up again next time.
bool CUI4Movie::resolveObject(const std::string& path, Value* out)
{
    const auto cached = m_pathCache.find(path);
    if (cached != m_pathCache.end())
    {
        *out = cached->second;
        return true;
    }
    Value value;
    if (!m_pMovie->GetVariable(&value, path.c_str()) || !value.IsObject())
        return false;
    m_pathCache[path] = value;
    *out = value;
    return true;
}

// The value handed out refers to the same script array as the cached one, so writes through it
// reach the movie. A first access by a reading method replaces the member just as a write does.
bool CUI4Movie::resolveMember(const std::string& objectPath, const std::string& memberName, Value* out)
{
    const std::string full = objectPath + "." + memberName;
    const auto cached = m_pathCache.find(full);
    if (cached != m_pathCache.end())
    {
        *out = cached->second;
        return true;
    }
    Value object;
    if (!resolveObject(objectPath, &object))
        return false;
    // The first time the game addresses a member it gets a fresh array of
    // its own, whatever the member held.
    Value array;
    m_pMovie->CreateArray(&array);
    array.SetArraySize(NEW_ARRAY_SIZE);
    object.SetMember(memberName, array);
    m_pathCache[full] = array;
    *out = array;
    return true;
}

bool CUI4Movie::setVariableArray(const std::string& objectPath, const std::string& memberName, const SUVarVal* values,
                                 int count)
{
    Value array;
    if (!m_pMovie || !resolveMember(objectPath, memberName, &array))
        return false;
    // Elements from count on keep their values, as the array is not shortened; a null values
    // pointer writes nothing and still returns true.
    for (int i = 0; i < count && values; ++i)
    {
        Value element;
        if (!toScriptValue(values[i], element))
            element = Value(int32_t(0));
        array.SetElement(static_cast<unsigned>(i), element);
    }
    return true;
}

bool CUI4Movie::setVariableArraySize(const std::string& path, int size)
{
    return m_pMovie && size >= 0 &&
           m_pMovie->SetVariableArraySize(path.c_str(), static_cast<unsigned>(size), Scaleform::GFx::SV_Sticky);
}

// Returns how many elements were converted, not the index reached: [5, null, 7] with count 3 fills
// 5, 0, 7 and returns 2. The result is -1 without a movie or when the object is not found.
int CUI4Movie::getVariableArray(const std::string& objectPath, const std::string& memberName, SUVarVal* values,
                                int count)
{
    Value array;
    if (!m_pMovie || !resolveMember(objectPath, memberName, &array))
        return -1;
    const int n = std::min(static_cast<int>(array.GetArraySize()), values ? count : 0);
    int read = 0;
    for (int i = 0; i < n; ++i)
    {
        Value element;
        if (!array.GetElement(static_cast<unsigned>(i), &element))
            continue;
        switch (element.GetType())
        {
        case Value::VT_Boolean:
            values[i] = element.GetBool();
            ++read;
            break;
        case Value::VT_Int:
            values[i] = element.GetInt();
            ++read;
            break;
        case Value::VT_UInt:
            values[i] = element.GetUInt();
            ++read;
            break;
        case Value::VT_Number:
            values[i] = static_cast<float>(element.GetNumber());
            ++read;
            break;
        case Value::VT_String:
        case Value::VT_StringW:
            values[i] = element.GetString();
            ++read;
            break;
        default:
            values[i] = 0;
            break;
        }
    }
    return read;
}

// A member not used before is created by the look-up, so a first query answers NEW_ARRAY_SIZE.
int CUI4Movie::getVariableArraySize(const std::string& objectPath, const std::string& memberName)
{
    Value array;
    if (!m_pMovie || !resolveMember(objectPath, memberName, &array))
        return -1;
    return static_cast<int>(array.GetArraySize());
}

bool CUI4Movie::resetVariableArray(const std::string& path)
{
    return m_pMovie && m_pMovie->SetVariableArray(path.c_str(), 0, nullptr, 0, Scaleform::GFx::SV_Sticky);
}

// Prefix "root.menu" covers itself and "root.menu.items" but not "root.menu2.items", because the
// added dot ends the name; a null or empty prefix covers all cached arrays. Entries stay cached,
// so later writes reach the same, now empty arrays.
void CUI4Movie::clearArrays(const char* prefix)
{
    if (!m_pMovie)
        return;
    std::string head = prefix ? prefix : "";
    if (!head.empty() && head.back() != '.')
        head += '.';
    const std::string exact = prefix ? prefix : "";
    for (auto& [path, value] : m_pathCache)
    {
        // The cache also holds plain objects from resolveObject().
        if (!value.IsArray())
            continue;
        if (head.empty() || path == exact || path.compare(0, head.size(), head) == 0)
        {
            m_pMovie->onArrayCleared(value);
            value.ClearElements();
        }
    }
}

bool CUI4Movie::sendMouse(Event::EventType type, int x, int y, int button, int delta)
{
    if (!m_pMovie)
        return false;
    Event event;
    event.Type = type;
    event.x = static_cast<float>(x);
    event.y = static_cast<float>(y);
    event.Button = static_cast<unsigned>(button);
    event.WheelDelta = delta;
    return m_pMovie->HandleEvent(event);
}

bool CUI4Movie::mouseUp(int x, int y, int button)
{
    return sendMouse(Event::MouseUp, x, y, button, 0);
}

bool CUI4Movie::mouseDown(int x, int y, int button)
{
    return sendMouse(Event::MouseDown, x, y, button, 0);
}

bool CUI4Movie::mouseMove(int x, int y)
{
    return sendMouse(Event::MouseMove, x, y, 0, 0);
}

bool CUI4Movie::mouseWheel(int x, int y, int delta)
{
    return sendMouse(Event::MouseWheel, x, y, 0, delta);
}

bool CUI4Movie::keyEvent(int keyCode, bool down)
{
    uint8_t bit = 0;
    switch (keyCode)
    {
    case 16:
        bit = MOD_SHIFT;
        break;
    case 17:
        bit = MOD_CONTROL;
        break;
    case 18:
        bit = MOD_ALT;
        break;
    case 20:
        bit = MOD_CAPS_LOCK;
        break;
    case 144:
        bit = MOD_NUM_LOCK;
        break;
    case 145:
        bit = MOD_SCROLL_LOCK;
        break;
    default:
        break;
    }
    // Updated before the movie check, so a Shift pressed while no movie is loaded still counts
    // afterwards. Keys without a case have bit 0 and change nothing. The event for releasing Shift
    // already goes out without MOD_SHIFT.
    if (down)
        m_uModifiers |= bit;
    else
        m_uModifiers &= static_cast<uint8_t>(~bit);
    if (!m_pMovie)
        return true;
    Event event;
    event.Type = down ? Event::KeyDown : Event::KeyUp;
    event.KeyCode = static_cast<uint32_t>(keyCode);
    event.Modifiers = m_uModifiers;
    m_pMovie->HandleEvent(event);
    return true;
}

// Typed characters arrive here apart from keyEvent(); as there, the result is true even without a
// movie.
bool CUI4Movie::charEvent(uint32_t code)
{
    if (!m_pMovie)
        return true;
    Event event;
    event.Type = Event::Char;
    event.CharCode = code;
    m_pMovie->HandleEvent(event);
    return true;
}

void CUI4Movie::setActivation(bool active)
{
    if (m_pMovie)
        m_pMovie->SetActivation(active);
}
