/*
 * Reads UI scripts from files and plays them step by step against the program that hosts them. A
 * loader turns a file into a shared definition, the definition makes movies, and a movie moves
 * through its script as it is advanced. The script raises commands on the definition's handler,
 * and the program answers through a connector function whose calls are queued until a later step
 * consumes them. Commands, answers, input and the program's writes go to the transcript under the
 * definition's name. A handler may destroy the movie during a call, so a shared flag is tested
 * before the movie's state is used again.
 */
#include "platform/uikit/Movie.h"

#include "platform/common/VarValues.h"
#include "platform/uikit/Transcript.h"

#include <cstdio>

namespace Scaleform::GFx
{
namespace
{
// UI functions a waiting movie remembers; older ones are dropped first.
constexpr size_t MAX_REMEMBERED_INVOKES = 4096;

// Both slash kinds separate folders, and only the last extension is cut: "ui/hud.main.gfx" gives
// "hud.main". A dot in first place is kept, so ".gfx" stays whole instead of becoming an empty
// name.
std::string baseName(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.resize(dot);
    return name;
}

// True when every key of wanted is in got with the same text.
bool keysMatch(const std::string& wanted, const std::string& got)
{
    // The match is one-sided: keys that only got has are ignored, and a wanted text without keys
    // matches any invoke of that name.
    const SUVarValues want(wanted);
    const SUVarValues have(got);
    for (const std::string& key : want.getVarNames())
    {
        const SUVarVal* value = have.find(key);
        if (!value || value->getString() != want.find(key)->getString())
            return false;
    }
    return true;
}

// A reply is final unless its "STATUS" reads 0.
bool isFinalReply(const std::string& text)
{
    const SUVarValues reply(text);
    const SUVarVal* status = reply.find("STATUS");
    // A reply without the key counts as final, and the comparison is on text, so "00" would be
    // final too.
    return !status || status->getString() != "0";
}
} // namespace

MovieDef::MovieDef(std::string path, uikit::SScript script)
    : m_sPath(std::move(path)), m_sName(baseName(m_sPath)), m_script(std::move(script))
{
}

std::unique_ptr<Movie> MovieDef::CreateInstance(const MemoryParams& /*params*/, bool initFirstFrame,
                                                Render::ThreadCommandQueue* queue)
{
    // shared_from_this needs a definition that is already owned by a shared_ptr, which is how
    // Loader::CreateMovie makes it. The movie then keeps its definition alive.
    auto movie = std::make_unique<Movie>(shared_from_this(), queue);
    if (initFirstFrame)
    {
        const auto& steps = m_script.steps;
        // Stops at the first step that is not a build step. That step and all after it, even later
        // build steps, are left for Advance, so no command is raised before the caller has the
        // movie.
        while (movie->m_uStep < steps.size() && steps[movie->m_uStep].isBuildStep())
            movie->buildStep(steps[movie->m_uStep++]);
    }
    return movie;
}

Movie::Movie(std::shared_ptr<MovieDef> def, Render::ThreadCommandQueue* queue)
    : m_pDef(std::move(def)), m_pQueue(queue), m_pAlive(std::make_shared<bool>(true)),
      m_global(Value::makeObject(Value::VT_Object, this)), m_pDisplay(std::make_shared<Render::MovieDisplayHandle>())
{
    Value root = Value::makeObject(Value::VT_Object, this);
    // The root is named by hand because it hangs under the unnamed global object; transcript lines
    // print the path stored in a node.
    root.m_pNode->path = "root";
    m_global.SetMember("root", root);
}

Movie::~Movie()
{
    *m_pAlive = false;
}

Log* Movie::log() const
{
    return m_pLog ? m_pLog.get() : Log::GetGlobalLog();
}

void Movie::record(const std::string& line) const
{
    uikit::transcript().add(m_pDef->GetName(), line);
}

void Movie::Advance(float dt, unsigned /*frameCatchUpCount*/, bool capture)
{
    // Time, frame count and capture come before the early returns below, so they also move on
    // while the script waits and when a handler advances the movie from inside a call.
    m_dTime += dt;
    ++m_uFrames;
    if (capture)
        m_pDisplay->capture();
    // A handler that advances the movie it was called from must not replay
    // the step that called it.
    if (m_bPlaying)
        return;
    // A "frames" step of 2 leaves 2 here: the next advance lowers it to 1 and returns, the one
    // after lowers it to 0 and plays on. A count of 1 therefore resumes on the very next advance.
    if (m_uFramesLeft > 0 && --m_uFramesLeft > 0)
        return;

    // This copy outlives the movie. The member itself could not be read after a handler has
    // destroyed the movie.
    const std::shared_ptr<bool> alive = m_pAlive;
    m_bPlaying = true;
    const auto& steps = m_pDef->GetScript().steps;
    bool stop = false;
    while (!stop && m_uStep < steps.size())
    {
        runStep(steps[m_uStep], stop);
        // Returns without resetting m_bPlaying or looking at the steps again, since both may be
        // gone with the movie.
        if (!*alive)
            return;
    }
    m_bPlaying = false;
    // A finished script has no step left to consume an invoke, and onConnectorInvoke stops storing
    // them from then on.
    if (IsScriptDone())
        m_invoked.clear();
}

// Runs the step at m_uStep and moves the index on when the step is finished. Setting stop ends
// this advance; leaving it unset lets Advance go straight to the next step, so several steps can
// run in one frame. A step that leaves the index alone is tried again on the next advance.
void Movie::runStep(const uikit::SScriptStep& step, bool& stop)
{
    using uikit::SScriptStep;
    switch (step.eKind)
    {
    case SScriptStep::STEP_CONNECTOR:
    case SScriptStep::STEP_OBJECT:
    case SScriptStep::STEP_RETURN:
    case SScriptStep::STEP_ARRAY:
        ++m_uStep;
        buildStep(step);
        return;
    case SScriptStep::STEP_CALL:
        // The index moves before the handler runs because the movie may not exist afterwards. It
        // also means that during a call that is the last step the script already counts as done,
        // so invokes made by that handler are recorded but not queued.
        ++m_uStep;
        raise(step.sName, step.sText);
        return;
    case SScriptStep::STEP_FRAMES:
        ++m_uStep;
        m_uFramesLeft = step.uCount;
        // A count of 0 does not pause at all; the next step runs in the same advance.
        stop = step.uCount > 0;
        return;
    case SScriptStep::STEP_WAIT:
        if (consumeInvoke(step.sName, step.sText))
        {
            ++m_uStep;
            return;
        }
        stop = true;
        return;
    case SScriptStep::STEP_WITHIN:
        if (consumeInvoke(step.sName, step.sText))
        {
            ++m_uStep;
            m_uWithinWaited = 0;
            return;
        }
        // Only failed looks are counted. With a count of 3 the looks on three advances may fail,
        // and the fourth failure gives 4 > 3 and passes the step. Both ways out reset the counter,
        // so the next "within" starts from zero.
        if (++m_uWithinWaited > step.uCount)
        {
            // The answer did not come in time: said once, and the script
            // goes on with what follows.
            const std::string wanted = step.sText.empty() ? step.sName : step.sName + " " + step.sText;
            record("within passed line " + std::to_string(step.iLine) + ": " + wanted);
            log()->LogMessage(Log_Warning, "Movie \"%s\" line %d: %s did not come within %u frames",
                              m_pDef->GetFileURL().c_str(), step.iLine, wanted.c_str(), step.uCount);
            ++m_uStep;
            m_uWithinWaited = 0;
            return;
        }
        stop = true;
        return;
    case SScriptStep::STEP_EXPECT:
        // Unlike a wait, the check looks once at what is queued now and does not give the answer
        // another frame.
        if (consumeInvoke(step.sName, step.sText))
        {
            ++m_uStep;
            return;
        }
        {
            // A failed check ends the script: what follows relied on it.
            const std::string wanted = step.sText.empty() ? step.sName : step.sName + " " + step.sText;
            const std::string got = lastInvokeOf(step.sName);
            record("expect failed line " + std::to_string(step.iLine) + ": " + wanted +
                   (got.empty() ? " (not invoked)" : " (got " + got + ")"));
            log()->LogMessage(Log_Error, "Movie \"%s\" line %d: expected %s, %s%s", m_pDef->GetFileURL().c_str(),
                              step.iLine, wanted.c_str(), got.empty() ? "not invoked" : "got ", got.c_str());
            ++m_uFailedExpects;
            // Jumping to the end makes IsScriptDone true, so Advance also drops the queued
            // invokes.
            m_uStep = m_pDef->GetScript().steps.size();
        }
        stop = true;
        return;
    case SScriptStep::STEP_POLL:
    {
        // Only invokes queued during this raise can answer the poll; an older reply of the same
        // name, below this position, is not taken for a new one.
        const size_t before = m_invoked.size();
        const std::shared_ptr<bool> alive = m_pAlive;
        raise(step.sMember, step.sText);
        if (!*alive)
            return;
        // With 2 invokes queued before and 2 added, positions 2 and 3 are searched. A final reply
        // at 3 removes all four, just as consumeInvoke forgets everything up to its match.
        for (size_t i = std::min(before, m_invoked.size()); i < m_invoked.size(); ++i)
        {
            if (m_invoked[i].sName != step.sName)
                continue;
            if (isFinalReply(m_invoked[i].sText))
            {
                m_invoked.erase(m_invoked.begin(), m_invoked.begin() + static_cast<long>(i) + 1);
                ++m_uStep;
                return;
            }
            // Pending: the movie asks again on the next advance.
            m_invoked.erase(m_invoked.begin() + static_cast<long>(i));
            break;
        }
        stop = true;
        return;
    }
    case SScriptStep::STEP_KEY:
    {
        ++m_uStep;
        Event event;
        event.Type = step.bDown ? Event::KeyDown : Event::KeyUp;
        event.KeyCode = step.uCount;
        // The key goes through the same entry as real input, so it appears in the transcript in
        // the same form.
        HandleEvent(event);
        return;
    }
    }
}

bool Movie::consumeInvoke(const std::string& name, const std::string& keys)
{
    for (auto it = m_invoked.begin(); it != m_invoked.end(); ++it)
    {
        if (it->sName == name && keysMatch(keys, it->sText))
        {
            // Dropping the earlier entries makes waits follow the order of the invokes. With A, B
            // and C queued, a wait for B leaves only C, and a later wait for A needs a new invoke.
            m_invoked.erase(m_invoked.begin(), it + 1);
            return true;
        }
    }
    return false;
}

std::string Movie::lastInvokeOf(const std::string& name) const
{
    for (auto it = m_invoked.rbegin(); it != m_invoked.rend(); ++it)
        if (it->sName == name)
            return it->sText.empty() ? std::string("an empty text") : it->sText;
    return std::string();
}

// Handles the steps that only prepare variables and answers. They raise no command, which lets
// CreateInstance run them before the movie is handed out.
void Movie::buildStep(const uikit::SScriptStep& step)
{
    using uikit::SScriptStep;
    Value object;
    switch (step.eKind)
    {
    case SScriptStep::STEP_CONNECTOR:
        if (resolve("root.cppConnector", true, &object))
        {
            // The function can be held by the program longer than the movie lives. A weak
            // reference does not keep the flag alive, and the value is tested as well because
            // Advance may still hold the flag after the destructor has cleared it.
            const std::weak_ptr<bool> alive = m_pAlive;
            object.m_pNode->methods["invoke"] = [this, alive](const Value* args, unsigned count, Value* result) {
                const auto living = alive.lock();
                return living && *living && onConnectorInvoke(args, count, result);
            };
        }
        return;
    case SScriptStep::STEP_OBJECT:
        // Making the path is the whole effect; object itself is not used further.
        resolve(step.sName, true, &object);
        return;
    case SScriptStep::STEP_RETURN:
        // A later step for the same name replaces the answer, so a script can change what a
        // function returns as it plays. The step must carry at least one value.
        m_returns[step.sName] = step.values.front();
        return;
    case SScriptStep::STEP_ARRAY:
    {
        if (!resolve(step.sName, true, &object))
            return;
        Value array;
        if (!object.GetMember(step.sMember, &array) || !array.IsArray())
        {
            CreateArray(&array);
            object.SetMember(step.sMember, array);
        }
        // The movie writes into the array the game may already hold, as a
        // movie fills an array of its connector.
        m_bScriptWrites = true;
        array.ClearElements();
        for (unsigned i = 0; i < step.values.size(); ++i)
            array.SetElement(i, step.values[i]);
        m_bScriptWrites = false;
        return;
    }
    default:
        return;
    }
}

void Movie::raise(const std::string& name, const std::string& args)
{
    // Recorded before the handler runs, so the call stands ahead of whatever it causes, and the
    // movie is not needed after the callback.
    record("call " + name + (args.empty() ? "" : " " + args));
    if (FSCommandHandler* handler = m_pDef->GetFSCommandHandler())
        handler->Callback(this, name.c_str(), args.c_str());
}

bool Movie::onConnectorInvoke(const Value* args, unsigned count, Value* result)
{
    // Expects a function name and a text, both strings. Further arguments are ignored, and a
    // malformed call is neither recorded nor queued.
    if (count < 2 || !args || args[0].GetType() != Value::VT_String || args[1].GetType() != Value::VT_String)
        return false;
    const std::string& name = args[0].GetString();
    const std::string& text = args[1].GetString();
    record("invoke " + name + (text.empty() ? "" : " " + text));
    if (!IsScriptDone())
    {
        // Making room first keeps the queue at 4096 entries at most; the oldest goes, as waits
        // search from the front.
        if (m_invoked.size() >= MAX_REMEMBERED_INVOKES)
            m_invoked.pop_front();
        m_invoked.push_back({name, text});
    }
    // A function without a prepared answer still succeeds and gives a default Value.
    const auto it = m_returns.find(name);
    *result = it == m_returns.end() ? Value() : it->second;
    return true;
}

// Walks the path from the global object, one name at a time. With create set, a member that is
// missing or not an object is replaced by a new object; without it the walk fails there. Parents
// made before a failure stay.
bool Movie::resolve(const std::string& path, bool create, Value* out) const
{
    Value current = m_global;
    size_t begin = 0;
    // The "<=" lets a trailing dot reach the empty-name test: for "root." begin becomes 5, the
    // length of the path, the part is empty and the call fails. An empty path fails the same way.
    while (begin <= path.size())
    {
        const size_t dot = path.find('.', begin);
        const std::string part = path.substr(begin, dot == std::string::npos ? std::string::npos : dot - begin);
        if (part.empty())
            return false;
        Value next;
        if (!current.GetMember(part, &next) || !next.IsObject())
        {
            if (!create)
                return false;
            next = Value::makeObject(Value::VT_Object, const_cast<Movie*>(this));
            current.SetMember(part, next);
        }
        current = next;
        if (dot == std::string::npos)
            break;
        begin = dot + 1;
    }
    *out = current;
    return true;
}

// Splits "root.a.b" into the object at "root.a" and the member "b". A name without a dot or with
// nothing after the last dot fails, and missing parents are not made.
bool Movie::splitParent(const std::string& path, Value* parent, std::string* member) const
{
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot + 1 == path.size())
        return false;
    *member = path.substr(dot + 1);
    return resolve(path.substr(0, dot), false, parent);
}

