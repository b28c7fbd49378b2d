/*
 * Turns the argument list into a ParseResult in two stages. CLI11 first recognises the flags and
 * stores what follows them, with the numbers kept as text. A second pass then converts and
 * range-checks the values that were given, and a helper that dislikes one throws BadValue, which
 * Parse turns into one line on `err` and the usage status. `run` becomes true at the very end, so
 * each earlier return tells the caller to exit.
 */
#include "app/CommandLine.h"

#include <cstdlib>
#include <filesystem>

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <stdexcept>

#include "app/Game.h"
#include "engine/core/CharConv.h"
#include "engine/platform/Application.h"

namespace app {
namespace {

// A bad value, reported as "<flag>: <what>".
struct BadValue : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The whole text must be one decimal number: "12x" fails because parsing stops before the end, and
// " 5" or "+5" fails because from_chars skips neither blanks nor a plus sign. Both bounds are
// inclusive.
int64_t WholeNumber(const std::string& flag, const std::string& text, int64_t min, int64_t max) {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Overflow is left for the next test. For 99999999999999999999 from_chars reads all the
    // digits, so `ptr` equals `end`, and reports result_out_of_range; the user then sees the
    // allowed range instead of "not a whole number".
    if (text.empty() || ec == std::errc::invalid_argument || ptr != end)
        throw BadValue(flag + ": '" + text + "' is not a whole number");
    // `ec` has to be tested as well as the bounds, because on overflow `value` keeps its initial
    // 0, which may lie within them.
    if (ec == std::errc::result_out_of_range || value < min || value > max)
        throw BadValue(flag + ": " + text + " is out of range (" + std::to_string(min) + " to " +
                       std::to_string(max) + ")");
    return value;
}

double Seconds(const std::string& flag, const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = engine::DoubleFromChars(text.data(), end, value);
    // NaN must be stopped here: both comparisons of the range test below are false for it, so it
    // would pass as a valid time.
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value))
        throw BadValue(flag + ": '" + text + "' is not a number of seconds");
    if (value < 0 || value > 1e9)
        throw BadValue(flag + ": " + text + " is out of range (0 to 1e9)");
    return value;
}

// Returns the text unchanged; some callers drop the result and call this just for the exception on
// an empty name.
std::string Path(const std::string& flag, const std::string& text) {
    if (text.empty()) throw BadValue(flag + ": the file name is empty");
    return text;
}

// The flag wins, then MORPHWAY_DATA_DIR, then the data/ of the source tree the program was
// built from, so build/morphway finds its content from any working directory.
std::string ResolveDataDir(const std::string& flag) {
    namespace fs = std::filesystem;
    // Empty means that --data was not given, since Parse sends a given value through Path, which
    // throws on an empty one.
    if (!flag.empty()) {
        if (!fs::is_directory(flag)) throw BadValue("--data: '" + flag + "' is not a folder");
        return flag;
    }
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("MORPHWAY_DATA_DIR"); env && *env) return env;
#ifdef MORPHWAY_DEFAULT_DATA_DIR
    // The built-in folder may be gone by the time the program runs; the search then ends at
    // "data", relative to the working directory.
    if (fs::is_directory(MORPHWAY_DEFAULT_DATA_DIR)) return MORPHWAY_DEFAULT_DATA_DIR;
#endif
    return "data";
}

}  // namespace

