/*
 * Turns what the racers did this frame into particles, camera effects and interface motion. Build
 * creates the emitters, speed lines and pop-ups up front, empty or hidden; Start then notes the
 * camera's resting field of view. LateUpdate measures the player's speed along z and runs Morphs,
 * Stuck, Speed and Finish, which share the smoothed speeds and the finished_ mark. Finish comes
 * last and acts once; from the next frame on its mark ends the stuck hints and fades the speed
 * effects.
 */
#include "vehicle_race/ui/RaceFeel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "boot/CameraController.h"
#include "engine/anim/Tweens.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game_ui/UiKit.h"
#include "vehicle_race/BallHurdle.h"
#include "vehicle_race/LEVELMANAGER.h"
#include "vehicle_race/PlateformBehaviour.h"
#include "vehicle_race/RacerTint.h"
#include "vehicle_race/VehicleController.h"
#include "vehicle_race/VehicleMainController.h"
#include "vehicle_race/ui/RaceUiStyle.h"
#include "vehicle_race/ui/ShapeTransfromButtonHandler.h"
#include "vehicle_race/ui/StripeFade.h"

using engine::Color;
using engine::GameObject;
using engine::ParticleSystem;
using engine::Vector2;
using engine::Vector3;
using K = UiKit;
using S = RaceUiStyle;

namespace {

constexpr int kLines = 18;
constexpr Color kDustA = Color::Hex(0xD8C6A0, 0.9f);
constexpr Color kDustB = Color::Hex(0x9C8660, 0.8f);
constexpr Color kSprayA = Color::Hex(0xFFFFFF, 0.9f);
constexpr Color kSprayB = Color::Hex(0xBFE8FF, 0.8f);

GameObject* Go(engine::Component* c) {
    return c->gameObject();
}

// Effects get seeds of their own, so adding one never reseeds another.
uint32_t g_seed = 0x5EEDu;

// What the race's effects differ in; the rest is System's.
struct Preset {
    ParticleSystem::Shape shape;
    ParticleSystem::Look look;
    float radius;
    // Each pair is the minimum and maximum that System copies into the emitter.
    float speed[2], lifetime[2], size[2];
    float endSizeScale, drag, gravity;
    int maxParticles;
    Color colorA = Color::white(), colorB = Color::white();
    Color endTint{1, 1, 1, 0};
};

using Shape = ParticleSystem::Shape;
using Look = ParticleSystem::Look;
// A morph's smoke rises a little; sparks fall; the bump's dust and a fast form's trail hug the
// ground; confetti floats down slowly.
constexpr Preset kPuff{Shape::Sphere, Look::Puff, 0.7f, {2.5f, 5.5f}, {0.35f, 0.6f},
                       {0.55f, 0.95f}, 1.9f, 3.5f, -0.12f, 80};
constexpr Preset kSparks{Shape::Sphere, Look::Streak, 0.4f, {6.f, 9.5f}, {0.35f, 0.65f},
                         {0.09f, 0.16f}, 0.5f, 2.f, 0.9f, 60, Color::Hex(0xFFF3B0),
                         Color::Hex(0xFFFFFF), Color{1.f, 0.55f, 0.2f, 0.f}};  // cooling to orange
constexpr Preset kDust{Shape::Hemisphere, Look::Puff, 1.3f, {2.5f, 5.f}, {0.5f, 0.85f},
                       {0.4f, 0.75f}, 2.2f, 2.5f, 0.f, 60, kDustA, kDustB};
constexpr Preset kTrail{Shape::Cone, Look::Puff, 0.6f, {2.5f, 5.f}, {0.3f, 0.55f},
                        {0.16f, 0.32f}, 1.7f, 2.5f, 0.f, 90, kDustA, kDustB};
// Build replaces these colours with one pair per emitter and supplies the box size, which the
// radius of 0 leaves open.
constexpr Preset kConfetti{Shape::Box, Look::Flake, 0.f, {7.f, 12.f}, {1.8f, 2.8f},
                           {0.22f, 0.36f}, 1.f, 1.3f, 0.45f, 120, S::kGold, S::kOrange,
                           Color{1, 1, 1, 0.5f}};

// Makes an emitter that gives off nothing by itself: no start on awake, no loop, rate 0, so
// particles come from Emit calls until a caller changes that. The seed steps on with each system,
// from 0x5EED to 0xFD24 for the first, and is not set back between builds.
ParticleSystem* System(GameObject* parent, const std::string& name, const Preset& preset) {
    GameObject* go = GameObject::Create(name, parent ? parent->transform() : nullptr);
    auto* p = go->AddComponent<ParticleSystem>();
    p->playOnAwake = false;
    p->looping = false;
    p->rateOverTime = 0.f;
    p->randomSeed = g_seed += 0x9E37u;
    p->shape = preset.shape;
    p->look = preset.look;
    p->shapeRadius = preset.radius;
    p->startSpeedMin = preset.speed[0];
    p->startSpeedMax = preset.speed[1];
    p->startLifetimeMin = preset.lifetime[0];
    p->startLifetimeMax = preset.lifetime[1];
    p->startSizeMin = preset.size[0];
    p->startSizeMax = preset.size[1];
    p->endSizeScale = preset.endSizeScale;
    p->drag = preset.drag;
    p->gravityModifier = preset.gravity;
    p->maxParticles = preset.maxParticles;
    p->startColorA = preset.colorA;
    p->startColorB = preset.colorB;
    p->endTint = preset.endTint;
    return p;
}

GameObject* Popup(GameObject* parent, const std::string& name, const std::string& place,
                  Color color, bool win) {
    GameObject* root = Go(K::Element(parent, name, K::kCenter, {0, 330}, {700, 420}));
    if (win)
        K::Image(root, "Burst", K::kCenter, {0, 20}, {460, 460}, "ring",
                 Color{1.f, 0.88f, 0.4f, 0.55f})
            ->raycastTarget = false;
    K::ShadowLabel(root, "Place", K::kCenter, {0, 40}, {640, 260}, place, 230, color);
    K::ShadowLabel(root, "Caption", K::kCenter, {0, -150}, {640, 90}, win ? "YOU WIN!" : "FINISHED",
                   80, S::kWhite);
    root->SetActive(false);
    return root;
}

}  // namespace

