/*
 * Draws the world into the window, once for each camera. Draw clears the frame and hands each
 * camera to DrawCamera, where Gather culls the meshes into opaque buckets and a back-to-front
 * transparent list, UploadInstances packs both into one instance buffer, and the draw steps read
 * ranges of it. Opaque meshes come first, then sky, shadows, transparent meshes, lines and
 * particles, since the later steps test against the depth the opaque ones left. The lists and
 * buffers are reused, so a camera must finish before the next one gathers.
 */
#include "engine/render/SceneRenderer.h"

#include "engine/render/Gl.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraTextures.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ScreenEffects.h"

namespace engine {
namespace {

// Faces are flat, so lighting per vertex is lighting per face; the fragment stage only
// writes the colour (software rasterisers spend their time there).
const char* kMeshVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iRow0;  // model matrix rows (affine)
layout(location = 3) in vec4 iRow1;
layout(location = 4) in vec4 iRow2;
layout(location = 5) in vec3 iN0;  // normal matrix rows
layout(location = 6) in vec3 iN1;
layout(location = 7) in vec3 iN2;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec4 iParams;  // unlit, emission, specular
// The effect slots of ShaderParams.h, in its order.
layout(location = 10) in vec4 iSqueeze;
layout(location = 11) in vec4 iAttract;
layout(location = 12) in vec4 iDeform;
layout(location = 13) in vec4 iLiquid;
layout(location = 14) in vec4 iFoam;
// A mesh's own colour per vertex (merged scenery); white, the attribute's resting value, for the
// rest.
layout(location = 15) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCamPos;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uSunIntensity;
uniform vec3 uAmbSky;
uniform vec3 uAmbGround;
uniform float uAmbIntensity;
uniform vec3 uFogColor;
uniform vec3 uFog;  // start, end, on
// NORMALS_PASS: the same geometry, writing world normals for a camera's normals texture.
#ifdef NORMALS_PASS
out vec3 vNormal;
#else
out vec4 vColor;
#endif
void main() {
    vec4 p = vec4(aPos, 1.0);
    vec3 w = vec3(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p));
    vec3 n = normalize(vec3(dot(iN0, aNormal), dot(iN1, aNormal), dot(iN2, aNormal)));
    float foam = 0.0;
    if (iLiquid.x != 0.0) {
        // Two crossing waves over world x/z; the top follows them fully, the bottom not at all.
        // They calm down with the distance: farther out a wave is a few pixels, sampled by
        // too few vertices (a wide sea's outer cells are long), and would only stripe it.
        float up = clamp(aPos.y + 0.5, 0.0, 1.0);
        float calm = 1.0 - smoothstep(40.0, 70.0, length(uCamPos - w));
        float amp = iLiquid.x * calm;
        float k = iLiquid.y;
        float a1 = k * (0.8 * w.z + 0.6 * w.x) + iLiquid.z;
        float a2 = 1.7 * k * (0.8 * w.x - 0.6 * w.z) + 1.3 * iLiquid.z;
        float c = 0.5 * iLiquid.w;
        float h = amp * (sin(a1) + c * sin(a2));
        float dx = amp * k * (0.6 * cos(a1) + c * 1.36 * cos(a2));
        float dz = amp * k * (0.8 * cos(a1) - c * 1.02 * cos(a2));
        w.y += h * up;
        if (n.y > 0.9) n = normalize(vec3(-dx, 1.0, -dz));
        vec2 edge = vec2(0.5) - abs(aPos.xz);
        float fx = iFoam.x > 0.0 ? calm * (1.0 - smoothstep(0.0, iFoam.x, edge.x)) : 0.0;
        float fz = iFoam.z > 0.0 ? 1.0 - smoothstep(0.0, iFoam.z, edge.y) : 0.0;
        float crest = smoothstep(0.6, 1.0, h / max(iLiquid.x * (1.0 + c), 1e-4)) * 0.25;
        foam = clamp(max(max(fx, fz), crest) * iFoam.y * up, 0.0, 1.0);
    }
    if (iDeform.x != 0.0)
        w += n * (iDeform.x * sin(iDeform.y * (w.x + w.y + w.z) + iDeform.z));
    if (iAttract.w != 0.0) w = mix(w, iAttract.xyz, clamp(iAttract.w, 0.0, 1.0));
    if (iSqueeze.w != 1.0) {
        float s = max(iSqueeze.w, 0.05);
        float side = inversesqrt(s);
        vec3 d = w - iSqueeze.xyz;
        w = iSqueeze.xyz + vec3(d.x * side, d.y * s, d.z * side);
        n = normalize(vec3(n.x * sqrt(s), n.y / s, n.z * sqrt(s)));
    }
#ifdef NORMALS_PASS
    vNormal = n;
#else
    vec4 tint = iColor * aColor;
    vec3 base = mix(tint.rgb, vec3(1.0), foam);
    vec3 L = -uSunDir;
    float ndl = max(dot(n, L), 0.0);
    vec3 amb = mix(uAmbGround, uAmbSky, n.y * 0.5 + 0.5) * uAmbIntensity;
    vec3 lit = base * (amb + uSunColor * (uSunIntensity * ndl));
    vec3 toCam = uCamPos - w;
    float d = length(toCam);
    if (iParams.z > 0.0) {
        vec3 H = normalize(L + toCam / max(d, 1e-4));
        float s = max(dot(n, H), 0.0);
        s *= s; s *= s; s *= s; s *= s; s *= s; s *= s;  // ^64
        lit += uSunColor * (iParams.z * (1.0 - foam) * s);
    }
    lit = mix(lit, base, clamp(max(iParams.x, iParams.y), 0.0, 1.0));
    float f = uFog.z * clamp((d - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    vColor = vec4(mix(lit, uFogColor, f), mix(tint.a, 1.0, foam * 0.85));
#endif
    gl_Position = uViewProj * vec4(w, 1.0);
}
)";

// One source for three programs. Plain, it passes the lit vertex colour through. NORMALS_PASS
// moves the normal from -1..1 to 0..1, so straight up (0, 1, 0) is stored as (0.5, 1, 0.5).
// WITH_SHADE darkens and outlines: light 0.8 with cover 0.5 keeps 0.4 of the colour and adds half
// the outline colour.
const char* kMeshFs = R"(
#ifdef NORMALS_PASS
in vec3 vNormal;
#else
in vec4 vColor;
#endif
#ifdef WITH_SHADE
// The camera's shade (ScreenEffects): r light left by occlusion, g outline cover; looked up by
// screen position, so it costs no pass of its own.
uniform sampler2D uShade;
uniform vec2 uScreenTexel;
uniform vec3 uOutlineColor;
#endif
layout(location = 0) out vec4 frag;
void main() {
#ifdef NORMALS_PASS
    frag = vec4(normalize(vNormal) * 0.5 + 0.5, 1.0);
#else
    vec4 c = vColor;
#ifdef WITH_SHADE
    vec2 s = texture(uShade, gl_FragCoord.xy * uScreenTexel).rg;
    c.rgb = c.rgb * (s.x * (1.0 - s.y)) + uOutlineColor * s.y;
#endif
    frag = c;
#endif
}
)";

// The sky is a coarse grid over the screen with the gradient worked out at its corners: smooth
// enough for a gradient, and nearly free to fill.
const char* kSkyVs = R"(
layout(location = 0) in vec2 aNdc;
uniform mat4 uInvViewProj;
uniform vec3 uCamPos;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec3 vColor;
void main() {
    vec4 far = uInvViewProj * vec4(aNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCamPos);
    vec3 c = dir.y >= 0.0 ? mix(uHorizon, uTop, pow(dir.y, 0.55))
                          : mix(uHorizon, uBottom, pow(-dir.y, 0.45));
    float s = max(dot(dir, -uSunDir), 0.0);
    c += uSunColor * (pow(s, 24.0) * 0.35 + pow(s, 6.0) * 0.1);
    vColor = c;
    gl_Position = vec4(aNdc, 1.0, 1.0);  // on the far plane: drawn only where nothing else is
}
)";

