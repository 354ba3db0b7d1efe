#include "objects/AnimationVal.h"

#include "platform/physics/CacheLines.h"

#include <algorithm>

namespace SimulationSystem
{
void CAnimationVals::addSlow(int32_t id, float value, uint16_t flags)
{
    const int at = size();
    const uint64_t wanted = pack(id, value, flags);
    // Most values that come here only moved: the copy at this place has the
    // same id and flags (so its element is id, an old value, flags and 0
    // besides), and the value alone is written, here and in the copy. A
    // packable id and flags never share the low word of kUnpacked.
    if (at < m_iPacked && wanted != kUnpacked && static_cast<uint32_t>(m_pPacked[at]) == static_cast<uint32_t>(wanted))
    {
        TBase::data()[at].m_fValue = value;
        m_pPacked[at] = wanted;
        keepNext();
        return;
    }
    const SAnimationVal made{id, value, 0.0f, flags, 0, 0};
    if (at >= m_iReplay)
    {
        append(made);
        return;
    }
    SAnimationVal& old = TBase::data()[at];
    if (!holds(old, id, value, flags))
    {
        if (old.m_iId != id || old.m_uFlags != flags)
            m_bLayoutKept = false;
        old = made;
    }
    keepNext();
    if (at < m_iPacked)
        m_pPacked[at] = wanted; // made packs to wanted
    else
        notePacked(at, made);
}

void CAnimationVals::replace(const SAnimationVal& value)
{
    const int at = size();
    SAnimationVal& old = TBase::data()[at];
    if (std::memcmp(&old, &value, sizeof(SAnimationVal)) != 0) // every byte is a field
    {
        if (old.m_iId != value.m_iId || old.m_uFlags != value.m_uFlags)
            m_bLayoutKept = false;
        old = value;
    }
    else if (at < m_iPacked)
    {
        keepNext(); // unchanged: its copy still holds
        return;
    }
    keepNext();
    notePacked(at, old);
}

void CAnimationVals::append(const SAnimationVal& value)
{
    const int at = size();
    const SAnimationVal copy = value; // it may live in this list
    TBase::pushBack(copy);
    notePacked(at, copy);
}

void CAnimationVals::notePacked(int at, const SAnimationVal& value)
{
    if (at > m_iPacked)
        return; // the copies before it are missing
    if (at >= m_iPackedRoom)
    {
        const int room = capacity() > at ? capacity() : at + 1;
        void* block = std::realloc(m_pPacked, static_cast<size_t>(room) * sizeof(uint64_t));
        if (!block)
            quickVectorOutOfMemory(room, sizeof(uint64_t));
        m_pPacked = static_cast<uint64_t*>(block);
        m_iPackedRoom = room;
    }
    m_pPacked[at] = pack(value);
    if (at == m_iPacked)
        ++m_iPacked;
}

CAnimationVals::SStretch* CAnimationVals::findStretch(uint32_t key)
{
    const int count = static_cast<int>(m_Stretches.size());
    int i = m_iNextStretch < count ? m_iNextStretch : 0;
    for (int seen = 0; seen < count; ++seen, i = i + 1 < count ? i + 1 : 0)
        if (m_Stretches[static_cast<size_t>(i)].key == key)
        {
            m_iNextStretch = i + 1;
            return &m_Stretches[static_cast<size_t>(i)];
        }
    return nullptr;
}

bool CAnimationVals::keepStretch(uint32_t key, uint64_t revision)
{
    const int at = size();
    // Mostly the key is the one after the stretch found last: looked at
    // here, the search only when it is not.
    const size_t next = static_cast<size_t>(m_iNextStretch);
    SStretch* stretch;
    if (next < m_Stretches.size() && m_Stretches[next].key == key)
    {
        stretch = &m_Stretches[next];
        m_iNextStretch = static_cast<int32_t>(next + 1);
    }
    else
        stretch = findStretch(key);
    // Written or kept by the filling before at this very place, and every
    // place since then: its elements are still that run.
    if (!stretch || stretch->filling + 1 != m_uFilling || stretch->start != at || stretch->revision != revision ||
        at + stretch->count > m_iReplay)
        return false;
    const int end = at + stretch->count;
    // Copies that end inside the run go on over it (seldom: only after a
    // writable access): packed in one go as far as the block has room, the
    // rest through notePacked, whose first call grows the block to the
    // list's capacity. Out of line, so the common path keeps few registers.
    if (m_iPacked >= at && m_iPacked < end) [[unlikely]]
        [this, end]() __attribute__((noinline, cold)) {
            const SAnimationVal* elements = TBase::data();
            const int roomy = end < m_iPackedRoom ? end : m_iPackedRoom;
            for (; m_iPacked < roomy; ++m_iPacked)
                m_pPacked[m_iPacked] = pack(elements[m_iPacked]);
            while (m_iPacked < end)
                notePacked(m_iPacked, elements[m_iPacked]);
        }();
    keepNext(stretch->count);
    stretch->filling = m_uFilling;
    return true;
}

void CAnimationVals::prefetchForNextFilling(Kestrin::CLineAsks& asks) const
{
    asks.add(m_Stretches.data(), m_Stretches.size() * sizeof(SStretch));
    // The fillers ask for their stretches in the same order every filling,
    // mostly that of their places: the copies between the stretches of the
    // last filling in that order are the ones compared. A stretch placed
    // before one seen already only leaves some of its copies asked for.
    const int end = std::min(size(), m_iPacked);
    int from = 0;
    for (const SStretch& stretch : m_Stretches)
    {
        if (stretch.filling != m_uFilling || stretch.start < from)
            continue;
        const int to = std::min(stretch.start, end);
        if (to > from)
            asks.add(m_pPacked + from, static_cast<size_t>(to - from) * sizeof(uint64_t));
        from = stretch.start + stretch.count;
    }
    if (end > from)
        asks.add(m_pPacked + from, static_cast<size_t>(end - from) * sizeof(uint64_t));
}

void CAnimationVals::prefetchHead(Kestrin::CLineAsks& asks) const
{
    // Of a list held in place, the places it holds now: those past its
    // count are read only once a filling writes them (most lists a tick
    // reads are empty or short, their places left as they were).
    if (isInline() && !empty())
        asks.add(data(), static_cast<size_t>(size()) * sizeof(SAnimationVal));
    asks.addBetween(headBegin(), this + 1);
}

void CAnimationVals::endStretch(uint32_t key, uint64_t revision, int start)
{
    const SStretch made{key, start, size() - start, m_uFilling, revision};
    if (SStretch* stretch = findStretch(key))
        *stretch = made;
    else
        m_Stretches.push_back(made);
}
} // namespace SimulationSystem