// The puffs, dust and confetti hang under the new root; the trail hangs under the player so that
// it moves along, and the lines and pop-ups under the race screen. A missing player or screen is
// skipped, and the per-frame code tests for what that leaves null or empty.
RaceFeel* RaceFeel::Build(const Setup& setup) {
    GameObject* root = GameObject::Create("RaceFeel");
    auto* feel = root->AddComponent<RaceFeel>();
    feel->setup_ = setup;

    // Null racers are dropped here because Morphs uses each stored racer unchecked; the racers
    // also have to live as long as this component.
    for (VehicleMainController* racer : setup.racers) {
        if (!racer) continue;
        Watch w;
        w.racer = racer;
        w.puff = System(root, "Puff_" + racer->gameObject()->name, kPuff);
        if (racer == setup.player) {
            w.sparks = System(root, "Sparks", kSparks);
        }
        feel->watches_.push_back(w);
    }
    feel->dust_ = System(root, "BumpDust", kDust);
    if (setup.player) {
        // Behind the racer at ground height, blowing back and up.
        feel->trail_ = System(setup.player->gameObject(), "SpeedTrail", kTrail);
        // Unlike the bursts this one runs from the start, but at System's rate of 0 it stays empty
        // until Speed raises the rate.
        feel->trail_->looping = true;
        feel->trail_->playOnAwake = true;
        feel->trail_->shapeAngle = 30.f;
        feel->trail_->transform()->SetLocalPosition({0.f, 0.15f, -1.1f});
        feel->trail_->transform()->SetLocalEulerAngles({-60.f, 0.f, 0.f});
    }
    const Color confetti[][2] = {
        {S::kGold, S::kOrange}, {S::kRed, Color::Hex(0xFF7AC8)}, {S::kBlue, S::kGreen}};
    for (const auto& pair : confetti) {
        ParticleSystem* p = System(root, "Confetti", kConfetti);
        p->shapeBoxSize = {9.f, 0.5f, 3.f};
        p->startColorA = pair[0];
        p->startColorB = pair[1];
        feel->confetti_.push_back(p);
    }

    if (setup.gameplay) {
        // Speed lines under every control of the race screen.
        GameObject* lines = K::Object(setup.gameplay, "SpeedLines");
        lines->transform()->SetSiblingIndex(0);
        for (int i = 0; i < kLines; ++i) {
            // Lines stand 20 degrees apart, with those at i % 3 of 1 or 2 pushed on by 0.37 or
            // 0.74 of a step, which breaks up the regular star: 0, 27.4, 54.8, then 60 degrees.
            const float a = (static_cast<float>(i) + 0.37f * static_cast<float>(i % 3)) *
                            (2.f * engine::Mathf::PI / kLines);
            engine::Image* img = K::Image(lines, "Line" + std::to_string(i), K::kCenter, {0, 0},
                                          {12, 200}, "rounded_small", Color{1, 1, 1, 0});
            img->raycastTarget = false;
            img->transform()->SetLocalEulerAngles({0, 0, a * engine::Mathf::Rad2Deg - 90.f});
            Line l;
            l.rect = img->rectTransform();
            l.image = img;
            l.dir = {std::cos(a), std::sin(a)};
            // 7 and 18 share no factor, so the 18 lines start at 18 different phases: 0, 7/18,
            // 14/18, 3/18 and so on.
            l.phase = static_cast<float>((i * 7) % kLines) / kLines;
            l.speed = 1.6f + 0.35f * static_cast<float>(i % 4);
            feel->lines_.push_back(l);
        }
        lines->SetActive(false);
        feel->linesRoot_ = lines;

        feel->popups_ = {Popup(setup.gameplay, "Place1st", "1ST", S::kGold, true),
                         Popup(setup.gameplay, "Place2nd", "2ND", Color::Hex(0xDCE4F2), false),
                         Popup(setup.gameplay, "Place3rd", "3RD", Color::Hex(0xF0A56E), false),
                         Popup(setup.gameplay, "Place4th", "4TH", Color::Hex(0x8FB8FF), false)};
    }
    return feel;
}

