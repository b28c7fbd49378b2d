// Validation of authored records: each bad document must produce exactly the listed problems,
// with file and JSON pointer, all of them in one load.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/data/DataErrors.h"
#include "engine/data/DataReader.h"
#include "engine/data/EnumTable.h"
#include "engine/data/JsonFile.h"
#include "engine/data/NameReferences.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

// Ramp is 30, which leaves a gap from 3 to 29. A value can therefore not be checked by comparing
// it with the largest one; it has to be looked up in the table of names.
enum class PlatformType { Road = 0, Water = 1, Mud = 2, Ramp = 31 - 1 };
// One bit each, so values combine: kRoad | kJump is 1 | 4 = 5. The enum is unscoped so that such a
// combination is a plain int and compares directly with Platform::surface.
enum Surface : int { kRoad = 1, kWater = 2, kJump = 4 };

struct Platform {
    PlatformType type = PlatformType::Road;
    float length = 10.f;
    Vector3 offset{};
    // An int and not a Surface, because a set such as 5 is not one of the enumerators.
    int surface = 0;
};

struct Level {
    std::string name;
    int lanes = 1;
    bool night = false;
    Color sky{};
    std::vector<PlatformType> platforms;
    std::vector<Platform> segments;
    std::vector<std::string> vehicles;
};

// Gives the readers the names and numbers of the two enums above. The numbers are written out a
// second time here, so a change to an enum must be repeated in its table. LoadLevels calls this on
// each run, so registering the same name again has to be accepted.
void RegisterTables() {
    EnumTable::Register(
        EnumTable("PlatformTypes", {{"Road", 0}, {"Water", 1}, {"Mud", 2}, {"Ramp", 30}}));
    // The final true makes this a set of flags: a value is valid when it is built from the listed
    // bits, so 5 passes and 9, which is 8 + 1, does not.
    EnumTable::Register(EnumTable("Surfaces", {{"Road", 1}, {"Water", 2}, {"Jump", 4}}, true));
}

// The loader a game module would write: vehicles.json defines names, levels.json uses them.
std::vector<Level> LoadLevels(const std::string& text, DataErrors& errors) {
    RegisterTables();
    // Local to the call, so each document is checked against just Car and Boat and no name is
    // carried from one case to the next.
    NameReferences refs;
    refs.Define("Vehicles", "Car");
    refs.Define("Vehicles", "Boat");
    std::vector<Level> levels;
    auto doc = JsonFile::Parse(text, "data/levels.json", errors);
    // Without a parsed document there is nothing to read, and leaving here keeps the syntax error
    // as the sole problem reported.
    if (!doc) return levels;
    DataReader root(*doc, "data/levels.json", errors);
    root.Array("Data", [&](DataReader& r, size_t) {
        Level l;
        r.Required("name", l.name);
        // Both limits belong to the range: 1 and 4 are accepted, 9 is reported.
        r.Optional("lanes", l.lanes, 1, 4);
        r.Optional("night", l.night);
        r.Optional("sky", l.sky);
        r.OptionalArray("platforms", [&](DataReader& p, size_t) {
            int64_t type = 0;
            // The array element is itself the value, so there is no field name to pass. Find is
            // dereferenced without a test, which relies on RegisterTables having run above. A bad
            // element is skipped: [0, "Water", 31, "Ramp"] leaves Road, Water and Ramp.
            if (p.GetEnum(*EnumTable::Find("PlatformTypes"), type))
                l.platforms.push_back(static_cast<PlatformType>(type));
        });
        r.OptionalArray("segments", [&](DataReader& p, size_t) {
            Platform pl;
            p.RequiredEnum("type", "PlatformTypes", pl.type);
            p.Required("length", pl.length, 0.5f, 500.f);
            p.Optional("offset", pl.offset);
            // A flag set can be written as a number, as names joined by a bar, or as an array
            // mixing names and numbers.
            p.OptionalEnum("surface", "Surfaces", pl.surface);
            // Added even when a field failed to read; such a field then keeps its default, so a
            // segment with length 0.1 is stored with length 10.
            l.segments.push_back(pl);
        });
        r.OptionalArray("vehicles", [&](DataReader& v, size_t) {
            std::string name;
            if (v.Get(name)) {
                // Only notes the name with the place it was used; whether it exists is decided in
                // Check. File and pointer are taken here because this reader stands for the
                // element being read.
                refs.Use("Vehicles", name, v.file(), v.pointer());
                l.vehicles.push_back(name);
            }
        });
        levels.push_back(l);
    });
    // Reports the fields of the root that no call asked for, such as "version". The objects inside
    // the arrays have had the same check by then, which is why /Data/0/lanse is listed before
    // /version.
    root.Finish();
    // Runs after the whole document is read, so dangling names come after all other problems, even
    // when the name stands earlier in the file than they do.
    refs.Check(errors);
    return levels;
}

