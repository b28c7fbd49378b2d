#pragma once
// The level table (data/levels.json): {"Data": [levelData...]}. Entries are keyed 0 to N - 1.
#include <string>
#include <vector>

#include "vehicle_race/levelData.h"

namespace engine {
class DataErrors;
class DataReader;
}  // namespace engine

struct NewLevelDataSO {
    std::vector<levelData> Data;

    static constexpr const char* kDefaultPath = "data/levels.json";
    // Far above any authored course (a dozen segments).
    static constexpr size_t kMaxSegments = 100;

    // Reads and validates: unknown enum values, an empty table, a level without platforms or
    // vehicles or with more than kMaxSegments, a course without exactly one Finish, keys that
    // are not 0..N-1. Every problem names the file and
    // the entry; on any error `out` is unchanged and false is returned.
    static bool Load(const std::string& path, NewLevelDataSO& out, engine::DataErrors& errors);
    static bool Read(engine::DataReader& root, NewLevelDataSO& out);
};