void RaceFeel::Start() {
    if (setup_.rig) {
        camera_ = setup_.rig->GetComponent<engine::Camera>();
        setup_.rig->followThroughFinish = true;
        setup_.rig->lookAhead = kLookAhead;
    }
    // Read once, before Speed widens the view; reading it again later would add the boost on top
    // of itself.
    if (camera_) baseFov_ = camera_->fieldOfView;
}

void RaceFeel::LateUpdate() {
    const float dt = engine::Time::deltaTime();
    VehicleMainController* player = setup_.player;
    // A frame in which no time passed would divide by zero, so it keeps the old speeds.
    if (player && dt > 0.f) {
        const float z = player->transform()->position().z;
        // The first sample has no earlier position to compare with and counts as standing still;
        // otherwise a start at z = 50 would look like a leap of 50 units in one frame.
        const float raw = haveZ_ ? (z - lastZ_) / dt : 0.f;
        lastZ_ = z;
        haveZ_ = true;
        // The exponential ties the smoothing to elapsed time, not to the number of frames: at 60
        // frames per second it closes about 10 % of the gap per frame, and recent_ below about 28
        // %.
        speed_ += (raw - speed_) * (1.f - std::exp(-dt * 6.f));
        // Quick to notice a stop, steady over frames without a fixed step.
        recent_ += (raw - recent_) * (1.f - std::exp(-dt * 20.f));
    }
    Morphs();
    Stuck(dt);
    Speed(dt);
    Finish();
}

// The racer's active ball object marks a morph in progress. Comparing it with last frame's state
// makes the burst fire once, on the frame the ball appears, however long it stays.
void RaceFeel::Morphs() {
    for (Watch& w : watches_) {
        const bool on = w.racer->ball && w.racer->ball->activeSelf();
        if (on && !w.morphing) {
            const Vector3 at = w.racer->transform()->position() + Vector3(0.f, 0.9f, 0.f);
            const auto* tint = w.racer->GetComponent<RacerTint>();
            w.puff->transform()->SetPosition(at);
            w.puff->startColorA = tint ? tint->tint : S::kWhite;
            w.puff->startColorB = S::FormColor(w.racer->newVehicleType);
            const bool mine = w.racer == setup_.player;
            w.puff->Emit(mine ? 34 : 18);
            if (w.sparks) {
                w.sparks->transform()->SetPosition(at);
                w.sparks->Emit(24);
            }
            if (mine && setup_.rig) setup_.rig->Kick(1.1f, 0.26f);
        }
        w.morphing = on;
    }
}

