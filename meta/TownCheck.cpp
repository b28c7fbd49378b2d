/*
 * Tests whether a walker could really use a town layout and reports what is wrong without changing
 * the table. CheckTownLayout gathers the pads of stalls and rewards into one list, compares them
 * in pairs, then floods two grids from the walker's start, one with the fence closed and one with
 * it open. Each pad is looked up in the grid that matches its room, and the door in the open one.
 * The grid's size comes from the bounds, so they must be in order before the call.
 */
#include "meta/TownCheck.h"

#include <cmath>
#include <deque>
#include <vector>

#include "engine/data/DataErrors.h"

namespace {

constexpr float kCell = 0.25f;
constexpr float kPadHalf = 1.2f;  // a pad's trigger is 2.4 units wide

// A rectangle on the ground. Its edges are outside, so a walker may just touch an obstacle.
struct Box {
    float minX, maxX, minZ, maxZ;
    bool Contains(float x, float z) const { return x > minX && x < maxX && z > minZ && z < maxZ; }
};

// The position is the box's centre: a box 4 wide at x 10, grown by 0.5, covers 7.5 to 12.5.
Box Footprint(const TownBox& b, float grow) {
    return {b.position.x - b.size.x * 0.5f - grow, b.position.x + b.size.x * 0.5f + grow,
            b.position.z - b.size.z * 0.5f - grow, b.position.z + b.size.z * 0.5f + grow};
}

// Free cells of the town's grid, flooded from the walker's start.
class Grid {
public:
    // Obstacles are grown by the walker's radius, which lets the flood treat the walker as a
    // point. The bounds are two-dimensional, so their y is the world's z. The extra 1 gives both
    // edges a sample: 10 units make 41 columns.
    Grid(const TownTable& t, bool roomOpen) : t_(t) {
        w_ = static_cast<int>((t.boundsMax.x - t.boundsMin.x) / kCell) + 1;
        h_ = static_cast<int>((t.boundsMax.y - t.boundsMin.y) / kCell) + 1;
        std::vector<Box> blocks;
        const float r = t.walkerRadius;
        for (const TownStall& s : t.stalls) blocks.push_back(Footprint(s.building, r));
        for (const TownRewardPad& p : t.rewardPads)
            if (p.kind == TownRewardKind::Item || p.kind == TownRewardKind::Building)
                blocks.push_back(Footprint(p.item, r));
        free_.assign(static_cast<size_t>(w_ * h_), 0);
        for (int j = 0; j < h_; ++j)
            for (int i = 0; i < w_; ++i) {
                const float x = X(i), z = Z(j);
                bool ok = x >= t.boundsMin.x + r && x <= t.boundsMax.x - r &&
                          z >= t.boundsMin.y + r && z <= t.boundsMax.y - r;
                // The fence blocks the full width in a band of 0.25 plus the radius on each side.
                // Even at radius 0 that is 0.5 deep, twice a cell, so the flood cannot step across
                // it.
                if (!roomOpen && std::fabs(z - t.roomWall) < 0.25f + r) ok = false;
                for (const Box& b : blocks) ok = ok && !b.Contains(x, z);
                free_[Index(i, j)] = ok ? 1 : 0;
            }
        Flood(t.walkerStart.x, t.walkerStart.z);
    }
    // Some cell of the square of half side `half` around (x, z) was reached.
    bool Reached(float x, float z, float half) const {
        for (int j = J(z - half); j <= J(z + half); ++j)
            for (int i = I(x - half); i <= I(x + half); ++i)
                if (In(i, j) && reached_[Index(i, j)]) return true;
        return false;
    }

private:
    float X(int i) const { return t_.boundsMin.x + i * kCell; }
    float Z(int j) const { return t_.boundsMin.y + j * kCell; }
    // Rounds to the nearest cell and may give an index outside the grid, so In has to be asked
    // before Index is used.
    int I(float x) const { return static_cast<int>(std::lround((x - t_.boundsMin.x) / kCell)); }
    int J(float z) const { return static_cast<int>(std::lround((z - t_.boundsMin.y) / kCell)); }
    bool In(int i, int j) const { return i >= 0 && j >= 0 && i < w_ && j < h_; }
    size_t Index(int i, int j) const { return static_cast<size_t>(j * w_ + i); }
    // Breadth-first over the four direct neighbours; diagonal steps are left out so a path cannot
    // slip between two obstacles that meet at a corner.
    void Flood(float x, float z) {
        reached_.assign(free_.size(), 0);
        std::deque<std::pair<int, int>> frontier;
        const int si = I(x), sj = J(z);
        // A blocked start leaves nothing reached, so pads and door are then reported as
        // unreachable.
        if (!In(si, sj) || !free_[Index(si, sj)]) return;
        reached_[Index(si, sj)] = 1;
        frontier.emplace_back(si, sj);
        while (!frontier.empty()) {
            auto [i, j] = frontier.front();
            frontier.pop_front();
            for (auto [di, dj] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                const int ni = i + di, nj = j + dj;
                if (!In(ni, nj) || !free_[Index(ni, nj)] || reached_[Index(ni, nj)]) continue;
                // Marked when queued, not when taken out, so a cell enters the queue only once.
                reached_[Index(ni, nj)] = 1;
                frontier.emplace_back(ni, nj);
            }
        }
    }

