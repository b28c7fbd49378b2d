/*
 * Builds the race's visual effects once, then each LateUpdate measures the player's speed from its
 * change in z and runs four steps in a fixed order. Switches compares each racer's active form
 * with the one last seen, while Stuck and Speed work from two differently smoothed speeds. Finish
 * sets finished_ for good, which makes Stuck and Speed wind down from the next frame. It runs last
 * and places the camera itself once the race camera has stopped. Parts missing from the setup
 * leave a null pointer or an empty list, which the steps check for.
 */
#include "dino_race/ui/DinoFeel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "boot/CameraController.h"
#include "dino_race/DataManager.h"
#include "dino_race/DinoController.h"
#include "dino_race/DinoLooks.h"
#include "dino_race/LevelManager.h"
#include "dino_race/MainController.h"
#include "dino_race/ui/DinoPlayerMarker.h"
#include "dino_race/ui/DinoSwitchingButton.h"
#include "dino_race/ui/GameplayPanelHandler.h"
#include "dino_race/ui/PanelManager.h"
#include "engine/anim/Tweens.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/effects/SqueezeDriver.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game_ui/GameUiStyle.h"
#include "game_ui/UiKit.h"

using engine::Color;
using engine::GameObject;
using engine::ParticleSystem;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;
using K = UiKit;
using S = GameUiStyle;

namespace {

constexpr int kLines = 16;
constexpr Color kDustA = Color::Hex(0xD8C6A0, 0.9f);
constexpr Color kDustB = Color::Hex(0x9C8660, 0.8f);
constexpr Color kSprayA = Color::Hex(0xFFFFFF, 0.9f);
constexpr Color kSprayB = Color::Hex(0xBFE8FF, 0.8f);

GameObject* Go(engine::Component* c) {
    return c->gameObject();
}

// Effects get seeds of their own, so adding one never reseeds another.
uint32_t g_seed = 0xD1F0u;

// With looping off and a rate of zero, a system gives out particles through Emit alone. SpeedTrail
// is the exception: Build makes it loop and Speed sets its rate.
ParticleSystem* System(GameObject* parent, const std::string& name) {
    GameObject* go = GameObject::Create(name, parent ? parent->transform() : nullptr);
    auto* p = go->AddComponent<ParticleSystem>();
    p->playOnAwake = false;
    p->looping = false;
    p->rateOverTime = 0.f;
    p->randomSeed = g_seed += 0x9E37u;
    return p;
}

void Dust(ParticleSystem* p) {
    p->shape = ParticleSystem::Shape::Hemisphere;
    p->shapeRadius = 1.2f;
    p->startSpeedMin = 2.5f;
    p->startSpeedMax = 5.f;
    p->startLifetimeMin = 0.5f;
    p->startLifetimeMax = 0.85f;
    p->startSizeMin = 0.4f;
    p->startSizeMax = 0.75f;
    p->endSizeScale = 2.2f;
    p->drag = 2.5f;
    p->startColorA = kDustA;
    p->startColorB = kDustB;
    p->maxParticles = 60;
}

// Built hidden and with its words fixed, so Finish just picks one and shows it. The ring is
// created before the labels so that it lies under them.
GameObject* Popup(GameObject* parent, const std::string& name, const std::string& place,
                  Color color, bool win) {
    GameObject* root = Go(K::Element(parent, name, K::kCenter, {0, 330}, {700, 420}));
    if (win)
        K::Image(root, "Burst", K::kCenter, {0, 20}, {480, 480}, "ring",
                 Color{1.f, 0.88f, 0.4f, 0.55f})
            ->raycastTarget = false;
    K::ShadowLabel(root, "Place", K::kCenter, {0, 40}, {640, 260}, place, 230, color);
    K::ShadowLabel(root, "Caption", K::kCenter, {0, -150}, {640, 90}, win ? "YOU WIN!" : "FINISHED",
                   80, S::kWhite);
    root->SetActive(false);
    return root;
}

}  // namespace

