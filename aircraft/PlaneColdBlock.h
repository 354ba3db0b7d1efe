#pragma once
// A block of an aircraft's state that its tick does not read every time
// (arrays sized for the most weapons or stores, text and report records,
// the state of events), kept in storage of its own: the fields the tick
// reads every time then pack into fewer cache lines and pages of the
// aircraft. The block is made with the aircraft and reads as the block
// itself: -> and * for a record, [] and a range for an array.
#include <cstddef>
#include <memory>
#include <utility>

namespace SimulationSystem
{
template <class T>
class CPlaneColdBlock
{
public:
    CPlaneColdBlock() : m_pBlock(std::make_unique<T>()) {}
    CPlaneColdBlock(const CPlaneColdBlock&) = delete;
    CPlaneColdBlock& operator=(const CPlaneColdBlock&) = delete;

    T* operator->() { return m_pBlock.get(); }
    const T* operator->() const { return m_pBlock.get(); }
    T& operator*() { return *m_pBlock; }
    const T& operator*() const { return *m_pBlock; }

    // An array block's elements.
    decltype(auto) operator[](size_t i) { return (*m_pBlock)[i]; }
    decltype(auto) operator[](size_t i) const { return std::as_const(*m_pBlock)[i]; }
    auto begin() { return m_pBlock->begin(); }
    auto end() { return m_pBlock->end(); }
    auto begin() const { return m_pBlock->cbegin(); }
    auto end() const { return m_pBlock->cend(); }
    static constexpr size_t size() { return std::tuple_size_v<T>; }

private:
    std::unique_ptr<T> m_pBlock;
};
} // namespace SimulationSystem
