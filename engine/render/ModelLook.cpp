/*
 * Reads a model's parts from data and turns them into a CompositeModel. Read collects the parts
 * through ReadPart and leaves repeats and colour names as written; Resolve later expands the
 * repeats and looks the colours up in a palette. One look can therefore be resolved several times
 * with different palettes.
 */
#include "engine/render/ModelLook.h"

#include "engine/data/DataReader.h"

namespace engine {

namespace {

// Accepts just a # and six hex digits in either case. `out` is written only on success.
bool ParseHex(const std::string& s, Color& out) {
    if (s.size() != 7 || s[0] != '#') return false;
    unsigned v = 0;
    for (size_t i = 1; i < 7; ++i) {
        const char c = s[i];
        // Each digit takes four bits, so the earlier ones move up: "#ff8000" ends as 0xff8000.
        v <<= 4;
        if (c >= '0' && c <= '9')
            v |= static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            v |= static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            v |= static_cast<unsigned>(c - 'A' + 10);
        else
            return false;
    }
    out = Color::Hex(v);
    return true;
}

}  // namespace

std::vector<LookPart> ModelLook::Expanded() const {
    std::vector<LookPart> out;
    out.reserve(ExpandedCount());
    for (const LookPart& p : parts) {
        const LookRepeat& r = p.repeat;
        for (int i = 0; i < r.count; ++i) {
            LookPart copy = p;
            // Offsets are multiplied from the original, not added up, so copy 0 is the part
            // itself: x = 1 with a step of 0.5 gives 1, 1.5, 2.
            const float k = static_cast<float>(i);
            copy.position = p.position + r.step * k;
            copy.rotation = p.rotation + r.rotationStep * k;
            copy.scale = p.scale + r.scaleStep * k;
            // Each copy stands for itself; keeping the repeat would multiply it again if the
            // result were expanded.
            copy.repeat = {};
            // Three copies of "leg" become "leg", "leg1" and "leg2"; nameless parts stay nameless.
            if (i > 0 && !p.name.empty()) copy.name = p.name + std::to_string(i);
            out.push_back(std::move(copy));
        }
    }
    return out;
}

size_t ModelLook::ExpandedCount() const {
    size_t n = 0;
    for (const LookPart& p : parts) n += static_cast<size_t>(p.repeat.count);
    return n;
}

bool ModelLook::ReadPart(DataReader& e, LookPart& part) {
    // Success is judged by whether the error count grew, so reading goes on after a bad field and
    // one pass can report several errors.
    const size_t before = e.errors().errorCount();
    e.Optional("name", part.name);
    std::string mesh = PrimitiveTypeName(part.mesh);
    if (e.Optional("mesh", mesh) && !ParsePrimitiveType(mesh, part.mesh))
        e.Error("mesh", "unknown mesh \"" + mesh + "\"");
    e.Optional("position", part.position);
    e.Optional("rotation", part.rotation);
    e.Optional("scale", part.scale);
    e.Optional("color", part.color);
    e.Optional("alpha", part.alpha, 0.f, 1.f);
    e.OptionalObject("repeat", [&](DataReader& r) {
        r.Required("count", part.repeat.count, 1, kMaxRepeat);
        r.Optional("step", part.repeat.step);
        r.Optional("rotationStep", part.repeat.rotationStep);
        r.Optional("scaleStep", part.repeat.scaleStep);
    });
    return e.errors().errorCount() == before;
}

bool ModelLook::Read(DataReader& record, std::string_view key, ModelLook& out) {
    const size_t before = record.errors().errorCount();
    ModelLook look;
    record.Array(key, [&](DataReader& e, size_t) {
        LookPart part;
        if (ReadPart(e, part)) look.parts.push_back(std::move(part));
    });
    if (record.errors().errorCount() != before) return false;
    // Replaced only when the whole array was read without a new error; otherwise the caller keeps
    // its earlier look.
    out = std::move(look);
    return true;
}

bool ModelLook::ParseFixedColor(const std::string& color, Color& out) {
    return ParseHex(color, out);
}

// A hex colour wins over the palette; a name that the palette lacks, or no palette at all, gives
// grey.
Color ModelLook::ResolveColor(const std::string& color, const LookPalette* palette) {
    Color c = Color::grey();
    if (ParseHex(color, c)) return c;
    if (palette) {
        if (auto it = palette->find(color); it != palette->end()) return it->second;
    }
    return Color::grey();
}

CompositeModel ModelLook::Resolve(std::string name, const LookPalette* palette) const {
    CompositeModel m{std::move(name), {}};
    for (const LookPart& p : Expanded()) {
        ModelPart mp{p.name, p.mesh, p.position, p.rotation, p.scale,
                     ResolveColor(p.color, palette)};
        mp.color.a *= p.alpha;  // a palette colour may carry its own alpha
        if (p.alpha < 1.f) mp.renderMode = RenderMode::Transparent;
        m.parts.push_back(std::move(mp));
    }
    return m;
}

}  // namespace engine
