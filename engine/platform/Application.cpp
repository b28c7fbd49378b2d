/*
 * Holds process-wide application state and passes web and mail addresses to an external program.
 * OpenURL works in stages: IsOpenableURL judges the address, a run without display or in headless
 * mode ends with a log line, ResolveProgram finds the opener, and Launch starts it and waits to
 * learn whether the exec worked. Reachability, focus and frame rate are atomics and the opener's
 * name has a mutex. The identity has neither, so SetIdentity must finish before other threads read
 * it.
 */
#include "engine/platform/Application.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/StaticReset.h"


namespace engine {
namespace {

constexpr const char* kDefaultOpener = "xdg-open";
constexpr size_t kMaxUrlLength = 8192;

std::atomic<int> g_reachability{
    static_cast<int>(NetworkReachability::ReachableViaLocalAreaNetwork)};
std::atomic<bool> g_focused{true};
std::atomic<int> g_targetFrameRate{-1};
std::mutex g_openerMutex;
std::string g_opener = kDefaultOpener;

// Repeats the initial values given above, so a changed default must be changed in both places. The
// identity is not part of this reset.
StaticReset::Entry g_reset{
    "Application", [] {
        g_reachability = static_cast<int>(NetworkReachability::ReachableViaLocalAreaNetwork);
        g_focused = true;
        g_targetFrameRate = -1;
        std::lock_guard lock(g_openerMutex);
        g_opener = kDefaultOpener;
    }};

// Characters RFC 3986 allows in a URI; everything else (spaces, quotes, backticks, braces,
// control characters, non-ASCII) must arrive percent-encoded.
bool UriChar(unsigned char c) {
    if (std::isalnum(c)) return true;
    // strchr also finds the string's terminator, so a zero byte would pass without the second
    // test.
    return std::strchr("-._~:/?#[]@!$&'()*+,;=%", c) != nullptr && c != '\0';
}

bool IsHex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// Schemes are case-insensitive, so "HTTPS" has to match "https". The cast matters because tolower
// is undefined for negative char values.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The address as it may appear in a log line: printable ASCII, bounded length.
std::string Printable(std::string_view url) {
    std::string out;
    for (size_t i = 0; i < url.size() && out.size() < 200; ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        // The backslash is escaped too, so a literal one in the address cannot be mistaken for an
        // escape written here. A newline comes out as \x0a.
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        }
    }
    if (url.size() > 200) out += "...";
    return out;
}

// Lets a check record its reason and refuse in one statement; a null reason is fine.
bool Fail(std::string* reason, std::string text) {
    if (reason) *reason = std::move(text);
    return false;
}

// Resolves the opener in PATH before forking: the child may only make async-signal-safe calls.
std::string ResolveProgram(const std::string& program) {
    // A name containing a slash is taken as a path and not searched for, as a shell does.
    if (program.find('/') != std::string::npos)
        return access(program.c_str(), X_OK) == 0 ? program : std::string();
    const char* path = std::getenv("PATH");
    std::string_view dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        size_t colon = dirs.find(':');
        std::string dir(dirs.substr(0, colon));
        // An empty PATH entry, as in "/bin::/usr/bin", means the current directory.
        if (dir.empty()) dir = ".";
        std::string candidate = dir + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        if (colon == std::string_view::npos) break;
        dirs.remove_prefix(colon + 1);
    }
    return {};
}

