#pragma once
// Draws the 3D world for each enabled camera: the sky gradient, opaque meshes batched by mesh
// (one instanced draw per mesh), blob shadows, transparent meshes far to near, lines and
// particles. Buffers grow to the largest frame seen and are reused, so a steady frame allocates
// nothing. Needs a current OpenGL 3.3 core context.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/GlProgram.h"
#include "engine/render/Matrix4x4.h"

namespace engine {

class Camera;
class Mesh;

struct SceneStats {
    int drawCalls = 0;
    int meshInstances = 0;  // after culling
    int culled = 0;
    int particles = 0;
    int shadows = 0;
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

private:
    struct Instance {
        float rows[12];   // model matrix, first three rows
        float normal[9];  // normal matrix, rows
        float color[4];
        float params[4];  // unlit, emission, specular, -
    };
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
        const Mesh* mesh = nullptr;  // for its bounds
    };
    struct Bucket {
        std::vector<Instance> items;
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
    struct ParticleInstance {
        float posSize[4];
        float color[4];
        float rotation[4];
    };
    struct LineVertex {
        float pos[3];
        float color[4];
    };

    int SlotFor(const Mesh* mesh);
    void DrawCamera(Camera& cam, int width, int height, bool first);
    void Gather(const Matrix4x4& viewProj, const Vector3& camPos, const Vector3& camForward,
                bool wantGround);
    void DrawSky(const Camera& cam, const Matrix4x4& viewProj);
    void DrawShadows(const Matrix4x4& viewProj);
    void DrawLines(const Matrix4x4& viewProj, const Vector3& camPos);
    void DrawParticles(const Matrix4x4& viewProj, const Camera& cam);
    void BindInstances(size_t firstInstance);
    void UploadInstances();
    void SetLightUniforms(const Vector3& camPos, const Matrix4x4& viewProj);

    GlProgram meshProgram_, skyProgram_, shadowProgram_, particleProgram_, lineProgram_;
    unsigned instanceVbo_ = 0;
    size_t instanceCapacity_ = 0;
    unsigned skyVao_ = 0, skyVbo_ = 0;
    int skyVertices_ = 0;
    unsigned quadVao_ = 0, quadVbo_ = 0;  // unit quad corners for shadows and particles
    unsigned shadowVbo_ = 0, particleVbo_ = 0, lineVao_ = 0, lineVbo_ = 0;
    size_t shadowCapacity_ = 0, particleCapacity_ = 0, lineCapacity_ = 0;

    std::unordered_map<uint32_t, int> slotOf_;
    std::vector<GpuMesh> meshes_;
    std::vector<Bucket> buckets_;
    std::vector<Transparent> transparent_;
    std::vector<Instance> staging_;
    std::vector<Ground> ground_;
    std::vector<ShadowInstance> shadows_;
    std::vector<ParticleInstance> particles_;
    std::vector<LineVertex> lines_;
    struct Range {
        int slot;
        size_t first, count;
    };
    std::vector<Range> opaqueRanges_, transparentRanges_;
    std::vector<Camera*> cameras_;
    SceneStats stats_;
    bool released_ = false;
};

}  // namespace engine
