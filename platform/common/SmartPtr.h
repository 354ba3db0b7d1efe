#pragma once
// Counted handles to objects shared between threads (configuration readers
// above all). A handle is the object pointer plus a pointer to one shared
// 32-bit count. Every copy and every release changes the count while holding
// the one process-wide recursive mutex, so a handle copied on one thread and
// released on another never loses a count; the release that brings the count
// to zero frees the count and deletes the object.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <utility>

// The configuration-handle mutex. It exists before main runs and outlives
// every static object that holds handles.
std::recursive_mutex& configHandleMutex();

template <class T>
struct SSmartDeleter
{
    void operator()(T* p) const { delete p; }
};

template <class T, class D = SSmartDeleter<T>>
class SSmartPtr
{
public:
    SSmartPtr() noexcept = default;
    // Takes ownership: the count starts at 1. A null object gives an empty handle.
    explicit SSmartPtr(T* p)
    {
        if (p)
        {
            m_pObj = p;
            m_pCount = new std::atomic<int32_t>(1);
        }
    }
    SSmartPtr(const SSmartPtr& other) { copyFrom(other); }
    // A move hands the hold over; the count does not change.
    SSmartPtr(SSmartPtr&& other) noexcept
        : m_pObj(std::exchange(other.m_pObj, nullptr)), m_pCount(std::exchange(other.m_pCount, nullptr))
    {
    }
    ~SSmartPtr() { release(); }

    SSmartPtr& operator=(const SSmartPtr& other)
    {
        // Copy first: releasing our hold may delete the object that owns other.
        SSmartPtr held(other);
        std::swap(m_pObj, held.m_pObj);
        std::swap(m_pCount, held.m_pCount);
        return *this;
    }
    SSmartPtr& operator=(SSmartPtr&& other) noexcept
    {
        if (this != &other)
        {
            release();
            m_pObj = std::exchange(other.m_pObj, nullptr);
            m_pCount = std::exchange(other.m_pCount, nullptr);
        }
        return *this;
    }

    // Drops this handle's hold; the handle becomes empty.
    void release()
    {
        T* doomed = nullptr;
        std::atomic<int32_t>* doomedCount = nullptr;
        {
            std::lock_guard<std::recursive_mutex> lock(configHandleMutex());
            if (m_pCount && m_pCount->fetch_sub(1) == 1)
            {
                doomed = m_pObj;
                doomedCount = m_pCount;
            }
            m_pObj = nullptr;
            m_pCount = nullptr;
        }
        // No other handle refers to the object any more: delete outside the lock.
        delete doomedCount;
        if (doomed)
            D()(doomed);
    }

    T* get() const noexcept { return m_pObj; }
    T* operator->() const noexcept { return m_pObj; }
    T& operator*() const noexcept { return *m_pObj; }
    explicit operator bool() const noexcept { return m_pObj != nullptr; }
    // Number of handles holding the object; 0 for an empty handle.
    int32_t useCount() const noexcept { return m_pCount ? m_pCount->load() : 0; }

private:
    void copyFrom(const SSmartPtr& other)
    {
        std::lock_guard<std::recursive_mutex> lock(configHandleMutex());
        if (other.m_pCount)
            other.m_pCount->fetch_add(1);
        m_pObj = other.m_pObj;
        m_pCount = other.m_pCount;
    }

    T* m_pObj = nullptr;
    std::atomic<int32_t>* m_pCount = nullptr;
};
