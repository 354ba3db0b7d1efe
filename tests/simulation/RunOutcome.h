#pragma once
// What the tests that fly a mission twice compare: the print channel's
// lines with the tick each was printed in, the hash of every body's place,
// and the first place where two runs part.
#include "objects/PhysicsBody.h"

#include "platform/common/CRC.h"
#include "platform/core/Print.h"

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

// The print channel while the object lives, each line prefixed with the
// tick it was printed in ("<tick>: ").
class CTickedPrint
{
public:
    explicit CTickedPrint(const int& tick) : m_Tick(tick)
    {
        core::setPrintSink(
            [](const char* text, void* user) {
                auto* self = static_cast<CTickedPrint*>(user);
                for (const char* c = text; *c; ++c)
                {
                    if (self->m_bLineStart)
                        self->m_Text += std::to_string(self->m_Tick) + ": ";
                    self->m_Text += *c;
                    self->m_bLineStart = *c == '\n';
                }
            },
            this);
    }
    ~CTickedPrint() { core::setPrintSink(nullptr, nullptr); }
    CTickedPrint(const CTickedPrint&) = delete;
    CTickedPrint& operator=(const CTickedPrint&) = delete;

    // The lines that hold the text.
    std::vector<std::string> linesWith(const std::string& text) const
    {
        std::vector<std::string> found;
        std::istringstream lines(m_Text);
        for (std::string line; std::getline(lines, line);)
            if (line.find(text) != std::string::npos)
                found.push_back(line);
        return found;
    }

private:
    const int& m_Tick;
    std::string m_Text;
    bool m_bLineStart = true;
};

inline uint32_t placesHash(const CQuickVector<SimulationSystem::CPhysicsBody*>& bodies)
{
    uint32_t hash = 0x811c9dc5u;
    for (const SimulationSystem::CPhysicsBody* body : bodies)
    {
        const int32_t id = body->getGID();
        hash = CCRC::calcFNVHash(reinterpret_cast<const uint8_t*>(&id), sizeof id, hash);
        hash = CCRC::calcFNVHash(reinterpret_cast<const uint8_t*>(body->getPosition()), 3 * sizeof(double), hash);
    }
    return hash;
}

// The first place where two runs part, for the failure's text.
template <class T> std::string firstDifference(const std::vector<T>& a, const std::vector<T>& b)
{
    for (size_t k = 0; k < std::min(a.size(), b.size()); ++k)
        if (!(a[k] == b[k]))
            return "first difference at entry " + std::to_string(k) + " of " + std::to_string(a.size());
    return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
}

// A test's fixture run once outside a test of its own (a run flown twice is
// two of these): set up, flown by `fly`, torn down; what `fly` returned.
template <class TRun, class Fly> auto runOnce(Fly&& fly)
{
    TRun run;
    run.SetUp();
    auto outcome = fly(run);
    run.TearDown();
    return outcome;
}
