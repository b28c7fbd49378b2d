/*
 * Teaches the data layer to fill physics components from prefab data, by registering two
 * enumeration tables and one loader function per component type. Each loader starts a local from
 * the component's current value, asks the reader for the field, and calls the setter only if the
 * reader returns true, so absent fields leave the component as it was. The three collider loaders
 * apply their shared fields through LoadCollider before their own shape fields.
 */
#include "engine/physics/PhysicsPrefabLoaders.h"

#include <cmath>

#include "engine/data/ComponentRegistry.h"
#include "engine/data/DataReader.h"
#include "engine/data/EnumTable.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {
namespace {

// Upper limit passed to the reader for fields where only the lower limit carries meaning.
constexpr float kHuge = 1e9f;

// Takes the base class, so one function serves box, sphere and capsule alike; a field added here
// becomes readable for all three.
void LoadCollider(Collider& c, DataReader& r) {
    bool enabled = c.enabled();
    if (r.Optional("enabled", enabled)) c.SetEnabled(enabled);
    bool trigger = c.isTrigger();
    if (r.Optional("isTrigger", trigger)) c.SetIsTrigger(trigger);
    Vector3 center = c.center();
    if (r.Optional("center", center)) c.SetCenter(center);
}

// The size vector is read without a range, so its components are checked here. Zero passes, as in
// (1, 0, 2); (1, -1, 2) reports an error under the key, and so does a NaN component, since its
// comparison is false.
bool NonNegative(DataReader& r, const char* key, const Vector3& v) {
    if (v.x >= 0 && v.y >= 0 && v.z >= 0) return true;
    r.Error(key, "size components must not be negative");
    return false;
}

}  // namespace

void RegisterPhysicsPrefabLoaders() {
    // The numbers must stay equal to those of ForceMode, which skips 3 and 4.
    EnumTable::Register(EnumTable(
        "ForceMode", {{"Force", 0}, {"Impulse", 1}, {"VelocityChange", 2}, {"Acceleration", 5}}));
    // These values are bits and must match the RigidbodyConstraints enum. Names combine by OR:
    // FreezePositionX with FreezeRotation gives 2 | 112 = 114. The final true makes this a flag
    // table.
    EnumTable::Register(EnumTable("RigidbodyConstraints",
                                  {{"None", 0},
                                   {"FreezePositionX", 2},
                                   {"FreezePositionY", 4},
                                   {"FreezePositionZ", 8},
                                   {"FreezeRotationX", 16},
                                   {"FreezeRotationY", 32},
                                   {"FreezeRotationZ", 64},
                                   {"FreezePosition", 14},
                                   {"FreezeRotation", 112},
                                   {"FreezeAll", 126}},
                                  true));

    ComponentRegistry::Register<Rigidbody>("Rigidbody", [](Rigidbody& rb, DataReader& r) {
        float mass = rb.mass();
        // The small positive minimum keeps zero out, because forces and impulses are divided by
        // the mass; drag below may be zero.
        if (r.Optional("mass", mass, 1e-7f, kHuge)) rb.SetMass(mass);
        float drag = rb.drag();
        if (r.Optional("drag", drag, 0.f, kHuge)) rb.SetDrag(drag);
        float angularDrag = rb.angularDrag();
        if (r.Optional("angularDrag", angularDrag, 0.f, kHuge)) rb.SetAngularDrag(angularDrag);
        bool gravity = rb.useGravity();
        if (r.Optional("useGravity", gravity)) rb.SetUseGravity(gravity);
        bool kinematic = rb.isKinematic();
        if (r.Optional("isKinematic", kinematic)) rb.SetIsKinematic(kinematic);
        RigidbodyConstraints constraints = rb.constraints();
        // The second argument is the name of the table registered above, so the two strings must
        // change together.
        if (r.OptionalEnum("constraints", "RigidbodyConstraints", constraints))
            rb.SetConstraints(constraints);
    });

    ComponentRegistry::Register<BoxCollider>("BoxCollider", [](BoxCollider& c, DataReader& r) {
        LoadCollider(c, r);
        Vector3 size = c.size();
        // The check runs only once a size has been read, and a rejected size leaves the collider's
        // current one in place.
        if (r.Optional("size", size) && NonNegative(r, "size", size)) c.SetSize(size);
    });

    ComponentRegistry::Register<SphereCollider>("SphereCollider",
                                                [](SphereCollider& c, DataReader& r) {
                                                    LoadCollider(c, r);
                                                    float radius = c.radius();
                                                    if (r.Optional("radius", radius, 0.f, kHuge))
                                                        c.SetRadius(radius);
                                                });

    ComponentRegistry::Register<CapsuleCollider>("CapsuleCollider",
                                                 [](CapsuleCollider& c, DataReader& r) {
                                                     LoadCollider(c, r);
                                                     float radius = c.radius();
                                                     if (r.Optional("radius", radius, 0.f, kHuge))
                                                         c.SetRadius(radius);
                                                     float height = c.height();
                                                     if (r.Optional("height", height, 0.f, kHuge))
                                                         c.SetHeight(height);
                                                     int direction = c.direction();
                                                     // The limits 0 and 2 match the three axes X, Y and
                                                     // Z.
                                                     if (r.Optional("direction", direction, 0, 2))
                                                         c.SetDirection(direction);
                                                 });
}

}  // namespace engine