bool Movie::GetVariable(Value* out, const char* path) const
{
    if (!out || !path)
        return false;
    Value parent;
    std::string member;
    const std::string text(path);
    // A name without a dot is read from the global object, which is how "root" itself can be
    // fetched. The setters refuse such names through splitParent.
    if (text.find('.') == std::string::npos)
        return m_global.GetMember(text, out);
    return splitParent(text, &parent, &member) && parent.GetMember(member, out);
}

bool Movie::SetVariable(const char* path, const Value& value, SetVarType /*type*/)
{
    Value parent;
    std::string member;
    if (!path || !splitParent(path, &parent, &member))
        return false;
    record(std::string("set ") + path + " = " + value.describe());
    return parent.SetMember(member, value);
}

bool Movie::SetVariableArraySize(const char* path, unsigned size, SetVarType /*type*/)
{
    Value parent;
    std::string member;
    if (!path || !splitParent(path, &parent, &member))
        return false;
    Value array;
    // An existing array is kept and only resized; any other value at the path is replaced.
    if (!parent.GetMember(member, &array) || !array.IsArray())
    {
        CreateArray(&array);
        parent.SetMember(member, array);
    }
    record(std::string("size ") + path + " " + std::to_string(size));
    return array.SetArraySize(size);
}

bool Movie::SetVariableArray(const char* path, unsigned index, const Value* data, unsigned count, SetVarType /*type*/)
{
    Value parent;
    std::string member;
    // Null data is accepted only with a count of 0, which empties the array and ignores index.
    if (!path || !splitParent(path, &parent, &member) || (count && !data))
        return false;
    Value array;
    if (!parent.GetMember(member, &array) || !array.IsArray())
    {
        CreateArray(&array);
        parent.SetMember(member, array);
    }
    if (count == 0)
    {
        record(std::string("reset ") + path);
        return array.ClearElements();
    }
    // Index 5 with a count of 3 writes elements 5, 6 and 7. No line is recorded here, because
    // element writes are noted through onElementWritten.
    for (unsigned i = 0; i < count; ++i)
        array.SetElement(index + i, data[i]);
    return true;
}