const char* kSkyFs = R"(
in vec3 vColor;
out vec4 frag;
void main() { frag = vec4(vColor, 1.0); }
)";

const char* kShadowVs = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iCenter;
layout(location = 2) in vec4 iAlpha;
uniform mat4 uViewProj;
out vec2 vUv;
out float vAlpha;
void main() {
    vec3 w = iCenter.xyz + vec3(aCorner.x, 0.0, aCorner.y) * iCenter.w;
    vUv = aCorner;
    vAlpha = iAlpha.x;
    gl_Position = uViewProj * vec4(w, 1.0);
}
)";

// The blob keeps its full alpha up to 0.3 of the radius and falls to nothing at 1, passing one
// half at 0.65. The square's corners lie at 1.41 and stay invisible, so the quad looks round.
const char* kShadowFs = R"(
in vec2 vUv;
in float vAlpha;
out vec4 frag;
void main() {
    float r = length(vUv);
    frag = vec4(0.06, 0.09, 0.16, vAlpha * (1.0 - smoothstep(0.3, 1.0, r)));
}
)";

// Turns a corner into a camera-facing quad: stretch by iShape.zw, rotate by the angle iShape.x,
// then spread along the camera's right and up. Stretching after the turn would shear the shape.
// iPosSize.w is a full width, hence the 0.5: size 2 without stretch reaches one unit to each side.
const char* kParticleVs = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPosSize;
layout(location = 2) in vec4 iColor;
layout(location = 3) in vec4 iShape;
uniform mat4 uViewProj;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
out vec2 vUv;
out vec4 vColor;
out float vHard;
void main() {
    float c = cos(iShape.x), s = sin(iShape.x);
    vec2 k = aCorner * iShape.zw;
    vec2 q = vec2(c * k.x - s * k.y, s * k.x + c * k.y) * (0.5 * iPosSize.w);
    vec3 w = iPosSize.xyz + uCamRight * q.x + uCamUp * q.y;
    vUv = aCorner;
    vColor = iColor;
    vHard = iShape.y;
    gl_Position = uViewProj * vec4(w, 1.0);
}
)";

// Soft round blobs lit from above (puffs, and streaks once stretched), or hard-edged flakes.
const char* kParticleFs = R"(
in vec2 vUv;
in vec4 vColor;
in float vHard;
out vec4 frag;
void main() {
    float soft = 1.0 - smoothstep(0.25, 1.0, dot(vUv, vUv));
    float edge = 1.0 - smoothstep(0.8, 1.0, max(abs(vUv.x), abs(vUv.y)));
    float lit = 1.0 + 0.16 * vUv.y * (1.0 - vHard);
    frag = vec4(vColor.rgb * lit, vColor.a * mix(soft, edge, vHard));
}
)";

const char* kLineVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kLineFs = R"(
in vec4 vColor;
out vec4 frag;
void main() { frag = vColor; }
)";

// The copy of a camera's offscreen picture to the screen, with its depth (so that what is drawn
// after it still hides behind the opaque meshes), darkened where the depth says the surface sits
// in a crease and outlined where the normals or the depth jump. One full-screen triangle.
const char* kPostVs = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Writes the shade that WITH_SHADE reads. Linear undoes the projection: depth 0 comes back as the
// near distance, 1 as the far one. With strength 0.5 and four pairs fully in a crease close by,
// the light left is 1 - 0.5 * 4 * 0.25 = 0.5. Both effects have faded out at 40 units, inside
// kTexturesReach, so meshes left out of the texture pass make no visible step.
const char* kPostFs = R"(
in vec2 vUv;
uniform highp sampler2D uDepth;
uniform sampler2D uNormals;
uniform vec2 uTexel;     // 1 / size of the textures
uniform vec2 uClip;      // near, far
uniform vec3 uOcclusion; // strength, radius in texels at distance 1, on
uniform vec2 uOutline;   // strength, on
layout(location = 0) out vec4 frag;  // r: light left by occlusion, g: outline cover
highp float Linear(highp float d) {
    highp float z = d * 2.0 - 1.0;
    return 2.0 * uClip.x * uClip.y / (uClip.y + uClip.x - z * (uClip.y - uClip.x));
}
void main() {
    highp float raw = texture(uDepth, vUv).r;
    if (raw >= 1.0) {
        frag = vec4(1.0, 0.0, 0.0, 1.0);
        return;
    }
    highp float d0 = Linear(raw);
    float shade = 1.0;
    if (uOcclusion.z > 0.0) {
        // Four pairs of taps across the pixel, on a ring sized in world units. Window depth is
        // linear across a plane on the screen, so a pair's mean is the depth the surface would
        // have here if it were flat; the pixel is in a crease by as much as that mean lies in
        // front of it. Flat ground at a grazing angle thus stays lit, and a pair reaching onto
        // something far in front (a racer before a wall) does not count.
        vec2 r = uTexel * (uOcclusion.y / max(float(d0), 0.5));
        float occ = 0.0;
        for (int i = 0; i < 4; ++i) {
            float a = float(i) * 0.7853982 + 0.2;
            vec2 o = vec2(cos(a), sin(a)) * r * ((i % 2 == 0) ? 1.0 : 0.6);
            highp float ra = texture(uDepth, vUv + o).r, rb = texture(uDepth, vUv - o).r;
            float diff = float(d0 - Linear(0.5 * (ra + rb)));
            float nearest = float(d0 - Linear(min(ra, rb)));
            occ += smoothstep(0.02, 0.3, diff) * (1.0 - smoothstep(1.0, 2.0, nearest));
        }
        shade = 1.0 - uOcclusion.x * occ * 0.25 * (1.0 - smoothstep(25.0, 40.0, float(d0)));
    }
    float edge = 0.0;
    if (uOutline.y > 0.0) {
        vec3 n0 = texture(uNormals, vUv).rgb * 2.0 - 1.0;
        vec3 nx = texture(uNormals, vUv + vec2(uTexel.x, 0.0)).rgb * 2.0 - 1.0;
        vec3 ny = texture(uNormals, vUv + vec2(0.0, uTexel.y)).rgb * 2.0 - 1.0;
        float turn = max(1.0 - dot(n0, nx), 1.0 - dot(n0, ny));
        highp float dx = Linear(texture(uDepth, vUv + vec2(uTexel.x, 0.0)).r);
        highp float dy = Linear(texture(uDepth, vUv + vec2(0.0, uTexel.y)).r);
        float jump = float(max(abs(dx - d0), abs(dy - d0)) / d0);
        edge = max(smoothstep(0.25, 0.6, turn), smoothstep(0.04, 0.1, jump));
        // Lines fade with the distance, so the far course does not turn into a scribble.
        edge *= uOutline.x * (1.0 - smoothstep(20.0, 40.0, float(d0)));
    }
    frag = vec4(shade, edge, 0.0, 1.0);
}
)";

// The camera textures' resolution: a fraction of the camera's. A software rasteriser's time
// goes by the pixel; creases and outlines read well at this size.
constexpr int kTextureDivisor = 2;
// How far the camera textures see, world units: the shading fades out before it (the
// textures' pass then draws a fraction of a long course's meshes).
constexpr float kTexturesReach = 45.f;

