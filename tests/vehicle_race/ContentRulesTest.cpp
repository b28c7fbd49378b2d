// Every rule of the race's data that a running game relies on, as one table: each case spoils
// one thing in a copy of the shipped data, loads the race's content set as the program does,
// and expects its line (file, JSON pointer, plain words) among the problems.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/data/ContentSet.h"
#include "engine/data/DataErrors.h"
#include "engine/data/JsonFile.h"
#include "tests/support/TestEngine.h"
#include "vehicle_race/NewLevelDataSO.h"
#include "vehicle_race/RaceContent.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// json::parse throws on malformed text, so an edit that goes through here needs a file that is
// still valid JSON.
json ReadJson(const std::string& path) {
    std::ifstream in(path);
    return json::parse(in);
}
// Binary mode and the string's own length let NUL bytes through unchanged, which some cases write
// on purpose.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}
void WriteJson(const std::string& path, const json& j) {
    WriteText(path, j.dump(1));
}
// Edits one JSON file of the copy.
std::function<void(const std::string&)> Edit(const std::string& file,
                                             std::function<void(json&)> change) {
    // Returns a step that runs later, on the folder of one case. File name and change are captured
    // by value because the step outlives this call.
    return [file, change](const std::string& data) {
        json j = ReadJson(data + "/" + file);
        change(j);
        WriteJson(data + "/" + file, j);
    };
}
// Puts `text` where `marker` (a value a JSON edit wrote) stands in the file.
std::function<void(const std::string&)> Replace(const std::string& file,
                                                std::function<void(json&)> change,
                                                const std::string& marker,
                                                const std::string& text) {
    // For text that a json value cannot hold. 1e400 is beyond the range of a double, so the edit
    // first writes 98765.4321 as a marker, and the marker is then exchanged for 1e400 in the
    // dumped file.
    return [=](const std::string& data) {
        Edit(file, change)(data);
        std::ifstream in(data + "/" + file);
        std::string s((std::istreambuf_iterator<char>(in)), {});
        // Replaces the first occurrence only. The marker must be spelled as dump prints it: if
        // find returns npos, replace throws std::out_of_range.
        s.replace(s.find(marker), marker.size(), text);
        WriteText(data + "/" + file, s);
    };
}
// Replaces a file by something else at its path.
std::function<void(const std::string&)> Swap(const std::string& file,
                                             std::function<void(const std::string&)> make) {
    return [=](const std::string& data) {
        // The old file has to go first, because create_directory, mkfifo and create_symlink do not
        // replace an existing file.
        fs::remove(data + "/" + file);
        make(data + "/" + file);
    };
}

// One row of the table. `spoil` receives the data folder of its own case and may damage anything
// in it; `expected` is relative to that folder, whose name is known only when the test runs.
struct Case {
    const char* what;
    std::function<void(const std::string& data)> spoil;
    std::string expected;  // a line of the problems, after "<data folder>/"
};

// Deep(3) gives "[[[]]]": each array is the first element of the one around it, so the JSON
// pointer to the inner ones is /0 repeated.
std::string Deep(int levels) {
    std::string open(levels, '['), close(levels, ']');
    return open + close;
}

