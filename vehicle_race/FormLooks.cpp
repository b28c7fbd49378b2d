/*
 * Loads the look of every racer form from the content file and turns looks into coloured models.
 * LoadFormLooks checks names, parts and colours and collects the errors in the load, so one pass
 * can report several mistakes. FormModel later finds a form's look in the table and resolves it
 * with the racer's colour as the "tint" entry.
 */
#include "vehicle_race/FormLooks.h"

#include <set>

#include "engine/data/ContentSet.h"
#include "engine/data/DataReader.h"
#include "vehicle_race/RaceContent.h"

using engine::DataReader;

bool LoadFormLooks(engine::ContentLoad& load, FormLookTable& out) {
    const std::string path = load.File(0);
    // Remembered so that the result depends on this file's errors alone, not on those already
    // collected from other content.
    const size_t before = load.errors().errorCount();
    // Must come before the lookup of the "VehicleType" table below, whose result is used without a
    // null check.
    RegisterRaceEnums();
    std::set<VehicleType> written;  // a broken look is reported once, not also as missing
    const bool read = DataReader::ReadFile(path, load.errors(), [&](DataReader& root) {
        const engine::EnumTable* forms = engine::EnumTable::Find("VehicleType");
        root.ForEachMember([&](const std::string& name, DataReader& entry) {
            const auto value = forms->ValueOf(name);
            if (!value) {
                entry.Error("unknown VehicleType name \"" + name + "\"");
                return;
            }
            written.insert(static_cast<VehicleType>(*value));
            engine::ModelLook look;
            if (!engine::ModelLook::Read(entry, "parts", look)) return;
            // No palette but the racer's colour: any other key would silently draw grey.
            for (size_t i = 0; i < look.parts.size(); ++i) {
                const std::string& c = look.parts[i].color;
                engine::Color fixed;
                if (c != "tint" && !engine::ModelLook::ParseFixedColor(c, fixed))
                    load.errors().Error(path, entry.pointer() + "/parts/" + std::to_string(i) +
                                                  "/color",
                                        "a form's colour is \"tint\" or \"#RRGGBB\", not \"" +
                                            c + "\"");
            }
            // Stored even when a colour was rejected, so on failure `out` may be partly filled;
            // the error count still makes the load fail.
            out[static_cast<VehicleType>(*value)] = std::move(look);
        });
    });
    // Leaves before the completeness check, so an unreadable file does not also report every form
    // as missing.
    if (!read) return false;
    // Relies on the enum's values running from 0 to kVehicleTypeCount - 1 without gaps.
    for (int t = 0; t < kVehicleTypeCount; ++t) {
        const auto type = static_cast<VehicleType>(t);
        if (!written.count(type)) load.errors().Error(path, "", "no look for " + ToString(type));
    }
    return load.errors().errorCount() == before;
}

engine::CompositeModel FormModel(const FormLookTable& looks, VehicleType type,
                                 const engine::Color& tint) {
    const engine::LookPalette palette{{"tint", tint}};
    auto it = looks.find(type);
    // A form missing from the table yields a model with its name and nothing else, instead of an
    // error.
    if (it == looks.end()) return {ToString(type), {}};
    return it->second.Resolve(ToString(type), &palette);
}

engine::CompositeModel FormModel(VehicleType type, const engine::Color& tint) {
    return FormModel(RaceContent::Get().formLooks, type, tint);
}