// The mesh shader's per-vertex colour (aColor).
constexpr unsigned kVertexColor = 15;
// Instance data fills locations 2 to 9 and then one per effect slot, so a sixth slot would land on
// the vertex colour. Location 15 is also the last of the 16 that OpenGL ES 3 and WebGL 2
// guarantee.
static_assert(kVertexColor > 9 + ShaderParams::kCount, "after the instance attributes");

// `source` with `#define name` in front (GlProgram puts the #version line before both).
std::string WithDefine(const char* source, const char* name) {
    return std::string("#define ") + name + "\n" + source;
}

// A point is on the inner side when a * x + b * y + c * z + d is not negative. Once FrustumPlanes
// has normalised the plane, that value is a distance in world units.
struct Plane {
    float a, b, c, d;
};

// Frustum planes of a view-projection matrix (Gribb and Hartmann), pointing inward.
void FrustumPlanes(const Matrix4x4& m, Plane out[6]) {
    auto row = [&](int r, int k) { return m.at(r, k); };
    // Along axis i a point is inside when -w <= clip[i] <= w, that is w + clip[i] >= 0 and w -
    // clip[i] >= 0. Each clip coordinate is a matrix row times the point, so the planes are row 3
    // plus or minus row i. For x, s = 0 is the left plane and s = 1 the right one.
    for (int i = 0; i < 3; ++i) {
        for (int s = 0; s < 2; ++s) {
            const float sign = s == 0 ? 1.f : -1.f;
            Plane& p = out[i * 2 + s];
            p.a = row(3, 0) + sign * row(i, 0);
            p.b = row(3, 1) + sign * row(i, 1);
            p.c = row(3, 2) + sign * row(i, 2);
            p.d = row(3, 3) + sign * row(i, 3);
            // Dividing by the normal's length makes the result comparable with a radius; a plane
            // without a normal is left alone to avoid dividing by zero.
            const float len = std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c);
            if (len > 0) {
                p.a /= len;
                p.b /= len;
                p.c /= len;
                p.d /= len;
            }
        }
    }
}

// Rejects a sphere once its centre lies more than r behind one plane. The test errs towards
// drawing: near a corner of the frustum a sphere can pass with no part in view, which costs a draw
// but loses nothing. An infinite radius passes, which EffectMargin relies on.
bool SphereVisible(const Plane planes[6], const Vector3& c, float r) {
    for (int i = 0; i < 6; ++i)
        if (planes[i].a * c.x + planes[i].b * c.y + planes[i].c * c.z + planes[i].d < -r)
            return false;
    return true;
}

void SetColor(float out[4], const Color& c) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a;
}

// Leaves vbo bound with room for `needed` elements and undefined contents; the callers' uploads
// and attribute pointers rely on that binding. Capacity counts elements, not bytes, and at least
// doubles when it grows: from 100, a need of 120 gives 200 and a need of 500 gives 500.
template <class T>
void EnsureBuffer(unsigned vbo, size_t& capacity, size_t needed) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    if (needed > capacity) capacity = std::max(needed, capacity * 2);
    // Orphaning gives the driver fresh storage instead of waiting for the last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity * sizeof(T)), nullptr,
                 GL_STREAM_DRAW);
}

}  // namespace

SceneRenderer::~SceneRenderer() {
    Release();
}

// Runs early, while the OpenGL context still exists, and again from the destructor, where
// released_ makes it do nothing: GL calls need a current context. The slot tables are emptied too,
// as their numbers would refer to deleted meshes.
void SceneRenderer::Release() {
    if (released_) return;
    released_ = true;
    if (!instanceVbo_) return;  // never initialised
    for (GpuMesh& m : meshes_) {
        if (!m.vao) continue;  // a freed slot
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
        if (m.cbo) glDeleteBuffers(1, &m.cbo);
    }
    unsigned buffers[] = {instanceVbo_, quadVbo_, shadowVbo_, particleVbo_, lineVbo_, skyVbo_};
    glDeleteBuffers(6, buffers);
    unsigned arrays[] = {skyVao_, quadVao_, lineVao_, postVao_};
    glDeleteVertexArrays(4, arrays);
    for (Offscreen& o : offscreen_) FreeOffscreen(o);
    offscreen_.clear();
    meshes_.clear();
    freeSlots_.clear();
    slotOf_.clear();
}

bool SceneRenderer::Init(std::string& error) {
    // Sources are submitted together before the first Finish, so a driver that compiles in
    // parallel can work on them at the same time.
    meshProgram_.Submit("mesh", kMeshVs, kMeshFs);
    skyProgram_.Submit("sky", kSkyVs, kSkyFs);
    shadowProgram_.Submit("shadow", kShadowVs, kShadowFs);
    particleProgram_.Submit("particle", kParticleVs, kParticleFs);
    lineProgram_.Submit("line", kLineVs, kLineFs);
    meshNormalsProgram_.Submit("mesh normals", WithDefine(kMeshVs, "NORMALS_PASS").c_str(),
                               WithDefine(kMeshFs, "NORMALS_PASS").c_str());
    meshShadedProgram_.Submit("mesh shaded", kMeshVs, WithDefine(kMeshFs, "WITH_SHADE").c_str());
    postProgram_.Submit("screen effects", kPostVs, kPostFs);
    // Every program is finished, so that none is left half made after a failure.
    bool ok = true;
    for (GlProgram* p : {&meshProgram_, &skyProgram_, &shadowProgram_, &particleProgram_,
                         &lineProgram_, &meshNormalsProgram_, &meshShadedProgram_, &postProgram_})
        ok = p->Finish(error) && ok;
    if (!ok) return false;
    released_ = false;
    // What a mesh without colours reads from the disabled attribute (context state, set once).
    glVertexAttrib4f(kVertexColor, 1.f, 1.f, 1.f, 1.f);
    glGenBuffers(1, &instanceVbo_);
    glGenVertexArrays(1, &postVao_);  // the full-screen triangle needs no attribute
    glGenVertexArrays(1, &skyVao_);
    glGenBuffers(1, &skyVbo_);
    {
        std::vector<float> grid;
        // Each cell becomes two triangles with their corners written out, so the grid has 8 * 24 *
        // 6 = 1152 vertices and needs no indices. Column 0 maps to -1 and column 8 to 1, which
        // spans the screen.
        constexpr int kCols = 8, kRows = 24;  // finer up and down, where the gradient changes
        auto at = [&](int c, int r) {
            grid.push_back(-1.f + 2.f * c / kCols);
            grid.push_back(-1.f + 2.f * r / kRows);
        };
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c) {
                at(c, r), at(c, r + 1), at(c + 1, r + 1);
                at(c, r), at(c + 1, r + 1), at(c + 1, r);
            }
        skyVertices_ = static_cast<int>(grid.size() / 2);
        glBindVertexArray(skyVao_);
        glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(grid.size() * sizeof(float)),
                     grid.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glBindVertexArray(0);
    }

    static const float corners[] = {-1, -1, -1, 1, 1, 1, -1, -1, 1, 1, 1, -1};
    glGenVertexArrays(1, &quadVao_);
    glGenBuffers(1, &quadVbo_);
    glGenBuffers(1, &shadowVbo_);
    glGenBuffers(1, &particleVbo_);
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    // Attributes 1 to 3 advance once per instance. They get no pointer yet: DrawShadows and
    // DrawParticles share this vertex array, and each must aim the three at its own buffer before
    // drawing.
    for (unsigned a = 1; a <= 3; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }

    glGenVertexArrays(1, &lineVao_);
    glGenBuffers(1, &lineVbo_);
    glBindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex), nullptr);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                          reinterpret_cast<void*>(offsetof(LineVertex, color)));
    glBindVertexArray(0);

    // Every primitive now, so the first frames do not upload meshes.
    for (int t = 0; t < static_cast<int>(PrimitiveType::Count); ++t)
        SlotFor(Mesh::Primitive(static_cast<PrimitiveType>(t)));
    return true;
}