    // Held by reference, so the table must outlive the grid.
    const TownTable& t_;
    int w_ = 0, h_ = 0;
    std::vector<char> free_, reached_;
};

struct Pad {
    std::string pointer;
    engine::Vector3 at;
    bool other;
};

}  // namespace

void CheckTownLayout(const TownTable& t, const std::string& file, engine::DataErrors& errors) {
    std::vector<Pad> pads;
    for (size_t i = 0; i < t.stalls.size(); ++i)
        pads.push_back(
            {"/stalls/" + std::to_string(i), t.stalls[i].position, t.stalls[i].inOtherRoom});
    for (size_t i = 0; i < t.rewardPads.size(); ++i)
        pads.push_back({"/rewardPads/" + std::to_string(i), t.rewardPads[i].position,
                        t.rewardPads[i].inOtherRoom});

    // Each pair is compared once and the later pad gets the error. Both axes must be closer than
    // 2.4: pads 2 apart in x and 1 in z overlap, while pads exactly 2.4 apart in x do not.
    for (size_t a = 0; a < pads.size(); ++a)
        for (size_t b = a + 1; b < pads.size(); ++b)
            if (std::fabs(pads[a].at.x - pads[b].at.x) < 2 * kPadHalf &&
                std::fabs(pads[a].at.z - pads[b].at.z) < 2 * kPadHalf)
                errors.Error(
                    file, pads[b].pointer + "/position",
                    "overlaps the pad at " + pads[a].pointer + ": the walker would stand in both");

    // Uses the boxes at their own size, since this asks what covers the pad's centre and not where
    // the walker fits.
    auto under = [&](const Pad& p) {
        for (const TownStall& s : t.stalls)
            if (Footprint(s.building, 0.f).Contains(p.at.x, p.at.z)) return true;
        for (const TownRewardPad& r : t.rewardPads)
            if ((r.kind == TownRewardKind::Item || r.kind == TownRewardKind::Building) &&
                Footprint(r.item, 0.f).Contains(p.at.x, p.at.z))
                return true;
        return false;
    };
    const Grid closed(t, false), open(t, true);
    for (const Pad& p : pads) {
        if (under(p)) {
            errors.Error(file, p.pointer + "/position", "lies under a building or an item");
            // A covered pad gets this one error and not a second one about being unreachable.
            continue;
        }
        const Grid& g = p.other ? open : closed;
        // The search goes 0.95 from the centre, and rounding to a cell adds at most 0.125. That is
        // 1.075, still inside the pad's 1.2, so a cell at the very rim does not count.
        if (!g.Reached(p.at.x, p.at.z, kPadHalf - kCell))
            errors.Error(file, p.pointer + "/position",
                         p.other ? "cannot be reached from the walker's start, even with the other "
                                   "room open"
                                 : "cannot be reached from the walker's start");
    }
    const engine::Vector3 door = t.finishDoor.position;
    if (!open.Reached(door.x, door.z, t.finishDoor.size.x * 0.5f))
        errors.Error(file, "/finishDoor/position",
                     "cannot be reached from the walker's start with the other room open");
}
