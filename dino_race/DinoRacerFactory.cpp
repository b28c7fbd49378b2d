/*
 * Builds a racer as one root object that carries the rigidbody and controller, with a child form
 * for each species. Every form is complete in itself, with its own collider, animator, model,
 * eyes, pose and species controller, and is left inactive. Changing species can therefore switch
 * between ready forms instead of building one during the race. Colliders sit on the forms, so code
 * that is handed a collider finds the MainController on its parent.
 */
#include "dino_race/DinoRacerFactory.h"

#include "dino_race/AI_Handler.h"
#include "dino_race/AnimationController.h"
#include "dino_race/Ankylosaurus_DinoController.h"
#include "dino_race/DinoLayers.h"
#include "dino_race/DinoLooks.h"
#include "dino_race/DinoPose.h"
#include "dino_race/Elasmosaurus_DinoController.h"
#include "dino_race/Lystrosaurus_DinoController.h"
#include "dino_race/MainController.h"
#include "dino_race/Struthiomimus_DinoController.h"
#include "dino_race/Styracosaurus_DinoController.h"
#include "dino_race/Tupuxuara_DinoController.h"
#include "engine/anim/Animator.h"
#include "engine/anim/BlendShapes.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// The switch has no default. The return after it catches a value outside the listed species, so a
// form always gets a controller.
DinoController* AddSpecies(GameObject* go, DinoType t) {
    switch (t) {
        case DinoType::Struthiomimus:
            return go->AddComponent<Struthiomimus_DinoController>();
        case DinoType::Elasmosaurus:
            return go->AddComponent<Elasmosaurus_DinoController>();
        case DinoType::Styracosaurus: {
            return go->AddComponent<Styracosaurus_DinoController>();
        }
        case DinoType::Tupuxuara: {
            auto* f = go->AddComponent<Tupuxuara_DinoController>();
            f->upwardForce = 40.f;
            f->upwardForceSmoothness = 0.8f;
            return f;
        }
        case DinoType::Ankylosaurus:
            return go->AddComponent<Ankylosaurus_DinoController>();
        case DinoType::Lystrosaurus:
            return go->AddComponent<Lystrosaurus_DinoController>();
    }
    return go->AddComponent<Struthiomimus_DinoController>();
}

engine::BlendShapes* Eye(GameObject* model, const char* name, Vector3 pos) {
    GameObject* eye = GameObject::Create(name, model->transform());
    eye->transform()->SetLocalPosition(pos);
    eye->transform()->SetLocalScale(Vector3::one() * 0.11f);
    eye->AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Sphere, engine::Color::white());
    GameObject* pupil = GameObject::Create("Pupil", eye->transform());
    pupil->transform()->SetLocalPosition({0.f, 0.f, 0.4f});
    pupil->transform()->SetLocalScale(Vector3::one() * 0.55f);
    pupil->AddComponent<engine::MeshRenderer>(engine::PrimitiveType::Sphere,
                                              engine::Color::black());
    auto* shapes = eye->AddComponent<engine::BlendShapes>();
    shapes->SetBlendShapeCount(kDinoEyeballTypeCount);
    return shapes;
}

// An object with a transform and no renderer: it only records a place and size for an eye, in the
// same model space as the eyes themselves.
engine::Transform* RefPoint(GameObject* model, const char* name, Vector3 pos, float scale) {
    GameObject* go = GameObject::Create(name, model->transform());
    go->transform()->SetLocalPosition(pos);
    go->transform()->SetLocalScale(Vector3::one() * scale);
    return go->transform();
}