// The effects are created up front, so LateUpdate makes no objects. Parts that depend on the
// player, the race panel or the canvas are skipped when the setup lacks them. The setup is copied,
// but the objects it points to are not, so they have to outlive this component.
DinoFeel* DinoFeel::Build(const Setup& setup) {
    GameObject* root = GameObject::Create("DinoFeel");
    auto* feel = root->AddComponent<DinoFeel>();
    feel->setup_ = setup;
    for (MainController* racer : setup.racers) {
        if (!racer) continue;
        Watch w;
        w.racer = racer;
        // Drawing only: the squash lives in the shader, the collider keeps its shape.
        w.squeeze = racer->gameObject()->AddComponent<engine::SqueezeDriver>();
        w.squeeze->popSquash = 0.45f;
        feel->watches_.push_back(w);
    }
    feel->puff_ = System(root, "SwitchPuff");
    ParticleSystem* p = feel->puff_;
    p->shape = ParticleSystem::Shape::Sphere;
    p->shapeRadius = 0.7f;
    p->startSpeedMin = 3.f;
    p->startSpeedMax = 6.f;
    p->startLifetimeMin = 0.3f;
    p->startLifetimeMax = 0.55f;
    p->startSizeMin = 0.3f;
    p->startSizeMax = 0.55f;
    p->endSizeScale = 1.6f;
    p->drag = 3.5f;
    p->gravityModifier = -0.12f;  // smoke rises a little
    p->maxParticles = 160;
    feel->sparks_ = System(root, "SwitchSparks");
    p = feel->sparks_;
    p->shape = ParticleSystem::Shape::Sphere;
    p->shapeRadius = 0.4f;
    p->startSpeedMin = 6.f;
    p->startSpeedMax = 9.5f;
    p->startLifetimeMin = 0.35f;
    p->startLifetimeMax = 0.65f;
    p->startSizeMin = 0.12f;
    p->startSizeMax = 0.22f;
    p->endSizeScale = 0.4f;
    p->drag = 2.f;
    p->gravityModifier = 0.9f;
    p->startColorA = Color::Hex(0xFFE27A);
    p->startColorB = Color::Hex(0xFFFFFF);
    p->maxParticles = 60;
    feel->dust_ = System(root, "BumpDust");
    Dust(feel->dust_);
    if (setup.player) {
        GameObject* mark = GameObject::Create("PlayerMarker", setup.player->transform());
        mark->AddComponent<DinoPlayerMarker>()->Build(S::kGreen);  // the player's strip colour
        // Behind the racer at ground height, blowing back and up.
        feel->trail_ = System(setup.player->gameObject(), "SpeedTrail");
        ParticleSystem* t = feel->trail_;
        // Dust comes first, since the lines below override its shape, sizes, lifetimes and cap.
        // With Speed's top rate of 55 a second and lives up to 0.55 s, about 30 particles are out
        // at once, below the cap of 90.
        Dust(t);
        t->looping = true;
        t->playOnAwake = true;
        t->shape = ParticleSystem::Shape::Cone;
        t->shapeRadius = 0.6f;
        t->shapeAngle = 30.f;
        t->startSizeMin = 0.18f;
        t->startSizeMax = 0.34f;
        t->endSizeScale = 1.7f;
        t->startLifetimeMin = 0.3f;
        t->startLifetimeMax = 0.55f;
        t->maxParticles = 90;
        t->transform()->SetLocalPosition({0.f, 0.15f, -0.9f});
        t->transform()->SetLocalEulerAngles({-60.f, 0.f, 0.f});
    }
    const Color confetti[][2] = {
        {S::kGold, S::kOrange}, {S::kRed, Color::Hex(0xFF7AC8)}, {S::kBlue, S::kGreen}};
    for (const auto& pair : confetti) {
        ParticleSystem* c = System(root, "FinishConfetti");
        c->shape = ParticleSystem::Shape::Box;
        c->shapeBoxSize = {9.f, 0.5f, 3.f};
        c->startSpeedMin = 7.f;
        c->startSpeedMax = 12.f;
        c->startLifetimeMin = 1.8f;
        c->startLifetimeMax = 2.8f;
        c->startSizeMin = 0.14f;
        c->startSizeMax = 0.26f;
        c->gravityModifier = 0.45f;
        c->drag = 1.3f;
        c->startColorA = pair[0];
        c->startColorB = pair[1];
        c->endTint = {1, 1, 1, 0.5f};
        c->maxParticles = 120;
        feel->confetti_.push_back(c);
    }

    if (setup.gameplay) {
        // Speed lines under every control of the race panel.
        GameObject* lines = K::Object(setup.gameplay->gameObject(), "SpeedLines");
        lines->transform()->SetSiblingIndex(0);
        for (int i = 0; i < kLines; ++i) {
            const float a = (static_cast<float>(i) + 0.37f * static_cast<float>(i % 3)) *
                            (2.f * engine::Mathf::PI / kLines);
            engine::Image* img = K::Image(lines, "Line" + std::to_string(i), K::kCenter, {0, 0},
                                          {12, 200}, "rounded_small", Color{1, 1, 1, 0});
            img->raycastTarget = false;
            // The image is taller than wide, so taking off 90 degrees turns its long side along
            // the spoke.
            img->transform()->SetLocalEulerAngles({0, 0, a * engine::Mathf::Rad2Deg - 90.f});
            Line l;
            l.rect = img->rectTransform();
            l.image = img;
            l.dir = {std::cos(a), std::sin(a)};
            // 7 and 16 share no factor, so the 16 lines get 16 different starting phases: 0, 7/16,
            // 14/16, 5/16 and so on. A kLines that is a multiple of 7 would bunch them.
            l.phase = static_cast<float>((i * 7) % kLines) / kLines;
            l.speed = 1.6f + 0.35f * static_cast<float>(i % 4);
            feel->lines_.push_back(l);
        }
        lines->SetActive(false);
        feel->linesRoot_ = lines;
    }
    if (setup.canvas)
        feel->popups_ = {Popup(setup.canvas, "Place1st", "1ST", S::kGold, true),
                         Popup(setup.canvas, "Place2nd", "2ND", Color::Hex(0xDCE4F2), false),
                         Popup(setup.canvas, "Place3rd", "3RD", Color::Hex(0xF0A56E), false),
                         Popup(setup.canvas, "Place4th", "4TH", Color::Hex(0x8FB8FF), false)};
    return feel;
}

