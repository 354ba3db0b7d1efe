#pragma once
// The six file calls both hosts answer, bound once: a host derives from
// this beside CUserInterface, hands itself in, and its call table names
// these members as its own.
#include "platform/common/VarValues.h"

class CUserInterface;

class CHostFileCalls
{
public:
    void onIsFileExists(SUVarValues& arguments);
    void onGetFilesList(SUVarValues& arguments);
    void onSetFile(SUVarValues& arguments);
    void onGetFile(SUVarValues& arguments);
    void onRenameFile(SUVarValues& arguments);
    void onDeleteFile(SUVarValues& arguments);

protected:
    // listSizes: the host's file list rows carry "size".
    CHostFileCalls(CUserInterface& host, bool listSizes) : m_host(host), m_bListSizes(listSizes) {}
    ~CHostFileCalls() = default;
    CHostFileCalls(const CHostFileCalls&) = delete;
    CHostFileCalls& operator=(const CHostFileCalls&) = delete;

private:
    CUserInterface& m_host;
    bool m_bListSizes;
};
