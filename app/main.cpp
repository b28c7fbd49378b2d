// morphway: parses the command line, checks the paths, starts the services, runs the frame
// loop, shuts down. Exit status: 0 success, 1 a failure during the run (something it made
// could not be saved, the window or a module could not start), 2 bad usage or bad input found
// before the run (flags, --sim settings, paths, data), 128 + N after shutdown signal N.
#include <cinttypes>
#include <cstdio>
#include <iostream>

#include "app/CommandLine.h"
#include "app/PathChecks.h"
#include "app/PrefsDump.h"
#include "app/Services.h"
#include "app/ShutdownSignals.h"
#include "engine/core/Debug.h"

int main(int argc, char** argv) {
    app::ParseResult parsed = app::CommandLine::Parse(argc, argv, std::cout, std::cerr);
    if (!parsed.run) return parsed.exitCode;
    engine::Debug::SetLevel(parsed.options.logLevel);
    if (parsed.options.prefsDump) {
        if (int status = app::CheckStorePath(parsed.options, std::cerr)) return status;
        return app::DumpPrefs(parsed.options, std::cout, std::cerr);
    }
    if (int status = app::CheckRunPaths(parsed.options, std::cerr)) return status;

    app::ShutdownSignals::Install();
    app::Services services(parsed.options);
    if (int status = services.Start(); status != 0) return status;
    app::Services::Result result = services.Run();
    const bool saved = services.Shutdown();

    const app::RunSummary& s = result.summary;
    std::printf("morphway: %" PRId64 " frames, %.3f s game time, %.3f s wall time\n", s.frames,
                s.gameSeconds, s.wallSeconds);
    if (result.exitCode == 0 && !saved) return 1;
    return result.exitCode;
}
