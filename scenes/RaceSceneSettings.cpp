/*
 * Fills the race settings record from a data document, field by field, through the reader's
 * Required, Object and Array calls. Rules that tie two numbers together are checked by hand and
 * reported through Error, and reading carries on after a bad value, so one pass can report several
 * problems.
 */
#include "scenes/RaceSceneSettings.h"

#include "engine/data/DataReader.h"

namespace {

void ReadRacer(engine::DataReader& r, RaceSceneSettings::Racer& out, bool computer) {
    r.Required("start", out.start);
    r.Required("tint", out.tint);
    if (!computer) return;
    engine::Vector2 delay;
    // The order test needs a pair that was really read; after a failed read both delays keep their
    // default of 0.
    if (!r.Required("reactionDelay", delay)) return;
    // The pair 0.2 and 0.5 passes, 0.5 and 0.2 fails the second test, and -0.1 and 0.3 the first.
    // Equal ends are accepted.
    if (delay.x < 0.f || delay.y < delay.x) {
        r.Error("reactionDelay", "expected [min, max] seconds with 0 <= min <= max");
        return;
    }
    out.minDelay = delay.x;
    out.maxDelay = delay.y;
}

}  // namespace

void RaceSceneSettings::Read(engine::DataReader& doc) {
    doc.Ignore("notes");
    doc.Object("player", [&](engine::DataReader& r) { ReadRacer(r, player, false); });
    // The count is compared after Array succeeds. Four entries give 4 > 3 and an error, yet all
    // four stay in the vector.
    if (doc.Array("opponents",
                  [&](engine::DataReader& r, size_t) {
                      Racer racer;
                      ReadRacer(r, racer, true);
                      opponents.push_back(racer);
                  }) &&
        opponents.size() > kMaxOpponents)
        doc.Error("opponents", "at most " + std::to_string(kMaxOpponents) +
                                   " computer racers, got " + std::to_string(opponents.size()));
    doc.Required("opponentNames", opponentNames);
    doc.Object("sun", [&](engine::DataReader& r) { r.Required("rotation", sunRotation); });
    doc.Object("camera", [&](engine::DataReader& r) {
        Camera& c = camera;
        r.Required("farClipPlane", c.farClipPlane, 1.f, 10000.f);
        r.Required("startDistance", c.startDistance, 0.f, 1000.f);
        r.Required("startHorizontalAngle", c.startHorizontalAngle, -90.f, 90.f);
        r.Required("startVerticleAngle", c.startVerticleAngle, -360.f, 360.f);
        r.Required("distanceChangeMinMax", c.distanceChangeMinMax);
        r.Required("horizontalAnglesMinMax", c.horizontalAnglesMinMax);
        r.Required("speedAnglesMinMax", c.speedAnglesMinMax);
        r.Required("constantOffset", c.constantOffset);
        r.Required("newLerpOfset", c.newLerpOfset);
        r.Required("newRotation", c.newRotation, -360.f, 360.f);
        r.Required("yRotationSpeed", c.yRotationSpeed, 0.f, 100.f);
        r.Required("changeFactor", c.changeFactor, 0.f, 100.f);
        // This pair is stored high end first, unlike the other MinMax defaults: 5 and -5 passes,
        // -5 and 5 is an error.
        if (r.Required("zMinMax", c.zMinMax) && c.zMinMax.y > c.zMinMax.x)
            r.Error("zMinMax", "x is the upper bound and y the lower: expected x >= y");
    });
}