// Returns the index of the mesh's GPU copy, uploading it on first sight. The copy does not keep
// the mesh alive, so FreeDeadMeshes can notice when it is gone. A new slot grows meshes_ and
// buckets_, so references into either must not be held across this call.
int SceneRenderer::SlotFor(const std::shared_ptr<const Mesh>& mesh) {
    if (auto it = slotOf_.find(mesh->id()); it != slotOf_.end()) return it->second;
    GpuMesh g;
    g.id = mesh->id();
    g.owner = mesh;
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh->vertices().size() * sizeof(MeshVertex)),
                 mesh->vertices().data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    // This binding is recorded in the vertex array, so a draw gets its indices by binding g.vao
    // alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh->indices().size() * sizeof(uint32_t)),
                 mesh->indices().data(), GL_STATIC_DRAW);
    // The pointers of these depend on where a range starts and come from BindInstances before each
    // draw.
    for (unsigned a = 2; a <= 9 + ShaderParams::kCount; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    if (!mesh->colors().empty()) {
        // Bytes: a quarter of the floats' traffic, and the palette needs no more.
        std::vector<uint8_t> bytes;
        bytes.reserve(mesh->colors().size() * 4);
        // Adding 0.5 before the cut rounds to the nearest byte: 0.5 becomes 128 and 1 becomes 255.
        // The clamp keeps values outside 0..1 from overflowing it.
        for (const Color& c : mesh->colors())
            for (float v : {c.r, c.g, c.b, c.a})
                bytes.push_back(static_cast<uint8_t>(Mathf::Clamp01(v) * 255.f + 0.5f));
        glGenBuffers(1, &g.cbo);
        glBindBuffer(GL_ARRAY_BUFFER, g.cbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes.size()), bytes.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(kVertexColor);
        glVertexAttribPointer(kVertexColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, 4, nullptr);
    }
    glBindVertexArray(0);
    g.indexCount = static_cast<int>(mesh->indices().size());
    int slot;
    // meshes_ and buckets_ share their indices, so a new slot extends both, while a reused one
    // already has its bucket.
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
        meshes_[static_cast<size_t>(slot)] = g;
    } else {
        meshes_.push_back(g);
        buckets_.emplace_back();
        slot = static_cast<int>(meshes_.size()) - 1;
    }
    slotOf_.emplace(mesh->id(), slot);
    return slot;
}

// Frees the GPU copies of meshes that no longer exist. A slot is blanked rather than erased,
// because erasing would shift the indices held in slotOf_; vao 0 marks it free. Draw runs this
// before a camera gathers, so no range in use can point at a freed slot.
void SceneRenderer::FreeDeadMeshes() {
    for (size_t s = 0; s < meshes_.size(); ++s) {
        GpuMesh& m = meshes_[s];
        if (!m.vao || !m.owner.expired()) continue;
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
        if (m.cbo) glDeleteBuffers(1, &m.cbo);
        slotOf_.erase(m.id);
        m = {};
        freeSlots_.push_back(static_cast<int>(s));
    }
}

void SceneRenderer::Draw(int width, int height) {
    stats_ = {};
    // A second's worth of frames is soon enough to hand back a dead scene's meshes.
    if (++framesSinceSweep_ >= 60) {
        framesSinceSweep_ = 0;
        FreeDeadMeshes();
    }
    stats_.gpuMeshes = static_cast<int>(slotOf_.size());
    glViewport(0, 0, width, height);
    // glClear obeys the scissor test and the depth mask, so both are set before it.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    // Without a camera (a loading screen) the interface draws over the horizon colour.
    const Color bg = RenderSettings::environment().skyHorizon;
    glClearColor(bg.r, bg.g, bg.b, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The first camera finds the window freshly cleared; a later one must clear the depth or its
    // meshes could vanish behind the earlier camera's.
    bool first = true;
    Camera::AllCameras(cameras_);
    for (Offscreen& o : offscreen_) o.used = false;
    for (Camera* cam : cameras_) {
        DrawCamera(*cam, width, height, first);
        first = false;
    }
    // A camera gone (or no longer asking) leaves its target behind: freed here.
    for (size_t i = 0; i < offscreen_.size();) {
        if (offscreen_[i].used) {
            ++i;
            continue;
        }
        // The last entry fills the gap, as order does not matter here; i stays put because that
        // entry has not been checked yet.
        FreeOffscreen(offscreen_[i]);
        offscreen_[i] = offscreen_.back();
        offscreen_.pop_back();
    }
    glBindVertexArray(0);
}

// Fills the buckets, the transparent list and the ground boxes for one camera. A mesh is dropped
// when its bounding sphere lies wholly past the fog, past its own cull distance or outside the
// frustum. A texturesReach above 0 splits the opaque meshes into near and far for the texture
// pass; 0 puts them all in the near list.
void SceneRenderer::Gather(const Matrix4x4& viewProj, const Vector3& camPos,
                           const Vector3& camForward, bool wantGround, float texturesReach) {
    Plane planes[6];
    FrustumPlanes(viewProj, planes);
    const Environment& env = RenderSettings::environment();
    const float fogCull =
        env.fog && env.fogEndDistance > env.fogStartDistance ? env.fogEndDistance : 0.f;
    for (Bucket& b : buckets_) {
        b.items.clear();
        b.far.clear();
    }
    transparent_.clear();
    ground_.clear();
    for (MeshRenderer* r : MeshRenderer::All()) {
        if (!r->mesh || r->mesh->indices().empty()) continue;
        const Transform* t = r->transform();
        const Vector3 scale = t->lossyScale();
        const Matrix4x4 m = Matrix4x4::TRS(t->position(), t->rotation(), scale);
        const Mesh& mesh = *r->mesh;
        const Vector3 lo = mesh.boundsMin(), hi = mesh.boundsMax();
        const Vector3 centre = m.MultiplyPoint3x4((lo + hi) * 0.5f);
        // The sphere must hold the mesh under uneven scale, so the largest factor counts, and fabs
        // handles mirrored meshes. A unit cube scaled by (1, 3, 1) gets half its diagonal times
        // three: 0.866 * 3 = 2.6.
        const float maxScale =
            std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
        const float bounds = (hi - lo).magnitude() * 0.5f * maxScale;
        const float radius = bounds + EffectMargin(r->material.params, bounds);
        const bool opaque = !r->material.transparent();
        // Ground is collected before culling, so where a shadow lands does not depend on which
        // meshes this camera sees.
        if (wantGround && opaque) {
            Vector3 e = (hi - lo) * 0.5f, ext;
            // Half extents along the world axes, summed from the absolute shares of the mesh's own
            // axes; with signs they could cancel and shrink the box. A unit cube turned 45 degrees
            // about y reaches 0.5 * 0.707 + 0.5 * 0.707 = 0.707 along x.
            for (int k = 0; k < 3; ++k)
                ext[k] = std::fabs(m.at(k, 0)) * e.x + std::fabs(m.at(k, 1)) * e.y +
                         std::fabs(m.at(k, 2)) * e.z;
            ground_.push_back({centre - ext, centre + ext, t});
        }
        // Past the end of the fog a mesh is the fog's colour, which the sky behind it has too.
        const bool fogged =
            fogCull > 0.f && std::isfinite(radius) &&
            (centre - camPos).sqrMagnitude() > (fogCull + radius) * (fogCull + radius);
        // Measured to the sphere's near side: with a cull distance of 50 and a radius of 2 the
        // mesh goes once its centre passes 52. A cull distance of 0 means no limit.
        const float limit = r->cullDistance + radius;
        const bool tooFar = r->cullDistance > 0.f && std::isfinite(radius) &&
                            (centre - camPos).sqrMagnitude() > limit * limit;
        if (fogged || tooFar || !SphereVisible(planes, centre, radius)) {
            ++stats_.culled;
            continue;
        }
        const Instance inst = MakeInstance(*r);
        const int slot = SlotFor(r->mesh);
        if (opaque) {
            // Taken after SlotFor, which may have grown buckets_ and moved its elements.
            Bucket& b = buckets_[static_cast<size_t>(slot)];
            // A far mesh still appears in the main pass and is just left out of the camera
            // textures. Adding the radius counts a large mesh as near when part of it may reach
            // inside.
            const float reach = texturesReach + radius;
            const bool far = texturesReach > 0.f && std::isfinite(radius) &&
                             (centre - camPos).sqrMagnitude() > reach * reach;
            (far ? b.far : b.items).push_back(inst);
        } else
            transparent_.push_back({slot, Vector3::Dot(centre - camPos, camForward), inst});
        ++stats_.meshInstances;
    }
    // Blending needs the farthest first. The depth is that of the bounds' centre along the
    // camera's forward axis, so for large or crossing meshes the order is an approximation.
    std::sort(transparent_.begin(), transparent_.end(),
              [](const Transparent& a, const Transparent& b) { return a.depth > b.depth; });
}

// Copies what the mesh shader needs of one renderer, in the layout BindInstances points the
// attributes at. The fourth matrix row is dropped, being 0, 0, 0, 1 for an affine transform.
SceneRenderer::Instance SceneRenderer::MakeInstance(const MeshRenderer& r) {
    const Transform* t = r.transform();
    const Vector3 scale = t->lossyScale();
    const Matrix4x4 m = Matrix4x4::TRS(t->position(), t->rotation(), scale);
    Instance inst;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col) inst.rows[row * 4 + col] = m.at(row, col);
    // Normals take the inverse transpose of the linear part; rotation and scale only, so it
    // is the rotation with the scale inverted.
    const Vector3 inv{scale.x != 0 ? 1.f / scale.x : 0.f, scale.y != 0 ? 1.f / scale.y : 0.f,
                      scale.z != 0 ? 1.f / scale.z : 0.f};
    // Each matrix column is a rotation column times its scale, so dividing by the scale twice
    // leaves rotation over scale: at scale 2, an entry 2 * r times 0.25 is r / 2. A zero scale
    // gives 0 instead of infinity. The shader normalises the result.
    const Vector3 sq{inv.x * inv.x, inv.y * inv.y, inv.z * inv.z};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) inst.normal[row * 3 + col] = m.at(row, col) * sq[col];
    SetColor(inst.color, r.material.color);
    inst.params[0] = r.material.unlit ? 1.f : 0.f;
    inst.params[1] = Mathf::Clamp01(r.material.emission);
    inst.params[2] = Mathf::Clamp01(r.material.specular);
    inst.params[3] = 0;
    // The order is a contract: slot k goes to attribute 10 + k, where the shader expects that
    // effect.
    for (int k = 0; k < ShaderParams::kCount; ++k) {
        const Float4& v = r.material.params.slots[static_cast<size_t>(k)];
        inst.effects[k][0] = v.x;
        inst.effects[k][1] = v.y;
        inst.effects[k][2] = v.z;
        inst.effects[k][3] = v.w;
    }
    return inst;
}