// One document and the complete list of lines it must produce, in order. An extra, missing or
// moved problem fails the case.
struct BadCase {
    const char* label;
    const char* doc;
    std::vector<std::string> problems;
};

}  // namespace

TEST(DataReader, ReportsEveryProblemWithFileAndPointer) {
    // A missing field is reported at the object that lacks it, as it has no place of its own; a
    // bad value is reported at the value itself. Elements are counted from 0, so
    // /Data/3/platforms/2 is the third platform of the fourth level.
    const std::vector<BadCase> cases = {
        {"unknown enum value deep in the tree",
         R"({"Data": [{"name": "a"}, {"name": "b"}, {"name": "c"},
                      {"name": "d", "platforms": [0, "Water", 31, "Ramp"]}]})",
         {"data/levels.json: /Data/3/platforms/2: unknown PlatformTypes value 31"}},
        {"unknown enum name with a suggestion",
         R"({"Data": [{"name": "a", "segments": [{"type": "Wter", "length": 2}]}]})",
         {"data/levels.json: /Data/0/segments/0/type: unknown PlatformTypes name \"Wter\" (did "
          "you mean \"Water\"?)"}},
        {"missing required field",
         R"({"Data": [{"segments": [{"type": "Road"}]}]})",
         {"data/levels.json: /Data/0: missing required field \"name\"",
          "data/levels.json: /Data/0/segments/0: missing required field \"length\""}},
        {"wrong types",
         R"({"Data": [{"name": 5, "night": 1, "segments": [{"type": true, "length": "long"}]}]})",
         {"data/levels.json: /Data/0/name: expected a string, got 5",
          "data/levels.json: /Data/0/night: expected a boolean, got 1",
          "data/levels.json: /Data/0/segments/0/type: expected a PlatformTypes value (number or "
          "name), got a boolean",
          "data/levels.json: /Data/0/segments/0/length: expected a number, got a string"}},
        {"integer with a fraction and ranges",
         R"({"Data": [{"name": "a", "lanes": 2.5}, {"name": "b", "lanes": 9},
                      {"name": "c", "segments": [{"type": 0, "length": 0.1}]}]})",
         {"data/levels.json: /Data/0/lanes: expected an integer, got 2.5",
          "data/levels.json: /Data/1/lanes: value 9 is out of range [1, 4]",
          "data/levels.json: /Data/2/segments/0/length: value 0.1 is out of range [0.5, 500]"}},
        {"unknown fields, with and without a near name",
         R"({"Data": [{"name": "a", "lanse": 2, "colour": "red"}], "version": 2})",
         // Within one object, in the order of the keys (the parser keeps them sorted).
         {"data/levels.json: /Data/0/colour: unknown field \"colour\"",
          "data/levels.json: /Data/0/lanse: unknown field \"lanse\" (did you mean \"lanes\"?)",
          "data/levels.json: /version: unknown field \"version\""}},
        {"vectors and colours",
         R"({"Data": [{"name": "a", "sky": "#12345", "segments": [
                {"type": 0, "length": 1, "offset": [1, 2]},
                {"type": 0, "length": 1, "offset": {"x": 1, "y": 2, "w": 3}},
                {"type": 0, "length": 1, "offset": [1, "2", 3]}]}]})",
         {"data/levels.json: /Data/0/sky: expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got "
          "\"#12345\"",
          "data/levels.json: /Data/0/segments/0/offset: expected 3 numbers for a Vector3, got 2",
          "data/levels.json: /Data/0/segments/1/offset: missing required field \"z\"",
          "data/levels.json: /Data/0/segments/1/offset/w: unknown field \"w\"",
          "data/levels.json: /Data/0/segments/2/offset/1: expected a number, got a string"}},
        {"flag sets: unknown bits and names",
         R"({"Data": [{"name": "a", "segments": [{"type": 0, "length": 1, "surface": 9},
                      {"type": 0, "length": 1, "surface": "Road|Lava"},
                      {"type": 0, "length": 1, "surface": ["Water", 8]}]}]})",
         {"data/levels.json: /Data/0/segments/0/surface: unknown Surfaces value 9",
          "data/levels.json: /Data/0/segments/1/surface: unknown Surfaces name \"Lava\"",
          "data/levels.json: /Data/0/segments/2/surface/1: unknown Surfaces value 8"}},
        {"dangling references after the table is read",
         R"({"Data": [{"name": "a", "vehicles": ["Car", "Tank2"]}, {"name": "b", "vehicles": [7]}]})",
         {"data/levels.json: /Data/1/vehicles/0: expected a string, got 7",
          "data/levels.json: /Data/0/vehicles/1: dangling reference: no Vehicles entry named "
          "\"Tank2\""}},
        {"wrong shapes of containers",
         R"({"Data": {"name": "a"}})",
         {"data/levels.json: /Data: expected an array, got an object"}},
        {"syntax error carries line and column",
         "{\"Data\": [\n  {\"name\": \"a\",}\n]}",
         {"data/levels.json: line 2, column 16: syntax error while parsing object key - "
          "unexpected '}'; expected string literal"}},
    };
    for (const auto& c : cases) {
        // Adds the label to each failure message; otherwise all cases would fail at the same line
        // with no hint which one it was.
        SCOPED_TRACE(c.label);
        // A new list for each case, so that earlier problems do not show up in later comparisons.
        DataErrors errors;
        LoadLevels(c.doc, errors);
        EXPECT_EQ(errors.Lines(), c.problems);
        // The lines do not tell errors from warnings, so this checks that at least one problem
        // counts as an error.
        EXPECT_FALSE(errors.ok());
    }
}

