// SPDX-License-Identifier: MIT
// The program's directory, from which every file of the program's own is looked up: the
// folders GetProjectDir and GetSettingsDir name and the resource files LoadPanel reads. The
// working directory plays no part in either.
#pragma once

#include <string>

namespace paths {

// The running executable's directory, without a trailing separator (the root stays "/");
// empty when it cannot be told.
std::string programDir();

// Empty when the program's directory fits the 260-byte path buffers that the program and the
// toolbox hold paths in, else the reason why not: a cut directory would put the settings and
// day files somewhere else without a word.
std::string programDirProblem();

} // namespace paths