// Tells how far the vertex effects can push a mesh beyond its resting sphere, so culling does not
// drop one that was moved into view. Attract can pull vertices to a point anywhere, which no
// finite margin covers; infinity makes Gather skip the distance tests and pass the frustum test.
float SceneRenderer::EffectMargin(const ShaderParams& p, float radius) {
    if (p.Get(ShaderParam::Attract).w != 0.f) return std::numeric_limits<float>::infinity();
    // The two waves reach at most x * (1 + 0.5 * w), as the shader halves w for the second one: x
    // = 0.4 with w = 1 gives 0.6. Deform shifts a vertex along its normal by up to its own x.
    const Float4 liquid = p.Get(ShaderParam::Liquid), deform = p.Get(ShaderParam::Deform);
    float margin = std::fabs(liquid.x) * (1.f + 0.5f * std::fabs(liquid.w)) + std::fabs(deform.x);
    // A stretch reaches as far as the factor times the object's size (the pivot may sit at its
    // edge).
    const float s = p.Get(ShaderParam::Squeeze).w;
    // The shader scales y by s and the sides by 1 / sqrt(s), so either can be the larger. A squash
    // to 0.25 widens the sides by 2 and adds 2 * radius; a stretch to 2 adds the same. The 0.05
    // floor is the shader's.
    if (s != 1.f) margin += 2.f * radius * (std::max(s, 1.f / std::sqrt(std::max(s, 0.05f))) - 1.f);
    return margin;
}

// Packs the camera's instances into instanceVbo_: bucket by bucket, then the transparent list. A
// mesh with 3 near and 2 far items at offset 10 becomes first 10, count 5, nearCount 3, and the
// next one starts at 15. Near items must come first, because DrawOpaque draws just that prefix for
// the texture pass.
void SceneRenderer::UploadInstances() {
    opaqueRanges_.clear();
    transparentRanges_.clear();
    size_t total = transparent_.size();
    for (const Bucket& b : buckets_) total += b.items.size() + b.far.size();
    if (total == 0) return;
    EnsureBuffer<Instance>(instanceVbo_, instanceCapacity_, total);
    size_t at = 0;
    for (size_t s = 0; s < buckets_.size(); ++s) {
        const auto& items = buckets_[s].items;
        const auto& far = buckets_[s].far;
        if (items.empty() && far.empty()) continue;
        if (!items.empty())
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(at * sizeof(Instance)),
                            static_cast<GLsizeiptr>(items.size() * sizeof(Instance)), items.data());
        if (!far.empty())
            glBufferSubData(GL_ARRAY_BUFFER,
                            static_cast<GLintptr>((at + items.size()) * sizeof(Instance)),
                            static_cast<GLsizeiptr>(far.size() * sizeof(Instance)), far.data());
        opaqueRanges_.push_back({static_cast<int>(s), at, items.size() + far.size(), items.size()});
        at += items.size() + far.size();
    }
    // Runs of the same mesh among the sorted transparent objects share a draw.
    staging_.clear();
    // Merging stops at neighbours, as joining distant equals would break the back-to-front order.
    // Slots 4, 4, 7, 4 give three draws, of 2, 1 and 1 instances.
    for (size_t i = 0; i < transparent_.size(); ++i) {
        staging_.push_back(transparent_[i].item);
        if (!transparentRanges_.empty() && transparentRanges_.back().slot == transparent_[i].slot)
            ++transparentRanges_.back().count;
        else
            transparentRanges_.push_back({transparent_[i].slot, at + i, 1});
    }
    if (!staging_.empty())
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(at * sizeof(Instance)),
                        static_cast<GLsizeiptr>(staging_.size() * sizeof(Instance)),
                        staging_.data());
}

// Aims the instance attributes at instance number `first`. Shifting the pointers stands in for a
// base instance, which the draw calls of OpenGL ES 3 and WebGL 2 do not offer. The caller must
// bind the mesh's vertex array beforehand, since the pointers are stored in it. The locations must
// match those in kMeshVs.
void SceneRenderer::BindInstances(size_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const size_t base = first * sizeof(Instance);
    for (unsigned k = 0; k < 3; ++k)
        glVertexAttribPointer(
            2 + k, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
            reinterpret_cast<void*>(base + offsetof(Instance, rows) + k * 4 * sizeof(float)));
    for (unsigned k = 0; k < 3; ++k)
        glVertexAttribPointer(
            5 + k, 3, GL_FLOAT, GL_FALSE, sizeof(Instance),
            reinterpret_cast<void*>(base + offsetof(Instance, normal) + k * 3 * sizeof(float)));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(base + offsetof(Instance, color)));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(base + offsetof(Instance, params)));
    for (unsigned k = 0; k < ShaderParams::kCount; ++k)
        glVertexAttribPointer(
            10 + k, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
            reinterpret_cast<void*>(base + offsetof(Instance, effects) + k * 4 * sizeof(float)));
}