void DinoFeel::Start() {
    if (setup_.rig) {
        camera_ = setup_.rig->GetComponent<engine::Camera>();
        setup_.rig->lookAhead = kLookAhead;
    }
    // Taken before the first LateUpdate widens the view. Speed adds to this value rather than to
    // the camera's current one, so the boost does not pile up.
    if (camera_) baseFov_ = camera_->fieldOfView;
}

void DinoFeel::LateUpdate() {
    const float dt = engine::Time::deltaTime();
    // A frame in which no time passed is skipped, as it would divide by zero. The first sample has
    // no previous z and counts as standing still.
    if (MainController* player = setup_.player; player && dt > 0.f) {
        const float z = player->transform()->position().z;
        const float raw = haveZ_ ? (z - lastZ_) / dt : 0.f;
        lastZ_ = z;
        haveZ_ = true;
        // The exponential keeps the smoothing much the same at any frame rate. After a dead stop
        // from 12 units per second, recent_ drops under kStuckSpeed in about 0.09 s and speed_ in
        // about 0.28 s, which is why Stuck reads the first and Speed the second.
        speed_ += (raw - speed_) * (1.f - std::exp(-dt * 6.f));
        // Quick to notice a stop, steady over frames without a fixed step.
        recent_ += (raw - recent_) * (1.f - std::exp(-dt * 20.f));
    }
    Switches();
    Stuck(dt);
    Speed(dt);
    Finish(dt);
}

void DinoFeel::Switches() {
    for (Watch& w : watches_) {
        const DinoController* form = w.racer->currentActivatedDinoController;
        if (form == w.form) continue;
        const DinoController* before = static_cast<const DinoController*>(w.form);
        // Stored before the early exit below, so one switch is noticed once. Losing the form
        // clears seen, and the form that comes after it then appears without effects too.
        w.form = form;
        // The first form of the race appears without a fuss.
        if (!w.seen || !form) {
            w.seen = form != nullptr;
            continue;
        }
        const bool mine = w.racer == setup_.player;
        const Vector3 at = w.racer->transform()->position() + Vector3(0.f, 0.9f, 0.f);
        puff_->transform()->SetPosition(at);
        puff_->startColorA = before ? DinoColor(before->dinoType) : S::kWhite;
        puff_->startColorB = Color::Lerp(DinoColor(form->dinoType), S::kWhite, 0.25f);
        puff_->Emit(mine ? 30 : 14);
        if (w.squeeze) w.squeeze->Pop();
        if (!mine) continue;
        sparks_->transform()->SetPosition(at);
        sparks_->Emit(26);
        if (setup_.rig) setup_.rig->Kick(1.1f, 0.26f);
        // The switch answers any hint on show, so pulse and ring end at once instead of waiting
        // for Stuck.
        SettleButtons();
    }
}

