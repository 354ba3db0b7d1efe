/*
 * Supplies the statically stored index 0 that the process starts with.
 */
#include "platform/net/NetIndex.h"

namespace
{
CNetIndex g_singlePlayerIndex(0);
}

CNetIndex* CGNetIndex::sm_p = &g_singlePlayerIndex;
