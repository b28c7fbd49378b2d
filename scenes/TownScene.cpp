/*
 * Builds the idle town from two records: the table gives positions, prices and times, the settings
 * give the look, camera, colours and controls. Small helpers make parts, colliders, bursts,
 * buildings and labels; the long BuildTownScene calls them from the ground up to the interface and
 * wires the components together. Pointers gathered in TownSceneRefs serve later steps and go to
 * the extensions at the end. Order matters: labels need their pads, and the scene controller stays
 * inactive until its fields are set. When nothing is drawn, `look` is null and the decorative
 * branches are skipped.
 */
#include "scenes/TownScene.h"

#include <algorithm>
#include <string>

#include "boot/AudioManager.h"
#include "boot/HapticsManager.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Prefab.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/StaticBatch.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game_ui/CanvasFit.h"
#include "game_ui/GameSprites.h"
#include "game_ui/GameUiStyle.h"
#include "game_ui/UiKit.h"
#include "meta/AutoMove.h"
#include "meta/CashOnReward.h"
#include "meta/CashPop.h"
#include "meta/CoinFountain.h"
#include "meta/CoinsGenerator.h"
#include "meta/FinishDoor.h"
#include "meta/ItemToUpgrade.h"
#include "meta/Meta_PlayerController.h"
#include "meta/PopIn.h"
#include "meta/RewardBtn.h"
#include "meta/ScreenFade.h"
#include "meta/StallFeedback.h"
#include "meta/TownAutoplay.h"
#include "meta/TownCamera.h"
#include "meta/TownContent.h"
#include "meta/TownLook.h"
#include "meta/TownRoomGate.h"
#include "meta/TownWorld.h"
#include "meta/UIUpdate.h"
#include "meta/UnlockStall.h"
#include "meta/WalkerPose.h"
#include "meta/WorldLabel.h"
#include "meta/idleManager.h"
#include "monetization/ads/AdsManager.h"
#include "monetization/ads/AdsSetup.h"
#include "scenes/SceneBuild.h"
#include "scenes/TownSceneSettings.h"
#include "vehicle_race/RaceVisuals.h"

using engine::Color;
using engine::GameObject;
using engine::PrimitiveType;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;
using K = UiKit;
using S = GameUiStyle;

namespace {

constexpr Color kAdPad = Color::Hex(0xB565F2);
constexpr Color kAtmPad = Color::Hex(0x3DDC84);
constexpr Color kHedge = Color::Hex(0x4F9A3A);
constexpr Color kFence = Color::Hex(0xFFF6E5);
constexpr Color kWindow = Color::Hex(0xFFF3C4);
constexpr Color kDoorDark = Color::Hex(0x5B3A1E);
// Labels over pads keep their size up to about the walker's distance from the camera.
constexpr float kLabelDistance = 32.f;

// The interface helpers return components, while adding children or further components needs the
// object; this bridges the two. The component must not be null.
GameObject* Go(engine::Component* c) {
    return c->gameObject();
}

// Scales the three colour channels and leaves alpha alone: 0.7 darkens and 1.1 lightens. Nothing
// is clamped here, so a factor above 1 can lift a bright channel past 1.
Color Shade(Color c, float f) {
    return {c.r * f, c.g * f, c.b * f, c.a};
}

// A coloured primitive as a child: `size` is the drawn size in world units.
GameObject* Part(Transform* parent, const std::string& name, PrimitiveType mesh, Vector3 at,
                 Vector3 size, Color color) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(at);
    // Cylinders and capsules are two units tall: halve their height scale.
    const bool tall = mesh == PrimitiveType::Cylinder || mesh == PrimitiveType::Capsule;
    // A cylinder 1.4 units tall gets a y scale of 0.7, since 2 times 0.7 is 1.4; a cube of that
    // height keeps 1.4.
    go->transform()->SetLocalScale({size.x, tall ? size.y * 0.5f : size.y, size.z});
    go->AddComponent<engine::MeshRenderer>(mesh, color);
    return go;
}

// Unlike Part, this takes a world position: the parent is set first and SetPosition then puts the
// object at that point wherever the parent stands. Table coordinates can therefore be passed
// unchanged, even for a child of a placed object such as a fountain's coin target.
GameObject* Place(const std::string& name, Transform* parent, Vector3 at) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetPosition(at);
    return go;
}

// Callers pass {1, 1, 1} with a zero centre for parts whose transform is already scaled to the
// drawn size, and real units for unscaled holders. Passing real units for a scaled part would
// apply the size twice.
engine::BoxCollider* Solid(GameObject* go, Vector3 size, Vector3 center) {
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->SetSize(size);
    box->SetCenter(center);
    return box;
}

// The centre is raised by half the height so the box stands on the object's origin: a height of 2
// covers y from 0 to 2.
engine::BoxCollider* Trigger(GameObject* go, Vector3 size) {
    auto* box = Solid(go, size, {0, size.y * 0.5f, 0});
    box->SetIsTrigger(true);
    return box;
}

// Makes a particle effect that waits to be played. `count` particles leave together at time 0,
// with speeds between half of `speed` and `speed`, so 7 gives 3.5 to 7. The position is local to
// the parent, and callers override fields on the returned system where they need another shape or
// another way of emitting.
engine::ParticleSystem* Burst(Transform* parent, const std::string& name, Vector3 at, Color a,
                              Color b, int count, float speed, uint32_t seed) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(at);
    auto* p = go->AddComponent<engine::ParticleSystem>();
    p->playOnAwake = false;
    p->duration = 1.f;
    p->startLifetimeMin = 0.6f;
    p->startLifetimeMax = 1.2f;
    p->startSpeedMin = speed * 0.5f;
    p->startSpeedMax = speed;
    p->startSizeMin = 0.2f;
    p->startSizeMax = 0.4f;
    p->startColorA = a;
    p->startColorB = b;
    p->gravityModifier = 1.f;
    p->bursts = {{0.f, count}};
    p->shape = engine::ParticleSystem::Shape::Hemisphere;
    p->shapeRadius = 1.f;
    p->randomSeed = seed;
    return p;
}

