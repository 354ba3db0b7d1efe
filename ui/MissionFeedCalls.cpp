// The calls through which the in-mission UI reads what the simulation's
// messages left with the host.
#include "ui/GameInterface.h"

void CGameInterface::onGetGameRoundTime(SUVarValues& /*arguments*/)
{
    SUVarValues reply;
    reply["STATUS"] = 1;
    reply["curTdmRoundTime"] = m_fCurrentRoundTime;
    reply["tdmRoundTime"] = m_iRoundTime;
    reply["tdmRounds"] = m_iRounds;
    callText("setGameRoundTime", reply.getString(VARVAL_STRING).c_str());
}
