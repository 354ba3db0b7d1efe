#pragma once
// Small-buffer containers for short lists and short keyed tables that are
// rebuilt every tick. Elements are plain records: they are moved with byte
// copies and no constructor or destructor of theirs ever runs. Capacity never
// shrinks.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <type_traits>

// Reports that a container could not get a block of elements * elementSize
// bytes and ends the process: a container that has lost its elements cannot
// go on, and a null data pointer must never be used.
[[noreturn]] void quickVectorOutOfMemory(int64_t elements, size_t elementSize);

// A growable array that keeps its first N elements inside the object and
// moves all of them to the heap at its first growth.
template <class T, int N = 16>
class CQuickVector
{
    static_assert(N > 0, "the inline count must be positive");
    static_assert(std::is_trivially_copyable_v<T>, "elements are copied bytewise");

public:
    CQuickVector() = default;
    // The data pointer may point into the object itself: copies would share
    // or lose it, so the container is neither copied nor moved.
    CQuickVector(const CQuickVector&) = delete;
    CQuickVector& operator=(const CQuickVector&) = delete;
    ~CQuickVector() { std::free(m_pHeap); }

    // Makes room for n elements. Never shrinks; the first growth moves the
    // inline elements to the heap block, which is used from then on.
    void reserve(int n)
    {
        if (n <= m_iCapacity)
            return;
        // The capacity is at least N, so n > N here.
        void* block = std::realloc(m_pHeap, static_cast<size_t>(n) * sizeof(T));
        if (!block)
            quickVectorOutOfMemory(n, sizeof(T));
        m_pHeap = static_cast<T*>(block);
        if (m_pData == m_Inline)
            std::memcpy(static_cast<void*>(m_pHeap), m_Inline, static_cast<size_t>(m_iCount) * sizeof(T));
        m_pData = m_pHeap;
        m_iCapacity = n;
    }

    void pushBack(const T& element)
    {
        if (m_iCount < m_iCapacity)
        {
            // Room left: nothing moves, so the element may live here too.
            m_pData[m_iCount++] = element;
            return;
        }
        // The element may live in this vector: copy it before growing.
        const T copy = element;
        growIfFull();
        std::memcpy(static_cast<void*>(m_pData + m_iCount), &copy, sizeof(T));
        ++m_iCount;
    }

    // Inserts before index i (0 <= i <= size()); an index outside that range
    // is clamped to it, so nothing is written outside the elements.
    void insert(int i, const T& element)
    {
        const T copy = element;
        if (i < 0)
            i = 0;
        if (i > m_iCount)
            i = m_iCount;
        growIfFull();
        std::memmove(static_cast<void*>(m_pData + i + 1), m_pData + i, static_cast<size_t>(m_iCount - i) * sizeof(T));
        std::memcpy(static_cast<void*>(m_pData + i), &copy, sizeof(T));
        ++m_iCount;
    }

    // Removes element i, keeping the order of the rest; an index outside the
    // elements changes nothing.
    void erase(int i)
    {
        if (i < 0 || i >= m_iCount)
            return;
        std::memmove(static_cast<void*>(m_pData + i), m_pData + i + 1, static_cast<size_t>(m_iCount - i - 1) * sizeof(T));
        --m_iCount;
    }

    // Grows to n elements, each new one a copy of fill; a smaller n changes
    // nothing. Past the capacity, the capacity becomes n plus an eighth of
    // the old capacity.
    void resize(int n, const T& fill)
    {
        if (n <= m_iCount)
            return;
        const T copy = fill;
        if (n > m_iCapacity)
        {
            const int64_t wanted = int64_t(n) + (m_iCapacity >> 3);
            if (wanted > INT32_MAX)
                quickVectorOutOfMemory(wanted, sizeof(T));
            reserve(static_cast<int>(wanted));
        }
        for (int i = m_iCount; i < n; ++i)
            std::memcpy(static_cast<void*>(m_pData + i), &copy, sizeof(T));
        m_iCount = n;
    }

    // Forgets the elements; the capacity stays.
    void clear() { m_iCount = 0; }

    int size() const { return m_iCount; }
    int capacity() const { return m_iCapacity; }
    bool empty() const { return m_iCount == 0; }
    // True while the elements live inside the object.
    bool isInline() const { return m_pData == m_Inline; }
    // Where the vector's head begins past its inline places: the pointers
    // and counts every use reads, which a class deriving from it extends.
    const void* headBegin() const { return &m_pHeap; }

    T* data() { return m_pData; }
    const T* data() const { return m_pData; }
    T& operator[](int i) { return m_pData[i]; }
    const T& operator[](int i) const { return m_pData[i]; }
    T* begin() { return m_pData; }
    T* end() { return m_pData + m_iCount; }
    const T* begin() const { return m_pData; }
    const T* end() const { return m_pData + m_iCount; }

protected:
    // Counts the n elements after the last as elements, unwritten: for a
    // derived list that has checked that they already hold the right values
    // (they must lie below the capacity and have been written before).
    void keepNext(int n = 1) { m_iCount += n; }

private:
    // An append or insert into a full vector grows it by an eighth plus N.
    void growIfFull()
    {
        if (m_iCount < m_iCapacity)
            return;
        const int64_t wanted = int64_t(m_iCount) + (m_iCount >> 3) + N;
        if (wanted > INT32_MAX)
            quickVectorOutOfMemory(wanted, sizeof(T));
        reserve(static_cast<int>(wanted));
    }

