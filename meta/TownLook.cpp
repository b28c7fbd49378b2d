/*
 * Reads the town's drawn look from JSON into one TownLook and checks that its parts refer to each
 * other correctly. Read takes the palette first, then the props, whose part colours are checked
 * against it, then everything that stands props in the town. Each prop name used on the way is
 * noted with its JSON pointer and checked at the end. Problems go to the reader's error list and
 * reading carries on, so one pass can report several.
 */
#include "meta/TownLook.h"

#include <set>

#include "engine/data/DataReader.h"

using engine::DataReader;

// Placements, rows and plazas are appended and map entries added, so call this on a fresh
// TownLook; a second call would keep the first one's entries.
void TownLook::Read(DataReader& r) {
    r.Object("sky", [&](DataReader& s) {
        s.Required("top", skyTop);
        s.Required("horizon", skyHorizon);
        s.Required("bottom", skyBottom);
    });
    r.Required("ambientSky", ambientSky);
    r.Required("ambientGround", ambientGround);
    r.Object("fog", [&](DataReader& f) {
        f.Required("start", fogStart, 0.f, 10000.f);
        f.Required("end", fogEnd, 1.f, 10000.f);
        // Equal distances are refused too: start 90 with end 90 is an error, end 91 passes.
        if (fogEnd <= fogStart) f.Error("end", "the fog must end beyond where it starts");
    });
    r.Object("colors", [&](DataReader& c) {
        c.ForEachMember([&](const std::string& key, DataReader& v) {
            engine::Color colour;
            if (v.Get(colour)) colors[key] = colour;
        });
        // A key whose value failed to parse was not stored above, so it is reported here as well.
        // Extra keys are accepted, and props may use them.
        for (const char* key : kColorKeys)
            if (!colors.count(key)) c.Error(std::string("no colour \"") + key + "\"");
    });
    r.Optional("pathWidth", pathWidth, 0.5f, 10.f);
    r.Optional("stripeWidth", stripeWidth, 0.5f, 50.f);

    std::vector<std::pair<std::string, std::string>> uses;  // prop name, pointer
    r.Object("props", [&](DataReader& props) {
        props.ForEachMember([&](const std::string& name, DataReader& p) {
            Prop prop;
            if (!engine::ModelLook::Read(p, "parts", prop.look)) return;
            p.Optional("shadow", prop.shadow, 0.f, 20.f);
            prop.hasSpray = p.Optional("spray", prop.spray);
            for (size_t i = 0; i < prop.look.parts.size(); ++i) {
                const std::string& c = prop.look.parts[i].color;
                engine::Color fixed;
                // "tint" passes without a palette entry because TownWorld::Prop adds it to its own
                // copy of the palette when the caller gives a colour.
                if (!engine::ModelLook::ParseFixedColor(c, fixed) && c != "tint" &&
                    !colors.count(c))
                    p.errors().Error(
                        p.file(), p.pointer() + "/parts/" + std::to_string(i) + "/color",
                        "\"" + c + "\" is neither \"#RRGGBB\" nor a key of /look/colors");
            }
            // The lambda's parameter `props` hides the member, hence `this->`.
            this->props[name] = std::move(prop);
        });
    });
    r.OptionalArray("placements", [&](DataReader& e, size_t) {
        Placement p;
        e.Required("prop", p.prop);
        e.Required("at", p.at);
        e.Optional("yaw", p.yaw, -360.f, 360.f);
        e.Optional("scale", p.scale, 0.05f, 20.f);
        uses.emplace_back(p.prop, e.pointer() + "/prop");
        placements.push_back(std::move(p));
    });
    r.OptionalArray("rows", [&](DataReader& e, size_t) {
        Row row;
        e.Required("prop", row.prop);
        e.Required("from", row.from);
        e.Required("to", row.to);
        e.Required("step", row.step, 0.2f, 1000.f);
        e.Optional("yaw", row.yaw, -360.f, 360.f);
        uses.emplace_back(row.prop, e.pointer() + "/prop");
        rows.push_back(std::move(row));
    });
    r.OptionalArray("plazas", [&](DataReader& e, size_t) {
        Plaza p;
        e.Required("at", p.at);
        e.Required("radius", p.radius, 0.5f, 100.f);
        plazas.push_back(p);
    });
    // An empty name means no prop, so it is not noted for the check below.
    if (r.Optional("booth", booth) && !booth.empty())
        uses.emplace_back(booth, r.pointer() + "/booth");
    if (r.Optional("fence", fence) && !fence.empty())
        uses.emplace_back(fence, r.pointer() + "/fence");
    r.Optional("fenceStep", fenceStep, 0.2f, 100.f);
    r.OptionalObject("itemLooks", [&](DataReader& items) {
        items.ForEachMember([&](const std::string& key, DataReader& v) {
            std::string prop;
            if (!v.Get(prop)) return;
            uses.emplace_back(prop, v.pointer());
            itemLooks[key] = prop;
        });
    });
    // Runs last, when the props are all known. A prop whose model failed to read was never stored,
    // so each use of it is reported here too.
    for (const auto& [name, where] : uses)
        if (!props.count(name))
            r.errors().Error(r.file(), where, "no prop \"" + name + "\" in /look/props");
}

engine::Color TownLook::Color(const std::string& key) const {
    return engine::ModelLook::ResolveColor(key, &colors);
}
