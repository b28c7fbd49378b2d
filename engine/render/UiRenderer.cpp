/*
 * Collects the whole interface as triangles in vertices_ and draws them with one call and one
 * texture. Draw walks the draw list, then the toast, then the overlays; each goes through
 * AddImage, AddText, AddBox or AddGlyphs to Push, which tags every vertex with the mode the
 * fragment shader selects on. Fetching a glyph may add it to atlas_, so the texture upload has to
 * follow the collecting. Prepare may fill the fonts and the atlas on a worker thread, and Init
 * joins that thread before it uses either. layout_ and scratch_ are shared by the toast and the
 * overlays, so each result is consumed before the next layout.
 */
#include "engine/render/UiRenderer.h"

#include "engine/render/Gl.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Threading.h"
#include "engine/core/Time.h"
#include "engine/render/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toast.h"
#include "engine/ui/UiDrawList.h"

namespace engine {
namespace {

// Shared by every UiRenderer and read when LoadFonts opens the fonts, which may happen on the
// worker: set them before Prepare, not just before Init. A later change does not reach a renderer
// that has its fonts.
std::string g_regularFile = UiRenderer::kDefaultFont;
std::string g_boldFile = UiRenderer::kDefaultBoldFont;

// aPos is in pixels with the origin at the lower left: x = 540 on a 1080 wide screen becomes 0 in
// clip space.
const char* kUiVs = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec2 aLocal;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aShape;
uniform vec2 uScreen;
out vec2 vUv;
out vec2 vLocal;
out vec4 vColor;
out vec4 vShape;
void main() {
    vUv = aUv;
    vLocal = aLocal;
    vColor = aColor;
    vShape = aShape;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Modes: 0 flat colour, 1 rounded rectangle, 2 ellipse, 3 icon from the atlas, 4 text (distance
// in the atlas's alpha). Every mode's arithmetic is cheap and a software rasteriser runs all of
// them anyway, so they are selected rather than branched to; there is one texture read.
const char* kUiFs = R"(
in vec2 vUv;
in vec2 vLocal;
in vec4 vColor;
in vec4 vShape;
uniform sampler2D uAtlas;
out vec4 frag;
void main() {
    float mode = vShape.x;
    vec4 t = texture(uAtlas, vUv);
    vec2 q = abs(vLocal) - vShape.zw + vShape.y;
    float rounded = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.y;
    vec2 h = max(vShape.zw, vec2(0.5));
    float ellipse = (length(vLocal / h) - 1.0) * min(h.x, h.y);
    float shape = clamp(0.5 - (mode < 1.5 ? rounded : ellipse), 0.0, 1.0);
    float w = max(fwidth(t.a) * 0.7, 0.002);
    float glyph = smoothstep(0.5 - w, 0.5 + w, t.a);
    vec4 c = vColor;
    if (mode > 3.5) c.a *= glyph;
    else if (mode > 2.5) c *= t;
    else if (mode > 0.5) c.a *= shape;
    frag = c;
}
)";

// Clamping first keeps values outside 0..1 from wrapping around; 0.5 gives 127.5, which rounds to
// 128.
uint8_t Byte(float v) {
    return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255.f));
}

}  // namespace

// Lets overlay callbacks append to the renderer's own vertices_, so that they share its single
// draw. It keeps a reference to the renderer and exists only while Draw runs the overlays.
class UiRenderer::Painter final : public OverlayPainter {
public:
    Painter(UiRenderer& r, int width, int height) : r_(r), width_(width), height_(height) {}
    int width() const override { return width_; }
    int height() const override { return height_; }
    void FillRect(const ScreenRect& rect, const Color& color, float radius) override {
        r_.AddBox(rect, color, radius);
    }
    void Text(std::string_view text, const ScreenRect& rect, float size, const Color& color,
              float horizontalAlignment, float verticalAlignment, bool bold) override {
        if (text.empty() || color.a <= 0.f || size <= 0.f) return;
        // bold_ is null with the built-in font or when the bold file failed to open; bold text
        // then uses the regular face.
        Font& font = bold && r_.bold_ ? *r_.bold_ : *r_.regular_;
        TextLayoutSettings s;
        s.width = rect.width;
        s.height = rect.height;
        s.fontSize = size;
        s.horizontalAlignment = horizontalAlignment;
        s.verticalAlignment = verticalAlignment;
        // Lines beyond the rect's height are kept and run over its edge. Wrapping stays on, as is
        // the default.
        s.truncate = false;
        r_.layout_.Layout(font, text, s, r_.scratch_);
        r_.AddGlyphs(r_.scratch_, font, false, color, {rect.x, rect.y}, {1, 0}, {0, 1});
    }

private:
    UiRenderer& r_;
    int width_, height_;
};

