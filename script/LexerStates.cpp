// How lexer states consume characters. Leaf states take exactly one
// character and always report it consumed; groups drive their elements.
#include "script/Lexer.h"

#include <algorithm>

namespace
{
// Keeps the list free of duplicates: a byte listed twice would enter the token twice in the same
// start list, and feedChar would then feed one state the same character twice.
void addOnce(std::string& out, uint8_t c)
{
    if (out.find(char(c)) == std::string::npos)
        out.push_back(char(c));
}

// An element that may match nothing, such as one under REP_ZERO_OR_MORE, lets a later element's
// characters begin the group too, so its own first characters are not the full answer.
bool listsFirstChars(ERepetition repetition)
{
    return repetition == REP_ONCE || repetition == REP_ONE_OR_MORE;
}
} // namespace

// ---- CTState

CTState::CTState(CTokenizer* owner, ERepetition repetition, std::string name, int32_t id)
    : m_iRepetition(repetition), m_sName(std::move(name)), m_pOwner(owner), m_iId(id)
{
}

// Copies run state and id along with the definition, so every copy of a class element reports the
// id of the element it came from.
void CTState::copyFrom(const CTState& other)
{
    m_iRepetition = other.m_iRepetition;
    m_bFinished = other.m_bFinished;
    m_bAccepted = other.m_bAccepted;
    m_bTouched = other.m_bTouched;
    m_sText = other.m_sText;
    m_sName = other.m_sName;
    m_sDisplayText = other.m_sDisplayText;
    m_pOwner = other.m_pOwner;
    m_iId = other.m_iId;
}

// m_bAccepted is set here but not cleared on a rejection, so a leaf has to be reset before it is
// fed again; otherwise one that took 'a' and then refused 'b' would still read as accepted. A
// refused character is not added to the text.
bool CTState::feedLeaf(uint8_t c, bool accepted)
{
    m_bTouched = true;
    if (accepted)
    {
        m_sText.push_back(char(c));
        m_bAccepted = true;
    }
    m_bFinished = true;
    return true;
}

void CTState::reset()
{
    m_bTouched = false;
    m_bFinished = false;
    m_bAccepted = false;
    m_sText.clear();
}

// ---- CCharTState

CCharTState::CCharTState(CTokenizer* owner, ERepetition repetition, uint8_t c, int32_t id)
    : CTState(owner, repetition, std::string(), id), m_cChar(c)
{
}

std::shared_ptr<CTState> CCharTState::clone() const
{
    // The id 0 only fills the argument: the copyFrom that follows a clone replaces it.
    return std::make_shared<CCharTState>(m_pOwner, m_iRepetition, m_cChar, 0);
}

void CCharTState::copyFrom(const CTState& other)
{
    CTState::copyFrom(other);
    // The cast is unchecked; it holds because copies are made by clone on the same element first,
    // which yields the same class.
    m_cChar = static_cast<const CCharTState&>(other).m_cChar;
}

bool CCharTState::feed(uint8_t c)
{
    return feedLeaf(c, c == m_cChar);
}

bool CCharTState::firstChars(std::string& out) const
{
    addOnce(out, m_cChar);
    return true;
}

// ---- CCharRangeTState

CCharRangeTState::CCharRangeTState(CTokenizer* owner, ERepetition repetition, int32_t id)
    : CTState(owner, repetition, std::string(), id)
{
}

std::shared_ptr<CTState> CCharRangeTState::clone() const
{
    return std::make_shared<CCharRangeTState>(m_pOwner, m_iRepetition, 0);
}

void CCharRangeTState::copyFrom(const CTState& other)
{
    CTState::copyFrom(other);
    const auto& range = static_cast<const CCharRangeTState&>(other);
    m_sIncluded = range.m_sIncluded;
    m_sExcluded = range.m_sExcluded;
    m_IncludedRanges = range.m_IncludedRanges;
    m_ExcludedRanges = range.m_ExcludedRanges;
    m_Accepts = range.m_Accepts;
}

