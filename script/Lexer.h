#pragma once
// The lexer engine. A token grammar becomes a CTokenizer: every character
// class and every token is a graph of CTState objects, built once when the
// grammar is read and reused for every occurrence of the token. The owner
// feeds characters one at a time with feedChar; the tokenizer runs every token
// that could still match in parallel, picks the longest match with one
// character of look-ahead and hands each finished token to its CTokenHandler.
//
// A delivered token state is reused for the next occurrence of the token: a
// handler copies what it needs (id, name, display text, text) before it
// returns.
#include "script/GrammarText.h"

#include <bitset>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class CTokenizer;
class CTState;

// Callbacks of a tokenizer. The built-in handler prints what it is told and
// numbers names from its own process-wide counter.
class CTokenHandler
{
public:
    virtual ~CTokenHandler() = default;
    // A token was formed; false makes the tokenizer stop at it (feedChar
    // returns 2 or 3).
    virtual bool tokenMatched(const CTState* state, void* context);
    // No token could be formed: `state` is the last one that rejected c.
    virtual void tokenFailed(const CTState* state, void* context, char c);
    virtual void printMessage(const char* text, int32_t flag);
    virtual int32_t tokenId(const std::string& name);
};

// Base of every lexer state. Run state: finished, accepted and the text
// matched so far.
class CTState
{
public:
    // The reader asks the handler for the id; clones get theirs by copyFrom.
    CTState(CTokenizer* owner, ERepetition repetition, std::string name, int32_t id);
    virtual ~CTState() = default;

    CTState(const CTState&) = delete;
    CTState& operator=(const CTState&) = delete;

    // A new state of the same class, repetition and owner, otherwise empty.
    virtual std::shared_ptr<CTState> clone() const = 0;
    // Makes this a copy of `other` (same class); groups get their own copies
    // of the elements.
    virtual void copyFrom(const CTState& other);
    // Takes one character; returns whether it was consumed.
    virtual bool feed(uint8_t c) = 0;
    virtual bool isFinished() const { return m_bFinished; }
    virtual void reset();
    virtual const std::string& text() const { return m_sText; }
    // Adds the possible first characters to `out`, each once; false when they
    // cannot be listed.
    virtual bool firstChars(std::string& out) const = 0;

    bool isAccepted() const { return m_bAccepted; }
    ERepetition repetition() const { return m_iRepetition; }
    const std::string& name() const { return m_sName; }
    const std::string& displayText() const { return m_sDisplayText; }
    int32_t id() const { return m_iId; }
    CTokenizer* owner() const { return m_pOwner; }

    void setRepetition(ERepetition repetition) { m_iRepetition = repetition; }
    void setDisplayText(std::string display) { m_sDisplayText = std::move(display); }
    virtual bool isGroup() const { return false; }

protected:
    // A leaf's step: it takes the one character, kept when accepted, and
    // is finished; the character is always consumed.
    bool feedLeaf(uint8_t c, bool accepted);

    ERepetition m_iRepetition;
    bool m_bFinished = false;
    bool m_bAccepted = false;
    bool m_bTouched = false; // fed since the last reset; a clean state needs no reset
    std::string m_sText;
    std::string m_sName;
    std::string m_sDisplayText;
    CTokenizer* m_pOwner;
    int32_t m_iId;
};

// Matches one character.
class CCharTState : public CTState
{
public:
    CCharTState(CTokenizer* owner, ERepetition repetition, uint8_t c, int32_t id);

    std::shared_ptr<CTState> clone() const override;
    void copyFrom(const CTState& other) override;
    bool feed(uint8_t c) override;
    bool firstChars(std::string& out) const override;

    uint8_t character() const { return m_cChar; }

private:
    uint8_t m_cChar;
};

// Matches one character of a class: included singles and ranges, minus
// excluded singles and ranges.
class CCharRangeTState : public CTState
{
public:
    using SRange = std::pair<uint8_t, uint8_t>; // low, high, inclusive

    CCharRangeTState(CTokenizer* owner, ERepetition repetition, int32_t id);

    std::shared_ptr<CTState> clone() const override;
    void copyFrom(const CTState& other) override;
    bool feed(uint8_t c) override;
    bool firstChars(std::string& out) const override;

    void addSingle(bool excluded, uint8_t c);
    void addRange(bool excluded, uint8_t low, uint8_t high);
    // Takes back the last single of a set (for a range that starts at it);
    // byte 0 when the set has none.
    uint8_t takeLastSingle(bool excluded);