void UiRenderer::SetFontFiles(std::string regular, std::string bold) {
    g_regularFile = std::move(regular);
    g_boldFile = std::move(bold);
}

// sprites_ is built from atlas_, so atlas_ has to stay declared before it.
UiRenderer::UiRenderer() : atlas_(2048, 1024, 4), sprites_(atlas_) {}

UiRenderer::~UiRenderer() {
    // The worker uses the members, and destroying a joinable std::thread would terminate the
    // program.
    if (prepare_.joinable()) prepare_.join();
    Release();
}

void UiRenderer::LoadFonts() {
    // Makes the call in Init do nothing when the worker has already loaded the fonts.
    if (regular_) return;
    std::string why;
    regular_ = Font::Open(g_regularFile, atlas_, why);
    if (!regular_) {
        Debug::LogWarning("Font: " + why +
                          "; text uses the built-in font (install fonts-dejavu-core)");
        regular_ = Font::BuiltIn(atlas_);
    }
    // A missing bold file is not reported; bold_ just stays null.
    if (!regular_->builtIn()) bold_ = Font::Open(g_boldFile, atlas_, why);
}

void UiRenderer::Prepare() {
    if (!kHasThreads) return;  // Init loads them
    // joinable() is tested first, so regular_ is not read while the worker may be writing it.
    if (prepare_.joinable() || regular_) return;
    prepare_ = std::thread([this] {
        LoadFonts();
        // Codes 32 to 126. This touches only the atlas's pixels in memory; the texture gets them
        // from Upload, on the thread that draws.
        for (Font* f : {regular_.get(), bold_.get()})
            if (f)
                for (uint32_t c = 32; c < 127; ++c) f->GetGlyph(c);
        sprites_.Sync();
    });
}

// Needs the OpenGL context current if Init got as far as creating the buffers. Calling it before
// the context goes away turns the destructor's call into a no-op.
void UiRenderer::Release() {
    if (released_) return;
    released_ = true;
    if (!vao_) return;  // never initialised
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteTextures(1, &texture_);
}

bool UiRenderer::usingBuiltInFont() const {
    return regular_ && regular_->builtIn();
}

bool UiRenderer::Init(std::string& error) {
    // The shader is built while the worker may still be busy. The join comes before the failure
    // return, so the worker has finished whichever way Init ends.
    const bool built = program_.Build("interface", kUiVs, kUiFs, error);
    if (prepare_.joinable()) prepare_.join();
    if (!built) return false;
    LoadFonts();
    SpriteTable::RegisterCatalog();

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glEnableVertexAttribArray(3);
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, u)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, lx)));
    // Normalised: bytes 0 to 255 reach the shader as 0 to 1.
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, r)));
    // Reads mode, radius, hw and hh as one vec4, so these four fields must stay adjacent and in
    // this order in Vertex.
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, mode)));
    glBindVertexArray(0);

    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Storage only: the rows glyphs and icons land in are uploaded as they are filled.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, atlas_.width(), atlas_.height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps; with only level 0 the texture would be
    // incomplete and could not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    program_.Use();
    glUniform1i(program_.Uniform("uAtlas"), 0);
    return true;
}

void UiRenderer::Upload() {
    int y0, y1;
    // Sends only the rows changed since the last upload, at full width; y1 is one past the last
    // row.
    if (!atlas_.TakeDirty(y0, y1)) return;
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, atlas_.width(), y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE,
                    atlas_.Row(y0));
}