TEST(DataReader, ReadsAValidDocumentCompletely) {
    DataErrors errors;
    auto levels = LoadLevels(R"({"Data": [
        {"name": "Dunes", "lanes": 3, "night": true, "sky": "#FF8000", "platforms": [1, "Ramp"],
         "segments": [{"type": "Ramp", "length": 12.5, "offset": {"x": 1, "y": 2, "z": 3},
                        "surface": "Road | Jump"},
                       {"type": 2, "length": 4, "offset": [0, -1, 2], "surface": ["Water", 1]}],
         "vehicles": ["Car", "Boat"]}]})",
                             errors);
    // Stricter than ok(), which stays true when there are only warnings.
    ASSERT_TRUE(errors.empty()) << errors.Format();
    ASSERT_EQ(levels.size(), 1u);
    const Level& l = levels[0];
    EXPECT_EQ(l.name, "Dunes");
    EXPECT_EQ(l.lanes, 3);
    EXPECT_TRUE(l.night);
    EXPECT_FLOAT_EQ(l.sky.r, 1.f);
    // The hex pair 80 is 128, and a channel is stored as its share of 255, here about 0.502.
    EXPECT_FLOAT_EQ(l.sky.g, 128.f / 255.f);
    EXPECT_FLOAT_EQ(l.sky.b, 0.f);
    // The array mixes the number 1 with the name "Ramp"; both end up as the same kind of value.
    EXPECT_EQ(l.platforms, (std::vector<PlatformType>{PlatformType::Water, PlatformType::Ramp}));
    ASSERT_EQ(l.segments.size(), 2u);
    EXPECT_EQ(l.segments[0].type, PlatformType::Ramp);  // by name, stored as its number 30
    EXPECT_EQ(static_cast<int>(l.segments[0].type), 30);
    // Written "Road | Jump": blanks around the bar are accepted, and 1 | 4 gives 5.
    EXPECT_EQ(l.segments[0].surface, kRoad | kJump);
    EXPECT_EQ(l.segments[0].offset, (Vector3{1, 2, 3}));
    EXPECT_EQ(l.segments[1].type, PlatformType::Mud);  // by number
    // Written ["Water", 1]: the name gives 2 and the number 1, together 3.
    EXPECT_EQ(l.segments[1].surface, kRoad | kWater);
    EXPECT_EQ(l.segments[1].offset, (Vector3{0, -1, 2}));
    EXPECT_EQ(l.vehicles, (std::vector<std::string>{"Car", "Boat"}));
}

