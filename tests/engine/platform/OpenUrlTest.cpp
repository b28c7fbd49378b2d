// Application::OpenURL: what is refused, and that an accepted address reaches the opener as
// one argument with nothing in it interpreted by a shell.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/StaticReset.h"
#include "engine/platform/Application.h"
#include "tests/support/TestEngine.h"

namespace {

using engine::Application;

// Sets (or removes) an environment variable for the scope of a test.
class ScopedEnv {
public:
    // A null value removes the variable. The old value is copied into a string because the pointer
    // from getenv may stop being valid once the environment changes.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept and the destructor uses it again, so the name has to outlive this
    // object. The tests pass literals.
    const char* name_;
    // Empty when the variable was not set at all, which is different from being set to an empty
    // text. The destructor needs this to choose between setting and unsetting.
    std::optional<std::string> old_;
};

// An opener that writes the number of its arguments and each argument on a line of its own.
class RecordingOpener {
public:
    RecordingOpener() : script_(dir_.File("opener.sh")), record_(dir_.File("argv.txt")) {
        // The script writes to a temporary name and then renames it, so a reader that sees the
        // record sees all of it. The unnamed stream closes at the end of this statement, so the
        // script is complete before it can be started.
        std::ofstream(script_) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << record_
                               << ".tmp'\nmv '" << record_ << ".tmp' '" << record_ << "'\n";
        chmod(script_.c_str(), 0755);
        Application::SetUrlOpener(script_);
    }
    ~RecordingOpener() { Application::SetUrlOpener(""); }

