#pragma once
// File names on disk as the game's files use them: the folder a name is looked up in, the file
// a link stands for, and the name of a file in the error reports.
#include <string>

namespace hk {

// A file as the reports name it: the name the game uses, with its folder.
std::string WhereOnDisk(const std::string& name);
// The directory holding `name` as a path ("." for a plain name), for syncing a rename into it.
std::string DirectoryOf(const std::string& name);
// The file a name stands for: a link's final target, otherwise the name itself.
std::string LinkTarget(const std::string& name);

}  // namespace hk