// Takes the first species in the level's order that shares at least one bit with what is ahead:
// with Rock and Timber both detected, one made for Timber alone will do. On false, out is left
// unwritten, so the result has to be checked first.
bool DinoFeel::RightSpecies(DinoType& out) const {
    MainController* p = setup_.player;
    const LevelManager* lm = LevelManager::Instance;
    if (!p || !lm || !DataManager::instance || !DataManager::instance->dinoData) return false;
    const Behaviours ahead = p->CurrentDetectedBehaviours();
    if (ahead == Behaviours::None) return false;
    const DinoType now = p->currentDinoType();
    for (DinoType t : lm->CurrentLoadedLevelData().dinoTypes) {
        if (t == now) continue;
        const Behaviours best = DataManager::instance->dinoData->GetDinoData(t).bestForBehaviour;
        if ((static_cast<int>(best) & static_cast<int>(ahead)) != 0) {
            out = t;
            return true;
        }
    }
    return false;
}

void DinoFeel::ShowHint(DinoType type, bool on) {
    if (!setup_.gameplay) return;
    for (DinoSwitchingButton* b : setup_.gameplay->buttons) {
        if (!b) continue;
        if (engine::Transform* hint = b->transform()->Find("Hint"))
            hint->gameObject()->SetActive(on && b->dinoType == type);
    }
}

void DinoFeel::SettleButtons() {
    if (!setup_.gameplay) return;
    // A pulse cut short by a tap leaves each button at the scale its selection gives it.
    for (DinoSwitchingButton* b : setup_.gameplay->buttons) {
        if (!b) continue;
        engine::Tweens::Kill(b->transform());
        b->transform()->SetLocalScale(b->_originalScale *
                                      (b->_selected ? b->selectedScaleFactor : 1.f));
    }
    ShowHint(DinoType::Struthiomimus, false);
    hinted_ = false;
}

void DinoFeel::PulseButton(DinoType type) {
    ShowHint(type, true);
    hinted_ = true;
    if (!setup_.gameplay) return;
    DinoSwitchingButton* b = setup_.gameplay->ButtonFor(static_cast<int>(type));
    if (!b) return;
    engine::Transform* t = b->transform();
    // An unfinished pulse is killed and the scale reset first, or the new one would start from a
    // half-grown button. Four yoyo loops of 0.13 s take 0.52 s and end back at base, well inside
    // kPulseEvery.
    engine::Tweens::Kill(t);
    const Vector3 base = b->_originalScale * (b->_selected ? b->selectedScaleFactor : 1.f);
    t->SetLocalScale(base);
    engine::Tweens::Scale(t, base * 1.22f, 0.13f)
        .SetEase(engine::Ease::OutQuad)
        .SetLoops(4, engine::LoopType::Yoyo);
}

// Works in two stages: stuckFor_ has to reach kStuckSeconds, then the bump fires once and pulses
// repeat every kPulseEvery seconds. Getting back to kStuckSpeed, or any other exit condition,
// clears stuckFor_ and bumped_, so the next wall gets a bump of its own.
void DinoFeel::Stuck(float dt) {
    MainController* p = setup_.player;
    const LevelManager* lm = LevelManager::Instance;
    if (!p || !lm || !lm->GameInPlay() || finished_ || p->died || p->isTransiting ||
        recent_ >= kStuckSpeed) {
        stuckFor_ = 0.f;
        bumped_ = false;
        if (hinted_) SettleButtons();
        return;
    }
    stuckFor_ += dt;
    if (!stuck()) return;
    sincePulse_ += dt;
    // The first pass skips this wait, so the first pulse comes with the bump whatever sincePulse_
    // holds from before.
    if (bumped_ && sincePulse_ < kPulseEvery) return;
    if (!bumped_) {
        bumped_ = true;
        // Dust thrown up round the nose, where the camera sees it.
        dust_->transform()->SetPosition(p->transform()->position() + Vector3(0.f, 0.5f, 1.2f));
        dust_->Emit(40);
        if (setup_.rig) setup_.rig->Kick(-1.5f, 0.32f);
    }
    sincePulse_ = 0.f;
    DinoType right;
    if (RightSpecies(right)) PulseButton(right);
}