void Movie::CreateArray(Value* out)
{
    if (out)
        *out = Value::makeObject(Value::VT_Array, this);
}

void Movie::onElementWritten(const Value& array, unsigned index, const Value& value)
{
    if (m_bScriptWrites)
        return;
    // The node's address identifies the array, so neighbouring writes to it can be joined into one
    // transcript line.
    uikit::transcript().addElement(m_pDef->GetName(), array.node(), array.node()->path, index, value);
}

void Movie::onArrayCleared(const Value& array)
{
    // An array that has not been given a path yet is shown as "?".
    if (array.node())
        record("clear " + (array.node()->path.empty() ? std::string("?") : array.node()->path));
}

bool Movie::HandleEvent(const Event& event)
{
    char line[160];
    switch (event.Type)
    {
    case Event::KeyDown:
    case Event::KeyUp:
        std::snprintf(line, sizeof(line), "key %u %s %u", event.KeyCode, event.Type == Event::KeyDown ? "down" : "up",
                      static_cast<unsigned>(event.Modifiers));
        break;
    case Event::Char:
        std::snprintf(line, sizeof(line), "char %u", event.CharCode);
        break;
    // The remaining kinds share one mouse line, and a type not named here is written as "move".
    default:
    {
        const char* kind = event.Type == Event::MouseDown ? "down"
                           : event.Type == Event::MouseUp ? "up"
                           : event.Type == Event::MouseWheel ? "wheel"
                                                             : "move";
        std::snprintf(line, sizeof(line), "mouse %s %g %g %u %d", kind, event.x, event.y, event.Button,
                      event.WheelDelta);
        break;
    }
    }
    record(line);
    return true;
}

