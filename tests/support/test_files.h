// SPDX-License-Identifier: MIT
// Small helpers for tests that make and inspect files.
#pragma once

#include <string>

namespace testfiles {

// A fresh empty directory for the running test, removed with the test's process.
std::string tempDir();
std::string readAll(const std::string &path);
void writeAll(const std::string &path, const std::string &bytes);
bool exists(const std::string &path);

} // namespace testfiles
