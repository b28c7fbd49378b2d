/*
 * Fills the town scene's tunables from a data document, one nested object per group, and reports
 * through the reader a camera or joystick placement that cannot work.
 */
#include "scenes/TownSceneSettings.h"

#include <sstream>

#include "engine/data/DataReader.h"

void TownSceneSettings::Read(engine::DataReader& doc) {
    doc.Ignore("notes");
    doc.Object("camera", [&](engine::DataReader& r) {
        r.Required("offset", camera.offset);
        r.Required("lookAt", camera.lookAt);
        r.Required("follow", camera.follow, 0.1f, 100.f);
        r.Required("fieldOfView", camera.fieldOfView, 10.f, 120.f);
        r.Required("sky", camera.sky);
        // The squared length is compared, which needs no root because the limit is 1 either way.
        // The default offset (0, 14, 12) gives 196 + 144 = 340 and passes.
        if (camera.offset.sqrMagnitude() < 1.f)
            r.Error("offset", "the camera would sit in the walker");
    });
    doc.Object("sun", [&](engine::DataReader& r) { r.Required("rotation", sunRotation); });
    doc.Object("walker", [&](engine::DataReader& r) {
        r.Required("shirt", walker.shirt);
        r.Required("skin", walker.skin);
        r.Required("skates", walker.skates);
        r.Required("drag", walker.drag, 0.f, 1000.f);
    });
    doc.Object("stick", [&](engine::DataReader& r) {
        r.Required("position", stick.position);
        r.Required("size", stick.size, 100.f, 1000.f);
        r.Required("deadZone", stick.deadZone, 0.f, 0.9f);
        // The position is the ring's centre and the size its diameter, so half the size must fit
        // below the centre. The defaults leave 200 - 170 = 30 units; a size of 420 would need 210
        // and be reported.
        if (stick.position.y < stick.size * 0.5f) {
            std::ostringstream m;
            m << "the ring would reach into the banner's band (its centre is " << stick.position.y
              << " above the band, its radius " << stick.size * 0.5f << ")";
            r.Error("position", m.str());
        }
    });
    doc.Object("look", [&](engine::DataReader& r) { look.Read(r); });
    doc.Object("bot", [&](engine::DataReader& r) {
        r.Required("goalSeconds", bot.goalSeconds, 1.f, 600.f);
        r.Required("visitSeconds", bot.visitSeconds, 5.f, 3600.f);
    });
}