// Looks first at what the player's forward hit found, then at the platform under the player. An
// unbroken ball settles the answer alone: the shown button of its breaker form, or false.
// Otherwise the fastest form on that platform wins among the shown buttons, leaving out the
// current form. `out` is untouched when the result is false.
bool RaceFeel::RightForm(VehicleType& out) const {
    VehicleMainController* p = setup_.player;
    if (!p || !p->currcontroller) return false;
    const VehicleType now = p->currcontroller->data.vehicleType;
    const PlateformBehaviour* ahead = nullptr;
    if (engine::Collider* c = p->hitForwrd.collider.get()) {
        // A ball in the way: only its breaker gets through.
        if (const auto* ball = c->GetComponent<BallHurdle>(); ball && !ball->broken()) {
            for (ShapeTransfromButtonHandler* b : setup_.buttons)
                if (b && b->ButtonShape == ball->canpass && b->IsShown() && ball->canpass != now) {
                    out = ball->canpass;
                    return true;
                }
            return false;
        }
        ahead = c->GetComponent<PlateformBehaviour>();
    }
    // The hit may have found nothing, or a collider that is no platform; both fall back to the
    // platform being stood on.
    if (!ahead) ahead = p->currplatform;
    if (!ahead) return false;
    float best = 0.f;
    bool found = false;
    for (ShapeTransfromButtonHandler* b : setup_.buttons) {
        if (!b || !b->IsShown() || b->ButtonShape == now) continue;
        if (b->ButtonShape == VehicleType::HoverBoard) continue;  // bought with an ad
        const VehicleController* form = p->FindForm(b->ButtonShape);
        if (!form) continue;
        const behaviourStat row = form->data.GetBehaviour(ahead->Behaviour);
        // best starts at 0, so a row without forward speed cannot win, and on a tie the earlier
        // button is kept: with speeds 8, 12 and 12 the second button is chosen.
        if (row.behaviour == behaviour::None || row.moveForwardSpeed <= best) continue;
        best = row.moveForwardSpeed;
        out = b->ButtonShape;
        found = true;
    }
    return found;
}

void RaceFeel::ShowHint(VehicleType type, bool on) {
    for (ShapeTransfromButtonHandler* b : setup_.buttons) {
        if (!b) continue;
        // The name has to match the child that RaceInterfaceBuilder adds to the form buttons; a
        // button without one is passed over.
        if (engine::Transform* hint = b->transform()->Find("Hint"))
            hint->gameObject()->SetActive(on && b->ButtonShape == type && b->IsShown());
    }
}

void RaceFeel::PulseButton(VehicleType type) {
    ShowHint(type, true);
    hinted_ = true;
    for (ShapeTransfromButtonHandler* b : setup_.buttons) {
        if (!b || b->ButtonShape != type || !b->IsShown()) continue;
        engine::Transform* t = b->transform();
        // A pulse still running could have left the scale at, say, 1.1; killing it and resetting
        // to 1 gives the yoyo a true base to return to.
        engine::Tweens::Kill(t);
        t->SetLocalScale(Vector3::one());
        // Four legs of 0.13 s go out, back, out, back: 0.52 s in total, ending at scale 1 well
        // before the next pulse. An odd count would leave the button enlarged.
        engine::Tweens::Scale(t, 1.22f, 0.13f)
            .SetEase(engine::Ease::OutQuad)
            .SetLoops(4, engine::LoopType::Yoyo);
    }
}

void RaceFeel::Stuck(float dt) {
    VehicleMainController* p = setup_.player;
    const bool morphing = p && p->ball && p->ball->activeSelf();
    // Any of these ends the spell: the timer, the bump and a lit ring are cleared, so the next
    // time the player sticks begins with a fresh bump. A morph counts too, which gives the new
    // form the full 0.25 s to get moving.
    if (!p || !p->gameStarted || finished_ || CameraController::isFinal || morphing ||
        recent_ >= kStuckSpeed) {
        stuckFor_ = 0.f;
        bumped_ = false;
        if (hinted_) {
            hinted_ = false;
            // With `on` false the form named here makes no difference; each ring goes out.
            ShowHint(VehicleType::Stickman, false);
        }
        return;
    }
    stuckFor_ += dt;
    if (!stuck()) return;
    sincePulse_ += dt;
    // The first pass goes straight through, as bumped_ is still false; later ones wait until 1.4 s
    // have passed since the last pulse.
    if (bumped_ && sincePulse_ < kPulseEvery) return;
    if (!bumped_) {
        bumped_ = true;
        // Dust thrown up round the nose and out to both sides, where the camera sees it.
        const Vector3 front = p->transform()->position() + Vector3(0.f, 0.5f, 1.1f);
        dust_->transform()->SetPosition(front);
        dust_->Emit(40);
        if (setup_.rig) setup_.rig->Kick(-1.5f, 0.32f);
    }
    sincePulse_ = 0.f;
    VehicleType right;
    if (RightForm(right)) PulseButton(right);
}