// Makes p current and gives it the camera and lighting values. Uniforms belong to a program, so
// each mesh program in use needs its own call per camera. A Light replaces the sun's direction,
// colour and intensity; ambient light and fog stay the environment's.
void SceneRenderer::SetLightUniforms(GlProgram& p, const Vector3& camPos,
                                     const Matrix4x4& viewProj) {
    const Environment& env = RenderSettings::environment();
    Vector3 sunDir = env.sunDirection.normalized();
    Color sunColor = env.sunColor;
    float sunIntensity = env.sunIntensity;
    if (Light* l = Light::sun()) {
        sunDir = l->transform()->forward().normalized();
        sunColor = l->color;
        sunIntensity = l->intensity;
    }
    p.Use();
    glUniformMatrix4fv(p.Uniform("uViewProj"), 1, GL_FALSE, viewProj.m);
    glUniform3f(p.Uniform("uCamPos"), camPos.x, camPos.y, camPos.z);
    glUniform3f(p.Uniform("uSunDir"), sunDir.x, sunDir.y, sunDir.z);
    glUniform3f(p.Uniform("uSunColor"), sunColor.r, sunColor.g, sunColor.b);
    glUniform1f(p.Uniform("uSunIntensity"), sunIntensity);
    glUniform3f(p.Uniform("uAmbSky"), env.ambientSky.r, env.ambientSky.g, env.ambientSky.b);
    glUniform3f(p.Uniform("uAmbGround"), env.ambientGround.r, env.ambientGround.g,
                env.ambientGround.b);
    glUniform1f(p.Uniform("uAmbIntensity"), env.ambientIntensity);
    glUniform3f(p.Uniform("uFogColor"), env.fogColor.r, env.fogColor.g, env.fogColor.b);
    glUniform3f(p.Uniform("uFog"), env.fogStartDistance, env.fogEndDistance, env.fog ? 1.f : 0.f);
}

// Draws each mesh's instances in one call. With nearOnly, a mesh whose instances are all far has
// an empty prefix and is skipped.
void SceneRenderer::DrawOpaque(GlProgram& program, bool nearOnly) {
    program.Use();
    for (const Range& r : opaqueRanges_) {
        const size_t count = nearOnly ? r.nearCount : r.count;
        if (count == 0) continue;
        const GpuMesh& g = meshes_[static_cast<size_t>(r.slot)];
        glBindVertexArray(g.vao);
        BindInstances(r.first);
        glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(count));
        ++stats_.drawCalls;
        stats_.vertices += static_cast<long>(g.indexCount) * static_cast<long>(count);
    }
}

void SceneRenderer::DrawCamera(Camera& cam, int width, int height, bool first) {
    const Matrix4x4 view = cam.worldToCameraMatrix();
    const float aspect = height > 0 ? static_cast<float>(width) / height : 1.f;
    // A near plane of 0, or a far plane equal to it, has no valid perspective projection, so near
    // 0 and far 0 become 0.001 and 0.011. The field of view is kept off 0 and 180 degrees for the
    // same reason.
    const float n = std::max(1e-3f, cam.nearClipPlane), f = std::max(n + 1e-2f, cam.farClipPlane);
    const float fov = Mathf::Clamp(cam.fieldOfView, 1.f, 179.f);
    const Matrix4x4 proj = Matrix4x4::Perspective(fov, aspect, n, f);
    const Matrix4x4 viewProj = proj * view;
    const Vector3 camPos = cam.transform()->position();
    const Vector3 camForward = cam.transform()->forward();

    auto* depthTex = cam.GetComponent<CameraDepthTexture>();
    auto* normalsTex = cam.GetComponent<CameraNormalsTexture>();
    const bool wantDepth = depthTex && depthTex->enabled();
    const bool wantNormals = normalsTex && normalsTex->enabled();

    const bool wantGround = !BlobShadow::All().empty();
    Gather(viewProj, camPos, camForward, wantGround,
           wantDepth || wantNormals ? kTexturesReach : 0.f);
    UploadInstances();

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // the meshes' counter-clockwise order, seen in a left-handed space
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);

    // The camera's textures first, at a fraction of its resolution, and the shade they give.
    const Offscreen* shade = nullptr;
    if (wantDepth || wantNormals) {
        // A window one pixel wide would halve to 0, and a texture without size cannot be drawn to,
        // hence the minimum of 1.
        if (Offscreen* off = OffscreenFor(cam, std::max(1, width / kTextureDivisor),
                                          std::max(1, height / kTextureDivisor))) {
            glBindFramebuffer(GL_FRAMEBUFFER, off->fbo);
            glViewport(0, 0, off->width, off->height);
            const float noNormal[4] = {0.5f, 0.5f, 0.5f, 0.f};
            const float farDepth = 1.f;
            glClearBufferfv(GL_COLOR, 0, noNormal);
            glClearBufferfv(GL_DEPTH, 0, &farDepth);
            // The vertex stage is the main pass's own, so waves and squeezes show in the textures
            // just as on screen.
            SetLightUniforms(meshNormalsProgram_, camPos, viewProj);
            DrawOpaque(meshNormalsProgram_, /*nearOnly=*/true);
            if (depthTex) depthTex->SetInfo({wantDepth ? off->depth : 0u, off->width, off->height});
            if (normalsTex)
                normalsTex->SetInfo({wantNormals ? off->normals : 0u, off->width, off->height});
            if (ShadePass(cam, *off, wantDepth, wantNormals, n, f, fov)) shade = off;
            // The texture passes leave their own framebuffer, viewport and state behind, so the
            // window is set up again.
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(0, 0, width, height);
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
            glEnable(GL_CULL_FACE);
            glDepthMask(GL_TRUE);
        }
    }

    // Skybox and Depth leave the colour alone: the sky covers what no mesh does, while Depth keeps
    // the earlier picture as its background. Nothing keeps the old depth too, so earlier meshes
    // can hide new ones.
    switch (cam.clearFlags) {
        case Camera::ClearFlags::Skybox:
            if (!first) glClear(GL_DEPTH_BUFFER_BIT);  // the sky fills in after the opaque meshes
            break;
        case Camera::ClearFlags::SolidColor:
            glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, 1.f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case Camera::ClearFlags::Depth:
            if (!first) glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case Camera::ClearFlags::Nothing:
            break;
    }

    // Needed even when the shaded program draws the opaque meshes: the transparent ones below use
    // meshProgram_ and just make it current again.
    SetLightUniforms(meshProgram_, camPos, viewProj);
    if (shade) {
        // The opaque meshes only: transparent ones show what is behind them, shaded already.
        SetLightUniforms(meshShadedProgram_, camPos, viewProj);
        SetShade(cam, *shade, width, height);
        DrawOpaque(meshShadedProgram_);
    } else {
        DrawOpaque(meshProgram_);
    }

    // The sky sits at depth 1 and passes the test where no mesh wrote, so drawing it now spares
    // filling hidden pixels. It must precede the blended steps, which need their background in
    // place.
    if (cam.clearFlags == Camera::ClearFlags::Skybox) DrawSky(cam, viewProj);

    glEnable(GL_BLEND);
    // The alpha factors 0 and 1 keep the framebuffer's alpha as it was, so blended surfaces do not
    // thin it out.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    // Blended surfaces test depth but do not write it, so one cannot cut a hole into another drawn
    // after it.
    glDepthMask(GL_FALSE);
    if (wantGround) DrawShadows(viewProj);

    if (!transparentRanges_.empty()) {
        meshProgram_.Use();
        for (const Range& r : transparentRanges_) {
            const GpuMesh& g = meshes_[static_cast<size_t>(r.slot)];
            glBindVertexArray(g.vao);
            BindInstances(r.first);
            glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(r.count));
            ++stats_.drawCalls;
            stats_.vertices += static_cast<long>(g.indexCount) * static_cast<long>(r.count);
        }
    }
    glDisable(GL_CULL_FACE);
    DrawLines(viewProj, camPos);
    DrawParticles(viewProj, cam);
    // Depth writes go back on, or the next depth clear would have no effect.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
}

