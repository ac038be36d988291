// SPDX-License-Identifier: MIT
// Where a program keeps its files. Run from a folder it can write (the build folder, a portable
// copy), everything stays beside the program. Installed (its folder cannot be written, or it
// sits in an installed tree with its data in ../share/<package>/) it keeps day files in the
// user's data folder and settings in the user's configuration folder, as the XDG base directory
// rules name them. Paths are bytes in the file system's own encoding. Qt-free: the program (by
// way of the platform) and hourbook-summary both take their folders from here, so the two
// never look in different places.
#pragma once

#include <string>

namespace userdirs {

// The package's folder name under share/, $XDG_DATA_HOME and $XDG_CONFIG_HOME.
const char *packageName();

// The folder of the running program's own file (symbolic links resolved), "" when the system
// does not say.
std::string runningProgramDir();

// True when files belong beside the program in programDir.
bool portable(const std::string &programDir);

// The folder for the user's documents and for the settings file: programDir itself when
// portable, else $XDG_DATA_HOME/<package> or $XDG_CONFIG_HOME/<package> (with the usual
// defaults under the home folder). A missing folder is made, user-only (0700), parents
// included; *made is false when it is not there afterwards.
std::string dataDir(const std::string &programDir, bool *made);
std::string configDir(const std::string &programDir, bool *made);
// The folders dataDir and configDir give, neither made nor checked: for a reader that leaves
// nothing behind.
std::string dataDirPath(const std::string &programDir);
std::string configDirPath(const std::string &programDir);

// Where the package's read-only data sits in an installed tree: programDir/../share/<package>.
std::string sharedDataDir(const std::string &programDir);

} // namespace userdirs
