#pragma once

#include <string>

namespace platform {

// The folder the program runs from, ending in '/': where the program looks
// for its media, sounds and debug log. Empty when the program's own path
// cannot be read.
std::string programFolder();

// Makes programFolder() answer folder (a '/' is added when it lacks one), so
// tests can put the program's files in a folder of their own. The empty text
// puts the program's real folder back.
void setProgramFolder(std::string folder);

// The folder of the files the program saves (the high-score board), ending in
// '/': the program's folder unless another was set. Empty when neither can be
// had.
std::string savedFilesFolder();
// Puts the saved files in folder (a '/' is added when it lacks one); the
// empty text puts them back in the program's folder.
void setSavedFilesFolder(std::string folder);

}  // namespace platform
