/*
 * Passes each file call of the interface on to its uifile function together with the host and the
 * call's arguments; the listing call also hands over m_bListSizes, and no handler does work of its
 * own.
 */
#include "ui/HostFileCalls.h"

#include "ui/FileCalls.h"

void CHostFileCalls::onIsFileExists(SUVarValues& arguments)
{
    uifile::isFileExists(m_host, arguments);
}

void CHostFileCalls::onGetFilesList(SUVarValues& arguments)
{
    uifile::getFilesList(m_host, arguments, m_bListSizes);
}

void CHostFileCalls::onSetFile(SUVarValues& arguments)
{
    uifile::setFile(m_host, arguments);
}

void CHostFileCalls::onGetFile(SUVarValues& arguments)
{
    uifile::getFile(m_host, arguments);
}

void CHostFileCalls::onRenameFile(SUVarValues& arguments)
{
    uifile::renameFile(m_host, arguments);
}

void CHostFileCalls::onDeleteFile(SUVarValues& arguments)
{
    uifile::deleteFile(m_host, arguments);
}