// Starts `program url` detached (double fork, so no zombie is left for us to reap) and
// reports whether the exec itself succeeded through a close-on-exec pipe.
bool Launch(const std::string& program, const std::string& url, std::string& error) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error = std::string("pipe failed: ") + std::strerror(errno);
        return false;
    }
    // execv wants mutable strings. The copies are made before the fork because allocating in the
    // child is not async-signal-safe.
    std::string argv0 = program;
    std::string arg1 = url;
    char* argv[] = {argv0.data(), arg1.data(), nullptr};
    pid_t child = fork();
    if (child < 0) {
        error = std::string("fork failed: ") + std::strerror(errno);
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (child == 0) {
        pid_t grandchild = fork();
        if (grandchild < 0) {
            int e = errno;
            (void)!write(fds[1], &e, sizeof e);
            _exit(1);
        }
        // The middle process exits at once, which orphans the grandchild, so the system reaps it
        // instead of this program.
        if (grandchild > 0) _exit(0);
        // A session of its own keeps the opener clear of signals typed at our terminal, such as
        // Ctrl-C.
        setsid();
        int devnull = open("/dev/null", O_RDONLY);
        if (devnull >= 0) {
            dup2(devnull, STDIN_FILENO);
            if (devnull != STDIN_FILENO) close(devnull);
        }
        execv(argv[0], argv);
        // Reached only when the exec failed; the errno value travels to the parent through the
        // pipe.
        int e = errno;
        (void)!write(fds[1], &e, sizeof e);
        // _exit skips the exit handlers and buffered output inherited from the parent, which would
        // otherwise run or be written twice.
        _exit(127);
    }
    // Must come before the read: while the parent holds a write end open, the read would never see
    // end of file.
    close(fds[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int childErrno = 0;
    ssize_t n;
    // Blocks until the exec is decided. Success closes the last write end and gives 0 bytes; a
    // failed exec or second fork gives one whole int.
    while ((n = read(fds[0], &childErrno, sizeof childErrno)) < 0 && errno == EINTR) {
    }
    close(fds[0]);
    if (n == static_cast<ssize_t>(sizeof childErrno)) {
        error = std::strerror(childErrno);
        return false;
    }
    return true;
}

}  // namespace

namespace {
struct Identity {
    std::string name = "engine";
    std::string version = "0.0.0";
};
// Built on first use, so it is ready even if another file's static initialiser asks for it.
Identity& CurrentIdentity() {
    static Identity identity;
    return identity;
}
}  // namespace

void Application::SetIdentity(std::string productName, std::string version) {
    CurrentIdentity() = Identity{std::move(productName), std::move(version)};
}
std::string Application::version() {
    return CurrentIdentity().version;
}
std::string Application::productName() {
    return CurrentIdentity().name;
}

std::string Application::platform() {
#if defined(__linux__)
    return "Linux";
#elif defined(__APPLE__)
    return "macOS";
#else
    return "Unknown";
#endif
}

// The character pass runs first, so the parsing below sees only permitted ASCII.
bool Application::IsOpenableURL(std::string_view url, std::string* reason) {
    if (url.empty()) return Fail(reason, "the address is empty");
    if (url.size() > kMaxUrlLength) return Fail(reason, "the address is too long");
    for (size_t i = 0; i < url.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        if (!UriChar(c)) {
            char buf[64];
            if (c > 0x20 && c < 0x7f)
                std::snprintf(buf, sizeof buf, "the character '%c' is not allowed in an address",
                              c);
            else
                std::snprintf(buf, sizeof buf, "the byte 0x%02x is not allowed in an address", c);
            return Fail(reason, buf);
        }
        // The bound needs two characters after the sign: "%4" at the very end is refused, "%41"
        // passes.
        if (c == '%' && (i + 2 >= url.size() || !IsHex(url[i + 1]) || !IsHex(url[i + 2])))
            return Fail(reason, "a '%' is not followed by two hex digits");
    }
    size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 ||
        !std::isalpha(static_cast<unsigned char>(url[0])))
        return Fail(reason, "the address has no scheme");
    std::string scheme = Lower(url.substr(0, colon));
    std::string_view rest = url.substr(colon + 1);
    if (scheme == "http" || scheme == "https") {
        if (rest.substr(0, 2) != "//") return Fail(reason, "a web address needs //host");
        std::string_view authority = rest.substr(2);
        authority = authority.substr(0, authority.find_first_of("/?#"));
        // Without an '@', rfind gives npos and adding 1 wraps to 0, keeping the whole authority.
        // "user@host:80" becomes "host:80", then "host". A leading '[' marks an IPv6 literal,
        // whose colons do not start a port.
        std::string_view host = authority.substr(authority.rfind('@') + 1);
        if (!host.empty() && host.front() != '[') host = host.substr(0, host.find(':'));
        if (host.empty()) return Fail(reason, "the web address has no host");
        return true;
    }
    if (scheme == "mailto") {
        if (rest.empty()) return Fail(reason, "the mail address is empty");
        return true;
    }
    return Fail(reason, "only http, https and mailto addresses are opened, not '" + scheme + ":'");
}

bool Application::OpenURL(std::string_view url) {
    std::string reason;
    if (!IsOpenableURL(url, &reason)) {
        // A refused address may hold any bytes, so it is logged through Printable. The later
        // messages can use it as it is, since it has passed the character check.
        Debug::LogError("Application.OpenURL refused \"" + Printable(url) + "\": " + reason);
        return false;
    }
    const Engine* engine = Engine::Current();
    // Without a running engine the display alone decides.
    if (!HasDisplay() || (engine && engine->config().headless)) {
        Debug::Log("Application.OpenURL (headless, not opened): " + std::string(url));
        return true;
    }
    std::string opener;
    {
        // Copied under the lock so that the mutex is not held during the PATH search, fork and
        // wait.
        std::lock_guard lock(g_openerMutex);
        opener = g_opener;
    }
    std::string program = ResolveProgram(opener);
    if (program.empty()) {
        Debug::LogError("Application.OpenURL could not open " + std::string(url) + ": " + opener +
                        " was not found");
        return false;
    }
    std::string error;
    if (!Launch(program, std::string(url), error)) {
        Debug::LogError("Application.OpenURL could not start " + opener + ": " + error);
        return false;
    }
    Debug::LogVerbose("Application.OpenURL: " + std::string(url));
    return true;
}

// An empty name restores the default opener.
void Application::SetUrlOpener(std::string program) {
    std::lock_guard lock(g_openerMutex);
    g_opener = program.empty() ? kDefaultOpener : std::move(program);
}

bool Application::HasDisplay() {
#ifdef __EMSCRIPTEN__
    return true;  // the page's canvas
#endif
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    return (x && *x) || (w && *w);
}

NetworkReachability Application::internetReachability() {
    return static_cast<NetworkReachability>(g_reachability.load());
}

void Application::SetInternetReachability(NetworkReachability reachability) {
    g_reachability = static_cast<int>(reachability);
}

bool Application::isFocused() {
    return g_focused.load();
}
void Application::SetFocused(bool focused) {
    g_focused = focused;
}

int Application::targetFrameRate() {
    return g_targetFrameRate.load();
}

void Application::SetTargetFrameRate(int framesPerSecond) {
    // Zero and negative rates all become -1, so readers have one value to test for the default.
    g_targetFrameRate = framesPerSecond > 0 ? framesPerSecond : -1;
}

void Application::Quit() {
    if (Engine* engine = Engine::Current()) {
        engine->Quit();
        return;
    }
    Debug::LogWarning("Application.Quit: no engine is running");
}

}  // namespace engine
