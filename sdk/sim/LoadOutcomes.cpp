/*
 * Decides how a simulated ad load ends. Next tests for an empty unit, then for no internet, then
 * for a configured failure, and compares a draw with the unit's fill rate only when none of them
 * applies. Draw keeps one generator state per network and unit in a map under a mutex, so the seed
 * counts only at the first draw of a unit after start or Reset.
 */
#include "sdk/sim/LoadOutcomes.h"

#include <map>
#include <mutex>

#include "engine/core/StaticReset.h"
#include "engine/platform/Application.h"
#include "sdk/common/SimConfig.h"
#include "sdk/sim/AdConsent.h"

namespace sdk::sim {
namespace {

struct State {
    std::mutex mutex;
    std::map<std::string, uint64_t> streams;
};

State& S() {
    static State s;
    return s;
}

engine::StaticReset::Entry g_reset{"LoadOutcomes", [] { LoadOutcomes::Reset(); }};

uint64_t Fnv1a(const std::string& text) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

uint64_t SplitMix(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

double LoadOutcomes::Draw(const std::string& network, const std::string& unit, uint32_t seed) {
    const uint32_t s = seed != 0 ? seed : SimConfig::Current().run.seed;
    // The newline keeps pairs apart that would otherwise join to the same text, such as "ab" with
    // "c" and "a" with "bc".
    const std::string key = network + "\n" + unit;
    std::lock_guard lock(S().mutex);
    auto [it, fresh] = S().streams.try_emplace(key, 0);
    if (fresh) it->second = Fnv1a(key) ^ (static_cast<uint64_t>(s) * 0x2545F4914F6CDD1Dull);
    // The shift keeps the top 53 bits, which a double holds exactly, and the factor is 2^-53. The
    // largest result is 1 - 2^-53, so 1 itself is not reached.
    return static_cast<double>(SplitMix(it->second) >> 11) * (1.0 / 9007199254740992.0);
}

LoadOutcome LoadOutcomes::Next(const std::string& network, const std::string& unit,
                               const NetworkSimConfig& config, const LoadErrorCodes& codes) {
    LoadOutcome out;
    out.seconds = config.LoadSecondsFor(unit);
    out.nonPersonalised = NonPersonalisedAds();
    if (unit.empty()) {
        out.error = codes.invalidRequest;
        out.seconds = 0;
        return out;
    }
    if (engine::Application::internetReachability() == engine::NetworkReachability::NotReachable) {
        out.error = codes.network;
        return out;
    }
    if (auto forced = config.FailErrorFor(unit)) {
        out.error = *forced;
        return out;
    }
    const double rate = config.FillRateFor(unit);
    // Every load draws, so changing a unit's rate does not shift the sequence of the others.
    const double x = Draw(network, unit, config.seed);
    // A rate of 1 fills every time and a rate of 0 never does, as x is in [0, 1). Written as a
    // negation, the test also turns a NaN rate into no fill.
    if (!(x < rate)) out.error = codes.noFill;
    return out;
}

LogParams LoadOutcome::Record(LogParams params) const {
    // Only the exception is marked, as a real request carries its "npa" flag.
    if (nonPersonalised) params.push_back({"nonPersonalised", true});
    return params;
}

void LoadOutcomes::Reset() {
    std::lock_guard lock(S().mutex);
    S().streams.clear();
}

}  // namespace sdk::sim