Log* Loader::GetLog() const
{
    return m_pLog ? m_pLog.get() : Log::GetGlobalLog();
}

std::shared_ptr<MovieDef> Loader::CreateMovie(const char* path)
{
    // A null path becomes an empty one, which still goes to the opener and can be named in the
    // log.
    const std::string url = path ? path : "";
    if (!m_pOpener)
    {
        GetLog()->LogMessage(Log_Error, "Loader has no file opener for \"%s\"", url.c_str());
        return nullptr;
    }
    std::unique_ptr<File> file = m_pOpener->OpenFile(url.c_str());
    if (!file || !file->IsValid())
    {
        GetLog()->LogMessage(Log_Error, "Loader failed to open \"%s\"", url.c_str());
        return nullptr;
    }
    const int length = file->GetLength();
    // Checked before the buffer is made, so a bad length can neither wrap to a huge size nor
    // reserve more than the limit.
    if (length < 0 || length > MAX_MOVIE_BYTES)
    {
        GetLog()->LogMessage(Log_Error, "Loader: \"%s\" is not a movie (%d bytes)", url.c_str(), length);
        return nullptr;
    }
    std::string text(static_cast<size_t>(length), '\0');
    int done = 0;
    // A read may deliver less than asked: 10 bytes can come as 6 and then 4. Zero or a negative
    // result ends the loop, and the short total is reported as a failure below.
    while (done < length)
    {
        const int got = file->Read(reinterpret_cast<uint8_t*>(text.data()) + done, length - done);
        if (got <= 0)
            break;
        done += got;
    }
    file->Close();
    if (done != length)
    {
        GetLog()->LogMessage(Log_Error, "Loader failed to read \"%s\"", url.c_str());
        return nullptr;
    }
    uikit::SScript script;
    std::string error;
    if (!uikit::parseScript(text, script, error))
    {
        GetLog()->LogMessage(Log_Error, "Loader: \"%s\" is not a UI script: %s", url.c_str(), error.c_str());
        return nullptr;
    }
    // Warnings are logged but do not stop the definition from being made.
    for (const std::string& warning : script.warnings)
        GetLog()->LogMessage(Log_Warning, "Loader: \"%s\" %s", url.c_str(), warning.c_str());
    return std::make_shared<MovieDef>(url, std::move(script));
}
} // namespace Scaleform::GFx