// Each variable starts with a value that appears nowhere in its field, so any write by a failed
// read would be seen. Callers may thus set a default first and read over it.
TEST(DataReader, FailedReadsLeaveDefaults) {
    RegisterTables();
    nlohmann::json doc = nlohmann::json::parse(
        R"({"i": "x", "f": [1], "v": [1, 2, "3"], "e": 99, "r": 50, "list": [1, "x", 3]})");
    DataErrors errors;
    DataReader r(doc, "t.json", errors);
    int i = 7;
    float f = 1.5f;
    // Two of the three numbers in the document are good, yet none may be stored: a vector is taken
    // whole or not at all.
    Vector3 v{9, 9, 9};
    PlatformType e = PlatformType::Mud;
    // The document holds 50 and the range ends at 10. The value is refused, not clamped, so 3 has
    // to survive.
    int ranged = 3;
    // As with the vector, one bad element refuses the entire list, and the old content is not
    // cleared first.
    std::vector<int> list{4};
    EXPECT_FALSE(r.Required("i", i));
    EXPECT_FALSE(r.Required("f", f));
    EXPECT_FALSE(r.Required("v", v));
    EXPECT_FALSE(r.RequiredEnum("e", "PlatformTypes", e));
    EXPECT_FALSE(r.Required("r", ranged, 0, 10));
    EXPECT_FALSE(r.Required("list", list));
    int absent = 11;
    // False here means that nothing was read, not that something is wrong: an absent optional
    // field adds no error.
    EXPECT_FALSE(r.Optional("absent", absent));
    // A field whose read failed still counts as known. If it did not, Finish would report the six
    // keys again and the count below would go past 6.
    r.Finish();
    EXPECT_EQ(i, 7);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(v, (Vector3{9, 9, 9}));
    EXPECT_EQ(e, PlatformType::Mud);
    EXPECT_EQ(ranged, 3);
    EXPECT_EQ(list, std::vector<int>{4});
    EXPECT_EQ(absent, 11);
    EXPECT_EQ(errors.errorCount(), 6u);
}

TEST(DataReader, UnregisteredEnumerationIsAnError) {
    nlohmann::json doc = {{"kind", 1}};
    DataErrors errors;
    DataReader r(doc, "t.json", errors);
    int kind = 0;
    // The value 1 is never judged, for there is no table to judge it by. The mistake lies in the
    // program, yet it is reported at the field like a problem in the data, and the variable is not
    // needed afterwards.
    EXPECT_FALSE(r.RequiredEnum("kind", "NoSuchTable", kind));
    EXPECT_EQ(errors.Lines(),
              std::vector<std::string>{"t.json: /kind: enumeration NoSuchTable is not registered"});
}

