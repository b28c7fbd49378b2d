#pragma once
// Draws the 3D world for each enabled camera: the sky gradient, opaque meshes batched by mesh
// (one instanced draw per mesh), blob shadows, transparent meshes far to near, lines and
// particles. A camera that asks for its depth or normals texture (CameraTextures.h) first draws
// its near opaque meshes' normals and depth at half resolution; its ScreenEffects turn them into
// a shade that its opaque meshes take on (transparent ones come after, unshaded).
// Each renderer's ShaderParams travel with its instance. Buffers grow to the largest frame seen and
// are reused, so a steady frame allocates nothing. Needs a current OpenGL 3.3 core context.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/GlProgram.h"
#include "engine/render/Matrix4x4.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ShaderParams.h"

namespace engine {

class Camera;
class Mesh;
class MeshRenderer;

struct SceneStats {
    int drawCalls = 0;
    int meshInstances = 0;  // after culling
    long vertices = 0;      // indices drawn, all passes
    int culled = 0;
    int particles = 0;
    int shadows = 0;
    int gpuMeshes = 0;  // meshes with buffers on the GPU (primitives and built meshes alive)
};

class SceneRenderer {
public:
    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    bool Init(std::string& error);
    // Frees the GPU objects while the context is still current; the destructor then leaves
    // OpenGL alone (the window may already have destroyed the context).
    void Release();
    // Clears to `clearColor` when no camera draws; viewport in pixels.
    void Draw(int width, int height);
    const SceneStats& stats() const { return stats_; }

    // What the mesh shader receives for one renderer (attributes 2..14, in this order).
    struct Instance {
        float rows[12];   // model matrix, first three rows
        float normal[9];  // normal matrix, rows
        float color[4];
        float params[4];  // unlit, emission, specular, -
        float effects[ShaderParams::kCount][4];
    };
    // The instance of `r` drawn with its transform now (no GL; the tests read it).
    static Instance MakeInstance(const MeshRenderer& r);
    // How far the renderer's effects may move its vertices beyond its bounds, world units
    // (culling keeps that margin); infinite while it is attracted somewhere.
    static float EffectMargin(const ShaderParams& p, float radius);

private:
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        unsigned cbo = 0;  // the colours of a mesh that has them
        int indexCount = 0;
        uint32_t id = 0;
        // A mesh built at run time (a merged scenery chunk) dies with its scene; its buffers
        // go with it (see FreeDeadMeshes).
        std::weak_ptr<const Mesh> owner;
    };
    struct Bucket {
        std::vector<Instance> items;  // within the camera textures' reach first
        std::vector<Instance> far;    // then the rest
    };
    struct Transparent {
        int slot;
        float depth;
        Instance item;
    };
    struct Ground {
        Vector3 min, max;
        const void* owner;  // the renderer's transform
    };
    struct ShadowInstance {
        float center[4];  // xyz, radius
        float alpha[4];
    };
    struct LineVertex {
        float pos[3];
        float color[4];
    };

    int SlotFor(const std::shared_ptr<const Mesh>& mesh);
    void FreeDeadMeshes();
    void DrawCamera(Camera& cam, int width, int height, bool first);
    // `texturesReach` > 0: opaque meshes farther than that go to the buckets' far lists.
    void Gather(const Matrix4x4& viewProj, const Vector3& camPos, const Vector3& camForward,
                bool wantGround, float texturesReach);
    void DrawSky(const Camera& cam, const Matrix4x4& viewProj);
    void DrawShadows(const Matrix4x4& viewProj);
    void DrawLines(const Matrix4x4& viewProj, const Vector3& camPos);
    void DrawParticles(const Matrix4x4& viewProj, const Camera& cam);
    void BindInstances(size_t firstInstance);
    void UploadInstances();
    void SetLightUniforms(GlProgram& p, const Vector3& camPos, const Matrix4x4& viewProj);
    void DrawOpaque(GlProgram& program, bool nearOnly = false);
    // A camera's textures, at half its resolution: normals and depth of its near opaque
    // meshes, and the shade its ScreenEffects make of them (r light, g outline cover).
    struct Offscreen {
        const Camera* camera = nullptr;
        unsigned fbo = 0, normals = 0, depth = 0;
        unsigned shadeFbo = 0, shade = 0;
        int width = 0, height = 0;
        bool used = false, failed = false;
    };
    Offscreen* OffscreenFor(const Camera& cam, int width, int height);
    void FreeOffscreen(Offscreen& o);
    // Fills o.shade; false when the camera has no effect to show.
    bool ShadePass(const Camera& cam, const Offscreen& o, bool depth, bool normals, float nearPlane,
                   float farPlane, float fovY);
    // Binds `o`'s shade for the shaded mesh program.
    void SetShade(const Camera& cam, const Offscreen& o, int width, int height);

    GlProgram meshProgram_, skyProgram_, shadowProgram_, particleProgram_, lineProgram_;
    GlProgram meshNormalsProgram_, meshShadedProgram_, postProgram_;
    unsigned postVao_ = 0;
    std::vector<Offscreen> offscreen_;
    unsigned instanceVbo_ = 0;
    size_t instanceCapacity_ = 0;
    unsigned skyVao_ = 0, skyVbo_ = 0;
    int skyVertices_ = 0;
    unsigned quadVao_ = 0, quadVbo_ = 0;  // unit quad corners for shadows and particles
    unsigned shadowVbo_ = 0, particleVbo_ = 0, lineVao_ = 0, lineVbo_ = 0;
    size_t shadowCapacity_ = 0, particleCapacity_ = 0, lineCapacity_ = 0;

    std::unordered_map<uint32_t, int> slotOf_;
    std::vector<GpuMesh> meshes_;
    std::vector<int> freeSlots_;
    int framesSinceSweep_ = 0;
    std::vector<Bucket> buckets_;
    std::vector<Transparent> transparent_;
    std::vector<Instance> staging_;
    std::vector<Ground> ground_;
    std::vector<ShadowInstance> shadows_;
    std::vector<ParticleSystem::Quad> particles_;
    std::vector<LineVertex> lines_;
    struct Range {
        int slot;
        size_t first, count;
        size_t nearCount = 0;  // of them within the camera textures' reach
    };
    std::vector<Range> opaqueRanges_, transparentRanges_;
    std::vector<Camera*> cameras_;
    SceneStats stats_;
    bool released_ = false;
};

}  // namespace engine