// A house of a building box: walls, a roof, a door and windows on the side facing the avenue
// (x = 0), grown in by PopIn with confetti. The box's position is the middle of its base. With
// the town drawn, a key the look gives a prop for (the fountain) takes that prop's shape.
GameObject* Building(Transform* parent, const std::string& name, const TownBox& box, uint32_t seed,
                     const TownLook* look = nullptr, const std::string& key = {}) {
    GameObject* go = Place(name, parent, box.position);
    const Vector3 s = box.size;
    // Added before the look is chosen, so a prop and a plain house block the walker over the same
    // box.
    Solid(go, s, {0, s.y * 0.5f, 0});
    auto* pop = go->AddComponent<PopIn>();
    pop->burst = Burst(go->transform(), "Confetti", {0, s.y, 0}, Color::Hex(0xFFD23F),
                       Color::Hex(0xFF5DA2), 60, 7.f, seed);
    // The prop replaces the house when the key has an entry and Prop returns an object. In the
    // other cases, a missing look included, control falls through to the plain parts below.
    if (look) {
        auto it = look->itemLooks.find(key);
        if (it != look->itemLooks.end() &&
            TownWorld::Prop(*look, it->second, go->transform(), {0, 0, 0}, 0.f, 1.f, &box.color)) {
            // This early exit must hide the building just as the last lines do, or a prop would
            // stand there before it was earned.
            go->SetActive(false);
            return go;
        }
    }
    Part(go->transform(), "Walls", PrimitiveType::Cube, {0, s.y * 0.5f, 0}, s, box.color);
    // The slab is 0.4 thick and centred 0.2 above the walls, so its underside rests on them. It
    // overhangs them by a tenth of their width in total.
    Part(go->transform(), "Roof", PrimitiveType::Cube, {0, s.y + 0.2f, 0},
         {s.x * 1.1f, 0.4f, s.z * 1.1f}, Shade(box.color, 0.7f));
    // A box 3 wide and 8 high qualifies, one 4 wide does not. The cone runs from 0.2 to 2.2 above
    // the walls, so its base is sunk into the roof slab and leaves no gap.
    if (s.x <= 3.5f && s.y >= 6.f)  // towers get a spire
        Part(go->transform(), "Spire", PrimitiveType::Cone, {0, s.y + 1.2f, 0}, {s.x, 2.f, s.z},
             Shade(box.color, 0.6f));
    // Face the avenue: the side nearer x = 0.
    const float face = box.position.x > 0 ? -s.x * 0.5f - 0.02f : s.x * 0.5f + 0.02f;
    // For a house at x = 10 that is 4 wide, `face` is -2.02. The 0.1 thick door then reaches 0.07
    // outside the wall, which keeps the two surfaces from flickering. A house exactly at x = 0
    // faces the positive side.
    Part(go->transform(), "Door", PrimitiveType::Cube, {face, 0.8f, 0}, {0.1f, 1.6f, 1.0f},
         kDoorDark);
    // Rows start above the 1.6 tall door and need 0.6 units between their centre and the top of
    // the wall. A house 5 high gets rows at 2.2 and 3.8, because 5.4 + 0.6 is too much; one 2.8
    // high or lower gets none.
    for (float y = 2.2f; y + 0.6f < s.y; y += 1.6f)
        for (float z : {-s.z * 0.3f, s.z * 0.3f})
            Part(go->transform(), "Window", PrimitiveType::Cube, {face, y, z}, {0.1f, 0.7f, 0.7f},
                 kWindow);
    go->SetActive(false);
    return go;
}

// A round pad on the ground; its animator takes the pad's triggers ("Down", "Up").
GameObject* PadLook(Transform* parent, Color color) {
    GameObject* btn = GameObject::Create("Btn", parent);
    // The rim covers heights 0 to 0.08 and the face 0.06 to 0.14, so the narrower face stands
    // above the rim and the darker colour remains as a border 0.2 wide.
    Part(btn->transform(), "Rim", PrimitiveType::Cylinder, {0, 0.04f, 0}, {2.7f, 0.08f, 2.7f},
         Shade(color, 0.7f));
    // The name is used again: the stall feedback looks this part up with Find("Face"), so renaming
    // it here breaks that link.
    Part(btn->transform(), "Face", PrimitiveType::Cylinder, {0, 0.1f, 0}, {2.3f, 0.08f, 2.3f},
         color);
    btn->AddComponent<engine::Animator>();
    return btn;
}

// A label over a world point on the interface: a ring with a fill, an icon and a line of text.
struct PadLabel {
    engine::Image* ring = nullptr;
    engine::Text* text = nullptr;
    GameObject* root = nullptr;
};
// Builds one label under `layer` and returns the pieces that change later. The caller hands the
// ring and the text to the pad's own component; the root carries the WorldLabel that ties the
// label to `target`.
PadLabel Label(GameObject* layer, const std::string& name, Transform* target, Vector3 offset,
               const std::string& icon, Color color, const std::string& text) {
    PadLabel l;
    engine::RectTransform* rt = K::Element(layer, name, K::kBottomLeft, {0, 0}, {160, 160});
    // The visuals sit in a child of their own, apart from the object with the WorldLabel, so they
    // can be hidden or scaled without switching that component off.
    GameObject* content = K::Object(Go(rt), "Content");
    auto* follow = Go(rt)->AddComponent<WorldLabel>();
    follow->target = target;
    follow->offset = offset;
    follow->content = content;
    follow->referenceDistance = kLabelDistance;
    follow->bottomReserve = S::kBannerReserve;
    // The label's three images refuse touches, since a label may lie over the joystick area or a
    // button and would otherwise take the touch meant for them.
    K::Image(content, "Back", K::kCenter, {0, 30}, {110, 110}, "circle", S::kNavyGlass)
        ->raycastTarget = false;
    l.ring = K::Image(content, "Ring", K::kCenter, {0, 30}, {110, 110}, "ring", color);
    // A radial fill lets the pad show progress by changing one amount on the image, without
    // redrawing the ring.
    l.ring->type = engine::Image::Type::Filled;
    l.ring->fillMethod = engine::Image::FillMethod::Radial360;
    l.ring->raycastTarget = false;
    K::Image(content, "Icon", K::kCenter, {0, 30}, {60, 60}, icon, S::kWhite)->raycastTarget =
        false;
    l.text = K::ShadowLabel(content, "Text", K::kCenter, {0, -45}, {240, 60}, text, 44, S::kWhite);
    l.root = Go(rt);
    return l;
}

}  // namespace

// The form registered for the scene: it takes the table from TownContent and the flags from the
// launch options. The bot is told to quit when done in a headless autoplay run with neither
// `frames` nor `seconds` set. Tests or tools with a table of their own can call the longer form
// directly.
void BuildTownScene(SceneBuild& build, const TownSceneSettings& settings) {
    const engine::LaunchOptions& o = build.launch();
    BuildTownScene(build, settings, TownContent::Get(), o.autoplay,
                   o.autoplay && o.headless && !o.frames && !o.seconds);
}