TEST(DataReader, ObjectsDictionariesAndIgnoredFields) {
    nlohmann::json doc = nlohmann::json::parse(
        R"({"prices": {"Car": 100, "Boat": "free"}, "meta": {"author": "x", "rev": 2},
            "comment": "for designers", "inner": {"a": 1, "b": 2}})");
    DataErrors errors;
    DataReader r(doc, "t.json", errors);
    std::map<std::string, int> prices;
    r.Object("prices", [&](DataReader& p) {
        // Here the keys are data, so none of them can be an unknown field. Each value is read by
        // itself: the bad price of Boat is reported and the price of Car is still stored.
        p.ForEachMember([&](const std::string& key, DataReader& v) {
            int price = 0;
            if (v.Get(price)) prices[key] = price;
        });
    });
    // Lifts the check for unread fields from this one object. Without the call, author and rev
    // would both be reported.
    r.OptionalObject("meta", [](DataReader& m) { m.AllowUnknownFields(); });
    // Marks a single field as known without reading it, which leaves the check working for the
    // rest of the object.
    r.Ignore("comment");
    // Field b is left unread on purpose. Its error comes before the one for "missing", so an
    // object is checked as soon as its callback returns and not at the Finish of the root.
    r.Object("inner", [](DataReader& in) {
        int a = 0;
        in.Required("a", a);
    });
    // A missing object is reported, and the callback must not run, as it would have nothing to
    // read from.
    r.Object("missing", [](DataReader&) { FAIL() << "no object to read"; });
    r.Finish();
    EXPECT_EQ(prices, (std::map<std::string, int>{{"Car", 100}}));
    EXPECT_EQ(errors.Lines(), (std::vector<std::string>{
                                  "t.json: /prices/Boat: expected an integer, got a string",
                                  "t.json: /inner/b: unknown field \"b\"",
                                  "t.json: /: missing required field \"missing\"",
                              }));
}

TEST(DataReader, PointersEscapeSlashAndTilde) {
    // In a JSON pointer a slash separates levels, so a slash inside a key is written ~1 and a
    // tilde ~0: the key a/b~c becomes a~1b~0c. Unescaped, it would look like two nested objects.
    nlohmann::json doc = {{"a/b~c", {{"x", "no"}}}};
    DataErrors errors;
    DataReader r(doc, "t.json", errors);
    r.Object("a/b~c", [](DataReader& in) {
        int x = 0;
        in.Required("x", x);
    });
    EXPECT_EQ(errors.Lines(),
              std::vector<std::string>{"t.json: /a~1b~0c/x: expected an integer, got a string"});
}

TEST(DataErrors, FormatThrowAndWarnings) {
    DataErrors errors;
    errors.Warning("data/a.json", "/x", "deprecated field \"x\"");
    // A warning alone leaves the load successful: ok() stays true and nothing is thrown.
    EXPECT_TRUE(errors.ok());
    EXPECT_NO_THROW(errors.ThrowIfAny());
    errors.Error("data/a.json", "/y", "bad y");
    // An empty pointer means the whole document and is printed as a single slash.
    errors.Error("data/b.json", "", "cannot open file");
    EXPECT_FALSE(errors.ok());
    // Problems stand in the order they were added, with no sorting by severity, and the last line
    // counts each kind.
    EXPECT_EQ(errors.Format(),
              "warning: data/a.json: /x: deprecated field \"x\"\n"
              "error: data/a.json: /y: bad y\n"
              "error: data/b.json: /: cannot open file\n"
              "2 errors, 1 warning in authored data");
    try {
        errors.ThrowIfAny();
        // FAIL returns from the test and throws nothing, so the handler below cannot swallow it.
        FAIL() << "expected DataLoadError";
    } catch (const DataLoadError& e) {
        EXPECT_EQ(std::string(e.what()), errors.Format());
        // The exception carries the problems themselves as well as their text, so a handler can go
        // through them one by one.
        EXPECT_EQ(e.errors().errorCount(), 2u);
    }
    // Has to exist before Log is called, as it collects what is logged from here on. The severity
    // becomes the log level, so the captured texts lack the "error:" prefix that Format writes.
    LogCapture capture;
    errors.Log();
    EXPECT_EQ(
        capture.Texts(LogLevel::Error),
        (std::vector<std::string>{"data/a.json: /y: bad y", "data/b.json: /: cannot open file"}));
    EXPECT_EQ(capture.Texts(LogLevel::Warning),
              std::vector<std::string>{"data/a.json: /x: deprecated field \"x\""});
}

