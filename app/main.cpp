// morphway: parses the command line, starts the services, runs the frame loop, shuts down.
#include <cinttypes>
#include <cstdio>
#include <iostream>

#include "app/CommandLine.h"
#include "app/PrefsDump.h"
#include "app/Services.h"
#include "app/ShutdownSignals.h"
#include "engine/core/Debug.h"

int main(int argc, char** argv) {
    app::ParseResult parsed = app::CommandLine::Parse(argc, argv, std::cout, std::cerr);
    if (!parsed.run) return parsed.exitCode;
    engine::Debug::SetLevel(parsed.options.logLevel);
    if (parsed.options.prefsDump) return app::DumpPrefs(parsed.options, std::cout, std::cerr);

    app::ShutdownSignals::Install();
    app::Services services(parsed.options);
    if (int status = services.Start(); status != 0) return status;
    app::Services::Result result = services.Run();
    services.Shutdown();

    const app::RunSummary& s = result.summary;
    std::printf("morphway: %" PRId64 " frames, %.3f s game time, %.3f s wall time\n", s.frames,
                s.gameSeconds, s.wallSeconds);
    return result.exitCode;
}