bool CCharRangeTState::feed(uint8_t c)
{
    return feedLeaf(c, m_Accepts[c]);
}

// Exclusions win here as they do in updateAccepts: range a to e without 'c' lists a, b, d, e. If
// everything is excluded the result is true with nothing added, and a token led by this class
// enters no start list.
bool CCharRangeTState::firstChars(std::string& out) const
{
    auto excluded = [this](uint8_t c) {
        if (m_sExcluded.find(char(c)) != std::string::npos)
            return true;
        return std::any_of(m_ExcludedRanges.begin(), m_ExcludedRanges.end(),
                           [c](const SRange& r) { return c >= r.first && c <= r.second; });
    };
    for (const SRange& r : m_IncludedRanges)
    {
        // An int counter, because a uint8_t would wrap from 255 to 0 and the loop would not end
        // for a range up to 255.
        for (int c = r.first; c <= r.second; ++c)
        {
            if (!excluded(uint8_t(c)))
                addOnce(out, uint8_t(c));
        }
    }
    for (char c : m_sIncluded)
    {
        if (!excluded(uint8_t(c)))
            addOnce(out, uint8_t(c));
    }
    return true;
}

void CCharRangeTState::addSingle(bool excluded, uint8_t c)
{
    (excluded ? m_sExcluded : m_sIncluded).push_back(char(c));
    // feed looks only at m_Accepts, so each change to the four sets has to be followed by this
    // rebuild.
    updateAccepts();
}

void CCharRangeTState::addRange(bool excluded, uint8_t low, uint8_t high)
{
    // Reversed bounds are accepted: z to a means the same as a to z.
    if (low > high)
        std::swap(low, high);
    if (high == 0)
        return; // 0 to 0 is never stored
    (excluded ? m_ExcludedRanges : m_IncludedRanges).emplace_back(low, high);
    updateAccepts();
}

// The reader stores each character as a single before it can see a '-' after it. For "xa-f" the
// 'a' is taken back when '-' arrives, which leaves the single 'x' and the range a to f.
uint8_t CCharRangeTState::takeLastSingle(bool excluded)
{
    std::string& singles = excluded ? m_sExcluded : m_sIncluded;
    if (singles.empty())
        return 0;
    uint8_t c = uint8_t(singles.back());
    singles.pop_back();
    updateAccepts();
    return c;
}

// Rebuilds from nothing, since a single that was taken back may still be covered by a range.
// Inclusions are set before exclusions are cleared, so an excluded byte stays out whatever the
// order in which the sets were filled.
void CCharRangeTState::updateAccepts()
{
    m_Accepts.reset();
    for (const SRange& r : m_IncludedRanges)
        for (int c = r.first; c <= r.second; ++c)
            m_Accepts.set(c);
    for (char c : m_sIncluded)
        m_Accepts.set(uint8_t(c));
    for (const SRange& r : m_ExcludedRanges)
        for (int c = r.first; c <= r.second; ++c)
            m_Accepts.reset(c);
    for (char c : m_sExcluded)
        m_Accepts.reset(uint8_t(c));
}

// ---- CGroupTState

CGroupTState::CGroupTState(CTokenizer* owner, ERepetition repetition, std::string name, int32_t id)
    : CTState(owner, repetition, std::move(name), id)
{
}

std::shared_ptr<CTState> CGroupTState::clone() const
{
    // Comes back without elements or name and is of use only after copyFrom.
    return std::make_shared<CGroupTState>(m_pOwner, m_iRepetition, std::string(), 0);
}

void CGroupTState::copyFrom(const CTState& other)
{
    CTState::copyFrom(other);
    const auto& group = static_cast<const CGroupTState&>(other);
    m_Elements.clear();
    m_Elements.reserve(group.m_Elements.size());
    for (const auto& element : group.m_Elements)
    {
        // Elements are cloned, not shared, because each holds its own progress: a class referenced
        // twice in one token must be able to stand at two different points. Nested groups recurse
        // through copyFrom.
        std::shared_ptr<CTState> copy = element->clone();
        copy->copyFrom(*element);
        m_Elements.push_back(std::move(copy));
    }
    m_Alive = group.m_Alive;
    m_bAlternation = group.m_bAlternation;
    m_iCurrent = group.m_iCurrent;
    m_iMatches = group.m_iMatches;
}

