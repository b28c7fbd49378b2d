// Loading data/sdk_sim.json, its validation and the command-line overrides.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Debug.h"
#include "engine/platform/LaunchOptions.h"
#include "sdk/common/EventLog.h"
#include "sdk/common/SdkSetup.h"
#include "sdk/common/SimConfig.h"
#include "sdk/firebase/DependencyStatus.h"
#include "tests/support/TestEngine.h"

namespace {

using sdk::SimConfig;

// Feeds files, JSON text and key=value overrides to the shared simulation settings, then compares
// the resulting values and the list of problems. Overrides name a setting by a dotted path and win
// over the text. A load is all or nothing: problems are gathered in errors, and when there is one
// the old settings stay. Loading appends to errors without emptying it, so tests with several
// failing calls check the total.
class SimConfigTest : public ::testing::Test {
protected:
    testsupport::TestEngine engine;
    std::vector<std::string> errors;
    // A reference to the shared instance, not a copy, so a load here changes what other users of
    // Current() see.
    SimConfig& config = SimConfig::Current();
};

TEST_F(SimConfigTest, AuthoredFileLoads) {
    ASSERT_TRUE(config.Load(testsupport::SourceDir() + "/data/sdk_sim.json", {}, errors))
        << ::testing::PrintToString(errors);
    EXPECT_EQ(config.firebase.dependencyStatus, "Available");
    EXPECT_TRUE(config.Section("firebase").is_object());
}

TEST_F(SimConfigTest, EveryProblemIsReportedWithItsPointerAndNothingChanges) {
    // A known value set beforehand, to show after the failed load that nothing was overwritten.
    config.firebase.dependencyCheckSeconds = 0.25;
    const std::string text = R"({
        "firebase": {"dependencyCheckSeconds": -1, "dependencyStatus": "Broken", "colour": 1},
        "gameanalytics": {"failInitialize": "yes"},
        "solarengine": {"startSeconds": "soon"},
        "unknownsdk": {}
    })";
    EXPECT_FALSE(config.LoadText(text, "sim.json", {}, errors));
    // The lists are compared whole, so order counts too: the unknown section comes first although
    // it stands last in the text, and the other problems follow section by section.
    const std::vector<std::string> expected = {
        "sim.json: /unknownsdk: unknown SDK section",
        "sim.json: /firebase/dependencyCheckSeconds: value -1 outside 0.0 to 3600.0",
        "sim.json: /firebase/dependencyStatus: unknown value \"Broken\" (expected one of "
        "Available, UnavailableDisabled, UnavailableInvalid, UnavilableMissing, "
        "UnavailablePermission, UnavailableUpdaterequired, UnavailableUpdating, UnavailableOther)",
        "sim.json: /firebase/colour: unknown setting",
        "sim.json: /gameanalytics/failInitialize: expected a boolean, found string",
        "sim.json: /solarengine/startSeconds: expected a number, found string",
    };
    EXPECT_EQ(errors, expected);
    EXPECT_DOUBLE_EQ(config.firebase.dependencyCheckSeconds, 0.25);
}

TEST_F(SimConfigTest, SyntaxErrorAndWrongTopLevel) {
    EXPECT_FALSE(config.LoadText("{\"firebase\": ", "a.json", {}, errors));
    EXPECT_FALSE(config.LoadText("[1]", "b.json", {}, errors));
    ASSERT_EQ(errors.size(), 2u);
    // rfind with position 0 tests for a prefix; the parser's own detail after it is left open.
    EXPECT_EQ(errors[0].rfind("a.json: not valid JSON", 0), 0u);
    EXPECT_EQ(errors[1], "b.json: expected an object with one key per SDK, found array");
}

TEST_F(SimConfigTest, OverridesTakeJsonOrPlainText) {
    // A value that reads as JSON is taken as JSON, such as 2.5 or the list; other text, such as
    // UnavailableOther, becomes a string. The text has no admob section, so that override also has
    // to create the objects along its path.
    ASSERT_TRUE(config.LoadText(
        R"({"firebase": {"dependencyCheckSeconds": 1}})", "x",
        {"firebase.dependencyStatus=UnavailableOther", "firebase.dependencyCheckSeconds=2.5",
         "gameanalytics.failEvents=[\"levelStart\"]", "admob.banner.fillRate=0.5"},
        errors))
        << ::testing::PrintToString(errors);
    EXPECT_EQ(config.firebase.dependencyStatus, "UnavailableOther");
    // The override's 2.5 replaces the 1 given in the text.
    EXPECT_DOUBLE_EQ(config.firebase.dependencyCheckSeconds, 2.5);
    EXPECT_EQ(config.gameanalytics.failEvents, std::vector<std::string>{"levelStart"});
    EXPECT_DOUBLE_EQ(config.Section("admob")["banner"]["fillRate"].get<double>(), 0.5);
}