// Order matters here: the pose takes pointers to the animator, the body's blend shapes and the
// model, so all three are made first. The form is switched off last, once it is complete.
void BuildForm(MainController* racer, DinoType type) {
    GameObject* form = GameObject::Create(ToString(type), racer->transform());
    form->layer = dino_layers::kRacer;
    const DinoBody body = DinoBodyOf(type);
    auto* capsule = form->AddComponent<engine::CapsuleCollider>();
    capsule->SetRadius(body.radius);
    capsule->SetHeight(body.height);
    // Raising the centre by half the height puts the capsule's bottom at the form's origin: a
    // height of 1.5 gives a centre at 0.75.
    capsule->SetCenter({0.f, body.height * 0.5f, 0.f});
    // DinoPose reads this parameter by the same name, so the two strings must stay equal.
    form->AddComponent<engine::Animator>()->AddParameter("State",
                                                         engine::Animator::ParameterType::Int);
    GameObject* model = DinoModel(type).Build(form->transform());
    model->name = "Model";
    auto* anim = form->AddComponent<AnimationController>();
    // Only a model with a part named Body gets the young shape. One slot is enough, since DinoPose
    // reads weight 0 alone.
    if (engine::Transform* b = model->transform()->Find("Body")) {
        anim->dinoRenderer = b->gameObject()->AddComponent<engine::BlendShapes>();
        anim->dinoRenderer->SetBlendShapeCount(1);
    }
    const Vector3 young = DinoEyePosition(type, true), old = DinoEyePosition(type, false);
    // Positions are given for the right eye, and the left one mirrors x. Both eyes start at the
    // old position, with the 0.11 scale that the old reference points repeat below.
    anim->eyeLeft = Eye(model, "EyeL", {-old.x, old.y, old.z});
    anim->eyeRight = Eye(model, "EyeR", old);
    // The young points are larger, 0.14 against 0.11.
    anim->youngDinoLeftEye = RefPoint(model, "YoungEyeL", {-young.x, young.y, young.z}, 0.14f);
    anim->youngDinoRightEye = RefPoint(model, "YoungEyeR", young, 0.14f);
    anim->oldDinoLeftEye = RefPoint(model, "OldEyeL", {-old.x, old.y, old.z}, 0.11f);
    anim->oldDinoRightEye = RefPoint(model, "OldEyeR", old, 0.11f);
    auto* pose = form->AddComponent<DinoPose>();
    pose->animator = form->GetComponent<engine::Animator>();
    pose->body = anim->dinoRenderer;
    pose->model = model->transform();
    AddSpecies(form, type);
    form->SetActive(false);
}

}  // namespace

// The caller may still set fields on the returned racer, as the race builder does with
// popingUpTime. A null parent is the default.
MainController* BuildDinoRacer(const DinoRacerSpec& spec, engine::Transform* parent) {
    engine::AwakeBatch batch;
    GameObject* root = GameObject::Create(spec.name, parent);
    root->layer = dino_layers::kRacer;
    root->tag = spec.player ? "Player" : "Untagged";
    root->transform()->SetPosition(spec.start);
    auto* rb = root->AddComponent<engine::Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetConstraints(static_cast<engine::RigidbodyConstraints>(114));
    // Computer racers alone get an AI_Handler, so the timing fields of the spec are ignored for
    // the player.
    if (!spec.player) {
        auto* ai = root->AddComponent<AI_Handler>();
        ai->randomSwitchingTime = spec.randomSwitchingTime;
        ai->_safeTime = spec.safeTime;
    }
    auto* racer = root->AddComponent<MainController>();
    racer->controllerDetectionLayer = dino_layers::kDetectionMask;
    racer->currentSpeed = spec.currentSpeed;

    GameObject* fx = GameObject::Create("ConversionParticles", root->transform());
    fx->transform()->SetLocalPosition({0.f, 0.8f, 0.f});
    auto* ps = fx->AddComponent<engine::ParticleSystem>();
    ps->playOnAwake = false;
    // With no steady rate and no play on awake, the effect stays silent until it is played, and
    // then gives a single burst of 24 particles.
    ps->rateOverTime = 0.f;
    ps->bursts.push_back({});
    ps->bursts.back().count = 24;
    ps->startLifetimeMin = 0.3f;
    ps->startLifetimeMax = 0.6f;
    ps->startSpeedMin = 2.f;
    ps->startSpeedMax = 4.f;
    ps->startColorA = engine::Color::Hex(0xFFFFFF);
    ps->startColorB = engine::Color::Hex(0xFFE066);
    ps->shape = engine::ParticleSystem::Shape::Sphere;
    racer->conversionParticles = ps;

    // The cast relies on the species values running from 0 to kDinoTypeCount - 1 without gaps. A
    // new species also needs a case in AddSpecies, or it gets the Struthiomimus controller.
    for (int i = 0; i < kDinoTypeCount; ++i) BuildForm(racer, static_cast<DinoType>(i));
    return racer;
}