void CGroupTState::addElement(std::shared_ptr<CTState> element)
{
    m_Elements.push_back(std::move(element));
    // Kept in step with m_Elements, since feedAlternation reads both with the same index.
    m_Alive.push_back(1);
}

void CGroupTState::reset()
{
    // feed marks a group before it touches any element, so an unmarked group has only clean
    // elements and the whole subtree can be skipped.
    if (!m_bTouched)
        return;
    CTState::reset();
    m_iCurrent = 0;
    m_iMatches = 0;
    for (auto& element : m_Elements)
        element->reset();
    std::fill(m_Alive.begin(), m_Alive.end(), uint8_t(1));
}

bool CGroupTState::feed(uint8_t c)
{
    m_bTouched = true;
    return m_bAlternation ? feedAlternation(c) : feedSequence(c);
}

// m_iCurrent and m_iMatches carry the position from one character to the next. One call may offer
// c to several elements: for a* followed by b, a 'b' is refused by the first, which may match
// nothing, and then taken by the second, so the group finishes with text "b".
bool CGroupTState::feedSequence(uint8_t c)
{
    const int32_t count = int32_t(m_Elements.size());
    bool consumed = false;
    // An element under * or + that accepts without consuming is fed the same
    // character again; a second such accept ends its repetition, so a grammar
    // that repeats an element able to match nothing cannot loop here.
    bool acceptedWithoutConsuming = false;
    while (m_iCurrent < count)
    {
        CTState& element = *m_Elements[m_iCurrent];
        consumed = element.feed(c);
        if (!element.isFinished())
        {
            if (consumed)
                break;
            // A running element always consumes; one that does not would be
            // fed this character forever, so the group gives up.
            m_bFinished = true;
            m_bAccepted = false;
            return false;
        }
        const ERepetition repetition = element.repetition();
        if (element.isAccepted())
        {
            ++m_iMatches;
            // Text arrives only when an element is accepted, so it stays empty while the first
            // element is still running. terminatorText relies on this to know when to look deeper.
            m_sText += element.text();
            if (repetition == REP_ZERO_OR_MORE || repetition == REP_ONE_OR_MORE)
            {
                element.reset();
                if (!consumed)
                {
                    if (acceptedWithoutConsuming)
                    {
                        ++m_iCurrent;
                        m_iMatches = 0;
                    }
                    acceptedWithoutConsuming = true;
                }
            }
            else
            {
                ++m_iCurrent;
                m_iMatches = 0;
                acceptedWithoutConsuming = false;
            }
        }
        else
        {
            if (repetition == REP_ONCE || repetition == REP_TERMINATOR ||
                (repetition == REP_ONE_OR_MORE && m_iMatches == 0))
            {
                m_bFinished = true;
                m_bAccepted = false;
                // A failure at the first element passes on that element's answer, while a later
                // one reports c as not consumed. For "ab", a leading 'x' is used up by the
                // failure, but the 'x' in "ax" is free to be tried as the start of another token.
                return m_iCurrent == 0 && consumed;
            }
            ++m_iCurrent;
            m_iMatches = 0;
            // Leaves report even a refused character as consumed. Without clearing the flag the
            // loop would stop here and the next element would never see c.
            consumed = false;
            acceptedWithoutConsuming = false;
        }
        if (consumed)
            break;
    }
    // A last element under * or + does not move m_iCurrent when it accepts, so the group runs on
    // and finishes only at a character that element refuses, which it then reports as not
    // consumed.
    if (m_iCurrent >= count)
    {
        m_bFinished = true;
        m_bAccepted = true;
    }
    // An empty sequence is accepted at once with empty text and claims c, so a caller does not
    // offer it the same character again.
    return consumed || count == 0;
}

