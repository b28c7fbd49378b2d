#pragma once
// Draws the interface over the 3D frame in one pass: every graphic of UiDrawList (the same list
// pointer hits are tested against, so what is drawn is what is tapped), the caret of the focused
// input field, and the current toast at the bottom of the screen. Images draw their sprite from
// the SpriteTable, clipped to their fill; texts are laid out with TextLayout in DejaVu Sans
// (fonts-dejavu-core), or in the built-in font when that file cannot be read.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/GlProgram.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/OverlayPainter.h"
#include "engine/render/SpriteTable.h"
#include "engine/render/TextLayout.h"

namespace engine {

class Font;
class Text;
struct UiDrawItem;

class UiRenderer {
public:
    static constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kDefaultBoldFont =
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    UiRenderer();
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Font files to use instead of the defaults (before Init).
    static void SetFontFiles(std::string regular, std::string bold);

    // Reads the fonts and draws the icons registered so far and the printable ASCII glyphs on a
    // worker thread (no OpenGL needed), so that they are ready by the first frame; Init waits
    // for it. Optional.
    void Prepare();
    bool Init(std::string& error);
    // See SceneRenderer::Release.
    void Release();
    using OverlayFn = std::function<void(OverlayPainter&)>;
    // The interface, then each overlay in order on top of it (all in the one draw).
    void Draw(int width, int height, const std::vector<OverlayFn>* overlays = nullptr);

    bool usingBuiltInFont() const;
    int drawCalls() const { return drawCalls_; }
    int vertexCount() const { return static_cast<int>(vertices_.size()); }

private:
    struct Vertex {
        float x, y, u, v, lx, ly;
        uint8_t r, g, b, a;
        float mode, radius, hw, hh;
    };
    struct Shape {
        float mode = 0, radius = 0, hw = 0, hh = 0;
    };
    struct CachedText {
        std::string text;
        TextLayoutSettings settings;
        bool bold = false;
        TextLayoutResult result;
        uint64_t frame = 0;
    };

    class Painter;
    void AddBox(const ScreenRect& rect, const Color& color, float radius);
    void AddImage(const UiDrawItem& item);
    void AddText(const UiDrawItem& item);
    void AddToast(int width, int height);
    void AddCaret(const UiDrawItem& item, const TextLayoutResult& layout, Font& font);
    void Push(Vector2 pos, Vector2 uv, Vector2 local, const Color& c, const Shape& s);
    void AddGlyphs(const TextLayoutResult& layout, Font& font, bool italic, const Color& color,
                   Vector2 origin, Vector2 axisX, Vector2 axisY);
    const TextLayoutResult& LayoutFor(const Text* key, Font& font, const std::string& text,
                                      const TextLayoutSettings& s, bool bold);
    void Upload();
    void LoadFonts();

    GlProgram program_;
    unsigned vao_ = 0, vbo_ = 0, texture_ = 0;
    size_t capacity_ = 0;
    GlyphAtlas atlas_;  // icons and glyphs: one texture, so that one draw does the interface
    SpriteTable sprites_;
    std::unique_ptr<Font> regular_, bold_;
    TextLayout layout_;
    TextLayoutResult scratch_;
    std::vector<Vertex> vertices_;
    std::vector<Vector2> fan_;
    std::unordered_map<const Text*, CachedText> cache_;
    std::unordered_set<std::string> warned_;
    uint64_t frame_ = 0;
    int drawCalls_ = 0;
    bool released_ = false;
    std::thread prepare_;
};

}  // namespace engine