    // The inline elements come first and what every read of the list
    // touches last, its data pointer and count side by side: a read of a
    // heap list's head is one line, shared with the first fields of a
    // derived list or of the record that holds the vector.
    T m_Inline[N]{}; // zeroed, so no element is ever read uninitialised
    T* m_pHeap = nullptr;
    T* m_pData = m_Inline;
    int32_t m_iCount = 0;
    int32_t m_iCapacity = N;
};

// A sorted map held as two parallel vectors: ascending keys without
// duplicates, and values[i] belonging to keys[i]. The two end keys are kept
// aside so that most look-ups never bisect. Default, when given, points at
// the value that find-or-insert copies into a new entry (static storage).
template <class K, class V, int N = 16, const V* Default = nullptr>
class CQuickVectorMap
{
    // Compared as types, not addresses: some compilers refuse an address
    // comparison in a constant expression when the sanitizers instrument it.
    static constexpr bool kHasDefault = !std::is_same_v<std::integral_constant<const V*, Default>,
                                                        std::integral_constant<const V*, nullptr>>;

public:
    CQuickVectorMap() = default;
    CQuickVectorMap(const CQuickVectorMap&) = delete;
    CQuickVectorMap& operator=(const CQuickVectorMap&) = delete;
    virtual ~CQuickVectorMap() = default;

    // Where the key would go, or -1 when it is present.
    virtual int insertPosition(const K& key) const
    {
        if (m_iCount == 0 || less(key, m_FirstKey))
            return 0;
        if (less(m_LastKey, key))
            return m_iCount;
        if (key == m_FirstKey || key == m_LastKey)
            return -1;
        // keys[lo] < key < keys[hi] holds throughout.
        int hi = m_iCount - 1, lo = 0, mid = hi / 2;
        for (;;)
        {
            if (m_Keys[mid] == key)
                return -1;
            if (!less(m_Keys[mid], key))
                hi = mid;
            else
                lo = mid;
            if (hi - lo < 2)
                return hi;
            mid = (hi + lo) / 2;
        }
    }

    // The index of the key, or -1.
    int findIndex(const K& key) const
    {
        if (m_iCount == 0)
            return -1;
        if (key == m_FirstKey)
            return 0;
        if (key == m_LastKey)
            return m_iCount - 1;
        if (less(key, m_FirstKey) || less(m_LastKey, key) || m_iCount <= 2)
            return -1;
        int hi = m_iCount - 1, lo = 0, mid = hi / 2;
        for (;;)
        {
            if (m_Keys[mid] == key)
                return mid;
            if (!less(m_Keys[mid], key))
                hi = mid;
            else
                lo = mid;
            if (hi - lo <= 1)
                return -1;
            mid = (lo + hi) / 2;
        }
    }

    // The index of the new entry, or -1 (and no change) when the key is present.
    int insert(const K& key, const V& value)
    {
        const int i = insertPosition(key);
        if (i < 0)
            return i;
        m_Keys.insert(i, key);
        m_Values.insert(i, value);
        if (i == 0)
            m_FirstKey = key;
        if (i == m_iCount)
            m_LastKey = key;
        ++m_iCount;
        return i;
    }

    // The value of the key, entered first with the default value (a zero
    // value when the map has none) when the key is absent.
    V& findOrInsert(const K& key)
    {
        int i = findIndex(key);
        if (i < 0)
        {
            if constexpr (kHasDefault)
                i = insert(key, *Default);
            else
                i = insert(key, V{});
        }
        return m_Values[i];
    }

    // Forgets the entries; the capacity stays.
    void clear()
    {
        m_Keys.clear();
        m_Values.clear();
        m_iCount = 0;
    }

    int size() const { return m_iCount; }
    bool empty() const { return m_iCount == 0; }
    const K& key(int i) const { return m_Keys[i]; }
    V& value(int i) { return m_Values[i]; }
    const V& value(int i) const { return m_Values[i]; }
    const CQuickVector<K, N>& keys() const { return m_Keys; }
    const CQuickVector<V, N>& values() const { return m_Values; }
    // Valid while the map is not empty.
    const K& firstKey() const { return m_FirstKey; }
    const K& lastKey() const { return m_LastKey; }

private:
    static bool less(const K& a, const K& b) { return std::less<K>()(a, b); }

    CQuickVector<K, N> m_Keys;
    CQuickVector<V, N> m_Values;
    int32_t m_iCount = 0;
    K m_FirstKey{};
    K m_LastKey{};
};
