#pragma once
// Makes one loopback peer's index the process's own while its thread works.
#include "platform/net/NetIndex.h"
#include "platform/net/NetLoopback.h"

class CActingAs
{
public:
    explicit CActingAs(CNetLoopbackPeer& peer) : m_previous(CGNetIndex::sm_p) { CGNetIndex::sm_p = &peer.getIndex(); }
    ~CActingAs() { CGNetIndex::sm_p = m_previous; }

private:
    CNetIndex* m_previous;
};
