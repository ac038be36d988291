// SPDX-License-Identifier: MIT
// Loads the chart plugin from the folder the platform library itself was loaded from, so the
// build tree, a copied folder and an installed tree each find the plugin that came with them,
// and nothing from the working folder or the environment is ever loaded in its place.
#include <QString>
#include <climits>
#include <string>

#include "charts.h"

#if !defined(HB_CHARTS_LINKED)
#include <dlfcn.h>
#include <link.h>

namespace {

constexpr char kPluginName[] = "libhbcharts.so";

// The folder as the dynamic loader resolved it when it loaded the platform: absolute, even
// when the platform was found through a relative path and the working folder has changed.
std::string platformFolder() {
    Dl_info info{};
    link_map *map = nullptr;
    if (dladdr1(reinterpret_cast<void *>(&charts::kit), &info, reinterpret_cast<void **>(&map),
                RTLD_DL_LINKMAP) == 0 ||
        map == nullptr)
        return std::string();
    char origin[PATH_MAX + 1] = "";
    if (dlinfo(map, RTLD_DI_ORIGIN, origin) != 0 || origin[0] != '/')
        return std::string();
    return origin;
}

} // namespace
#endif

namespace charts {

#if defined(HB_CHARTS_LINKED)
// Built into one program with the plugin's sources (the fuzz targets): nothing to load.
Kit *kit(QString *) {
    return hbcharts_kit(kInterfaceVersion);
}
#else
Kit *kit(QString *error) {
    // A plugin once loaded stays for the life of the process, as its widgets may.
    static Kit *loaded = nullptr;
    if (loaded != nullptr)
        return loaded;
    const std::string folder = platformFolder();
    QString reason;
    if (folder.empty()) {
        reason = QStringLiteral("the platform library's own folder is unknown");
    } else {
        const std::string path = folder + "/" + kPluginName;
        void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        using Entry = Kit *(*)(int);
        const auto entry =
            handle ? reinterpret_cast<Entry>(dlsym(handle, "hbcharts_kit")) : nullptr;
        if (handle == nullptr || entry == nullptr) {
            const char *text = dlerror();
            reason = text ? QString::fromLocal8Bit(text) : QStringLiteral("no entry point");
        } else {
            loaded = entry(kInterfaceVersion);
            if (loaded == nullptr)
                reason = QStringLiteral("%1 was built for another version of the platform")
                             .arg(QString::fromLocal8Bit(path.c_str()));
        }
        if (loaded == nullptr && handle != nullptr)
            dlclose(handle);
    }
    if (loaded == nullptr && error != nullptr)
        *error = QStringLiteral("the chart plugin %1 cannot be loaded: %2")
                     .arg(QLatin1String(kPluginName), reason);
    return loaded;
}
#endif

} // namespace charts
