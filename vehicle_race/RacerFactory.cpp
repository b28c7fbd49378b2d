/*
 * Assembles one racer from a RacerSpec, entirely in code. BuildRacer makes the root with its
 * physics body and racer component, then hangs beneath it an inactive child for each vehicle type,
 * the transition effect, and either the player's wind object or a computer racer's brain. AddForm
 * chooses the controller class of each child. Plain pointers tie the parts together: forms point
 * back at the racer, the racer lists them in controllerArr, and the effect's timeline reaches the
 * racer through its hook. Models are not built here; each form carries a callback that builds its
 * look on first activation.
 */
#include "vehicle_race/RacerFactory.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/effects/SqueezeDriver.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/MeshRenderer.h"
#include "vehicle_race/AIManager.h"
#include "vehicle_race/BoatController.h"
#include "vehicle_race/CarController.h"
#include "vehicle_race/CycleController.h"
#include "vehicle_race/FormLooks.h"
#include "vehicle_race/FormMotion.h"
#include "vehicle_race/GameDataManager.h"
#include "vehicle_race/GliderController.h"
#include "vehicle_race/HoverBoardController.h"
#include "vehicle_race/PlaneController.h"
#include "vehicle_race/PlayerMarker.h"
#include "vehicle_race/RaceLayers.h"
#include "vehicle_race/RaceVisuals.h"
#include "vehicle_race/RacerTint.h"
#include "vehicle_race/ShapeAnimationOutTrigger.h"
#include "vehicle_race/ShapeTransitionTimeline.h"
#include "vehicle_race/StickmanController.h"
#include "vehicle_race/TankController.h"
#include "vehicle_race/TrainController.h"
#include "vehicle_race/TutorialHandler.h"
#include "vehicle_race/VehicleMainController.h"
#include "vehicle_race/ZombieTruck.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// Returns the new controller through its base class, so that BuildRacer can fill the shared fields
// alike for every form. A type without a case of its own, such as Quad or SnowVan, gets a plain
// CarController.
VehicleController* AddForm(GameObject* go, VehicleType type) {
    switch (type) {
        case VehicleType::Stickman: {
            auto* s = go->AddComponent<StickmanController>();
            // This pointer starts out null in StickmanController, so it is aimed at the form
            // itself here.
            s->vehicleController = s;
            return s;
        }
        case VehicleType::HoverBoard: {
            auto* h = go->AddComponent<HoverBoardController>();
            h->vehicleController = h;
            return h;
        }
        case VehicleType::Airplane: {
            auto* p = go->AddComponent<PlaneController>();
            p->vehicleController = p;
            // It skims the ground: anything as tall as a ball, stairs or a wall is in its way.
            p->height = 1.2f;
            return p;
        }
        case VehicleType::Glider: {
            auto* g = go->AddComponent<GliderController>();
            g->vehicleController = g;
            // These values sit on the component and not in its table row, so the reload of `data`
            // in Activate leaves them alone.
            g->downforce = 0.8f;
            g->oppositeforce = 4.f;
            g->raycastoffset = Vector3(0.f, -0.3f, 0.f);
            g->groundLayers = race_layers::kGroundMask;
            return g;
        }
        case VehicleType::Boat:
            return go->AddComponent<BoatController>();
        case VehicleType::ZombieTruck:
            return go->AddComponent<ZombieTruck>();
        case VehicleType::Cycle:
            return go->AddComponent<CycleController>();
        case VehicleType::Tank:
            return go->AddComponent<TankController>();
        case VehicleType::Train:
            return go->AddComponent<TrainController>();
        default:
            return go->AddComponent<CarController>();
    }
}

}  // namespace