// Every live alternative sees c until one is accepted, and the first accepted ends the choice. The
// earliest finish wins, not the longest: between "ab" and "a", an 'a' finishes with "a" whichever
// is listed first.
bool CGroupTState::feedAlternation(uint8_t c)
{
    bool result = false;
    size_t live = m_Elements.size();
    for (size_t i = 0; i < m_Elements.size(); ++i)
    {
        if (!m_Alive[i])
        {
            --live;
            continue;
        }
        CTState& alternative = *m_Elements[i];
        const bool terminator = alternative.repetition() == REP_TERMINATOR;
        // A terminator that broke on c without taking it watches again from
        // c itself: it is fed once more after its reset.
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            const bool consumed = alternative.feed(c);
            result = result || consumed;
            if (alternative.isFinished())
            {
                if (alternative.isAccepted())
                {
                    // Has to run before m_bFinished is set: terminatorText starts at this group
                    // and would stop there, returning its still empty text.
                    m_sText = terminator ? terminatorText() : alternative.text();
                    m_bFinished = true;
                    m_bAccepted = true;
                    return result;
                }
                if (!terminator)
                {
                    m_Alive[i] = 0;
                    --live;
                    break;
                }
                // A terminator is reset and never marked dead, so it keeps counting as live and a
                // choice that has one does not fail below.
                alternative.reset();
            }
            if (consumed || !terminator)
                break;
        }
    }
    // Also true for a choice without alternatives, which is rejected at once, unlike an empty
    // sequence.
    if (live == 0)
    {
        m_bFinished = true;
        m_bAccepted = false;
    }
    return result;
}

// Walks down from this group until it meets a leaf, a finished state or one that already has text.
std::string CGroupTState::terminatorText() const
{
    const CTState* state = this;
    for (;;)
    {
        if (!state->isGroup() || state->isFinished() || !state->text().empty())
            return state->text();
        const auto* group = static_cast<const CGroupTState*>(state);
        const CTState* next = nullptr;
        for (size_t i = 0; i < group->m_Elements.size() && !next; ++i)
        {
            if (group->m_Alive[i] && group->m_Elements[i]->repetition() != REP_TERMINATOR)
                next = group->m_Elements[i].get();
        }
        // Reached when no other alternative is live. The terminator itself is then followed, and
        // the text is just what it matched.
        for (size_t i = 0; i < group->m_Elements.size() && !next; ++i)
        {
            if (group->m_Alive[i])
                next = group->m_Elements[i].get();
        }
        if (!next)
            return std::string();
        state = next;
    }
}

bool CGroupTState::firstChars(std::string& out) const
{
    // Sends a token with an empty body to the any-start list, and keeps front() below from being
    // called on an empty vector.
    if (m_Elements.empty())
        return false;
    if (!m_bAlternation)
    {
        if (!listsFirstChars(m_Elements.front()->repetition()))
            return false;
        return m_Elements.front()->firstChars(out);
    }
    // Gathered apart, so that `out` is left untouched when a later alternative cannot be listed;
    // one such alternative makes the whole choice unlistable.
    std::string chars;
    for (const auto& alternative : m_Elements)
    {
        if (!listsFirstChars(alternative->repetition()) || !alternative->firstChars(chars))
            return false;
    }
    for (char c : chars)
        addOnce(out, uint8_t(c));
    return true;
}

// The reader asks for this before it clones a class, so a copy that would pass the limit is
// refused before it is made. A group of two characters counts 3.
size_t CGroupTState::stateCount() const
{
    size_t count = 1;
    for (const auto& element : m_Elements)
        count += element->isGroup() ? static_cast<const CGroupTState&>(*element).stateCount() : 1;
    return count;
}

// A leaf counts 1 and a group one more than its deepest element, so an empty group is 1 and a
// group holding one character is 2. Feeding, copying and resetting recurse along the same levels.
size_t CGroupTState::depth() const
{
    size_t deepest = 0;
    for (const auto& element : m_Elements)
    {
        size_t d = element->isGroup() ? static_cast<const CGroupTState&>(*element).depth() : 1;
        deepest = std::max(deepest, d);
    }
    return deepest + 1;
}