void BuildTownScene(SceneBuild& build, const TownSceneSettings& settings, const TownTable& town,
                    bool autoplay, bool quitWhenDone) {
    // Declared before the other locals and so destroyed after them: the batch covers the whole
    // build, the extensions at the end included.
    engine::AwakeBatch batch;
    TownSceneRefs refs;
    // Comes before the first label or button, because those ask for their sprites by name.
    GameSprites::Register();
    // Entered with --scene 2 the loader never ran: the run's ads facade starts here then (a
    // copy made while one lives would remove itself).
    if (!Monetization::AdsManagement::AdsManager::Instance)
        Monetization::AdsManagement::CreateAdsObject();
    GameObject::Create("HapticsManager")->AddComponent<HapticsManager>();
    // The drawn town (its look, shadows, the walk cycle, the feedback of payments) only when
    // something draws it: a headless visit builds the playing field alone.
    const TownLook* look = RaceVisualsWanted() ? &settings.look : nullptr;

    // ---- world ---------------------------------------------------------------------------
    GameObject* sun = build.Create("Sun");
    sun->transform()->SetEulerAngles(settings.sunRotation);
    sun->AddComponent<engine::Light>()->intensity = 0.9f;

    // The bounds are flat: their x is world x and their y is world z. Corners (-20, -30) and (20,
    // 70) give a centre of (0, 0, 20) and an extent of 40 by 100.
    const Vector2 lo = town.boundsMin, hi = town.boundsMax;
    const Vector3 centre{(lo.x + hi.x) * 0.5f, 0, (lo.y + hi.y) * 0.5f};
    const Vector3 extent{hi.x - lo.x, 0, hi.y - lo.y};
    GameObject* world = build.Create("Town");
    Transform* wt = world->transform();
    // Drawn, the look's lawn lies in its place and runs on into the fog (TownWorld).
    GameObject* ground = Part(
        wt, "Ground", PrimitiveType::Cube, {centre.x, -0.5f, centre.z},
        {extent.x + 2.f * TownWorld::kGroundMargin, 1.f, extent.z + 2.f * TownWorld::kGroundMargin},
        town.ground);
    // Just the renderer goes off; the ground object itself exists in both modes.
    if (look) ground->GetComponent<engine::MeshRenderer>()->SetEnabled(false);
    // The flat layers are stacked by tiny steps so they don't flicker: the ground's top is at 0,
    // the other room's floor ends at 0.01 and the avenue at 0.02. Keep these heights distinct when
    // adding another layer.
    Part(wt, "Avenue", PrimitiveType::Cube, {0, 0.01f, centre.z}, {4.f, 0.02f, extent.z},
         town.path);
    // The hedge around the town keeps the walker inside its bounds.
    GameObject* hedges = Place("Hedges", wt, {0, 0, 0});
    // The y of `at` is not used; the hedge is raised by half its height so that it stands on the
    // ground.
    auto hedge = [&](Vector3 at, Vector3 size) {
        GameObject* h = Part(hedges->transform(), "Hedge", PrimitiveType::Cube,
                             {at.x, size.y * 0.5f, at.z}, size, kHedge);
        Solid(h, {1, 1, 1}, {0, 0, 0});
    };
    // The inner faces lie exactly on the bounds: with hi.y = 70 the centre is 70.5 and the hedge
    // covers 70 to 71. The 2 extra units of length make the four hedges overlap at the corners, so
    // no gap is left there.
    hedge({centre.x, 0, hi.y + 0.5f}, {extent.x + 2.f, 1.4f, 1.f});
    hedge({centre.x, 0, lo.y - 0.5f}, {extent.x + 2.f, 1.4f, 1.f});
    hedge({lo.x - 0.5f, 0, centre.z}, {1.f, 1.4f, extent.z + 2.f});
    hedge({hi.x + 0.5f, 0, centre.z}, {1.f, 1.4f, extent.z + 2.f});

    // Trees along the hedge, clear of the pads and buildings (which keep 2.5 units off it).
    GameObject* trees = Place("Trees", wt, {0, 0, 0});
    // A pair of trees every 5 units, 1.5 units in from the side hedges. Bounds from 0 to 20 give
    // rows at 3, 8, 13 and 18, the last one landing just on the limit.
    for (float z = lo.y + 3.f; z <= hi.y - 2.f; z += 5.f)
        for (float x : {lo.x + 1.5f, hi.x - 1.5f}) {
            GameObject* tree = Place("Tree", trees->transform(), {x, 0, z});
            Part(tree->transform(), "Trunk", PrimitiveType::Cylinder, {0, 0.7f, 0},
                 {0.45f, 1.4f, 0.45f}, Color::Hex(0x8B5A2B));
            // The factor tells the two rooms apart: crowns beyond the room wall are lightened by
            // 1.1, those before it darkened by 0.95. The drawn top below follows the same split
            // with slightly lighter values.
            Part(tree->transform(), "Crown", PrimitiveType::Cone, {0, 2.3f, 0}, {2.f, 2.6f, 2.f},
                 Shade(kHedge, z > town.roomWall ? 1.1f : 0.95f));
            // The collider follows the trunk, 0.6 wide, and not the crown, which is 2 wide, so the
            // walker can pass under the edge of a tree.
            Solid(tree, {0.6f, 2.f, 0.6f}, {0, 1.f, 0});
            if (look) {
                Part(tree->transform(), "Top", PrimitiveType::Cone, {0, 3.4f, 0},
                     {1.4f, 1.8f, 1.4f}, Shade(kHedge, z > town.roomWall ? 1.2f : 1.05f));
            }
        }

    // The other room: its floor and everything in it show with the first building; the fence
    // in front of it stands until then.
    GameObject* otherRoom = Place("OtherRoom", wt, {0, 0, 0});
    Part(otherRoom->transform(), "Floor", PrimitiveType::Cube,
         {town.otherRoom.position.x, 0.005f, town.otherRoom.position.z},
         {town.otherRoom.size.x, 0.01f, town.otherRoom.size.z}, town.otherRoom.color);
    GameObject* fence = Part(wt, "RoomFence", PrimitiveType::Cube, {centre.x, 0.75f, town.roomWall},
                             {extent.x, 1.5f, 0.5f}, kFence);
    Solid(fence, {1, 1, 1}, {0, 0, 0});
    auto* gate = world->AddComponent<TownRoomGate>();
    gate->room = otherRoom;
    gate->fence = fence;
    // What the table lists for the other room becomes a child of that one object, so showing or
    // hiding it covers the stalls and pads there as well.
    auto roomOf = [&](bool other) { return other ? otherRoom->transform() : wt; };
    if (look) {
        // A picket fence in the slab's place, standing and going with it.
        GameObject* pickets = Place("RoomFenceLook", wt, {0, 0, 0});
        // Without a fence prop the plain slab stays visible and the picket holder is simply empty.
        if (!look->fence.empty()) {
            // The slab stops being drawn but keeps its collider, which is what holds the walker
            // back; the pickets are given none here.
            fence->GetComponent<engine::MeshRenderer>()->SetEnabled(false);
            // Starting half a step in centres the pickets in their cells: a width of 40 and a step
            // of 4 give ten, at 2, 6 and so on up to 38 from the left edge. The step must be above
            // 0 for the loop to end.
            for (float x = lo.x + look->fenceStep * 0.5f; x < hi.x; x += look->fenceStep)
                TownWorld::Prop(*look, look->fence, pickets->transform(), {x, 0, town.roomWall});
            // Combined after the loop, when the pickets are all children of the holder.
            engine::StaticBatch::Combine(pickets);
        }
        // A gate takes a single fence, so the pickets need a second one on the same object: the
        // first gate handles the slab with its collider, this one the drawn fence. Both name the
        // same room, so they act on the same change.
        auto* lookGate = world->AddComponent<TownRoomGate>();
        lookGate->room = otherRoom;
        lookGate->fence = pickets;
        GameObject* dressing = Place("TownLook", wt, {0, 0, 0});
        dressing->AddComponent<TownWorld>()->Build(town, *look, otherRoom->transform());
    }

    // ---- interface root (labels over pads are made with the pads) -------------------------
    engine::RectTransform* canvasRt = engine::RectTransform::Create("TownUI");
    GameObject* canvasGo = Go(canvasRt);
    canvasGo->AddComponent<engine::Canvas>()->sortingOrder = 10;
    canvasGo->AddComponent<CanvasFit>();
    // Created first on the canvas, so the joystick, buttons and notices added later are drawn over
    // the pad labels.
    GameObject* labels = K::Object(canvasGo, "PadLabels");

    // ---- stalls -----------------------------------------------------------------------------
    uint32_t seed = 100;
    // The seed rises with each effect made, so no two share a random sequence. A drawn stall uses
    // three (building, coins, dust: 101, 102 and 103 for the first), an undrawn one just the
    // first. A new effect in between shifts the seeds of those after it.
    for (const TownStall& st : town.stalls) {
        // This parent is left at its room's origin, so the plot and the dust below can use the
        // table's coordinates as local positions. Moving it would shift them away from the pad and
        // the building, which are placed in world space.
        GameObject* parent = GameObject::Create(st.key, roomOf(st.inOtherRoom));
        GameObject* pad = Place("Pad", parent->transform(), st.position);
        // A little narrower than the 2.7 unit rim, so the trigger does not reach outside the pad
        // the player sees.
        Trigger(pad, {2.4f, 2.f, 2.4f});
        auto* stall = pad->AddComponent<UnlockStall>();
        stall->Parent = parent;
        stall->_TotalPriceToUnlcok = st.price;
        stall->Firstpoint = st.Firstpoint;
        stall->Btn = PadLook(pad->transform(), town.pad);
        GameObject* cash = GameObject::Create("CashAnim", pad->transform());
        stall->_CashAnim = cash->AddComponent<engine::Animator>();
        // Where the building will stand: a low plot, gone once it is built.
        const Vector3 b = st.building.position;
        stall->DisablePanel =
            Part(parent->transform(), "Plot", PrimitiveType::Cube, {b.x, 0.05f, b.z},
                 {st.building.size.x, 0.1f, st.building.size.z}, Shade(town.path, 0.85f));
        // The building is a sibling of the pad and not its child, so it can stay when the pad's
        // button is hidden.
        stall->ObjToUnlcok =
            Building(parent->transform(), "Building", st.building, ++seed, look, st.key);
        if (look) {
            // A booth in the building's colour beside the pad, on the building's side: it reads
            // as the stall, and goes with the pad once the building stands.
            const float side = st.position.x >= 0 ? 1.f : -1.f;
            // A pad at x >= 0 gets its booth 2.2 units further along positive x, the others along
            // negative x, so it stays clear of the avenue. Being a child of the button is what
            // makes it vanish together with the pad.
            engine::StaticBatch::Combine(
                TownWorld::Prop(*look, look->booth, stall->Btn->transform(),
                                {side * 2.2f, 0, -0.2f}, 0.f, 1.f, &st.building.color));
            auto* fb = pad->AddComponent<StallFeedback>();
            fb->stall = stall;
            fb->face = stall->Btn->transform()->Find("Face");
            // Burst supplies the colours, the seed and a system that does not start by itself; the
            // lines below replace its shape, speeds, sizes and lifetimes with those of a narrow
            // upward toss.
            auto* coins = Burst(pad->transform(), "CoinToss", {0, 0.3f, 0}, Color::Hex(0xFFD23F),
                                Color::Hex(0xFFB000), 0, 4.f, ++seed);
            coins->shape = engine::ParticleSystem::Shape::Cone;
            coins->shapeRadius = 0.5f;
            coins->shapeAngle = 20.f;
            coins->startSpeedMin = 3.5f;
            coins->startSpeedMax = 5.f;
            coins->startSizeMin = 0.28f;
            coins->startSizeMax = 0.36f;
            coins->gravityModifier = 1.4f;
            coins->startLifetimeMin = 0.55f;
            coins->startLifetimeMax = 0.7f;
            coins->endTint = {1, 1, 1, 0.6f};
            // Burst added one entry with a count of 0; it is removed, and with the rate also at 0
            // the system emits nothing of its own accord.
            coins->bursts.clear();
            coins->rateOverTime = 0.f;  // only what the payments toss
            fb->coins = coins;
            // Dust where the building rises (its own entrance adds the confetti).
            auto* puff =
                Burst(parent->transform(), "BuildPuff", {b.x, 0.6f, b.z},
                      Color::Hex(0xFFFFFF, 0.9f), Color::Hex(0xE8DCC4, 0.9f), 36, 3.f, ++seed);
            // The longer side decides: a building of 5 by 3 gets a radius of 2.5, so the dust
            // reaches its far walls.
            puff->shapeRadius = std::max(st.building.size.x, st.building.size.z) * 0.5f;
            puff->startSizeMin = 0.9f;
            puff->startSizeMax = 1.5f;
            puff->endSizeScale = 2.2f;
            // Slightly negative gravity lets the dust drift upward while the drag slows its first
            // push, the opposite of the falling confetti.
            puff->gravityModifier = -0.05f;
            puff->drag = 2.f;
            fb->puff = puff;
        }
        // The label goes with the pad's button, hidden with it once the building stands.
        PadLabel l = Label(labels, st.key + "Label", stall->Btn->transform(), {0, 3.6f, 0}, "coin",
                           S::kGold, std::to_string(st.price));
        // The ring and the text belong to the label, but the stall gets pointers to both so that
        // it can show what is still to pay. The text starts at the full price.
        stall->borderFill = l.ring;
        stall->PrizeTxt = l.text;
        refs.stalls.push_back(stall);
    }

    // ---- rewarded pads ------------------------------------------------------------------------
    for (const TownRewardPad& rp : town.rewardPads) {
        GameObject* parent = GameObject::Create(rp.key, roomOf(rp.inOtherRoom));
        GameObject* pad = Place("Pad", parent->transform(), rp.position);
        Trigger(pad, {2.4f, 2.f, 2.4f});
        auto* btn = pad->AddComponent<RewardBtn>();
        btn->Parent = parent;
        btn->time = rp.time;
        btn->IsBuilding = rp.kind == TownRewardKind::Building;
        // Splits the pads in two: an ATM or a cash bag pays money through CashOnReward, and the
        // other kinds reveal an object through ItemToUpgrade.
        const bool cashPad = rp.kind == TownRewardKind::Atm || rp.kind == TownRewardKind::CashBag;
        btn->Btn = PadLook(pad->transform(), rp.kind == TownRewardKind::Atm ? kAtmPad : kAdPad);
        pad->AddComponent<engine::Animator>();
        std::string caption = "FREE";
        if (cashPad) {
            // The ATM stands beside its pad; the cash bag sits on it and goes when it pays.
            const bool atm = rp.kind == TownRewardKind::Atm;
            // The machine moves away from the avenue: a pad at x = 5 has it at 7.6, one at -5 at
            // -7.6. The bag takes the pad's own position.
            const Vector3 at =
                atm ? Vector3{rp.position.x + (rp.position.x >= 0 ? 2.6f : -2.6f), 0, rp.position.z}
                    : rp.position;
            GameObject* thing = Place(atm ? "AtmMachine" : "Bag", parent->transform(), at);
            if (look) {
                auto* shadow = thing->AddComponent<engine::BlobShadow>();
                shadow->radius = atm ? 1.1f : 0.9f;
                shadow->opacity = 0.3f;
            }
            if (atm) {
                // Only the ATM is solid. The bag sits on the pad itself, where a collider would
                // keep the walker from standing on the trigger.
                Solid(thing, {1.4f, 2.4f, 1.2f}, {0, 1.2f, 0});
                Part(thing->transform(), "Body", PrimitiveType::Cube, {0, 1.2f, 0},
                     {1.4f, 2.4f, 1.2f}, Color::Hex(0x2B9348));
                // The body is 1.4 wide, so 0.71 places the screen just outside its side wall, on
                // the side turned to the pad.
                Part(thing->transform(), "Screen", PrimitiveType::Cube,
                     {rp.position.x >= 0 ? -0.71f : 0.71f, 1.7f, 0}, {0.05f, 0.6f, 0.8f},
                     Color::Hex(0xB9FBC0));
            } else {
                Part(thing->transform(), "Sack", PrimitiveType::Sphere, {0, 0.8f, 0},
                     {1.3f, 1.2f, 1.3f}, Color::Hex(0xF5B700));
                Part(thing->transform(), "Knot", PrimitiveType::Cylinder, {0, 1.5f, 0},
                     {0.5f, 0.35f, 0.5f}, Color::Hex(0xB07D00));
            }
            auto* cash = thing->AddComponent<CashOnReward>();
            cash->RewardVideoBtn = btn;
            cash->RewardAmount = rp.RewardAmount;
            // Exactly one of these two flags is set, because only the two cash kinds reach this
            // branch.
            cash->IsAtm = atm;
            cash->Cashkuji = !atm;
            cash->CashPool = Burst(thing->transform(), "CashPool", {0, 1.5f, 0},
                                   Color::Hex(0x3DDC84), Color::Hex(0xFFD700), 50, 6.f, ++seed);
            // The second half of a two-way link: the item knows its pad through RewardVideoBtn,
            // the pad its item through this pointer. The bot's setup further down also reads it to
            // tell which pad is the ATM.
            btn->Item = cash;
            caption = "+" + std::to_string(rp.RewardAmount);
        } else {
            // The component gets a holder of its own that is active from the start, since the
            // building it reveals begins hidden.
            GameObject* holder = GameObject::Create("Reward", parent->transform());
            auto* item = holder->AddComponent<ItemToUpgrade>();
            item->Items = Building(parent->transform(), "Item", rp.item, ++seed, look, rp.key);
            item->RewardVideoBtn = btn;
            btn->Item = item;
            caption = btn->IsBuilding ? "BUILD" : "FREE";
        }
        PadLabel l = Label(labels, rp.key + "Label", btn->Btn->transform(), {0, 3.6f, 0}, "video",
                           rp.kind == TownRewardKind::Atm ? kAtmPad : kAdPad, caption);
        btn->FillBar = l.ring;
        refs.rewardPads.push_back(btn);
    }

    // ---- drop-in points, fountains, props ------------------------------------------------------
    std::vector<engine::Ref<Transform>> cashPts, bootPts;
    // Bare markers with nothing to draw. The controller receives both lists later, and the bot the
    // boot points.
    for (const Vector3& p : town.CashPts) cashPts.emplace_back(Place("CashPt", wt, p)->transform());
    for (const Vector3& p : town.bootPts) bootPts.emplace_back(Place("BootPt", wt, p)->transform());

    for (const TownFountain& f : town.fountains) {
        GameObject* go = Place("CoinFountain", wt, f.position);
        // The pot covers heights -0.65 to 0.25 around the fountain's position and the gold is
        // centred at 0.25, so the upper half of the heap shows above the rim.
        Part(go->transform(), "Pot", PrimitiveType::Cylinder, {0, -0.2f, 0}, {1.6f, 0.9f, 1.6f},
             Color::Hex(0xC9A227));
        Part(go->transform(), "Gold", PrimitiveType::Sphere, {0, 0.25f, 0}, {1.3f, 0.5f, 1.3f},
             Color::Hex(0xFFD23F));
        auto* gen = go->AddComponent<CoinsGenerator>();
        gen->coin1 = f.coin;
        gen->totalNumOfCoins = f.totalNumOfCoins;
        gen->endingPosition = Place("CoinTarget", go->transform(), f.endingPosition)->transform();
        auto* driver = go->AddComponent<CoinFountain>();
        driver->generator = gen;
        driver->every = f.every;
    }
    for (const TownProp& p : town.props) {
        GameObject* go = Place("Balloon", wt, p.box.position);
        Part(go->transform(), "Ball", PrimitiveType::Sphere, {0, 0, 0}, p.box.size, p.box.color);
        // The centre lies half the ball plus 0.6 below the middle of the ball, and 0.6 is half the
        // string's length, so its top touches the underside of the ball at any ball size.
        Part(go->transform(), "String", PrimitiveType::Cylinder,
             {0, -p.box.size.y * 0.5f - 0.6f, 0}, {0.04f, 1.2f, 0.04f}, Color::Hex(0xFFFFFF));
        if (look) {
            auto* shadow = go->AddComponent<engine::BlobShadow>();
            shadow->radius = p.box.size.x * 0.5f;
            shadow->opacity = 0.22f;
        }
        auto* m = go->AddComponent<AutoMove>();
        m->m_AmplitudeX = p.amplitude.x;
        m->m_AmplitudeY = p.amplitude.y;
        m->m_AmplitudeZ = p.amplitude.z;
        m->m_VelocityX = p.velocity.x;
        m->m_VelocityY = p.velocity.y;
        m->m_VelocityZ = p.velocity.z;
    }

    // ---- gate and finish door -------------------------------------------------------------------
    GameObject* endGate = Place("EndGate", wt, town.endGate);
    const float doorW = town.finishDoor.size.x;
    const float doorH = town.finishDoor.size.y;
    // A door 6 wide puts the pillars at -3.5 and 3.5, so their inner faces are flush with the
    // opening at -3 and 3. They are solid and rise 0.6 above the door.
    for (float side : {-1.f, 1.f})
        Solid(Part(endGate->transform(), "Pillar", PrimitiveType::Cube,
                   {side * (doorW * 0.5f + 0.5f), doorH * 0.5f + 0.3f, 0}, {1.f, doorH + 0.6f, 1.f},
                   Color::Hex(0xE76F51)),
              {1, 1, 1}, {0, 0, 0});
    // The arch starts 0.4 above the door, 0.2 below the pillar tops, so it joins them without a
    // gap, and it reaches 0.5 past them on both sides. It has no collider.
    Part(endGate->transform(), "Arch", PrimitiveType::Cube, {0, doorH + 0.8f, 0},
         {doorW + 3.f, 0.8f, 1.2f}, Color::Hex(0xF4A261));
    // The table's height is replaced by 0, so the door's origin is on the ground and the leaf is
    // raised by half its height below.
    GameObject* doorGo =
        Place("FinishDoor", wt, {town.finishDoor.position.x, 0, town.finishDoor.position.z});
    // A trigger and not a solid box: the leaf gets no collider either, so the walker can step into
    // the doorway and set it off.
    Trigger(doorGo, {doorW, doorH, 2.f});
    Part(doorGo->transform(), "Leaf", PrimitiveType::Cube, {0, doorH * 0.5f, 0},
         town.finishDoor.size, town.finishDoor.color);
    Part(doorGo->transform(), "Knob", PrimitiveType::Sphere,
         {doorW * 0.3f, doorH * 0.45f, town.finishDoor.size.z * 0.5f + 0.05f},
         {0.25f, 0.25f, 0.25f}, Color::Hex(0xFFD23F));
    auto* door = doorGo->AddComponent<FinishDoor>();
    door->_door = doorGo->AddComponent<engine::Animator>();
    refs.finishDoor = doorGo;

    // ---- guide line -----------------------------------------------------------------------------
    GameObject* lineGo = build.Create("GuideLine");
    lineGo->transform()->SetPosition(town.guideLineOrigin);
    auto* line = lineGo->AddComponent<engine::LineRenderer>();
    // The points are relative to this object, which stands at the guide line's origin. Two are
    // reserved and left unset here; the controller gets the line as its TutorialRenderer.
    line->useWorldSpace = false;
    line->SetPositionCount(2);
    line->SetWidth(0.45f);
    line->SetColor(Color::Hex(0xFFE14D));

    // ---- walker
    // -----------------------------------------------------------------------------------
    GameObject* walkerGo = build.Create("Walker");
    walkerGo->tag = "Player";
    walkerGo->transform()->SetPosition(town.walkerStart);
    auto* capsule = walkerGo->AddComponent<engine::CapsuleCollider>();
    capsule->SetRadius(town.walkerRadius);
    capsule->SetHeight(town.walker.capsuleHeight);
    // Half the height puts the foot of the capsule on the ground: a height of 2 covers y from 0 to
    // 2.
    capsule->SetCenter({0, town.walker.capsuleHeight * 0.5f, 0});
    // A dynamic body: the hedges, the fence and the buildings push it back. It neither falls
    // nor tips over.
    auto* rb = walkerGo->AddComponent<engine::Rigidbody>();
    // The ground slab is made without a collider, so gravity would pull the walker through it. The
    // frozen y below also keeps a push from lifting it.
    rb->SetUseGravity(false);
    rb->SetDrag(settings.walker.drag);
    rb->SetConstraints(engine::RigidbodyConstraints::FreezePositionY |
                       engine::RigidbodyConstraints::FreezeRotation);
    auto* anim = walkerGo->AddComponent<engine::Animator>();
    // Declared before the controller is added, under the controller's own constant, so both use
    // the same name.
    anim->AddParameter(Meta_PlayerController::kForward, engine::Animator::ParameterType::Float);
    Transform* wk = walkerGo->transform();
    // The figure: legs hang from hips, arms from shoulders, so a walk cycle can swing them;
    // the torso, head and arms ride on "Figure", which bobs.
    const Color trousers = Color::Hex(0x1B2340);
    GameObject* figure = GameObject::Create("Figure", wk);
    Transform* fg = figure->transform();
    Part(fg, "Body", PrimitiveType::Capsule, {0, 1.2f, 0}, {0.9f, 1.3f, 0.7f},
         settings.walker.shirt);
    Part(fg, "Head", PrimitiveType::Sphere, {0, 2.25f, 0}, {0.75f, 0.75f, 0.75f},
         settings.walker.skin);
    Part(fg, "Cap", PrimitiveType::Cylinder, {0, 2.55f, 0.05f}, {0.78f, 0.18f, 0.78f}, trousers);
    // The brim and the nose sit at positive z and mark the front of the figure; the wind trail
    // further down starts at negative z, behind its back.
    Part(fg, "Brim", PrimitiveType::Cube, {0, 2.5f, 0.42f}, {0.6f, 0.06f, 0.35f}, trousers);
    Part(fg, "Nose", PrimitiveType::Sphere, {0, 2.25f, 0.38f}, {0.16f, 0.16f, 0.16f},
         Shade(settings.walker.skin, 0.85f));
    // The order is fixed: left hip, right hip, left shoulder, right shoulder. WalkerPose is filled
    // from these indexes below, so a change here must be made there too.
    Transform* limbs[4] = {};
    for (int i = 0; i < 2; ++i) {
        const float side = i ? 0.22f : -0.22f;
        // The hips hang from the walker itself and the shoulders from the figure, so the feet keep
        // their height while the upper body bobs.
        GameObject* hip = GameObject::Create(i ? "HipR" : "HipL", wk);
        hip->transform()->SetLocalPosition({side, 0.72f, 0});
        // The leg is 0.72 long and centred 0.36 below the hip, so its top is at the pivot and,
        // with the hip at 0.72, its foot just reaches the ground. Turning the hip swings the whole
        // leg from the top.
        Part(hip->transform(), "Leg", PrimitiveType::Capsule, {0, -0.36f, 0}, {0.3f, 0.72f, 0.3f},
             trousers);
        GameObject* shoulder = GameObject::Create(i ? "ShoulderR" : "ShoulderL", fg);
        // 0.22 times 2.4 is about 0.53, which sets the arms just outside the torso, whose half
        // width is 0.45.
        shoulder->transform()->SetLocalPosition({side * 2.4f, 1.72f, 0});
        Part(shoulder->transform(), "Arm", PrimitiveType::Capsule, {0, -0.38f, 0},
             {0.24f, 0.8f, 0.24f}, settings.walker.shirt);
        Part(shoulder->transform(), "Hand", PrimitiveType::Sphere, {0, -0.8f, 0},
             {0.22f, 0.22f, 0.22f}, settings.walker.skin);
        limbs[i] = hip->transform();
        limbs[2 + i] = shoulder->transform();
    }
    auto* walker = walkerGo->AddComponent<Meta_PlayerController>();
    walker->normal = town.walker;
    walker->boost = town.boost;
    // Both skates use the x offset of the hips, 0.22, and so lie under the feet. They are children
    // of the walker, not of the legs, and do not swing with them.
    walker->LeftSkeets = Part(wk, "LeftSkeet", PrimitiveType::Cube, {-0.22f, 0.06f, 0},
                              {0.35f, 0.12f, 1.1f}, settings.walker.skates);
    walker->RightSkeets = Part(wk, "RightSkeet", PrimitiveType::Cube, {0.22f, 0.06f, 0},
                               {0.35f, 0.12f, 1.1f}, settings.walker.skates);
    {
        GameObject* wind = GameObject::Create("Wind", wk);
        wind->transform()->SetLocalPosition({0, 1.f, -0.6f});
        auto* p = wind->AddComponent<engine::ParticleSystem>();
        p->looping = true;
        p->rateOverTime = 30.f;
        p->startLifetimeMin = 0.3f;
        p->startLifetimeMax = 0.5f;
        p->startSpeedMin = 1.f;
        p->startSpeedMax = 2.f;
        p->startSizeMin = 0.1f;
        p->startSizeMax = 0.2f;
        p->startColorA = Color::Hex(0xFFFFFF, 0.9f);
        p->startColorB = Color::Hex(0xBDE0FE, 0.9f);
        // The walker's effects use 7 and 8, below the counted seeds, which begin at 101, so they
        // don't change when stalls or pads are added.
        p->randomSeed = 7;
        // The controller gets the whole object, so it can switch the looping trail on and off by
        // its active state.
        walker->WindEffect = wind;
        GameObject* effect = GameObject::Create("BoostBurst", wk);
        auto* e = Burst(effect->transform(), "Sparks", {0, 1.f, 0}, Color::Hex(0xFFD23F),
                        Color::Hex(0x3A86FF), 40, 6.f, 8);
        // Reverses what Burst set: the controller receives the parent object and not this system,
        // so the sparks must start by themselves when that object is shown.
        e->playOnAwake = true;
        walker->Effect = effect;
    }
    refs.walker = walker;
    if (look) {
        auto* shadow = walkerGo->AddComponent<engine::BlobShadow>();
        shadow->radius = 0.8f;
        shadow->opacity = 0.38f;
        auto* pose = walkerGo->AddComponent<WalkerPose>();
        pose->hipL = limbs[0];
        pose->hipR = limbs[1];
        pose->shoulderL = limbs[2];
        pose->shoulderR = limbs[3];
        pose->body = fg;
        pose->skates = walker->LeftSkeets;
    }

    // ---- camera
    // -------------------------------------------------------------------------------------
    GameObject* camGo = build.Create("Main Camera");
    camGo->tag = "MainCamera";
    auto* cam = camGo->AddComponent<engine::Camera>();
    cam->fieldOfView = settings.camera.fieldOfView;
    // Drawn, the sky is the look's gradient; headless nothing shows it.
    cam->clearFlags =
        look ? engine::Camera::ClearFlags::Skybox : engine::Camera::ClearFlags::SolidColor;
    cam->backgroundColor = settings.camera.sky;
    cam->farClipPlane = 400.f;
    auto* follow = camGo->AddComponent<TownCamera>();
    follow->target = walkerGo->transform();
    follow->offset = settings.camera.offset;
    follow->lookAt = settings.camera.lookAt;
    follow->follow = settings.camera.follow;
    // Starts where the follow offset puts it, so the camera has no distance to make up in the
    // first frames.
    camGo->transform()->SetPosition(town.walkerStart + settings.camera.offset);

    // ---- sound
    // ----------------------------------------------------------------------------------------
    GameObject* audioGo = build.Create("Audio");
    audioGo->AddComponent<engine::AudioSource>()->playOnAwake = false;
    auto* audio = audioGo->AddComponent<AudioManager>();
    audio->LoadGameClips();
    {
        GameObject* loop = GameObject::Create("RepeatingSource", audioGo->transform());
        auto* src = loop->AddComponent<engine::AudioSource>();
        src->SetLoop(true);
        // Both looping sources are made disabled, so neither sounds until the AudioManager, which
        // gets pointers to them, has a use for it.
        src->SetEnabled(false);
        audio->repeatingSource = src;
        GameObject* music = GameObject::Create("BgMusic", audioGo->transform());
        auto* m = music->AddComponent<engine::AudioSource>();
        m->SetLoop(true);
        m->SetVolume(0.5f);
        m->SetEnabled(false);
        audio->BgMusic = m;
    }

    // ---- interface -----------------------------------------------------------------------
    // The joystick: a wide touch area over the lower screen from the banner's band up, the
    // ring (placed from the band's top) and its knob, which stays inside the ring.
    engine::Joystick* stick = nullptr;
    {
        // The image is 900 tall and centred 450 above the reserve, so it begins exactly at the top
        // of the banner's band. It is fully transparent but, unlike the ring and the knob, still
        // takes touches.
        engine::Image* area =
            K::Image(canvasGo, "JoystickArea", K::kBottomStretch, {0, S::kBannerReserve + 450},
                     {0, 900}, "", Color{0, 0, 0, 0});
        stick = Go(area)->AddComponent<engine::Joystick>();
        stick->joystickType = engine::Joystick::Type::Fixed;
        stick->deadZone = settings.stick.deadZone;
        constexpr float kKnob = 0.42f;  // of the ring's size
        // With a ring of 300 the knob is 126 wide. Its centre may move 0.58 of the ring's radius,
        // 87 units, and adding the knob's own radius of 63 gives exactly 150, the edge of the
        // ring.
        stick->handleRange = 1.f - kKnob;
        const float size = settings.stick.size;
        engine::Image* ring = K::Image(Go(area), "Ring", K::kBottom, settings.stick.position,
                                       {size, size}, "circle", S::kNavyGlass);
        // The ring, its edge and the knob let touches through to the area behind them, which holds
        // the joystick component.
        ring->raycastTarget = false;
        K::Image(Go(ring), "Edge", K::kCenter, {0, 0}, {size, size}, "ring", S::kWhite)
            ->raycastTarget = false;
        engine::Image* knob = K::Image(Go(ring), "Knob", K::kCenter, {0, 0},
                                       {size * kKnob, size * kKnob}, "circle", S::kGold);
        knob->raycastTarget = false;
        stick->background =
            engine::Ref<engine::RectTransform>(Go(ring)->GetComponent<engine::RectTransform>());
        stick->handle =
            engine::Ref<engine::RectTransform>(Go(knob)->GetComponent<engine::RectTransform>());
        // The height is that of the ring's centre plus half the ring plus 50, so the hint stays
        // above the ring when the settings change its size or place.
        K::ShadowLabel(Go(area), "Hint", K::kBottom,
                       {0, settings.stick.position.y + size * 0.5f + 50}, {700, 70}, "DRAG TO WALK",
                       44, S::kWhite);
    }
    refs.joystick = stick;
    walker->joystick = stick;

    // The cash counter.
    engine::Text* cashText =
        S::CashPill(canvasGo, "CashPill", K::kTopLeft, {230, -130}, {360, 110}, nullptr);
    auto* counter = Go(cashText)->AddComponent<UIUpdate>();
    // The pop goes on the text's parent. This relies on CashPill returning a text that sits
    // directly under the pill, so a layer added in between would make the wrong object pop.
    if (look)
        Go(cashText)->transform()->parent()->gameObject()->AddComponent<CashPop>()->text = cashText;
    counter->Text = cashText;
    refs.counter = counter;
    // Between the cash pill and the exit control, clear of both.
    K::ShadowLabel(canvasGo, "Title", K::kTop, {0, -130}, {300, 110}, "TOWN", 68, S::kWhite);

    // The boost indicator: a ring that empties while the hover board lasts.
    GameObject* boots = Go(K::Element(canvasGo, "BootsUI", K::kTop, {0, -330}, {220, 220}));
    K::Image(boots, "Back", K::kCenter, {0, 0}, {200, 200}, "circle", S::kNavyGlass);
    engine::Image* bootsFill =
        K::Image(boots, "Fill", K::kCenter, {0, 0}, {200, 200}, "ring", S::kGold);
    bootsFill->type = engine::Image::Type::Filled;
    bootsFill->fillMethod = engine::Image::FillMethod::Radial360;
    K::Image(boots, "Icon", K::kCenter, {0, 10}, {110, 110}, "hoverboard", S::kWhite);
    K::ShadowLabel(boots, "Label", K::kBottom, {0, -20}, {240, 60}, "BOOST", 44, S::kGold);
    // Hidden once its children are in place; the controller gets the object and the fill ring
    // further down and shows them during a boost.
    boots->SetActive(false);

    // The idle-ad notice.
    GameObject* notice = Go(
        K::Image(canvasGo, "ADSCanvas", K::kCenter, {0, 250}, {760, 150}, "pill", S::kNavyGlass));
    engine::Text* noticeText = K::Label(notice, "ADSText", K::kStretch, {0, 0}, {-40, -20},
                                        idleManager::kNoticeText + std::string("4"), 60, S::kWhite);
    notice->SetActive(false);

    // The fade that closes the visit; it swallows taps while it darkens.
    engine::Image* fadeImage = K::FillImage(canvasGo, "FadeScreen", "", Color::Hex(0x10172B));
    auto* fade = Go(fadeImage)->AddComponent<ScreenFade>();
    fade->image = fadeImage;
    fade->alpha = 0.85f;
    // Must start inactive, or a full-screen image would take the taps from the first frame. The
    // exit button is created after it, which is why it is moved to the end of the canvas later.
    Go(fadeImage)->SetActive(false);

    // ---- the scene controller
    // ---------------------------------------------------------------------
    GameObject* managerGo = build.Create("idleManager");
    managerGo->SetActive(false);  // references first, then the scene start
    auto* manager = managerGo->AddComponent<idleManager>();
    refs.manager = manager;
    manager->controller = walker;
    manager->OtherRoom = otherRoom;
    manager->endGate = endGate;
    manager->TutorialRenderer = line;
    manager->CashPts = cashPts;
    manager->bootPts = bootPts;
    manager->Cashpot = town.cashPot;
    manager->boot = town.hoverPad;
    manager->BootsUI = boots;
    manager->BootsFillimage = bootsFill;
    manager->SkeetsTime = town.SkeetsTime;
    manager->FadeScreen = Go(fadeImage);
    manager->EntPt = town.EntPt;
    manager->ADSCanvas = notice;
    manager->ADSText = noticeText;
    manager->idleNoticeAfter = town.idleNoticeAfter;
    for (UnlockStall* s : refs.stalls) {
        // Stalls without the flag are passed over. If the table marks several, FirstBuilding ends
        // up as the last of them while each gets the listener; if it marks none, neither is set.
        if (!s->Firstpoint) continue;
        manager->FirstBuilding = s;
        // The authored binding of the first stall's unlock.
        s->OnUnlock.AddListener([manager, s] { manager->FirstStallUnlocked(s); });
    }

    // The exit button (shown by the controller 5 s after the start).
    engine::Button* exit = S::RoundIconButton(canvasGo, "ExitBtn", K::kTopRight, {-110, -130}, 150,
                                              S::kRed, "cross", [manager] {
                                                  if (manager) manager->PlayerCompleteMeta(false);
                                              });
    manager->ExitBtn = Go(exit);
    refs.exitButton = exit;
    // The fade goes over everything else on the canvas.
    Go(fadeImage)->transform()->SetAsLastSibling();

    if (autoplay) {
        GameObject* botGo = build.Create("TownAutoplay");
        auto* bot = botGo->AddComponent<TownAutoplay>();
        // The bot shares the joystick that the walker was given, so it can steer through the same
        // input as a player.
        bot->joystick = stick;
        bot->walker = walker;
        bot->manager = manager;
        bot->exitButton = exit;
        bot->otherRoom = otherRoom;
        bot->door = doorGo->transform();
        for (UnlockStall* s : refs.stalls) {
            // The first stall goes to the front and the rest keep the table's order: A, B, C with
            // C marked becomes C, A, B. The tutorial's stall is thus the first in the bot's list.
            if (s->Firstpoint)
                bot->stalls.insert(bot->stalls.begin(), engine::Ref<UnlockStall>(s));
            else
                bot->stalls.emplace_back(s);
        }
        // The cast gives null for an ItemToUpgrade, so only an ATM's pad passes the first test;
        // building pads go to the list, and cash bags and free items are left out. With several
        // ATMs the last one is kept.
        for (RewardBtn* p : refs.rewardPads)
            if (auto* cash = dynamic_cast<CashOnReward*>(p->Item.get()); cash && cash->IsAtm)
                bot->atm = p;
            else if (p->IsBuilding)
                bot->buildingPads.emplace_back(p);
        bot->bootPts = bootPts;
        bot->goalSeconds = settings.bot.goalSeconds;
        bot->visitSeconds = settings.bot.visitSeconds;
        bot->quitWhenDone = quitWhenDone;
        // Set in an autoplay run only, so an extension that wants the bot has to allow for a visit
        // without one.
        refs.bot = bot;
    }

    // Comes after the last field is filled, the bot's pointers included, and before the
    // extensions, which therefore find the controller already active.
    managerGo->SetActive(true);
    // The record is a local of this function and the pointer to it is withdrawn after the call, so
    // an extension must copy the pointers it wants to keep and not hold on to the record itself.
    build.RunExtensions(refs);
}
