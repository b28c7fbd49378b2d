/*
 * Holds one program-wide list of scene ids with functions and runs the entries that match a build.
 * Add appends, Run walks the list in that order, and a typed extension without its record ends in
 * ReportMissingHandover, which logs and lets the build go on.
 */
#include "scenes/SceneExtensions.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/StaticReset.h"

namespace {
struct Entry {
    SceneId scene;
    SceneExtensions::Extension fn;
};
std::vector<Entry> g_extensions;
engine::StaticReset::Entry g_reset{"SceneExtensions", [] { SceneExtensions::Clear(); }};

std::string Readable(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns a buffer from malloc that the caller must release, hence the free
    // deleter.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? name.get() : type.name();
}
}  // namespace

void SceneExtensions::Add(SceneId scene, Extension fn) {
    g_extensions.push_back({scene, std::move(fn)});
}

void SceneExtensions::Run(SceneBuild& build) {
    // By index: an extension may add another one, which runs from the next build on.
    const size_t count = g_extensions.size();
    for (size_t i = 0; i < count; ++i) {
        if (g_extensions[i].scene != build.id()) continue;
        // A copy, because an Add made inside the call can reallocate the vector and destroy the
        // function while it runs.
        Extension fn = g_extensions[i].fn;
        fn(build);
    }
}

void SceneExtensions::Clear() {
    g_extensions.clear();
}

void SceneExtensions::ReportMissingHandover(const SceneBuild& build, const std::type_info& type) {
    engine::Debug::LogError(std::string("SceneExtensions: the ") + SceneName(build.id()) +
                            " scene hands over no " + Readable(type) +
                            "; its extension is skipped");
}
