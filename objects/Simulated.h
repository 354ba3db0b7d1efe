#pragma once
// The simulated object: a game object with a step per tick and an object
// script. The configuration key "script" names the script; its unit comes
// from the owner thread's script manager, its top-level code runs once at
// init and its exported "OnUpdate" without parameters on every tick.
#include "objects/GameObject.h"

#include "script/Value.h"

#include <memory>

namespace Kestrin
{
class CLineAsks;
}

namespace SimulationSystem
{
class CGameObjectExeInst;

class CSimulated : public CGameObject
{
public:
    CSimulated(int32_t gid, ISimulationHost* owner, int32_t typeCode);
    ~CSimulated() override;

    // The game object's init, then the script: a missing or empty "script",
    // a unit that cannot be had or a failing top-level run leave the object
    // without a script, and init still succeeds. False when the base fails.
    bool init(CFGREADER* reader, const SObjectAttr& attributes) override;
    // The game object's uninit, then the script instance is deleted.
    bool uninit() override;
    // The object copies another peer's object.
    virtual void setNetReplica() { m_bNetReplica = true; }
    // Runs "OnUpdate" when the object has one (the time step is not used here).
    virtual void simulate(float timeStep);
    // Whether this tick's step reads only what nobody writes while the
    // controllers step (the bodies, the world, the mission's data) and
    // writes only the object itself and the inputs it keeps for what it
    // drives: it sends, posts, prints and creates nothing and draws only
    // through objects/StepRandom.h. Such steps of many objects run at once
    // on the simulation thread's workers. Asked just before the step; it
    // errs on the side of no, as here.
    virtual bool canSimulateApart() const { return false; }
    // Steps the object at once, on whichever thread asks, when this tick's
    // step reads only what nobody writes while the controllers step and
    // writes only members of the object that no other step of the pass
    // reads: the step in its turn would then do the same. True when it has
    // stepped (it does not step again this tick). Asked before
    // canSimulateApart; it errs on the side of no, as here.
    virtual bool simulateAhead(float timeStep)
    {
        (void)timeStep;
        return false;
    }
    // Asks the second-level cache for what this object's next step reads,
    // while the objects before it step: in stages, one object that asks
    // apart, deepest first. Depth 0 reads only the object's line of the
    // enabled flag (the passes before have read it), each later depth only
    // what the one before asked for: a link is read a step after its line
    // was asked. False when the object asks for nothing at that depth (the
    // walk goes on to the next object), as here.
    static constexpr int kStepAskDepths = 4;
    virtual bool prefetchForStep(Kestrin::CLineAsks& asks, int depth) const
    {
        (void)asks;
        (void)depth;
        return false;
    }
    // The simulation thread's note on the object for the pass that steps
    // the simulated objects (theirs alone to read and write).
    uint8_t getPassMark() const { return m_uPassMark; }
    void setPassMark(uint8_t mark) { m_uPassMark = mark; }
    // Hands take(data, bytes) the stretches the pass that marks the objects
    // reads and writes of this one: its first line, which its calls go
    // through, and its flags, from the enabled flag to the pass mark. The
    // enabled flag, the game object's last member, lies just before the
    // first of these; that flag's offset is no multiple of 16, so on an
    // object placed on 16 bytes it never starts a line, and the two share
    // a line. (Were that to change, only an ask is lost.)
    template <class Take> void prefetchPassLines(Take&& take) const
    {
        take(this, 1);
        const auto* flags = reinterpret_cast<const char*>(&m_bNetReplica);
        take(flags, static_cast<size_t>(reinterpret_cast<const char*>(&m_uPassMark) + sizeof m_uPassMark - flags));
    }

    // Runs one function of the object's unit; false without a script.
    bool callScript(int32_t functionIndex, ScriptValue* result, const ScriptValue* args, int32_t count);

    const char* getRuntimeClassName() const override { return "class SimulationSystem::CSimulated"; }

    bool isNetReplica() const { return m_bNetReplica; }
    CGameObjectExeInst* getScriptInstance() const { return m_pScript.get(); }
    int32_t getUpdateEntry() const { return m_iUpdateEntry; }
    // The reasons kept to hold the object's tick in the serial group, one
    // bit each (see m_uSerialMarks).
    uint16_t getSerialMarks() const { return m_uSerialMarks; }

protected:
    // For the script variable that mirrors the network-copy flag.
    bool* netReplicaFlag() { return &m_bNetReplica; }

private:
    bool m_bNetReplica = false;

protected:
    // The enabled flag as the replicated object's changed flag last took it
    // (CNetSimulated::takeChangedFlag), and the simulation thread's note
    // whether a body steps on its workers this tick (CPhysicsBody::
    // stepsOnPool): here, beside the enabled flag that every pass over the
    // objects reads with them, so that those passes read no other line.
    bool m_bLastEnabled = false;
    bool m_bStepsOnPool = false;
    // Reasons to keep the object's tick in the serial group, one bit each,
    // moved by every writer of what a bit stands for: the body's own in the
    // low byte (CPhysicsBody::ESerialMark), its class's in the high byte
    // (from kClassSerialShift). Here, in the padding of the line the
    // update-group pass reads first, so that a test to step apart reads
    // one word instead of the lines the flags lie on.
    uint16_t m_uSerialMarks = 0;
    static constexpr int kClassSerialShift = 8;
    void setSerialMark(uint16_t mark, bool on)
    {
        m_uSerialMarks = static_cast<uint16_t>(on ? m_uSerialMarks | mark : m_uSerialMarks & ~mark);
    }

private:
    std::unique_ptr<CGameObjectExeInst> m_pScript;
    int32_t m_iUpdateEntry = -1;
    uint8_t m_uPassMark = 0;
};
} // namespace SimulationSystem
