// SPDX-License-Identifier: MIT
// The environment of a test's child process that talks to an X server, under the sanitizers.
#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace test_support {

// The X keyboard library copies key names with strndup from buffers that end without a
// terminator, which is sound but fails AddressSanitizer's strict string checks: a process that
// connects to an X server runs without them. Outside a sanitizer run nothing changes.
inline void allowUnterminatedStrndup(QProcessEnvironment &env) {
    const QString options = env.value("ASAN_OPTIONS");
    if (!options.isEmpty())
        env.insert("ASAN_OPTIONS",
                   QString(options).replace("strict_string_checks=1", "strict_string_checks=0"));
}

} // namespace test_support