void UiRenderer::Push(Vector2 pos, Vector2 uv, Vector2 local, const Color& c, const Shape& s) {
    vertices_.push_back({pos.x, pos.y, uv.x, uv.y, local.x, local.y, Byte(c.r), Byte(c.g),
                         Byte(c.b), Byte(c.a), s.mode, s.radius, s.hw, s.hh});
}

void UiRenderer::Draw(int width, int height, const std::vector<OverlayFn>* overlays) {
    // The first frame is number 1, which leaves 0 in CachedText::frame to mean "never laid out".
    ++frame_;
    drawCalls_ = 0;
    vertices_.clear();
    // Icons registered after the worker ran (a program's modules may start after its window)
    // are rasterised before anything of this frame claims atlas space.
    sprites_.Sync();
    // List order is paint order: there is no depth test, so later items blend over earlier ones.
    for (const UiDrawItem& item : UiDrawList::Build()) {
        if (item.color.a <= 0.f) continue;
        if (item.image)
            AddImage(item);
        else if (item.text)
            AddText(item);
    }
    AddToast(width, height);
    if (overlays && !overlays->empty()) {
        Painter painter(*this, width, height);
        for (const OverlayFn& paint : *overlays) paint(painter);
    }
    // At frame 1200 an entry last used at 599 goes and one used at 600 stays. Sweeping every 600
    // frames spares the other frames the walk.
    if (frame_ % 600 == 0)  // forget the layouts of texts that are gone
        std::erase_if(cache_, [&](const auto& e) { return e.second.frame + 600 < frame_; });
    if (vertices_.empty()) return;

    // After the collecting, which may have put new glyphs in the atlas, and before the draw that
    // samples them.
    Upload();
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Counted in vertices and at least doubled: from 1000, a need of 1200 gives 2000 and a need of
    // 5000 gives 5000.
    if (vertices_.size() > capacity_) capacity_ = std::max(vertices_.size(), capacity_ * 2);
    // Passing null gives the buffer new storage, so the driver need not wait for a draw still
    // reading last frame's vertices.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(Vertex)), nullptr,
                 GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                    vertices_.data());

    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    // Both windings occur: AddBox goes round its corners clockwise and a whole image
    // counter-clockwise, so culling would drop one of them.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Colour blends as usual, while the zero and one factors leave the framebuffer's alpha as it
    // was.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    program_.Use();
    glUniform2f(program_.Uniform("uScreen"), static_cast<float>(width), static_cast<float>(height));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    glBindVertexArray(0);
    // Only blending is switched back. Depth test, culling, viewport and program stay as set here,
    // so a later pass must set what it needs.
    glDisable(GL_BLEND);
    ++drawCalls_;
}

void UiRenderer::AddBox(const ScreenRect& rect, const Color& color, float radius) {
    if (color.a <= 0.f || rect.width <= 0.f || rect.height <= 0.f) return;
    const float hw = rect.width * 0.5f, hh = rect.height * 0.5f;
    // A radius above half the shorter side is cut to it: a 100 x 40 box with radius 50 gets 20 and
    // becomes a pill.
    const Shape shape{1, std::clamp(radius, 0.f, std::min(hw, hh)), hw, hh};
    const Vector2 corners[4] = {{rect.x, rect.y},
                                {rect.x, rect.y + rect.height},
                                {rect.x + rect.width, rect.y + rect.height},
                                {rect.x + rect.width, rect.y}};
    // Pixel offsets from the centre, from which the shader works out the distance to the rounded
    // edge.
    const Vector2 locals[4] = {{-hw, -hh}, {-hw, hh}, {hw, hh}, {hw, -hh}};
    for (int k : {0, 1, 2, 0, 2, 3}) Push(corners[k], {}, locals[k], color, shape);
}