TEST_F(SimConfigTest, BadOverridesAreErrors) {
    // In turn: no equals sign, a section without a setting, a gap in the path, and plain text
    // where a number is needed.
    EXPECT_FALSE(config.LoadDefaults({"firebase"}, errors));
    EXPECT_FALSE(config.LoadDefaults({"firebase=1"}, errors));
    EXPECT_FALSE(config.LoadDefaults({"firebase..x=1"}, errors));
    EXPECT_FALSE(config.LoadDefaults({"firebase.dependencyCheckSeconds=soon"}, errors));
    EXPECT_EQ(errors.size(), 4u);
}

// A bad value the command line gave is the flag's fault, one from the file the file's.
TEST_F(SimConfigTest, ProblemsNameTheFlagOrTheFileThatGaveTheValue) {
    // 1e400 is too large for a double, so it is not read as a number and is reported as a string,
    // just like "soon".
    EXPECT_FALSE(config.LoadText(R"({"firebase": {"dependencyCheckSeconds": -1}})", "sim.json",
                                 {"firebase.startSeconds=1", "solarengine.startSeconds=1e400",
                                  "gameanalytics.initializeSeconds=soon"},
                                 errors));
    // Flag problems follow the order of the sections, not of the flags: gameanalytics precedes
    // solarengine here although it was given last.
    const std::vector<std::string> expected = {
        "sim.json: /firebase/dependencyCheckSeconds: value -1 outside 0.0 to 3600.0",
        "--sim firebase.startSeconds=1: unknown setting",
        "--sim gameanalytics.initializeSeconds=soon: expected a number, found string",
        "--sim solarengine.startSeconds=1e400: expected a number, found string",
    };
    EXPECT_EQ(errors, expected);
}

TEST_F(SimConfigTest, RegisteredSectionIsValidatedAndCommittedOnlyWhenAllIsValid) {
    // Static, so the lambdas below can use it without capturing it.
    static double fill = 1.0;
    // Whatever was registered before comes back afterwards, so later tests see the real parser
    // (or none), not this one.
    struct Restore {
        // Holds the earlier parser; the destructor puts it back even when a failed ASSERT leaves
        // the test early.
        SimConfig::SectionParser previous;
        ~Restore() { SimConfig::RestoreSection("applovin", std::move(previous)); }
    } restore{SimConfig::RegisterSection(
        "applovin", [](sdk::SectionReader& r) -> std::function<void()> {
            double f = 1.0;
            r.Number("fillRate", f, 0, 1);
            // Parsing writes to the local f, and only this returned function changes fill. The
            // loader runs it once all sections have proved valid.
            return [f] { fill = f; };
        })};
    ASSERT_TRUE(config.LoadText(R"({"applovin": {"fillRate": 0.3}})", "x", {}, errors));
    EXPECT_DOUBLE_EQ(fill, 0.3);
    EXPECT_FALSE(config.LoadText(R"({"applovin": {"fillRate": 0.6, "x": 1}})", "x", {}, errors));
    EXPECT_DOUBLE_EQ(fill, 0.3);
    // The applovin section is fine this time and the problem is in firebase, yet 0.6 must not be
    // committed.
    EXPECT_FALSE(config.LoadText(R"({"applovin": {"fillRate": 0.6}, "firebase": {"x": 1}})", "x",
                                 {}, errors));
    EXPECT_DOUBLE_EQ(fill, 0.3);
}

TEST_F(SimConfigTest, DependencyStatusNamesMatchTheEnumeration) {
    // A name's index must equal its enumerator's value, so a new status has to go in the same
    // place in both lists.
    for (size_t i = 0; i < sdk::kFirebaseDependencyStatusNames.size(); ++i) {
        auto s = sdk::firebase::DependencyStatusFromName(sdk::kFirebaseDependencyStatusNames[i]);
        ASSERT_TRUE(s);
        EXPECT_EQ(static_cast<size_t>(*s), i);
        EXPECT_EQ(sdk::firebase::DependencyStatusName(*s), sdk::kFirebaseDependencyStatusNames[i]);
    }
}

TEST_F(SimConfigTest, InstallFromLaunchOptionsOpensTheLogAndAppliesSim) {
    testsupport::TempDir dir;
    engine::LaunchOptions launch;
    launch.eventsLog = dir.File("events.jsonl");
    launch.sim = {{"firebase.dependencyStatus", "UnavailableUpdating"}};
    auto options = sdk::OptionsFromLaunch(launch, testsupport::SourceDir() + "/data/sdk_sim.json");
    ASSERT_TRUE(sdk::ConfigureFromCommandLine(options, errors)) << ::testing::PrintToString(errors);
    // The file says Available, so this value shows that the launch option won.
    EXPECT_EQ(config.firebase.dependencyStatus, "UnavailableUpdating");
    EXPECT_TRUE(sdk::EventLog::IsOpen());
    sdk::ShutdownSdks();
    EXPECT_FALSE(sdk::EventLog::IsOpen());

    // Capturing starts here, so messages from the successful start above are not counted.
    engine::LogCapture log;
    launch.sim = {{"firebase.dependencyStatus", "Nope"}};
    launch.eventsLog = dir.File("no/such/dir/e.jsonl");
    EXPECT_FALSE(sdk::Install(launch));
    // The bad status and the log path in a missing directory each give an error, so Install does
    // not stop at the first problem.
    EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), 2u);
}

}  // namespace