ParseResult CommandLine::Parse(int argc, const char* const* argv, std::ostream& out,
                               std::ostream& err) {
    ParseResult result;
    // An alias into the result: options bound to `o` are filled in by CLI11 itself during
    // cli.parse.
    engine::LaunchOptions& o = result.options;

    CLI::App cli{"A casual 3D racing game. Without a display it runs headless.", "morphway"};
    cli.set_help_flag("-h,--help", "Print this help and exit");
    bool version = false;
    cli.add_flag("--version", version, "Print the version and exit");
    cli.add_flag("--headless", o.headless,
                 "Run without a window (the default when there is no display)");
    cli.add_flag("--autoplay", o.autoplay, "A bot plays by tapping the on-screen controls");
    // Numbers arrive as strings so that WholeNumber and Seconds decide what is valid and word the
    // error, rather than CLI11's own conversion. These locals must outlive cli.parse, which writes
    // to them by reference.
    std::string seconds, frames, scene, seed, ramMb, logLevel;
    std::vector<std::string> sim;
    cli.add_option("--seconds", seconds, "Stop after S seconds of game time")->type_name("S");
    cli.add_option("--frames", frames, "Stop after N frames")->type_name("N");
    cli.add_option("--scene", scene, "Start in the scene with build index I (default 0)")
        ->type_name("I");
    cli.add_option("--seed", seed,
                   "Seed of the random numbers (default 1 headless, else the clock)")
        ->type_name("N");
    cli.add_option("--prefs", o.prefsPath,
                   "Preference store file (default: the XDG data directory)")
        ->type_name("FILE");
    std::string dataDir;
    cli.add_option("--data", dataDir, "Folder of the authored content (default: the game's data/)")
        ->type_name("DIR");
    cli.add_option("--events-log", o.eventsLog,
                   "Write the analytics events to FILE, one JSON per line")
        ->type_name("FILE");
    cli.add_option("--screenshot", o.screenshot, "Save the last frame as PNG (needs --frames)")
        ->type_name("FILE");
    cli.add_option("--frame-stats", o.frameStats,
                   "Write each frame's update, render and swap times to FILE, then a summary")
        ->type_name("FILE");
    cli.add_flag("--offline", o.offline, "Act as if the network were not reachable");
    cli.add_option("--ram-mb", ramMb, "Report N MB of device memory")->type_name("N");
    cli.add_option("--log-level", logLevel, "debug, info, warning, error or off (default info)")
        ->type_name("LEVEL");
    cli.add_flag("--prefs-dump", o.prefsDump,
                 "Print the preference store as one JSON object and exit");
    // An option bound to a vector would otherwise go on taking the arguments after its first
    // value. With extra arguments off, each --sim takes one value, and TakeAll gathers those of
    // repeated flags in order.
    cli.add_option("--sim", sim, "Setting of the simulated services (repeatable)")
        ->type_name("KEY=VALUE")
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    cli.add_flag("--exit-after-first-step", o.exitAfterFirstStep,
                 "Stop after the first fixed step (start-up benchmark)");

    try {
        // CLI11 reports help by throwing too. CallForHelp derives from ParseError, so its handler
        // has to come first or --help would end as a usage error.
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        result.exitCode = cli.exit(e, out, err);
        return result;
    } catch (const CLI::ParseError& e) {
        err << "morphway: error: " << e.what() << "\nRun with --help for the options.\n";
        result.exitCode = kUsageError;
        return result;
    }
    // Reached only when the syntax was right, but before any value is checked: "--version --frames
    // x" prints the version and exits with 0.
    if (version) {
        out << kGameName << " " << GameVersion() << "\n";
        return result;
    }

    try {
        // Tells an option that is absent from one given an empty value, which the text alone
        // cannot do: --frames "" must be an error, not ignored.
        auto given = [&](const char* flag) { return cli.count(flag) > 0; };
        if (given("--seconds")) o.seconds = Seconds("--seconds", seconds);
        if (given("--frames"))
            o.frames = WholeNumber("--frames", frames, 0, std::numeric_limits<int64_t>::max());
        if (given("--scene"))
            o.scene = static_cast<int>(WholeNumber("--scene", scene, 0, 1'000'000));
        // The upper bound makes the cast to 32 bits lossless. seedGiven records the choice
        // separately, so an explicit seed stays distinct from the default even when the numbers
        // agree.
        if (given("--seed")) {
            o.seed = static_cast<uint32_t>(WholeNumber("--seed", seed, 0, UINT32_MAX));
            o.seedGiven = true;
        }
        if (given("--ram-mb"))
            o.ramMb = static_cast<int>(WholeNumber("--ram-mb", ramMb, 1, 1 << 24));
        if (given("--log-level") && !engine::Debug::ParseLevel(logLevel, o.logLevel))
            throw BadValue("--log-level: unknown level '" + logLevel +
                           "' (debug, info, warning, error, off)");
        if (given("--prefs")) Path("--prefs", o.prefsPath);
        if (given("--events-log")) Path("--events-log", o.eventsLog);
        if (given("--frame-stats")) {
            namespace fs = std::filesystem;
            // A bare name such as "stats.txt" has an empty parent path, meaning the working
            // directory, so there is no folder to look for.
            const fs::path folder = fs::path(Path("--frame-stats", o.frameStats)).parent_path();
            if (!folder.empty() && !fs::is_directory(folder))
                throw BadValue("--frame-stats: the folder '" + folder.string() +
                               "' does not exist");
        }
        // Runs even without --data, because the other sources of the folder still have to be
        // tried.
        o.dataDir = ResolveDataDir(given("--data") ? Path("--data", dataDir) : std::string());
        if (given("--screenshot")) {
            Path("--screenshot", o.screenshot);
            // Relies on --frames having been converted above.
            if (!o.frames) throw BadValue("--screenshot: needs --frames N (the frame to capture)");
        }
        for (const std::string& entry : sim) {
            // Splits at the first '=', so "a=b=c" gives key "a" and value "b=c". "a=" is accepted
            // with an empty value, while "=b" is refused for want of a key.
            size_t eq = entry.find('=');
            if (eq == std::string::npos || eq == 0)
                throw BadValue("--sim: '" + entry + "' is not KEY=VALUE");
            o.sim.emplace_back(entry.substr(0, eq), entry.substr(eq + 1));
        }
    } catch (const BadValue& e) {
        err << "morphway: error: " << e.what() << "\nRun with --help for the options.\n";
        result.exitCode = kUsageError;
        return result;
    }
    result.run = true;
    return result;
}

// Adds a program name in front because the other overload, like main, treats argv[0] as one. The
// pointers borrow from `args`, which outlives the call.
ParseResult CommandLine::Parse(const std::vector<std::string>& args, std::ostream& out,
                               std::ostream& err) {
    std::vector<const char*> argv{"morphway"};
    for (const auto& a : args) argv.push_back(a.c_str());
    return Parse(static_cast<int>(argv.size()), argv.data(), out, err);
}

}  // namespace app
