#pragma once
// The identity chunks of the radio phrase generator: the speaker's
// callsign and number (or the leader word), the addressee's callsign (and
// number), and a gunner's station. Indexes beyond a word list wrap.
#include "simulation/PhraseChunkBase.h"

#include <string>
#include <vector>

namespace SimulationSystem
{
using TPhraseWordList = std::vector<std::string>;

// The entry at index, wrapped into the list (the list is not empty).
const std::string& wrappedWord(const TPhraseWordList& list, uint32_t index);

// "$MYID": the speaker's callsign, then his number, or the leader word for
// a flight leader.
class CPhraseMyIdChunk : public CPhraseBaseChunk
{
public:
    using CPhraseBaseChunk::CPhraseBaseChunk;
    void loadConfig(const CFGREADER& config) override;
    std::string getToken() const override { return "$MYID"; }
    void expand(const char* word, TPhraseSamples& samples, std::string& text,
                const SoundEngine::SRadioTemplate& phraseTemplate, const SPhraseActor& speaker,
                const SPhraseActor& addressee, TPhraseVector vector, bool textMode,
                const SUVarValues* arguments) override;
    virtual const char* getNumberEntryName() const { return "callnum"; }
    virtual const char* getCallsignEntryName() const { return "callsign"; }
    virtual const char* getLeaderEntryName() const { return "callleader"; }
    // The speaker leads: his info flags carry both bits 1 and 2.
    virtual bool isLeader(const SPhraseActor& speaker, const SPhraseActor& addressee) const;

    const TPhraseWordList& getNumbers() const { return m_Numbers; }
    const TPhraseWordList& getCallsigns() const { return m_Callsigns; }
    const std::string& getLeaderWord() const { return m_sLeader; }

protected:
    TPhraseWordList m_Numbers;
    TPhraseWordList m_Callsigns;
    std::string m_sLeader;
};

// "$AMYID": as "$MYID", from the second word lists.
class CPhraseAMyIdChunk : public CPhraseMyIdChunk
{
public:
    using CPhraseMyIdChunk::CPhraseMyIdChunk;
    std::string getToken() const override { return "$AMYID"; }
    const char* getNumberEntryName() const override { return "callnuma"; }
    const char* getCallsignEntryName() const override { return "callsigna"; }
    const char* getLeaderEntryName() const override { return "callleadera"; }
};

// "$RECPTID": the addressee's callsign.
class CPhraseRecipientIdChunk : public CPhraseMyIdChunk
{
public:
    using CPhraseMyIdChunk::CPhraseMyIdChunk;
    std::string getToken() const override { return "$RECPTID"; }
    void expand(const char* word, TPhraseSamples& samples, std::string& text,
                const SoundEngine::SRadioTemplate& phraseTemplate, const SPhraseActor& speaker,
                const SPhraseActor& addressee, TPhraseVector vector, bool textMode,
                const SUVarValues* arguments) override;
};

// "$ARECPTID": as "$RECPTID".
class CPhraseARecipientIdChunk : public CPhraseRecipientIdChunk
{
public:
    using CPhraseRecipientIdChunk::CPhraseRecipientIdChunk;
    std::string getToken() const override { return "$ARECPTID"; }
};

// "$RECPTNUMID": the addressee's callsign and number.
class CPhraseRecipientNumIdChunk : public CPhraseMyIdChunk
{
public:
    using CPhraseMyIdChunk::CPhraseMyIdChunk;
    std::string getToken() const override { return "$RECPTNUMID"; }
    void expand(const char* word, TPhraseSamples& samples, std::string& text,
                const SoundEngine::SRadioTemplate& phraseTemplate, const SPhraseActor& speaker,
                const SPhraseActor& addressee, TPhraseVector vector, bool textMode,
                const SUVarValues* arguments) override;
};

// "$MYSUBID": the speaker's gunner station: the attach site of the first
// turret above him on its carrier, 0 for no turret.
class CPhraseMySubIdChunk : public CPhraseBaseChunk
{
public:
    using CPhraseBaseChunk::CPhraseBaseChunk;
    void loadConfig(const CFGREADER& config) override;
    std::string getToken() const override { return "$MYSUBID"; }
    void expand(const char* word, TPhraseSamples& samples, std::string& text,
                const SoundEngine::SRadioTemplate& phraseTemplate, const SPhraseActor& speaker,
                const SPhraseActor& addressee, TPhraseVector vector, bool textMode,
                const SUVarValues* arguments) override;
    virtual const char* getEntryName() const { return "subcallnum"; }
    virtual uint8_t getStationIndex(int32_t objectId) const;

    const TPhraseWordList& getStations() const { return m_Stations; }

private:
    TPhraseWordList m_Stations;
};

// "$AMYSUBID": as "$MYSUBID", from the second list.
class CPhraseAMySubIdChunk : public CPhraseMySubIdChunk
{
public:
    using CPhraseMySubIdChunk::CPhraseMySubIdChunk;
    std::string getToken() const override { return "$AMYSUBID"; }
    const char* getEntryName() const override { return "subcallnumA"; }
};
} // namespace SimulationSystem