// Finds or builds the camera's target and marks it as used, so Draw keeps it. A size change, such
// as a resized window, replaces the textures. The pointer refers into offscreen_ and holds until
// that list next changes; DrawCamera is done with it by then. Null means the framebuffer could not
// be made.
SceneRenderer::Offscreen* SceneRenderer::OffscreenFor(const Camera& cam, int width, int height) {
    Offscreen* o = nullptr;
    for (Offscreen& x : offscreen_)
        if (x.camera == &cam) o = &x;
    if (o && (o->width != width || o->height != height)) {
        FreeOffscreen(*o);
        *o = {};
        o->camera = &cam;
    }
    if (!o) {
        offscreen_.push_back({});
        o = &offscreen_.back();
        o->camera = &cam;
    }
    o->used = true;
    if (o->fbo) return o->failed ? nullptr : o;
    o->width = width;
    o->height = height;
    auto texture = [&](GLint internal, GLenum format, GLenum type, GLint filter) {
        unsigned t = 0;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        // Taps around a border pixel reach past the edge, where repeating would fetch the opposite
        // side of the screen.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, internal, width, height, 0, format, type, nullptr);
        return t;
    };
    // Depth filters only by nearest (WebGL 2); the shade is stretched over the screen smoothly.
    o->normals = texture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_NEAREST);
    o->depth = texture(GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, GL_NEAREST);
    o->shade = texture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &o->fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, o->fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, o->normals, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, o->depth, 0);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // The shade has a framebuffer of its own because its pass reads the normals and depth, and a
    // texture must not be read while attached to the target being drawn.
    glGenFramebuffers(1, &o->shadeFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, o->shadeFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, o->shade, 0);
    complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        // The camera then draws without its textures (kept, so the check is not repeated).
        FreeOffscreen(*o);
        o->fbo = 0;
        o->failed = true;
        o->width = width;
        o->height = height;
        return nullptr;
    }
    return o;
}

// Deletes what exists and zeroes the names, so a second call finds nothing to do. Camera, size and
// flags are left to the caller.
void SceneRenderer::FreeOffscreen(Offscreen& o) {
    for (unsigned* fb : {&o.fbo, &o.shadeFbo})
        if (*fb) glDeleteFramebuffers(1, fb);
    for (unsigned* t : {&o.normals, &o.depth, &o.shade})
        if (*t) glDeleteTextures(1, t);
    o.fbo = o.shadeFbo = o.normals = o.depth = o.shade = 0;
}

// Fills o.shade from the depth and normals. False means there is nothing to apply, and DrawCamera
// then draws with the plain mesh program. An outline needs the normals texture as well; occlusion
// works from the depth alone.
bool SceneRenderer::ShadePass(const Camera& cam, const Offscreen& o, bool depth, bool normals,
                              float nearPlane, float farPlane, float fovY) {
    const ScreenEffects* fx = cam.GetComponent<ScreenEffects>();
    if (!fx || !fx->enabled() || !depth) return false;  // both effects read the depth
    const bool occlusion = fx->occlusion > 0.f;
    const bool outline = fx->outline > 0.f && normals;
    if (!occlusion && !outline) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, o.shadeFbo);
    glViewport(0, 0, o.width, o.height);
    GlProgram& p = postProgram_;
    p.Use();
    // Unit 0 is made active again after the inputs are bound, as OffscreenFor binds textures
    // without choosing a unit.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, o.depth);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, o.normals);
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(p.Uniform("uDepth"), 1);
    glUniform1i(p.Uniform("uNormals"), 2);
    glUniform2f(p.Uniform("uTexel"), 1.f / static_cast<float>(o.width),
                1.f / static_cast<float>(o.height));
    glUniform2f(p.Uniform("uClip"), nearPlane, farPlane);
    // World radius to texels at distance 1: the projection's focal length in texels.
    const float focal =
        0.5f * static_cast<float>(o.height) / std::tan(0.5f * fovY * Mathf::Deg2Rad);
    // At a height of 360 texels and 60 degrees the focal length is 180 / tan(30) = 312 texels. A
    // radius of 0.5 then covers 156 texels at distance 1, and the shader divides by the depth,
    // giving 16 at distance 10.
    glUniform3f(p.Uniform("uOcclusion"), occlusion ? Mathf::Clamp01(fx->occlusion) : 0.f,
                std::max(0.f, fx->occlusionRadius) * focal, occlusion ? 1.f : 0.f);
    glUniform2f(p.Uniform("uOutline"), outline ? Mathf::Clamp01(fx->outline) : 0.f,
                outline ? 1.f : 0.f);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(postVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    return true;
}

void SceneRenderer::SetShade(const Camera& cam, const Offscreen& o, int width, int height) {
    GlProgram& p = meshShadedProgram_;
    p.Use();
    const ScreenEffects* fx = cam.GetComponent<ScreenEffects>();
    const Color oc = fx ? fx->outlineColor : Color::black();
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, o.shade);
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(p.Uniform("uShade"), 3);
    // The window's size, not the texture's: gl_FragCoord then spans 0 to 1, and linear filtering
    // stretches the smaller shade across the screen.
    glUniform2f(p.Uniform("uScreenTexel"), 1.f / static_cast<float>(std::max(1, width)),
                1.f / static_cast<float>(std::max(1, height)));
    glUniform3f(p.Uniform("uOutlineColor"), oc.r, oc.g, oc.b);
}

// The inverse matrix turns grid points on the far plane back into world directions. A Light
// replaces the sun's direction and colour as in SetLightUniforms, so the glow sits where the
// shading says the sun is; its intensity plays no part here.
void SceneRenderer::DrawSky(const Camera& cam, const Matrix4x4& viewProj) {
    const Environment& env = RenderSettings::environment();
    const Matrix4x4 inv = viewProj.Inverse();
    const Vector3 p = cam.transform()->position();
    Vector3 sunDir = env.sunDirection.normalized();
    Color sunColor = env.sunColor;
    if (Light* l = Light::sun()) {
        sunDir = l->transform()->forward().normalized();
        sunColor = l->color;
    }
    GlProgram& s = skyProgram_;
    s.Use();
    glUniformMatrix4fv(s.Uniform("uInvViewProj"), 1, GL_FALSE, inv.m);
    glUniform3f(s.Uniform("uCamPos"), p.x, p.y, p.z);
    glUniform3f(s.Uniform("uTop"), env.skyTop.r, env.skyTop.g, env.skyTop.b);
    glUniform3f(s.Uniform("uHorizon"), env.skyHorizon.r, env.skyHorizon.g, env.skyHorizon.b);
    glUniform3f(s.Uniform("uBottom"), env.skyBottom.r, env.skyBottom.g, env.skyBottom.b);
    glUniform3f(s.Uniform("uSunDir"), sunDir.x, sunDir.y, sunDir.z);
    glUniform3f(s.Uniform("uSunColor"), sunColor.r, sunColor.g, sunColor.b);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, skyVertices_);
    glDepthMask(GL_TRUE);
    // The transparent meshes after it show only their front faces: a box of water drawn with
    // its bottom too fights with the bed it lies on, in stripes across the sea.
    glEnable(GL_CULL_FACE);
    ++stats_.drawCalls;
}

