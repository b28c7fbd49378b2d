#pragma once
// Static batching of scenery that never moves: the opaque, plain-coloured MeshRenderers of a
// tree merged into one mesh per colour and per square cell of the ground plane, in world space
// with the primitives' flat normals kept. Hundreds of parts then cost a few draws and no
// per-part work a frame, and a cell out of view is still culled. The merged parts lose their
// renderers; their objects, and any other component on them (a shadow, a particle system),
// stay. Parts that move, blend, glow or carry shader effects are left as they are.
namespace engine {

class GameObject;

class StaticBatch {
public:
    // Merges the renderers shown whenever `root` is (root's own included; root itself may be
    // hidden) into children of `root` named "StaticBatch"; `cell` is the side of a cell in
    // world units. Returns how many renderers were merged.
    static int Combine(GameObject* root, float cell = 40.f);
};

}  // namespace engine