void RaceFeel::Speed(float dt) {
    VehicleMainController* p = setup_.player;
    const bool racing = p && p->gameStarted && !finished_;
    // Speed 9.5 gives 0, 12.75 gives 0.5 and 16 or more gives 1; held at 0.5, the field of view
    // settles 5.5 degrees wider.
    const float goal =
        racing ? engine::Mathf::Clamp01((speed_ - kFastFrom) / (kFastFull - kFastFrom)) : 0.f;
    fast_ += (goal - fast_) * (1.f - std::exp(-dt * 4.f));
    // The decay by itself only creeps towards 0; the snap brings the field of view back exactly to
    // its base.
    if (fast_ < 1e-3f) fast_ = 0.f;
    if (camera_) camera_->fieldOfView = baseFov_ + kFovBoost * fast_;

    if (trail_) {
        const behaviour under = p && p->currplatform ? p->currplatform->Behaviour : behaviour::None;
        const bool airborne = ContainsAll(under, behaviour::Fly) && under != behaviour::None;
        const bool water = ContainsAll(under, behaviour::Float) && under != behaviour::None;
        trail_->rateOverTime = airborne ? 0.f : 55.f * fast_;
        trail_->startColorA = water ? kSprayA : kDustA;
        trail_->startColorB = water ? kSprayB : kDustB;
    }

    if (!linesRoot_) return;
    const bool show = fast_ > 0.02f;
    if (linesRoot_->activeSelf() != show) linesRoot_->SetActive(show);
    if (!show) return;
    for (Line& l : lines_) {
        l.phase += dt * l.speed * (0.6f + fast_);
        // Subtracting the floor, not 1, keeps the phase below 1 even after a very long frame.
        if (l.phase >= 1.f) l.phase -= std::floor(l.phase);
        // The line runs outwards from 470 to 1190 units, on an ellipse centred 120 above the
        // middle and 1.25 times as tall as it is wide.
        const float r = 470.f + 720.f * l.phase;
        l.rect->SetAnchoredPosition(Vector2{l.dir.x * r, 120.f + l.dir.y * r * 1.25f});
        l.rect->SetSizeDelta({10.f + 6.f * fast_, 110.f + 230.f * fast_});
        Color c = l.image->color;
        // The sine is 0 at both ends of the phase, so a line is invisible at the moment it jumps
        // from the rim back to its start.
        c.a = 0.7f * fast_ * std::sin(engine::Mathf::PI * l.phase);
        l.image->color = c;
    }
}

void RaceFeel::Finish() {
    if (finished_) return;
    LEVELMANAGER* lm = LEVELMANAGER::Instance;
    // loadOnce is read as the sign that the race is over; until it is set, the next frame asks
    // again.
    if (!lm || !lm->loadOnce) return;
    finished_ = true;
    if (setup_.stripe) setup_.stripe->Dismiss();
    // Places count from 0 for the winner; a value outside 0 to 3 is pulled to the nearest pop-up.
    const int place = std::clamp(lm->playerPosition, 0, 3);
    if (!popups_.empty()) {
        GameObject* pop = popups_[std::min<size_t>(place, popups_.size() - 1)];
        pop->SetActive(true);
        pop->transform()->SetLocalScale(Vector3::one() * 0.2f);
        engine::Tweens::Scale(pop->transform(), 1.f, 0.45f).SetEase(engine::Ease::OutBack);
    }
    if (setup_.player) {
        const Vector3 at = setup_.player->transform()->position() + Vector3(0.f, 0.5f, 3.f);
        // A win rains all colours; a lower place gets a modest handful.
        const int count = place == 0 ? 110 : 14;
        // Three emitters share the position, so a win throws 330 flakes and a lower place 42; 110
        // stays within the preset's limit of 120.
        for (ParticleSystem* c : confetti_) {
            c->transform()->SetPosition(at);
            c->Emit(count);
        }
    }
}
