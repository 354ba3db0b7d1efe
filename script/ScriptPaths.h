#pragma once
// Script paths: sources, include files and compiled units are named by
// Windows-style relative paths under the data folder. These three functions
// give every such path one canonical form, so that two spellings of one file
// compare equal. Paths are byte strings; the separator is the backslash.
#include <string>

// Every '/' becomes '\', runs of backslashes become one, the whole path is
// lower-cased when asked (ASCII letters only), and one leading backslash is
// dropped. Rewrites the path in place and returns it.
std::string& normalizeSlashes(std::string& path, bool lowercase);

// The canonical, lower-case path of `path` as seen from `baseFolder` (which
// ends with a backslash and is put in front unchanged, unless the path names
// a drive). "." components vanish, ".." removes the component before it; a
// leading ".." and one after another ".." stay. The last component is taken
// as it is.
std::string resolvePath(const std::string& baseFolder, const std::string& path);

// `path` written relative to `baseFolder` (a folder ending with a
// backslash): the folders they share are dropped and every further folder of
// the base becomes "..\".
std::string relativePath(const std::string& baseFolder, const std::string& path);
