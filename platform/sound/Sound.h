#pragma once
// The sound library as the game uses it: a manager that hands out sound
// objects by sound script name, and sound objects with local variables and
// events that are played and stopped. This stand-in plays nothing; it keeps
// the state it is told and a log of every call.
#include "platform/sound/RadioDatabase.h"
#include "platform/win/Types.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace SoundEngine
{
// Event types a sound variable may trigger; 0 means the variable is plain.
enum SOUND_TYPES : int32_t
{
    SOUND_TYPE_NONE = 0,
};

// What the library tells a sound object's listeners.
enum SOUND_EVENTS : int32_t
{
    SOUND_EVENT_END = 3, // a timed sound (a radio sample) has ended
};

// Told of a sound object's events. The library calls it from its own
// side (the thread that runs its clock), never from the game's objects.
class ISoundEventListener
{
public:
    virtual ~ISoundEventListener() = default;
    virtual void onSoundEvent(int32_t kind) = 0;
};

class ISoundManager;

// One named sound of a sound script.
class CSoundDesc
{
public:
    explicit CSoundDesc(std::string name) : m_sName(std::move(name)) {}
    const char* getName() const { return m_sName.c_str(); }

private:
    std::string m_sName;
};

// The named sounds of a sound script, in the order the script lists them.
class CSoundObjectDesc
{
public:
    int32_t getAllSounds() const { return static_cast<int32_t>(m_Sounds.size()); }
    // The sound at that index; null past the end.
    const CSoundDesc* getSound(int32_t index) const
    {
        return index >= 0 && index < getAllSounds() ? &m_Sounds[static_cast<size_t>(index)] : nullptr;
    }
    void addSound(const std::string& name) { m_Sounds.emplace_back(name); }

private:
    std::vector<CSoundDesc> m_Sounds;
};

class ISoundObject
{
public:
    struct SCall
    {
        enum EKind
        {
            SET_LVAR,
            PLAY,
            STOP,
            PLAY_SOUND,   // a named sound
            SWITCH_SOUND, // a named sound on (1) or off (0)
        };
        EKind kind;
        int32_t index; // variable index or event type
        float value;   // set value; 1/0 for the flag of play and stop
        std::string name = {}; // the named sound's name
    };

    explicit ISoundObject(const char* script) : m_sScript(script ? script : "") {}
    virtual ~ISoundObject() = default;

    virtual void setLVar(int32_t index, float value);
    // looped: the event keeps playing until stopped.
    virtual void play(SOUND_TYPES event, bool looped);
    // immediate: cut at once rather than let the event fade out.
    virtual void stop(SOUND_TYPES event, bool immediate);
    // Stops every event that plays (each through stop).
    virtual void stopAll(bool immediate);
    // The emitter's place: a 4x4 world transform, row by row, translation
    // in the fourth row.
    virtual void updatePosition(const double transform[16]);
    // Plays the named sound of the script once.
    virtual void playSound(const char* name);
    // Switches the named sound on or off (a sound switched off stays mute).
    virtual void switchSound(const char* name, bool on);
    // The script's named sounds.
    const CSoundObjectDesc& getDesc() const { return m_Desc; }
    CSoundObjectDesc& getDesc() { return m_Desc; }

    // --- Timed sounds (SoundTimedSamples.cpp) ---
    // A script's "sample = <event>, <variable>" entry makes that event play
    // the radio sample whose id the variable holds, for the sample's length;
    // its end is reported to the listeners as SOUND_EVENT_END from the
    // manager's clock (update). Listeners are kept until removed.
    void setSampleEvent(int32_t event, int32_t variable);
    void addEventListener(ISoundEventListener* listener);
    void removeEventListener(ISoundEventListener* listener);

    const std::string& getScript() const { return m_sScript; }
    // The last value set, or 0 for a variable never set.
    float getLVar(int32_t index) const;
    bool isPlaying(SOUND_TYPES event) const;
    const std::vector<SCall>& getCalls() const { return m_Calls; }
    void clearCalls() { m_Calls.clear(); }
    // The last transform given, and how many were given.
    const double* getTransform() const { return m_Transform; }
    int getPositionUpdates() const { return m_iPositionUpdates; }

private:
    std::string m_sScript;
    CSoundObjectDesc m_Desc;
    std::map<int32_t, float> m_LVars;
    std::map<int32_t, bool> m_Playing;
    std::vector<SCall> m_Calls;
    double m_Transform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    int m_iPositionUpdates = 0;

    friend class ISoundManager;
    ISoundManager* m_pManager = nullptr; // the manager that handed it out
    std::map<int32_t, int32_t> m_SampleEvents; // event type -> sample variable
};

class ISoundManager
{
public:
    virtual ~ISoundManager() = default;

    // A new sound object of that sound script, owned by the manager until
    // it is handed back; null for an empty name.
    virtual ISoundObject* getSoundObject(const char* script);
    // Deletes an object this manager handed out; any other pointer is ignored.
    virtual void releaseSoundObject(ISoundObject* object);
    // The event type sound variable index triggers, 0 for a plain variable.
    virtual SOUND_TYPES getVariableEvent(int32_t index) const;

    // Makes index an event variable of that type (0 makes it plain again).
    void setVariableEvent(int32_t index, SOUND_TYPES event);
    size_t getObjectCount() const { return m_Objects.size(); }
    int32_t getReleasedCount() const { return m_iReleased; }

    // The radio database (RadioDatabase.h). A bank brings the one in the
    // text beside it, "<bank>.radio", when there is one; a text that does
    // not read is reported on the print channel and adds nothing.
    virtual const SRadioTemplate* findSpeechTemplate(const char* name, int32_t country) const;
    virtual const SRadioTemplate* findTextTemplate(const char* name, const char* language) const;
    virtual const SRadioSample* findRadioSample(const char* key, int32_t voice) const;
    virtual const char* findRadioText(const char* key, const char* language) const;
    CRadioDatabase& getRadioDatabase() { return m_RadioDatabase; }
    const CRadioDatabase& getRadioDatabase() const { return m_RadioDatabase; }

    // The mix as the simulation drives it: the output window, output on or
    // off, the clock advanced step by step, the time factor of slowed or sped
    // time, category volumes (1 until set) and the cockpit filter.
    virtual void setWindow(HWND window) { m_hWindow = window; }
    virtual void setOutputEnabled(bool enabled) { m_bOutput = enabled; }
    virtual void update(float dt)
    {
        ++m_iUpdates;
        m_dUpdatedTime += dt;
        advanceTimedSounds(dt);
    }
    virtual void setTimeFactor(float factor) { m_fTimeFactor = factor; }
    virtual void setCategoryVolume(const char* category, float volume);
    virtual void setCockpitFilter(float value) { m_fCockpitFilter = value; }
    HWND getWindow() const { return m_hWindow; }
    bool isOutputEnabled() const { return m_bOutput; }
    int32_t getUpdateCount() const { return m_iUpdates; }
    double getUpdatedTime() const { return m_dUpdatedTime; }
    float getTimeFactor() const { return m_fTimeFactor; }
    float getCategoryVolume(const char* category) const;
    float getCockpitFilter() const { return m_fCockpitFilter; }
    // The library's own event log (the console's "logs").
    void setLogging(bool on) { m_bLogging = on; }
    bool isLogging() const { return m_bLogging; }

    // The library's start-up and shutdown (SoundLibrary.cpp): sound banks by
    // path (a bank is a name here; nothing is read), the master volume
    // (0..1), and shutdown, which releases every object and bank.
    virtual bool loadBank(const char* path, int32_t flags, int32_t priority);
    virtual void setMasterVolume(float volume, const char* device);
    virtual void shutdown();
    bool hasBank(const std::string& path) const;
    float getMasterVolume() const { return m_fMasterVolume; }
    bool isShutDown() const { return m_bShutDown; }

    // --- Timed sounds (SoundTimedSamples.cpp) ---
    // The radio database's sample lengths (seconds); a sample never given
    // one lasts kDefaultSampleLength. The radio phrase queue's limit.
    static constexpr float kDefaultSampleLength = 1.0f;
    static constexpr int32_t kDefaultPhraseQueueLimit = 4;
    void setSampleLength(uint16_t sample, float seconds);
    float getSampleLength(uint16_t sample) const;
    int32_t getPhraseQueueLimit() const { return kDefaultPhraseQueueLimit; }
    // A timed sound of that object and sample starts now (a sample id of 0
    // plays nothing).
    void startTimedSound(ISoundObject* object, uint16_t sample);
    // The clock runs the timed sounds down; each one that ends tells its
    // object's listeners. Safe beside the game's calls on another thread.
    void advanceTimedSounds(float dt);
    size_t getTimedSoundCount() const;
    // The samples that ended, in order.
    std::vector<uint16_t> getEndedSamples() const;

private:
    struct STimedSound
    {
        ISoundObject* object = nullptr;
        uint16_t sample = 0;
        float left = 0;
    };
    friend class ISoundObject;
    mutable std::mutex m_TimedMutex; // timed sounds, lengths, listeners
    std::vector<STimedSound> m_TimedSounds;
    std::map<uint16_t, float> m_SampleLengths;
    std::vector<uint16_t> m_EndedSamples;
    std::map<const ISoundObject*, std::vector<ISoundEventListener*>> m_Listeners;

    std::vector<std::string> m_Banks;
    float m_fMasterVolume = 1.0f;
    bool m_bShutDown = false;
    CRadioDatabase m_RadioDatabase;

    HWND m_hWindow = nullptr;
    bool m_bOutput = true;
    int32_t m_iUpdates = 0;
    double m_dUpdatedTime = 0;
    float m_fTimeFactor = 1.0f;
    std::map<std::string, float> m_Volumes;
    float m_fCockpitFilter = 0.0f;
    bool m_bLogging = false;

    std::vector<std::unique_ptr<ISoundObject>> m_Objects;
    std::map<int32_t, SOUND_TYPES> m_Events;
    int32_t m_iReleased = 0;
};

// The library registers with the loader under LIBRARY; its entry "create"
// makes a manager (owned by the caller). The published manager is null until
// the game publishes the one it made.
inline constexpr const char* LIBRARY = "sound";
inline constexpr const char* ENTRY_CREATE = "create";
extern ISoundManager* pSoundManager;
void* create(void*);
} // namespace SoundEngine
