// The interface's tunables file: the shipped one reads, a broken one is reported with file and
// JSON pointer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "dino_race/ui/DinoInterfaceSettings.h"
#include "engine/data/DataErrors.h"
#include "engine/data/DataReader.h"
#include "tests/support/TestEngine.h"

namespace {

// Puts the text on disk because ReadFile takes a path, then hands the reader to the settings
// object and returns what it collected. The file name ui.json matters: the error lines begin with
// it and the test below searches for it.
engine::DataErrors ReadText(const std::string& json, DinoInterfaceSettings& out) {
    const auto dir = std::filesystem::temp_directory_path() / "dinoui_settings_test";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "ui.json").string();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before ReadFile opens it. Opening it again also truncates it, so no text of the
    // previous case remains.
    std::ofstream(path) << json;
    engine::DataErrors errors;
    engine::DataReader::ReadFile(path, errors, [&](engine::DataReader& d) { out.Read(d); });
    return errors;
}

TEST(DinoInterfaceSettingsTest, TheShippedFileReads) {
    DinoInterfaceSettings s;
    engine::DataErrors errors;
    engine::DataReader::ReadFile(testsupport::SourceDir() + "/data/" + DinoInterfaceSettings::kFile,
                                 errors, [&](engine::DataReader& d) { s.Read(d); });
    EXPECT_TRUE(errors.ok()) << errors.Format();
    EXPECT_NE(s.contactMail.find('@'), std::string::npos);
}

TEST(DinoInterfaceSettingsTest, BadValuesAreReportedWhereTheyAre) {
    const struct {
        const char* json;
        const char* where;
    } cases[] = {
        {R"({"contactMail": "nobody", "postFinishDelay": 1, "showUpgradeCardsOnLev": 1,
             "failedPauseDelay": 1})",
         "/contactMail"},
        {R"({"contactMail": "a@b.c?subject=x", "postFinishDelay": 1, "showUpgradeCardsOnLev": 1,
             "failedPauseDelay": 1})",
         "/contactMail"},
        {R"({"contactMail": "a@b.c", "postFinishDelay": -1, "showUpgradeCardsOnLev": 1,
             "failedPauseDelay": 1})",
         "/postFinishDelay"},
        {R"({"contactMail": "a@b.c", "postFinishDelay": 1, "failedPauseDelay": 1})",
         "/: missing required field \"showUpgradeCardsOnLev\""},
        {R"({"contactMail": "a@b.c", "postFinishDelay": 1, "showUpgradeCardsOnLev": 1,
             "failedPauseDelay": "soon"})",
         "/failedPauseDelay"},
    };
    // A case breaks or leaves out a single field and keeps the others valid, so the error found
    // can be tied to that field.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        DinoInterfaceSettings s;
        const engine::DataErrors errors = ReadText(c.json, s);
        EXPECT_FALSE(errors.ok());
        // This is a substring search, so a pointer such as "/contactMail" matches whatever message
        // follows it, while the missing field case spells out its message too.
        EXPECT_NE(errors.Format().find(std::string("ui.json: ") + c.where), std::string::npos)
            << errors.Format();
    }
}

}  // namespace