    // The arguments the opener got; empty when it did not run within `wait`.
    std::vector<std::string> Arguments(std::chrono::milliseconds wait = std::chrono::seconds(5)) {
        // The opener is a process of its own and may still be running when OpenURL returns, so
        // this polls for its record until the deadline.
        const auto until = std::chrono::steady_clock::now() + wait;
        while (!std::filesystem::exists(record_) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::ifstream in(record_);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        if (lines.empty()) return {};
        // The first line is the argument count and is dropped. A record of "1" and an address
        // comes back as just the address, and an address split in two would come back as two
        // entries.
        return {lines.begin() + 1, lines.end()};
    }
    bool Ran() const { return std::filesystem::exists(record_); }
    const testsupport::TempDir& dir() const { return dir_; }

private:
    // Has to stay the first member, because the two paths below are built from it in the
    // constructor's initialiser list.
    testsupport::TempDir dir_;
    std::string script_;
    std::string record_;
};

class OpenUrlTest : public ::testing::Test {
protected:
    // Runs after log_ is constructed and before the test body, so an opener installed by the body
    // is not undone by this reset.
    void SetUp() override { engine::StaticReset::ResetAll(); }
    void TearDown() override { engine::StaticReset::ResetAll(); }
    engine::LogCapture log_;
};

struct RefusedCase {
    const char* name;
    // A std::string and not a C string, because one case carries a zero byte in the middle.
    std::string url;
    const char* reason;  // part of the error line
};

TEST_F(OpenUrlTest, RefusesEverythingButWebAndMailAddresses) {
    // Without a display an accepted address would only be logged. With one set, an address that
    // slipped through would reach the opener and be noticed.
    ScopedEnv display("DISPLAY", ":97");
    RecordingOpener opener;
    const std::string marker = opener.dir().File("pwned");
    // Printable characters are named in quotes and others by their byte value, so the non-ASCII
    // case expects 0xc3, the first UTF-8 byte of its letter. In the braces case ';' and '$' come
    // first, but they are legal in an address, so the reason names '{'. The nul case gives its
    // length, 20 characters plus the zero byte and the x, since a plain literal would end at the
    // zero.
    const std::vector<RefusedCase> cases = {
        {"empty", "", "empty"},
        {"file", "file:///etc/passwd", "not 'file:'"},
        {"file upper case", "FILE:///etc/passwd", "not 'file:'"},
        {"javascript", "javascript:alert(1)", "not 'javascript:'"},
        {"data", "data:text/html,hi", "not 'data:'"},
        {"no scheme", "www.example.com", "no scheme"},
        {"option", "--help", "no scheme"},
        {"relative", "/usr/bin/xterm", "no scheme"},
        {"web without host", "https://", "no host"},
        {"web without slashes", "http:example.com", "//host"},
        {"empty mail", "mailto:", "empty"},
        {"space", "https://example.com/a b", "0x20"},
        {"backticks", "https://example.com/`touch " + marker + "`", "'`'"},
        {"braces", "https://example.com/;touch${IFS}" + marker, "'{'"},
        {"pipe", "https://example.com/|touch", "'|'"},
        {"newline", "https://example.com/\ntouch", "0x0a"},
        {"nul", std::string("https://example.com/\0x", 22), "0x00"},
        {"non-ASCII", "https://exämple.com", "0xc3"},
        {"bad percent", "https://example.com/%zz", "'%'"},
        {"quote", "https://example.com/\"", "'\"'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log_.Clear();
        EXPECT_FALSE(Application::OpenURL(c.url));
        auto errors = log_.Texts(engine::LogLevel::Error);
        // An assertion that stops the test, because the lines below read errors[0].
        ASSERT_EQ(errors.size(), 1u);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(errors[0].rfind("Application.OpenURL refused \"", 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
        // The line shows control characters escaped, so it stays one line.
        EXPECT_EQ(errors[0].find('\n'), std::string::npos);
    }
    EXPECT_FALSE(opener.Ran());
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(OpenUrlTest, PassesTheAddressAsOneArgumentThatNoShellSees) {
    ScopedEnv display("DISPLAY", ":97");
    RecordingOpener opener;
    const std::string marker = opener.dir().File("pwned");
    // Every character here is legal in an address and means something to a shell:
    // $IFS$9 is a space, so a shell would run `touch <marker>` and then `id`.
    const std::string url = "https://example.com/$(touch$IFS$9" + marker + ")';id;'&x=1*";
    EXPECT_TRUE(Application::OpenURL(url));
    EXPECT_EQ(opener.Arguments(), std::vector<std::string>{url});
    // Comes after Arguments, which has waited for the opener's record. Checked earlier, a missing
    // marker could just mean that the opener had not run yet.
    EXPECT_FALSE(std::filesystem::exists(marker));
    EXPECT_TRUE(log_.Texts(engine::LogLevel::Error).empty());
}

TEST_F(OpenUrlTest, OpensMailAndWebAddresses) {
    ScopedEnv display("DISPLAY", nullptr);
    // With DISPLAY removed, the Wayland variable alone has to count as a display.
    ScopedEnv wayland("WAYLAND_DISPLAY", "wayland-97");
    for (const char* url :
         {"mailto:support@example.com?subject=&body=", "HTTPS://Example.com:8443/privacy#top",
          "http://[::1]:8080/", "https://user@example.com/path%20with%20space"}) {
        SCOPED_TRACE(url);
        // A new opener for each address brings a new directory, so the record of the previous
        // address cannot be taken for this one. The address must arrive unchanged, including the
        // upper case in its scheme.
        RecordingOpener opener;
        EXPECT_TRUE(Application::OpenURL(url));
        EXPECT_EQ(opener.Arguments(), std::vector<std::string>{url});
    }
}

TEST_F(OpenUrlTest, WithoutADisplayOrInAHeadlessRunTheAddressIsOnlyLogged) {
    const std::string url = "https://example.com/privacy";
    {
        ScopedEnv display("DISPLAY", nullptr);
        ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
        RecordingOpener opener;
        EXPECT_TRUE(Application::OpenURL(url));
        EXPECT_TRUE(log_.Contains("Application.OpenURL (headless, not opened): " + url));
        // Nothing is expected to arrive, so this wait runs its full length. It is kept at 200 ms
        // instead of the default five seconds.
        EXPECT_TRUE(opener.Arguments(std::chrono::milliseconds(200)).empty());
    }
    {
        ScopedEnv display("DISPLAY", ":97");
        RecordingOpener opener;
        // DISPLAY is set in this block, so it is the running test engine that makes the call
        // headless.
        testsupport::TestEngine headless;
        // The block above logged the very same line, which would satisfy the check below without
        // this call logging anything.
        log_.Clear();
        EXPECT_TRUE(Application::OpenURL(url));
        EXPECT_TRUE(log_.Contains("Application.OpenURL (headless, not opened): " + url));
        EXPECT_TRUE(opener.Arguments(std::chrono::milliseconds(200)).empty());
    }
}

TEST_F(OpenUrlTest, AMissingOpenerIsAnErrorNotASuccess) {
    ScopedEnv display("DISPLAY", ":97");
    testsupport::TempDir dir;
    // One opener is a full path to a file that does not exist, the other a bare name without a
    // directory. Both must make OpenURL return false and log an error.
    for (const std::string& opener :
         {dir.File("no-such-opener"), std::string("no-such-opener-x9")}) {
        SCOPED_TRACE(opener);
        Application::SetUrlOpener(opener);
        log_.Clear();
        EXPECT_FALSE(Application::OpenURL("https://example.com/"));
        EXPECT_TRUE(log_.ContainsSubstring("Application.OpenURL could not"));
    }
    // Present but not runnable: the exec itself fails in the child and must still be reported.
    const std::string notExecutable = dir.File("opener.txt");
    std::ofstream(notExecutable) << "not a program\n";
    // The execute bit is set, so a permission check passes and only the exec can fail, as the text
    // is no known program format. A call such as execvp would hand the file to a shell instead,
    // and the failure expected here would not appear.
    chmod(notExecutable.c_str(), 0755);
    Application::SetUrlOpener(notExecutable);
    log_.Clear();
    EXPECT_FALSE(Application::OpenURL("https://example.com/"));
    EXPECT_TRUE(log_.ContainsSubstring("Application.OpenURL could not start"));
}

}  // namespace