void DinoFeel::Speed(float dt) {
    MainController* p = setup_.player;
    const LevelManager* lm = LevelManager::Instance;
    const bool racing = p && lm && lm->GameInPlay() && !finished_;
    // A speed of 12.75 lies halfway from 10.5 to 15, so the goal is 0.5: 5 degrees of extra view
    // and 27.5 trail particles a second once fast_ gets there.
    const float goal =
        racing ? engine::Mathf::Clamp01((speed_ - kFastFrom) / (kFastFull - kFastFrom)) : 0.f;
    fast_ += (goal - fast_) * (1.f - std::exp(-dt * 4.f));
    // The easing would approach zero without reaching it; the snap brings the field of view back
    // to its base exactly.
    if (fast_ < 1e-3f) fast_ = 0.f;
    if (camera_) camera_->fieldOfView = baseFov_ + kFovBoost * fast_;

    if (trail_ && p) {
        const Behaviours under = p->CurrentDetectedBehaviours();
        const bool flying = p->currentDinoType() == DinoType::Tupuxuara && !p->isGrounded;
        // An exact match, so water detected together with something else keeps the dust colours.
        const bool water = under == Behaviours::Water;
        trail_->rateOverTime = flying ? 0.f : 55.f * fast_;
        trail_->startColorA = water ? kSprayA : kDustA;
        trail_->startColorB = water ? kSprayB : kDustB;
    }

    if (!linesRoot_) return;
    const bool show = fast_ > 0.02f;
    if (linesRoot_->activeSelf() != show) linesRoot_->SetActive(show);
    if (!show) return;
    for (Line& l : lines_) {
        l.phase += dt * l.speed * (0.6f + fast_);
        if (l.phase >= 1.f) l.phase -= std::floor(l.phase);
        const float r = 470.f + 720.f * l.phase;
        l.rect->SetAnchoredPosition(Vector2{l.dir.x * r, 120.f + l.dir.y * r * 1.25f});
        l.rect->SetSizeDelta({10.f + 6.f * fast_, 110.f + 230.f * fast_});
        Color c = l.image->color;
        // The sine is zero at both ends of the run, so the jump from radius 1190 back to 470 is
        // not seen. At phase 0.5 and full speed alpha peaks at 0.7.
        c.a = 0.7f * fast_ * std::sin(engine::Mathf::PI * l.phase);
        l.image->color = c;
    }
}

void DinoFeel::Finish(float dt) {
    const LevelManager* lm = LevelManager::Instance;
    MainController* p = setup_.player;
    if (!lm || !p) return;
    if (!finished_) {
        if (lm->currentLevelState != LevelSate::Won) return;
        finished_ = true;
        finishAge_ = 0.f;
        SettleButtons();
        const int place = std::max(lm->lastFinishPosition(), 1);
        if (!popups_.empty()) {
            // Places past the last pop-up reuse it: place 6 gives index 5, held to 3, the 4TH one.
            // The max above keeps a position under 1 from wrapping round in the unsigned index.
            shownPopup_ = popups_[std::min<size_t>(place - 1, popups_.size() - 1)];
            shownPopup_->SetActive(true);
            shownPopup_->transform()->SetLocalScale(Vector3::one() * 0.2f);
            engine::Tweens::Scale(shownPopup_->transform(), 1.f, 0.45f)
                .SetEase(engine::Ease::OutBack);
        }
        // A win rains every colour round the racer; a lower place gets a modest handful.
        const Vector3 at = p->transform()->position() + Vector3(0.f, 0.5f, 3.f);
        for (ParticleSystem* c : confetti_) {
            c->transform()->SetPosition(at);
            c->Emit(place == 1 ? 70 : 10);
        }
        if (setup_.rig)
            finishOffset_ = setup_.rig->transform()->position() - p->transform()->position();
    }
    // The pop-up gives way to the panels after the finish.
    if (shownPopup_ && shownPopup_->activeSelf())
        for (PanelManager* pm : setup_.panels)
            if (pm && pm->isActive) shownPopup_->SetActive(false);
    // The race camera holds still at the finish; this one keeps the racer in the picture as it
    // runs on: over about two seconds it swings round to the racer's side and closes in.
    if (!setup_.rig || !CameraController::stopMovement) return;
    finishAge_ += dt;
    const float u = engine::Mathf::Clamp01(finishAge_ / 2.2f);
    const float ease = u * u * (3.f - 2.f * u);
    const Vector3 aim = p->transform()->position() + Vector3::up() * 1.2f;
    // Offsets are measured from the aim point, 1.2 above the racer, hence the subtraction: at ease
    // 0 the camera stands at finishOffset_ from the racer, so the swing starts without a jump. At
    // half time ease is 0.5, which gives a turn of 25 degrees at 87.5 percent of the distance; it
    // ends at 50 degrees and 75 percent.
    const Vector3 offset = Quaternion::AngleAxis(-50.f * ease, Vector3::up()) *
                           ((finishOffset_ - Vector3::up() * 1.2f) * (1.f - 0.25f * ease));
    engine::Transform* cam = setup_.rig->transform();
    cam->SetPosition(aim + offset);
    cam->SetRotation(Quaternion::LookRotation(-offset));
}
