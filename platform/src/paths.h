// What the run time checks of the program's directory before it starts.
#pragma once

#include <string>

namespace paths {

// Empty when the program's directory fits the 260-byte path buffers that the program and the
// toolbox hold paths in, else the reason why not: a cut directory would put the settings and
// day files somewhere else without a word.
std::string programDirProblem();

} // namespace paths