    const std::string& includedSingles() const { return m_sIncluded; }
    const std::string& excludedSingles() const { return m_sExcluded; }
    const std::vector<SRange>& includedRanges() const { return m_IncludedRanges; }
    const std::vector<SRange>& excludedRanges() const { return m_ExcludedRanges; }
    bool matches(uint8_t c) const { return m_Accepts[c]; }

private:
    void updateAccepts();

    std::string m_sIncluded;
    std::string m_sExcluded;
    std::vector<SRange> m_IncludedRanges;
    std::vector<SRange> m_ExcludedRanges;
    std::bitset<256> m_Accepts; // the four sets folded, for feed
};

// A sequence or an alternation of states: a token, a class, a parenthesised
// group or a wrapper that carries a repetition.
class CGroupTState : public CTState
{
public:
    CGroupTState(CTokenizer* owner, ERepetition repetition, std::string name, int32_t id);

    std::shared_ptr<CTState> clone() const override;
    void copyFrom(const CTState& other) override;
    bool feed(uint8_t c) override;
    void reset() override;
    bool firstChars(std::string& out) const override;
    bool isGroup() const override { return true; }

    void addElement(std::shared_ptr<CTState> element);
    void setAlternation(bool alternation) { m_bAlternation = alternation; }
    bool isAlternation() const { return m_bAlternation; }
    const std::vector<std::shared_ptr<CTState>>& elements() const { return m_Elements; }
    std::vector<std::shared_ptr<CTState>>& elements() { return m_Elements; }
    // Number of states in this graph, this one included, and its depth.
    size_t stateCount() const;
    size_t depth() const;

private:
    bool feedSequence(uint8_t c);
    bool feedAlternation(uint8_t c);
    // Text of an alternation ended by a terminator alternative: the text of
    // its first live non-terminator alternative, which consumed the
    // terminator's characters as well.
    std::string terminatorText() const;

    std::vector<std::shared_ptr<CTState>> m_Elements;
    std::vector<uint8_t> m_Alive;
    bool m_bAlternation = false;
    int32_t m_iCurrent = 0;
    int32_t m_iMatches = 0;
};

class CTokenizer
{
public:
    using StateMap = std::map<std::string, std::shared_ptr<CGroupTState>>;

    // Reads the grammar (errors go to the handler's printMessage) and
    // restarts. With no handler the built-in one is used.
    CTokenizer(CTokenHandler* handler, std::string_view grammar);
    ~CTokenizer();

    CTokenizer(const CTokenizer&) = delete;
    CTokenizer& operator=(const CTokenizer&) = delete;

    // Feeds one character. Returns
    //   0: no token could take it; not consumed, nothing reported;
    //   1: consumed (part of a token, or reported through tokenFailed);
    //   2: a token was delivered and tokenMatched returned false; the
    //      character is not part of it and must be fed again;
    //   3: as 2, but the character was the token's last one.
    int32_t feedChar(char c, void* context);
    // Forgets every token in progress and the pending one; the enabled tokens
    // that can start with any character are made ready.
    void restart();

    // Token ids that must not be started; changes count from the next token
    // start (the owner restarts after changing them).
    std::set<int32_t>& disabledTokens() { return m_DisabledTokens; }
    const std::set<int32_t>& disabledTokens() const { return m_DisabledTokens; }

    const StateMap& classes() const { return m_Classes; }
    const StateMap& tokens() const { return m_Tokens; }
    std::shared_ptr<CGroupTState> findClass(const std::string& name) const;
    std::shared_ptr<CGroupTState> findToken(const std::string& name) const;
    // Token states that will see the next character.
    const std::vector<CTState*>& activeStates() const { return m_Active; }
    // Token states started by a byte, in grammar order.
    const std::vector<CTState*>& tokensStartingWith(uint8_t c) const { return m_FirstChars[c]; }
    // Token states whose first characters cannot be listed.
    const std::vector<CTState*>& anyStartTokens() const { return m_AnyStart; }
    CTokenHandler* handler() const { return m_pHandler; }

private:
    friend class CTokenGrammarReader;

    CTokenHandler m_DefaultHandler;
    CTokenHandler* m_pHandler;
    StateMap m_Classes;
    StateMap m_Tokens;
    // Every byte has its own growable list, so any number of tokens may start
    // with the same character.
    std::vector<CTState*> m_FirstChars[256];
    std::vector<CTState*> m_AnyStart;
    std::set<int32_t> m_DisabledTokens;

    // Run state. m_Active holds the states to feed with the next character;
    // m_bStarted is set once a character of the current token was fed.
    std::vector<CTState*> m_Active;
    std::vector<CTState*> m_RunOn;
    bool m_bStarted = false;
    CTState* m_pPending = nullptr;
    bool m_bPendingConsumed = false;
};