TEST(DataReader, ReadFileReportsMissingFilesAndFinishesTheRoot) {
    testsupport::TempDir dir;
    DataErrors errors;
    bool ran = false;
    // The file was never written. The problem is reported by ReadFile itself and the callback does
    // not run.
    EXPECT_FALSE(
        DataReader::ReadFile(dir.File("none.json"), errors, [&](DataReader&) { ran = true; }));
    EXPECT_FALSE(ran);
    EXPECT_EQ(errors.Lines(),
              std::vector<std::string>{dir.File("none.json") + ": /: cannot open file"});

    std::ofstream(dir.File("t.json")) << R"({"speed": 3, "sped": 4})";
    // Drops the missing file from the list, so the last comparison sees the problems of the second
    // read alone.
    errors.Clear();
    float speed = 0;
    // The callback never calls Finish, yet "sped" is reported: ReadFile does that check once the
    // callback returns. Its result is true all the same, so a caller who needs to know about such
    // problems must look at the list.
    EXPECT_TRUE(DataReader::ReadFile(dir.File("t.json"), errors,
                                     [&](DataReader& r) { r.Required("speed", speed); }));
    EXPECT_EQ(speed, 3.f);
    EXPECT_EQ(errors.Lines(), std::vector<std::string>{dir.File("t.json") +
                                                       ": /sped: unknown field \"sped\" (did you "
                                                       "mean \"speed\"?)"});
}

TEST(EnumTable, ByNumberAndByName) {
    EnumTable t("DinoAnimType", {{"Idle", 0}, {"Attack", 1}, {"Run", 15}, {"Glide", 18}});
    EXPECT_EQ(t.ValueOf("Run"), 15);
    EXPECT_EQ(t.ValueOf("run"), std::nullopt);  // names are exact
    ASSERT_NE(t.NameOf(18), nullptr);
    EXPECT_EQ(*t.NameOf(18), "Glide");
    // 2 lies in the gap between Attack at 1 and Run at 15, so it has no name and the answer is
    // null.
    EXPECT_EQ(t.NameOf(2), nullptr);
    EXPECT_TRUE(t.IsValid(1));
    // 16 lies between the smallest and the largest value and is still invalid; a plain table
    // accepts just its listed numbers.
    EXPECT_FALSE(t.IsValid(16));
    EXPECT_EQ(t.Suggest("Atack"), "Attack");
    // With no name close enough the suggestion is an empty string, and messages then leave out the
    // "did you mean" part.
    EXPECT_EQ(t.Suggest("Swim"), "");

    EnumTable flags("Behaviour", {{"Road", 1}, {"Jump", 4}}, true);
    // For flags 0 is the empty set and valid without being listed. 5 is 1 | 4, while 2 is a bit
    // that no entry names.
    EXPECT_TRUE(flags.IsValid(0));
    EXPECT_TRUE(flags.IsValid(5));
    EXPECT_FALSE(flags.IsValid(2));

    EnumTable::Register(t);
    ASSERT_NE(EnumTable::Find("DinoAnimType"), nullptr);
    EXPECT_EQ(EnumTable::Find("DinoAnimType")->ValueOf("Attack"), 1);
    EXPECT_EQ(EnumTable::Find("Nope"), nullptr);

    nlohmann::json doc = {{"a", "Glide"}, {"b", 15}};
    DataErrors errors;
    DataReader r(doc, "t.json", errors);
    int a = 0, b = 0;
    // The table can be handed over directly or be found by its registered name; the second way
    // depends on the Register call above. A name and a number both arrive as the number: "Glide"
    // as 18, and 15 as itself.
    EXPECT_TRUE(r.RequiredEnum("a", t, a));
    EXPECT_TRUE(r.RequiredEnum("b", "DinoAnimType", b));
    EXPECT_EQ(a, 18);
    EXPECT_EQ(b, 15);
    EXPECT_TRUE(errors.empty());
}
