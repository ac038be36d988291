// SPDX-License-Identifier: MIT
#include "support/test_files.h"

#include <QTemporaryDir>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/stat.h>

namespace testfiles {

// Gives tests one temporary directory per process, created on first use and shared by later calls,
// and handles files as raw bytes.
std::string tempDir() {
    static std::unique_ptr<QTemporaryDir> dir;
    if (!dir)
        dir = std::make_unique<QTemporaryDir>();
    return dir->path().toStdString();
}

std::string readAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    // An empty file sets failbit on out, but str() still returns an empty string, as it does for a
    // file that did not open.
    out << in.rdbuf();
    return out.str();
}

void writeAll(const std::string &path, const std::string &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool exists(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

} // namespace testfiles