// Built on the first call and kept until the process ends, so the test can ask for it on each pass
// and hold references to its rows.
const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"an empty level list", Edit("levels.json", [](json& j) { j["Data"] = json::array(); }),
         "levels.json: /Data: the level list is empty: the race needs at least one level"},
        {"a course beyond the segment limit",
         Edit("levels.json",
              [](json& j) {
                  json& p = j["Data"][0]["platforms"];
                  p = json::array();
                  // `<=` makes one segment more than the limit: 101 with a limit of 100. The
                  // Finish added after the loop brings the course to the 102 named in the message.
                  for (size_t i = 0; i <= NewLevelDataSO::kMaxSegments; ++i) p.push_back("Road_1");
                  p.push_back("Finish");
              }),
         "levels.json: /Data/0/platforms: a level has at most 100 segments; this one has 102"},
        {"a radius of 0",
         Edit("vehicles.json", [](json& j) { j["data"][1]["stats"]["colliderRadius"] = 0; }),
         "vehicles.json: /data/1/stats/colliderRadius: the capsule's radius must be more than 0"},
        {"a negative capsule height",
         Edit("vehicles.json", [](json& j) { j["data"][2]["stats"]["height"] = -2; }),
         "vehicles.json: /data/2/stats/height: the capsule's height must be more than 0"},
        {"a forward ray of length 0",
         Edit("vehicles.json", [](json& j) { j["data"][4]["stats"]["raycastForward"] = 0; }),
         "vehicles.json: /data/4/stats/raycastForward: the forward ray's length must be more "
         "than 0"},
        {"no movement row",
         Edit("vehicles.json", [](json& j) { j["data"][3]["behaviourStats"] = json::array(); }),
         "vehicles.json: /data/3/behaviourStats: a form needs at least one movement row: "
         "without one it moves nowhere"},
        {"a negative speed",
         Edit("vehicles.json",
              [](json& j) { j["data"][5]["behaviourStats"][0]["moveForwardSpeed"] = -11; }),
         "vehicles.json: /data/5/behaviourStats/0/moveForwardSpeed: a speed cannot be negative "
         "(0 keeps the form still)"},
        {"a negative climbing speed",
         Edit("vehicles.json",
              [](json& j) { j["data"][0]["behaviourStats"][2]["climUpSpeed"] = -3.5; }),
         "vehicles.json: /data/0/behaviourStats/2/climUpSpeed: a speed cannot be negative"},
        {"a number too large for any reader",
         Replace("vehicles.json",
                 [](json& j) { j["data"][6]["stats"]["colliderRadius"] = 98765.4321; },
                 "98765.4321", "1e400"),
         "vehicles.json: /data/6/stats/colliderRadius: the number 1e400 is too large to read"},
        {"an unknown palette colour",
         Edit("platforms/Road_1.json",
              [](json& j) {
                  j["children"][1]["components"][0]["parts"][0]["color"] = "roadd";
              }),
         "platforms/Road_1.json: /children/1/components/0/parts/0/color: no colour \"roadd\" in "
         "the palettes"},
        {"a palette without a colour the others have",
         Edit("platforms/palettes.json", [](json& j) { j["snow"].erase("water"); }),
         "platforms/palettes.json: /snow: no colour \"water\", which another palette has"},
        {"an unknown tag",
         Edit("platforms/Water.json",
              [](json& j) { j["children"][3]["tag"] = "CarPushr"; }),
         "platforms/Water.json: /children/3/tag: unknown tag \"CarPushr\" (did you mean "
         "\"CarPusher\"?): the race reads no such tag"},
        {"a decoration template that is not there",
         Edit("platforms/Road_2.json",
              [](json& j) { j["components"][0]["decor"][1] = "decor/lampp.json"; }),
         "platforms/Road_2.json: /components/0/decor/1: cannot load prefab"},
        {"a file of NUL bytes", [](const std::string& d) {
             // The count constructor is needed here, as a string made from a "\0" literal would be
             // empty.
             WriteText(d + "/levels.json", std::string(64, '\0'));
         },
         "levels.json: /: the file starts with a NUL byte: it is not JSON text"},
        {"a NUL byte after a complete document", [](const std::string& d) {
             WriteText(d + "/form_looks.json", std::string("{}\n\0{\"Car\": 1}", 15));
         },
         "form_looks.json: line 2, column 1: a NUL byte: the file is not JSON text from here on"},
        {"a key written twice",
         [](const std::string& d) { WriteText(d + "/levels.json", R"({"Data": [], "Data": []})"); },
         "levels.json: /Data: the key \"Data\" is written twice in this object"},
        {"nesting beyond the limit",
         [](const std::string& d) {
             // 70 arrays inside the root object go well past the limit, yet the problem is
             // expected at the first level that is too deep, not at the innermost one.
             WriteText(d + "/platforms/palettes.json", "{\"city\": " + Deep(70) + "}");
         },
         "platforms/palettes.json: /city" + [] {
             // Builds the pointer to that level. The root object is level 1 and /city is level 2,
             // so with a limit of 64 the 63 steps of /0 lead to level 65.
             std::string p;
             for (size_t i = 1; i < engine::JsonFile::kMaxNesting; ++i) p += "/0";
             return p;
         }() + ": nested more than 64 levels deep"},
        {"a file beyond the size limit",
         [](const std::string& d) {
             std::string text = "{}";
             // Trailing spaces keep the text valid JSON, so that only its size is wrong: 2 bytes
             // for "{}" plus 4194304 make the 4194306 in the message.
             text.append(engine::JsonFile::kMaxFileBytes, ' ');
             WriteText(d + "/difficulty.json", text);
         },
         "difficulty.json: /: the file is 4194306 bytes; a data file may have at most 4194304"},
        {"a directory",
         Swap("levels.json", [](const std::string& p) { fs::create_directory(p); }),
         "levels.json: /: a directory, not a data file"},
        {"a FIFO", Swap("vehicles.json", [](const std::string& p) { mkfifo(p.c_str(), 0644); }),
         "vehicles.json: /: a FIFO, not a data file"},
        {"a device",
         Swap("platforms/Stairs.json",
              [](const std::string& p) { fs::create_symlink("/dev/zero", p); }),
         "platforms/Stairs.json: /: a character device, not a data file"},
    };
    return cases;
}

TEST(ContentRules, EachBrokenRuleIsReportedWithFilePointerAndPlainWords) {
    testsupport::TempDir dir;
    const std::string shipped = dir.File("shipped");
    // The source tree is read once, here. Each case copies from this copy and spoils its own, so
    // the shipped files are never changed.
    fs::copy(testsupport::SourceDir() + "/data", shipped, fs::copy_options::recursive);
    for (size_t i = 0; i < Cases().size(); ++i) {
        const Case& c = Cases()[i];
        SCOPED_TRACE(c.what);
        // A new engine for each case also resets the process statics, before and after, so one
        // load leaves nothing in them for the next.
        testsupport::TestEngine te;
        // Folders case0, case1 and so on keep the damage of one case out of the others.
        const std::string data = dir.File("case" + std::to_string(i));
        fs::copy(shipped, data, fs::copy_options::recursive);
        c.spoil(data);

        engine::ContentSet set;
        RaceContent::Register(set);
        engine::DataErrors errors;
        // Opening a FIFO for reading normally waits for a writer, and /dev/zero has no end, so the
        // load is timed. The steady clock is not affected by changes to the system time.
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(set.Load(data, errors));
        // Special files are refused, not waited on or read for ever.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        const std::string all = errors.Format();
        // Looks for a substring of the whole report: other problems caused by the same damage may
        // stand beside it, and an expected text may stop before the end of its line.
        EXPECT_NE(all.find(data + "/" + c.expected), std::string::npos)
            << "expected: " << c.expected << "\n" << all;
    }
}

}  // namespace