VehicleMainController* BuildRacer(const RacerSpec& spec, engine::Transform* parent) {
    // A local whose scope spans the whole build: it ends only on return, after the pointers
    // between the parts have been set.
    engine::AwakeBatch batch;
    GameObject* root = GameObject::Create(spec.name, parent);
    root->AddComponent<RacerTint>()->tint = spec.tint;
    root->tag = spec.player ? "Player" : "Untagged";
    root->layer = race_layers::kRacer;
    root->transform()->SetPosition(spec.start);

    auto* rb = root->AddComponent<engine::Rigidbody>();
    rb->SetMass(1.f);
    // Contacts can neither tip the racer over nor push it out of its lane: it keeps the X it was
    // given by spec.start.
    rb->SetConstraints(engine::RigidbodyConstraints::FreezeRotation |
                       engine::RigidbodyConstraints::FreezePositionX);
    auto* capsule = root->AddComponent<engine::CapsuleCollider>();
    capsule->SetRadius(0.35f);
    capsule->SetHeight(1.8f);
    // Half of the height 1.8 is 0.9, which puts the lower end of the capsule at the root's origin,
    // at the racer's feet.
    capsule->SetCenter(Vector3(0.f, 0.9f, 0.f));

    auto* racer = root->AddComponent<VehicleMainController>();
    racer->rb = rb;
    racer->collider = capsule;
    racer->Ai = !spec.player;
    racer->travelLayers = race_layers::kTravelMask;
    racer->startPosition = spec.start;
    racer->speedChangeFactor = spec.speedChangeFactor;
    // The switch target; ShapeTransitionTimeline compares it with the form it last completed a
    // switch for.
    racer->newVehicleType = VehicleType::Stickman;
    // Read once, at build time: a handler whose Awake has not yet run leaves this null, and one
    // that appears later is not picked up here.
    racer->tutorialHandler = TutorialHandler::instance;

    // Asked once, so that shadow, marker, models and squeeze agree. Without visuals no buildLook
    // is set, and Activate skips an empty one.
    const bool visuals = RaceVisualsWanted();
    if (visuals) {
        auto* shadow = root->AddComponent<engine::BlobShadow>();
        shadow->radius = 1.25f;
        shadow->opacity = 0.45f;
        if (spec.player) {
            GameObject* mark = GameObject::Create("PlayerMarker", root->transform());
            mark->AddComponent<PlayerMarker>()->Build(spec.tint);
        }
    }
    std::shared_ptr<engine::AudioClip> engineClip;
    // Looked up once and shared by the player's forms. When no clip is found, the forms simply get
    // no audio source.
    if (spec.player) engineClip = engine::AudioClip::Find("engine");

    // The cast relies on the enumerators counting up from 0 without gaps. Forms enter
    // controllerArr in the same order.
    for (int t = 0; t < kVehicleTypeCount; ++t) {
        const auto type = static_cast<VehicleType>(t);
        GameObject* formObject = GameObject::Create("Form_" + ToString(type), root->transform());
        formObject->layer = race_layers::kRacer;
        VehicleController* form = AddForm(formObject, type);
        // Authored with its row, as a form in a scene would be; Activate reloads it.
        form->data = GameDataManager::LookupVehicleData(type);
        // A type missing from the table gives an all-zero row. Activate takes the form's type from
        // this row, so without this line such a form would look itself up as another type.
        form->data.vehicleType = type;
        form->mainController = racer;
        form->animator = formObject->AddComponent<engine::Animator>();
        // Copied because the callback may run long after BuildRacer has returned, when `spec` may
        // be gone.
        const engine::Color tint = spec.tint;
        if (visuals)
            form->buildLook = [tint](VehicleController& f) {
                // The model has to exist before Bind receives it, and before Activate goes on to
                // show it.
                f.meshRenderer = FormModel(f.data.vehicleType, tint).Build(f.transform());
                auto* motion = f.gameObject()->AddComponent<FormMotion>();
                motion->form = &f;
                motion->Bind(f.meshRenderer);
                // The extra part shown only while the form is active: a pennant, a pole with
                // a flag in the racer's colour at its top, flying to the side so that the race
                // camera behind the racer sees its face.
                GameObject* pennant = GameObject::Create("Pennant", f.transform());
                pennant->transform()->SetLocalPosition(Vector3(0.f, 2.3f, -0.2f));
                GameObject* pole = GameObject::Create("Pole", pennant->transform());
                pole->transform()->SetLocalScale(Vector3(0.05f, 0.9f, 0.05f));
                pole->AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Cylinder,
                                                         engine::Color::Hex(0xE8E8E8));
                GameObject* flag = GameObject::Create("Flag", pennant->transform());
                // With a cube of side one the flag spans x from 0.27 - 0.25 = 0.02 to 0.52, so it
                // starts right beside the pole's axis.
                flag->transform()->SetLocalPosition(Vector3(0.27f, 0.72f, 0.f));
                flag->transform()->SetLocalScale(Vector3(0.5f, 0.32f, 0.03f));
                flag->AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Cube, tint);
                GameObject* stripe = GameObject::Create("Stripe", flag->transform());
                stripe->transform()->SetLocalPosition(Vector3(0.1f, 0.f, 0.f));
                // Scaled on top of the flag's own scale: 0.6 * 0.5 = 0.3 wide and 1.2 * 0.03 =
                // 0.036 deep. Being deeper than the flag's 0.03, it stands out on both faces
                // instead of flickering inside them.
                stripe->transform()->SetLocalScale(Vector3(0.6f, 0.3f, 1.2f));
                stripe->AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Cube,
                                                           engine::Color::Hex(0xFFFFFF));
                // Activate builds the look before it shows the extra parts, so the pennant appears
                // on the very first activation too; Disable hides it with the rest.
                f.skinEssentials.push_back(pennant);
            };
        if (spec.player && type != VehicleType::Stickman && engineClip) {
            auto* src = formObject->AddComponent<engine::AudioSource>();
            src->SetClip(engineClip);
            src->SetLoop(true);
            src->SetVolume(0.35f);
            // Starts silent: building a form must not start its engine sound.
            src->SetEnabled(false);
            form->audio = src;
        }
        // Every form starts hidden, the stickman included; the racer can still reach them through
        // controllerArr.
        formObject->SetActive(false);
        racer->controllerArr.push_back(form);
    }

    GameObject* effect = GameObject::Create("Transition", root->transform());
    effect->layer = race_layers::kRacer;
    auto* hook = effect->AddComponent<ShapeAnimationOutTrigger>();
    // The hook's `shape` is not set here. While it is null, DisableShape and DisableObject do
    // nothing.
    hook->player = racer;
    auto* timeline = effect->AddComponent<ShapeTransitionTimeline>();
    timeline->trigger = hook;
    // The switch shows no model of its own: the race's effects puff at it.
    effect->SetActive(false);
    racer->ball = effect;
    racer->animationOutTrigger = hook;

    // Squash and stretch of the whole racer: its switches pop it, its landings squash it.
    if (visuals) root->AddComponent<engine::SqueezeDriver>();

    if (spec.player) {
        // Switched with the fast rows; the race's effects draw the sense of speed.
        GameObject* winds = GameObject::Create("Winds", root->transform());
        winds->SetActive(false);
        // Computer racers get no such object, so their winds pointer keeps its default.
        racer->winds = winds;
    } else {
        // The names and delays in the spec are read only on this branch; a player's spec can leave
        // them at their defaults.
        auto* brain = root->AddComponent<AIManager>();
        brain->controller = racer;
        brain->travelLayers = race_layers::kTravelMask;
        brain->names = spec.names;
        brain->minDelay = spec.minDelay;
        brain->maxDelay = spec.maxDelay;
    }
    return racer;
}