// For each blob, finds the highest ground box below the object and lays a quad on its top. An
// object at y = 2 over tops at 0, 1.5 and 3 picks 1.5, since 3 is above it. With no ground below,
// or a drop longer than maxDistance, there is no shadow.
void SceneRenderer::DrawShadows(const Matrix4x4& viewProj) {
    shadows_.clear();
    for (BlobShadow* s : BlobShadow::All()) {
        const Transform* t = s->transform();
        const Vector3 p = t->position();
        float best = -1e30f;
        for (const Ground& g : ground_) {
            if (p.x < g.min.x || p.x > g.max.x || p.z < g.min.z || p.z > g.max.z) continue;
            // The 0.05 lets an object that rests on a surface, or sinks into it slightly, still
            // count it as ground.
            if (g.max.y > p.y + 0.05f || g.max.y <= best) continue;
            const auto* owner = static_cast<const Transform*>(g.owner);
            if (owner == t || owner->IsChildOf(t)) continue;  // the object's own parts
            best = g.max.y;
        }
        const float height = p.y - best;
        if (best < -1e29f || height > s->maxDistance) continue;
        // k runs from 1 on the ground to 0 at maxDistance, shrinking and fading the blob together.
        // With maxDistance 12, a height of 3 gives k = 0.75: the radius is scaled by 0.9 and the
        // opacity by 0.75. The clamp covers a slightly negative height, and 0.01 a maxDistance of
        // 0.
        const float k = 1.f - Mathf::Clamp01(height / std::max(0.01f, s->maxDistance));
        ShadowInstance inst{};
        inst.center[0] = p.x;
        // Raised a little and helped by the polygon offset below, so the quad does not flicker
        // against the surface.
        inst.center[1] = best + 0.03f;
        inst.center[2] = p.z;
        inst.center[3] = s->radius * (0.6f + 0.4f * k);
        inst.alpha[0] = Mathf::Clamp01(s->opacity) * k;
        shadows_.push_back(inst);
    }
    if (shadows_.empty()) return;
    EnsureBuffer<ShadowInstance>(shadowVbo_, shadowCapacity_, shadows_.size());
    glBufferSubData(GL_ARRAY_BUFFER, 0,
                    static_cast<GLsizeiptr>(shadows_.size() * sizeof(ShadowInstance)),
                    shadows_.data());
    shadowProgram_.Use();
    glUniformMatrix4fv(shadowProgram_.Uniform("uViewProj"), 1, GL_FALSE, viewProj.m);
    glBindVertexArray(quadVao_);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ShadowInstance), nullptr);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ShadowInstance),
                          reinterpret_cast<void*>(offsetof(ShadowInstance, alpha)));
    // The shadow shader has no attribute 3, but the shared vertex array has it enabled, so it must
    // point into a buffer that covers the instances. The alpha is repeated for that.
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(ShadowInstance),
                          reinterpret_cast<void*>(offsetof(ShadowInstance, alpha)));
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.f, -1.f);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(shadows_.size()));
    glDisable(GL_POLYGON_OFFSET_FILL);
    stats_.shadows = static_cast<int>(shadows_.size());
    ++stats_.drawCalls;
}

// Builds a ribbon of two triangles per segment, anew for each camera because it must face that
// camera's position. Fewer than two points make no line.
void SceneRenderer::DrawLines(const Matrix4x4& viewProj, const Vector3& camPos) {
    lines_.clear();
    for (LineRenderer* l : LineRenderer::All()) {
        const int n = l->positionCount();
        if (n < 2) continue;
        // A loop has one segment more, which the modulo leads back to the start: with 4 points,
        // segment 3 runs from point 3 to point 0 and covers 0.75 to 1 of the colours and widths.
        const int segments = l->loop ? n : n - 1;
        for (int i = 0; i < segments; ++i) {
            const Vector3 a = l->WorldPosition(i), b = l->WorldPosition((i + 1) % n);
            const float ta = static_cast<float>(i) / segments,
                        tb = static_cast<float>(i + 1) / segments;
            const Vector3 dir = b - a;
            // Across the segment and facing the camera.
            Vector3 side = Vector3::Cross(dir, camPos - (a + b) * 0.5f).normalized();
            // A segment aimed straight at the camera has no sideways direction in the view, so the
            // world's up axis supplies one.
            if (side.sqrMagnitude() == 0.f) side = Vector3::Cross(dir, Vector3::up()).normalized();
            const float wa = Mathf::LerpUnclamped(l->startWidth, l->endWidth, ta) * 0.5f;
            const float wb = Mathf::LerpUnclamped(l->startWidth, l->endWidth, tb) * 0.5f;
            const Color ca = Color::Lerp(l->startColor, l->endColor, ta);
            const Color cb = Color::Lerp(l->startColor, l->endColor, tb);
            const Vector3 p[4] = {a - side * wa, a + side * wa, b + side * wb, b - side * wb};
            const Color* c[4] = {&ca, &ca, &cb, &cb};
            for (int k : {0, 1, 2, 0, 2, 3}) {
                LineVertex v;
                v.pos[0] = p[k].x;
                v.pos[1] = p[k].y;
                v.pos[2] = p[k].z;
                SetColor(v.color, *c[k]);
                lines_.push_back(v);
            }
        }
    }
    if (lines_.empty()) return;
    EnsureBuffer<LineVertex>(lineVbo_, lineCapacity_, lines_.size());
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(lines_.size() * sizeof(LineVertex)),
                    lines_.data());
    lineProgram_.Use();
    glUniformMatrix4fv(lineProgram_.Uniform("uViewProj"), 1, GL_FALSE, viewProj.m);
    glBindVertexArray(lineVao_);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(lines_.size()));
    ++stats_.drawCalls;
}

// Collects the quads of the particle systems into one instanced draw, facing this camera. The
// vertex array is the one DrawShadows uses, so the three instance pointers are set again; they
// attach to particleVbo_, which EnsureBuffer left bound.
void SceneRenderer::DrawParticles(const Matrix4x4& viewProj, const Camera& cam) {
    particles_.clear();
    const Vector3 right = cam.transform()->right(), up = cam.transform()->up();
    for (ParticleSystem* ps : ParticleSystem::All()) ps->AppendQuads(particles_, right, up);
    stats_.particles = static_cast<int>(particles_.size());
    if (particles_.empty()) return;
    EnsureBuffer<ParticleSystem::Quad>(particleVbo_, particleCapacity_, particles_.size());
    glBufferSubData(GL_ARRAY_BUFFER, 0,
                    static_cast<GLsizeiptr>(particles_.size() * sizeof(ParticleSystem::Quad)),
                    particles_.data());
    particleProgram_.Use();
    glUniformMatrix4fv(particleProgram_.Uniform("uViewProj"), 1, GL_FALSE, viewProj.m);
    glUniform3f(particleProgram_.Uniform("uCamRight"), right.x, right.y, right.z);
    glUniform3f(particleProgram_.Uniform("uCamUp"), up.x, up.y, up.z);
    glBindVertexArray(quadVao_);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleSystem::Quad), nullptr);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleSystem::Quad),
                          reinterpret_cast<void*>(offsetof(ParticleSystem::Quad, color)));
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleSystem::Quad),
                          reinterpret_cast<void*>(offsetof(ParticleSystem::Quad, shape)));
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(particles_.size()));
    ++stats_.drawCalls;
}

}  // namespace engine