void UiRenderer::AddImage(const UiDrawItem& item) {
    const Image& img = *item.image;
    // Most images show whole; only a partial fill needs the image's own polygon.
    static const std::vector<Vector2> kWhole{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const bool partial = img.type == Image::Type::Filled && img.fillAmount() < 1.f;
    if (partial) fan_ = img.FillFan();
    const std::vector<Vector2>& fan = partial ? fan_ : kWhole;
    // Fewer than three points enclose no area, so there is nothing to draw.
    if (fan.size() < 3) return;
    // The axis lengths are pixels per canvas unit, whatever the rotation: an axisX of (0, 2) gives
    // 2.
    const float sx = std::sqrt(item.axisX.x * item.axisX.x + item.axisX.y * item.axisX.y);
    const float sy = std::sqrt(item.axisY.x * item.axisY.x + item.axisY.y * item.axisY.y);
    const UiRect content = img.contentRect();
    const Vector2 sizePx{content.width * item.size.x * sx, content.height * item.size.y * sy};

    // Starts as mode 0, a flat rectangle, which is what an image with no sprite or an unknown one
    // keeps.
    Shape shape;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    if (!img.sprite.empty()) {
        if (const SpriteTable::Sprite* sp = sprites_.Find(img.sprite)) {
            switch (sp->kind) {
                case SpriteTable::Kind::RoundedRect: {
                    const float scale = (sx + sy) * 0.5f;
                    const float maxR = std::min(sizePx.x, sizePx.y) * 0.5f;
                    shape.mode = 1;
                    // A negative radius asks for fully round ends. Others scale with the image: 10
                    // at scale 2 is 20 pixels, but never more than half the shorter side.
                    shape.radius = sp->radius < 0 ? maxR : std::min(sp->radius * scale, maxR);
                    break;
                }
                case SpriteTable::Kind::Ellipse:
                    shape.mode = 2;
                    break;
                case SpriteTable::Kind::Icon:
                    shape.mode = 3;
                    // Only icons sample the atlas meaningfully; the other modes ignore the texel
                    // they read.
                    u0 = sp->u0;
                    v0 = sp->v0;
                    u1 = sp->u1;
                    v1 = sp->v1;
                    break;
            }
        } else if (warned_.insert(img.sprite).second) {
            // insert reports true only for a name not seen before, so a missing sprite is logged
            // once and not every frame.
            Debug::LogWarning("Sprites: no sprite named \"" + img.sprite + "\" (" +
                              item.graphic->gameObject()->name + " draws a plain rectangle)");
        }
    }
    shape.hw = sizePx.x * 0.5f;
    shape.hh = sizePx.y * 0.5f;
    // pt is a fraction of the content rect. local is measured from the centre of the whole image,
    // not of the filled part, so a partial fill cuts the rounded shape instead of reshaping it.
    // For 200 x 100 pixels, pt (1, 0.5) gives (100, 0), on the right edge.
    auto vertex = [&](Vector2 pt) {
        const Vector2 frac{content.x + pt.x * content.width, content.y + pt.y * content.height};
        const Vector2 local{(pt.x - 0.5f) * sizePx.x, (pt.y - 0.5f) * sizePx.y};
        // Sprite y runs up, atlas rows down.
        const Vector2 uv{u0 + (u1 - u0) * pt.x, v1 + (v0 - v1) * pt.y};
        Push(item.At(frac), uv, local, item.color, shape);
    };
    // n points give n - 2 triangles sharing the first one: four give 0 1 2 and 0 2 3.
    for (size_t i = 1; i + 1 < fan.size(); ++i) {
        vertex(fan[0]);
        vertex(fan[i]);
        vertex(fan[i + 1]);
    }
}

// Lays a text out again only when its string, settings or face changed. Colour, slant and position
// are not compared, since AddGlyphs applies them afterwards. The reference stays valid until Draw
// sweeps the cache.
const TextLayoutResult& UiRenderer::LayoutFor(const Text* key, Font& font, const std::string& text,
                                              const TextLayoutSettings& s, bool bold) {
    CachedText& c = cache_[key];
    const TextLayoutSettings& o = c.settings;
    const bool same = c.frame != 0 && c.bold == bold && c.text == text && o.width == s.width &&
                      o.height == s.height && o.fontSize == s.fontSize &&
                      o.horizontalAlignment == s.horizontalAlignment &&
                      o.verticalAlignment == s.verticalAlignment && o.wrap == s.wrap &&
                      o.truncate == s.truncate && o.bestFit == s.bestFit &&
                      o.minSize == s.minSize && o.maxSize == s.maxSize &&
                      o.lineSpacing == s.lineSpacing;
    // Stamped on a hit too, so the sweep in Draw takes only texts that are no longer drawn.
    c.frame = frame_;
    if (!same) {
        c.text = text;
        c.settings = s;
        c.bold = bold;
        layout_.Layout(font, text, s, c.result);
    }
    return c.result;
}

// Glyph boxes are in units of the font size and pen positions in layout units; origin and the two
// axes take the sum to pixels, including any rotation and scale.
void UiRenderer::AddGlyphs(const TextLayoutResult& layout, Font& font, bool italic,
                           const Color& color, Vector2 origin, Vector2 axisX, Vector2 axisY) {
    const float size = layout.fontSize;
    const Shape shape{4, 0, 0, 0};
    auto at = [&](float u, float v) { return origin + axisX * u + axisY * v; };
    for (const LaidOutGlyph& lg : layout.glyphs) {
        const Font::Glyph& g = font.GetGlyph(lg.codepoint);
        if (!g.visible) continue;
        const float x0 = lg.x + g.x0 * size, x1 = lg.x + g.x1 * size;
        const float y0 = lg.baseline + g.y0 * size, y1 = lg.baseline + g.y1 * size;
        // Slants by 0.2 of the height above the baseline: 10 units up moves 2 to the right, points
        // below move left, and the baseline stays put.
        const float k0 = italic ? (y0 - lg.baseline) * 0.2f : 0.f,
                    k1 = italic ? (y1 - lg.baseline) * 0.2f : 0.f;
        const Vector2 bl = at(x0 + k0, y0), br = at(x1 + k0, y0), tl = at(x0 + k1, y1),
                      tr = at(x1 + k1, y1);
        // Atlas rows run down, so the bottom corners take v1 and the top ones v0.
        Push(bl, {g.u0, g.v1}, {}, color, shape);
        Push(tl, {g.u0, g.v0}, {}, color, shape);
        Push(tr, {g.u1, g.v0}, {}, color, shape);
        Push(bl, {g.u0, g.v1}, {}, color, shape);
        Push(tr, {g.u1, g.v0}, {}, color, shape);
        Push(br, {g.u1, g.v1}, {}, color, shape);
    }
}

void UiRenderer::AddText(const UiDrawItem& item) {
    const Text& t = *item.text;
    Font& font = t.bold() && bold_ ? *bold_ : *regular_;
    TextLayoutSettings s;
    s.width = item.size.x;
    s.height = item.size.y;
    s.fontSize = static_cast<float>(t.fontSize);
    s.horizontalAlignment = t.horizontalAlignment();
    s.verticalAlignment = t.verticalAlignment();
    s.wrap = t.horizontalOverflow == HorizontalWrapMode::Wrap;
    s.truncate = t.verticalOverflow == VerticalWrapMode::Truncate;
    s.bestFit = t.resizeTextForBestFit;
    s.minSize = t.resizeTextMinSize;
    s.maxSize = t.resizeTextMaxSize;
    s.lineSpacing = t.lineSpacing;
    // The flag tells whether the bold face is really used, not whether it was asked for, so
    // without that face switching bold does not cause a new layout.
    const TextLayoutResult& layout = LayoutFor(&t, font, t.text, s, &font == bold_.get());
    AddGlyphs(layout, font, t.italic(), item.color, item.origin, item.axisX, item.axisY);
    // The field may have other texts below it; only the one it edits gets the caret.
    if (const InputField* field = t.gameObject()->GetComponentInParent<InputField>();
        field && field->isFocused() && field->textComponent.get() == &t)
        AddCaret(item, layout, font);
}

void UiRenderer::AddCaret(const UiDrawItem& item, const TextLayoutResult& layout, Font& font) {
    // Shown during the first half of each second.
    if (std::fmod(Time::realtimeSinceStartup(), 1.0) >= 0.5) return;  // blinks
    // The laid-out size comes first, because best fit may have chosen another than the text's own.
    const float size =
        layout.fontSize > 0 ? layout.fontSize : static_cast<float>(item.text->fontSize);
    const float sy = std::sqrt(item.axisY.x * item.axisY.x + item.axisY.y * item.axisY.y);
    // At least 2 pixels wide, converted to canvas units: at sy = 2 that is 1 unit, but size 40
    // asks for 2.4, which wins. The inner max avoids dividing by zero.
    const float w = std::max(2.f / std::max(sy, 1e-3f), size * 0.06f);
    const float x = layout.endX + 1.f, y0 = layout.endBaseline + font.descent * size * 0.8f;
    const float y1 = layout.endBaseline + font.ascent * size * 0.9f;
    auto at = [&](float u, float v) { return item.origin + item.axisX * u + item.axisY * v; };
    const Shape flat;
    const Color c = item.color;
    Push(at(x, y0), {}, {}, c, flat);
    Push(at(x, y1), {}, {}, c, flat);
    Push(at(x + w, y1), {}, {}, c, flat);
    Push(at(x, y0), {}, {}, c, flat);
    Push(at(x + w, y1), {}, {}, c, flat);
    Push(at(x + w, y0), {}, {}, c, flat);
}

void UiRenderer::AddToast(int width, int height) {
    const auto toast = Toast::Current();
    if (!toast) return;
    // Sized like an element of the 1080 x 1920 reference screen.
    const float scale = std::min(width / 1080.f, height / 1920.f);
    const float elapsed = toast->duration - toast->remaining;
    // Fades in over 0.15 s and out over the last 0.3 s: 0.075 s after the start, or 0.15 s before
    // the end, the opacity is half.
    const float fade = Mathf::Clamp01(std::min(elapsed / 0.15f, toast->remaining / 0.3f));
    TextLayoutSettings s;
    s.width = 860.f;
    s.height = 1000.f;
    s.fontSize = 44.f;
    s.horizontalAlignment = 0.5f;
    s.verticalAlignment = 0.5f;
    layout_.Layout(*regular_, toast->text, s, scratch_);
    // Also protects the extents below, whose starting values only make sense once a glyph has
    // replaced them.
    if (scratch_.glyphs.empty()) return;
    float minX = 1e9f, maxX = -1e9f;
    for (const LaidOutGlyph& g : scratch_.glyphs) {
        minX = std::min(minX, g.x);
        maxX = std::max(maxX, g.x + regular_->Advance(g.codepoint) * s.fontSize);
    }
    const float padX = 44.f, padY = 28.f;
    // Still in reference units; scale is applied where pixels are needed. Text 300 wide gives a
    // box of 388.
    const float boxW = (maxX - minX) + 2 * padX, boxH = scratch_.height + 2 * padY;
    const Vector2 centre{width * 0.5f, height * 0.13f};
    const Vector2 boxOrigin{centre.x - boxW * scale * 0.5f, centre.y - boxH * scale * 0.5f};
    // Fully round ends up to a height of 80 units, then a fixed 40: a height of 60 gives 30 and
    // one of 120 gives 40, before scaling.
    Shape box{1, std::min(boxH * scale * 0.5f, 40.f * scale), boxW * scale * 0.5f,
              boxH * scale * 0.5f};
    const Color bg{0.08f, 0.09f, 0.12f, 0.86f * fade};
    const Vector2 corners[4] = {boxOrigin,
                                {boxOrigin.x, boxOrigin.y + boxH * scale},
                                {boxOrigin.x + boxW * scale, boxOrigin.y + boxH * scale},
                                {boxOrigin.x + boxW * scale, boxOrigin.y}};
    const Vector2 locals[4] = {
        {-box.hw, -box.hh}, {-box.hw, box.hh}, {box.hw, box.hh}, {box.hw, -box.hh}};
    // Pushed before the glyphs, so the text blends over the box.
    for (int k : {0, 1, 2, 0, 2, 3}) Push(corners[k], {}, locals[k], bg, box);
    // The text block sits in a 860 x 1000 layout rect centred on the box.
    const Vector2 origin{centre.x - s.width * 0.5f * scale, centre.y - s.height * 0.5f * scale};
    AddGlyphs(scratch_, *regular_, false, Color{1, 1, 1, fade}, origin, {scale, 0}, {0, scale});
}

}  // namespace engine
