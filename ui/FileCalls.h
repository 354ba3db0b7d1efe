#pragma once
// The file-system UI calls both hosts serve: a movie reads and writes files
// of the data folder (the working directory). Reading goes through the
// package manager, writing, renaming and deleting act on the disk.
//
// Every path a movie names must stay inside the data folder: an absolute
// path (a leading '/' or '\', or a drive letter) or one with a ".." part
// is refused and answered as the call's own failure.
#include "platform/common/VarValues.h"

#include <cstdint>
#include <string>

class CFileInfo;
class CFindInfo;
class CUserInterface;

namespace uifile
{
// "STATUS" codes of the file replies.
constexpr int32_t STATUS_DONE = 1;
constexpr int32_t STATUS_NOT_FOUND = 10007;     // the file to read was not found
constexpr int32_t STATUS_CANNOT_WRITE = 10016;  // the file cannot be opened for writing
constexpr int32_t STATUS_CANNOT_LIST = 10022;   // no listing, or a rename or folder copy failed
constexpr int32_t STATUS_CANNOT_DELETE = 10024; // a delete or a copy failed

// The file onGetFile reads and onSetFile writes when the call names none.
inline constexpr const char* DEFAULT_FILE = "swf/consoleoutput.txt";

// True for a path relative to the data folder without a ".." part.
bool isConfinedPath(const std::string& path);
// The next entry of a folder's listing, passing over the folder itself
// (".") and its parent ("..") where a listing holds them; null after the
// last. Every walk of a listing here goes through it.
const CFileInfo* nextListedEntry(CFindInfo& found);

// Handlers; each answers through the host's reply buffer and invoke.
// withSize: the main host's file list rows carry "size".
void isFileExists(CUserInterface& host, SUVarValues& arguments);
void getFilesList(CUserInterface& host, SUVarValues& arguments, bool withSize);
void setFile(CUserInterface& host, SUVarValues& arguments);
void getFile(CUserInterface& host, SUVarValues& arguments);
void renameFile(CUserInterface& host, SUVarValues& arguments);
void deleteFile(CUserInterface& host, SUVarValues& arguments);
// The main host's copies: a folder tree, or a file or folder tree.
void copyDirectory(CUserInterface& host, SUVarValues& arguments);
void copyFile(CUserInterface& host, SUVarValues& arguments);

// Deletes a folder with its files and subfolders, depth first through the
// package manager's listing; the first failing removal ends the walk and is
// returned; 0 when everything, the folder itself last, went.
int removeDirectoryTree(const std::string& path);
// Creates target and copies source's files (replacing) and subfolders into
// it, stopping at the first failure. 1 for success; the result starts from
// the creation of target (0 when it existed or could not be made).
int copyDirectoryTree(const std::string& source, const std::string& target);
} // namespace uifile
