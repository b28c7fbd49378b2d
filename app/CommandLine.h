#pragma once
// The program's command line. Every value is checked here, so a bad one stops the program
// with one clear line and exit status 2 before anything starts.
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/platform/LaunchOptions.h"

namespace app {

struct ParseResult {
    bool run = false;  // false: exit at once with exitCode (help, version, bad value)
    int exitCode = 0;
    engine::LaunchOptions options;
};

class CommandLine {
public:
    static constexpr int kUsageError = 2;

    // Help and version go to `out`, errors ("morphway: error: ...") to `err`.
    static ParseResult Parse(int argc, const char* const* argv, std::ostream& out,
                             std::ostream& err);
    // Convenience for tests: the arguments after the program name.
    static ParseResult Parse(const std::vector<std::string>& args, std::ostream& out,
                             std::ostream& err);
};

}  // namespace app
