// Prefabs: validation of the whole tree at load, and instantiation inside an AwakeBatch so that
// Awake sees every authored field and link of the tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Prefab.h"
#include "tests/support/TestEngine.h"

using namespace engine;

namespace {

// One list shared by all tests and created at first use. SetUp empties it, so a test sees only the
// calls of its own objects.
std::vector<std::string>& Trace() {
    static std::vector<std::string> trace;
    return trace;
}

// Has fields of every kind and records in Awake what it can see of its tree.
class Health : public Component {
public:
    int hp = 1;
    float armour = 0.f;
    std::string label;
    Vector3 offset{};
    void Awake() override {
        // The value of hp is recorded because it differs from the default 1 in the test data; an
        // Awake that ran before the fields were set would show hp=1.
        Trace().push_back("Awake Health " + name() + " hp=" + std::to_string(hp));
    }
    void OnEnable() override { Trace().push_back("OnEnable Health " + name()); }
};

// Holds one link of each supported form: a transform, a component, an object, a list of components
// and a prefab file. Awake writes what it finds through them, so the trace proves that links were
// filled in before it ran.
class Mover : public Component {
public:
    float speed = 0.f;
    Transform* follow = nullptr;
    Ref<Health> target;
    GameObject* marker = nullptr;
    std::vector<Health*> squad;
    // Refers to the prefab itself and not to an object made from it; a copy appears when someone
    // calls Instantiate on it.
    std::shared_ptr<const Prefab> spawn;
    void Awake() override {
        // Siblings listed after this component, and other objects of the tree, are loaded.
        Health* sibling = GetComponent<Health>();
        // The cast to int makes 7 print as "7"; to_string on a float would write "7.000000".
        std::string s =
            "Awake Mover " + name() + " speed=" + std::to_string(static_cast<int>(speed));
        s += " sibling.hp=" + (sibling ? std::to_string(sibling->hp) : std::string("none"));
        s += " target=" + (target ? target->name() + ":" + std::to_string(target->hp) : "null");
        s += " follow=" + (follow ? follow->gameObject()->name : std::string("null"));
        Trace().push_back(s);
    }
};

// Registered without a reading function, so it accepts no field besides "type".
class Plain : public Component {};

class PrefabTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The trace outlives each test, so what earlier objects left in it must go before new ones
        // are made.
        Trace().clear();
        ComponentRegistry::Register<Health>("Health", [](Health& h, DataReader& r) {
            // Both limits are allowed: 0 and 1000 pass, -1 is reported.
            r.Optional("hp", h.hp, 0, 1000);
            r.Optional("armour", h.armour);
            r.Optional("label", h.label);
            r.Optional("offset", h.offset);
        });
        ComponentRegistry::Register<Mover>("Mover", [](Mover& m, DataReader& r) {
            r.Optional("speed", m.speed);
            // A link names an object that may stand later in the file, so its path is resolved
            // against the finished tree. That is why link problems are listed after those of plain
            // fields, in the order of these calls and not of the keys in the file.
            r.Link("follow", m.follow);
            r.Link("target", m.target);
            r.Link("marker", m.marker);
            // Each path in the list is resolved separately, so one bad entry is reported with its
            // own index, as in /components/4/squad/1.
            r.Links("squad", m.squad);
            r.PrefabAsset("spawn", m.spawn);
        });
        ComponentRegistry::Register<Plain>("Plain");
    }
    // Returns the full path, ready for Prefab::Load. The stream creates a file but no folder, so a
    // name with a subfolder needs that folder to exist first.
    std::string Write(const std::string& name, const std::string& text) {
        std::ofstream(dir.File(name)) << text;
        return dir.File(name);
    }
    std::shared_ptr<const Prefab> Parse(const std::string& text, DataErrors& errors) {
        // The text is parsed before the prefab code sees it, so broken JSON in a test throws here
        // and does not reach the error list. The file name serves only as the label in messages.
        return Prefab::FromJson(nlohmann::json::parse(text), "data/test.json", errors);
    }

    testsupport::TestEngine te;
    testsupport::TempDir dir;
};

// Shows the forms of an object path. A plain path starts at the object that holds the component,
// "." is that object, ".." is its parent, and a leading slash starts at the root of the prefab. So
// "Body" on Racer and "/Body" on Head name the same object. The Mover of Racer comes before its
// Health, and its links lead to children further down, so Awake has to wait for both.
const char* kRacer = R"({
  "name": "Racer", "tag": "Player", "layer": 8, "position": [1, 2, 3], "rotation": [0, 90, 0],
  "components": [
    {"type": "Mover", "speed": 7, "target": "Body/Head", "follow": "Body", "marker": ".",
     "squad": ["Body", "Body/Head", "/Body"]},
    {"type": "Health", "hp": 40, "label": "root", "offset": [0, 1, 0]}
  ],
  "children": [
    {"name": "Body", "scale": [2, 2, 2], "components": [{"type": "Health", "hp": 10}],
     "children": [{"name": "Head", "position": [0, 0.5, 0],
                   "components": [{"type": "Health", "hp": 5},
                                  {"type": "Mover", "follow": "..", "target": "/Body"}]}]},
    {"name": "Hidden", "active": false, "components": [{"type": "Health", "hp": 99}]}
  ]})";

}  // namespace

TEST_F(PrefabTest, InstantiateBuildsTreeFieldsAndLinksBeforeAwake) {
    DataErrors errors;
    auto prefab = Parse(kRacer, errors);
    ASSERT_TRUE(prefab) << errors.Format();

    // No batch is open around this call, so Awake and OnEnable of the active objects have run by
    // the time it returns.
    GameObject* root = Instantiate(*prefab);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name, "Racer");
    EXPECT_EQ(root->tag, "Player");
    EXPECT_EQ(root->layer, 8);
    EXPECT_EQ(root->transform()->localPosition(), (Vector3{1, 2, 3}));
    // Compared with a tolerance, because turning a rotation into angles and back is subject to
    // rounding.
    EXPECT_NEAR(root->transform()->localEulerAngles().y, 90.f, 1e-3f);

    Transform* body = root->transform()->Find("Body");
    Transform* head = root->transform()->Find("Body/Head");
    ASSERT_TRUE(body && head);
    EXPECT_EQ(body->localScale(), (Vector3{2, 2, 2}));
    EXPECT_EQ(head->localPosition(), (Vector3{0, 0.5f, 0}));

    auto* mover = root->GetComponent<Mover>();
    auto* health = root->GetComponent<Health>();
    ASSERT_TRUE(mover && health);
    EXPECT_EQ(mover->speed, 7.f);
    EXPECT_EQ(health->label, "root");
    EXPECT_EQ(health->offset, (Vector3{0, 1, 0}));
    EXPECT_EQ(mover->follow, body);
    EXPECT_EQ(mover->target.get(), head->gameObject()->GetComponent<Health>());
    EXPECT_EQ(mover->marker, root);
    // The size is asserted first because the next lines index the list. Its order is that of the
    // file, and the same object may appear twice: "Body" and "/Body" give equal entries.
    ASSERT_EQ(mover->squad.size(), 3u);
    EXPECT_EQ(mover->squad[0], body->gameObject()->GetComponent<Health>());
    EXPECT_EQ(mover->squad[1], head->gameObject()->GetComponent<Health>());
    EXPECT_EQ(mover->squad[2], mover->squad[0]);
    auto* headMover = head->gameObject()->GetComponent<Mover>();
    // Written "..", which from Head is its parent Body.
    EXPECT_EQ(headMover->follow, body);
    EXPECT_EQ(headMover->target.get(), body->gameObject()->GetComponent<Health>());

    // Creation order: parents first, components as listed; inactive objects wait.
    EXPECT_EQ(Trace(), (std::vector<std::string>{
                           "Awake Mover Racer speed=7 sibling.hp=40 target=Head:5 follow=Body",
                           "Awake Health Racer hp=40",
                           "OnEnable Health Racer",
                           "Awake Health Body hp=10",
                           "OnEnable Health Body",
                           "Awake Health Head hp=5",
                           "OnEnable Health Head",
                           "Awake Mover Head speed=0 sibling.hp=5 target=Body:10 follow=Body",
                       }));
    // The object is built with its fields and can be found by name, but being inactive it has not
    // had its Awake, which is why hp=99 is absent from the trace above.
    GameObject* hidden = root->transform()->Find("Hidden")->gameObject();
    EXPECT_FALSE(hidden->activeSelf());
    EXPECT_FALSE(hidden->GetComponent<Health>()->awoken());
    // OnEnable arrives during this call and not at some later frame, so the trace can be checked
    // on the next line.
    hidden->SetActive(true);
    EXPECT_EQ(Trace().back(), "OnEnable Health Hidden");
}

TEST_F(PrefabTest, EveryInstanceIsAFreshCopy) {
    DataErrors errors;
    auto prefab = Parse(kRacer, errors);
    ASSERT_TRUE(prefab);
    GameObject* a = Instantiate(*prefab);
    GameObject* b = Instantiate(*prefab);
    ASSERT_NE(a, b);
    // The change must stay in this copy: b keeps the authored 40.
    a->GetComponent<Health>()->hp = 1;
    EXPECT_EQ(b->GetComponent<Health>()->hp, 40);
    // Links point into the copy's own tree.
    EXPECT_EQ(b->GetComponent<Mover>()->follow, b->transform()->Find("Body"));
    // With the first copy gone, a link of b that led into it would now be dead. Reading 5 through
    // the target shows that it leads to the Head of b itself.
    Object::DestroyImmediate(a);
    EXPECT_EQ(b->GetComponent<Mover>()->target->hp, 5);
}

TEST_F(PrefabTest, InstantiateWithParentAndWorldPose) {
    DataErrors errors;
    auto prefab = Parse(R"({"name": "Coin", "position": [0, 2, 0]})", errors);
    ASSERT_TRUE(prefab);
    GameObject* holder = GameObject::Create("Holder");
    holder->transform()->SetPosition({10, 0, 0});

    GameObject* local = Instantiate(*prefab, holder->transform());
    EXPECT_EQ(local->transform()->parent(), holder->transform());
    // The parent stands at x = 10 and the prefab says (0, 2, 0), so the world position is (10, 2,
    // 0).
    EXPECT_EQ(local->transform()->position(), (Vector3{10, 2, 0}));  // authored pose is local

    // A pose passed in replaces the authored one and is meant in world space. To end at (1, 1, 1)
    // under a parent at (10, 0, 0), the local position has to be (-9, 1, 1).
    GameObject* placed =
        Instantiate(*prefab, Vector3{1, 1, 1}, Quaternion::Euler(0, 45, 0), holder->transform());
    EXPECT_EQ(placed->transform()->parent(), holder->transform());
    EXPECT_NEAR(Vector3::Distance(placed->transform()->position(), {1, 1, 1}), 0.f, 1e-5f);
    EXPECT_NEAR(placed->transform()->eulerAngles().y, 45.f, 1e-3f);
}

TEST_F(PrefabTest, LoadReportsEveryProblemOfTheTree) {
    DataErrors errors;
    auto prefab = Parse(R"({
      "name": 3, "layer": 40, "colour": 1,
      "components": [
        {"type": "BoxColider"},
        {"type": "Health", "hp": "full", "armor": 2},
        {"type": "Plain", "size": 1},
        {"hp": 3},
        {"type": "Mover", "target": "Body/Hed", "follow": "../Up", "marker": "Body//x",
         "squad": ["Body", "Empty"], "speed": true}
      ],
      "children": [{"name": "Body", "components": [{"type": "Health"}]},
                   {"name": "Empty", "children": 4}]
    })",
                        errors);
    // One problem anywhere in the tree is enough for no prefab at all, so callers never get a
    // partly valid one.
    EXPECT_EQ(prefab, nullptr);
    // The order follows the reading: the object's own fields, its components, its children, its
    // unknown fields, and last the links of the whole tree. The component without a type yields
    // one line, since nothing says how to read its hp. "Empty" can still be found by a link
    // although its children are malformed; it is refused for having no Health.
    EXPECT_EQ(errors.Lines(),
              (std::vector<std::string>{
                  "data/test.json: /name: expected a string, got 3",
                  "data/test.json: /layer: value 40 is out of range [0, 31]",
                  "data/test.json: /components/0/type: unknown component type \"BoxColider\"",
                  "data/test.json: /components/1/hp: expected an integer, got a string",
                  "data/test.json: /components/1/armor: unknown field \"armor\" (did you mean "
                  "\"armour\"?)",
                  "data/test.json: /components/2/size: unknown field \"size\"",
                  "data/test.json: /components/3: missing required field \"type\"",
                  "data/test.json: /components/4/speed: expected a number, got a boolean",
                  "data/test.json: /children/1/children: expected an array, got 4",
                  "data/test.json: /colour: unknown field \"colour\"",
                  "data/test.json: /components/4/follow: object path \"../Up\" leaves the prefab",
                  "data/test.json: /components/4/target: no object at path \"Body/Hed\"",
                  "data/test.json: /components/4/marker: malformed object path \"Body//x\"",
                  "data/test.json: /components/4/squad/1: object at path \"Empty\" has no Health "
                  "component",
              }));
}

TEST_F(PrefabTest, UnknownComponentTypeSuggestsARegisteredOne) {
    // The same class can be registered under another name; here it just provides a near match for
    // the misspelt type. "size" is not reported, because with an unknown type there is no telling
    // which fields belong to it.
    ComponentRegistry::Register<Plain>("BoxCollider");
    DataErrors errors;
    EXPECT_EQ(Parse(R"({"components": [{"type": "BoxColider", "size": [1, 1, 1]}]})", errors),
              nullptr);
    EXPECT_EQ(errors.Lines(),
              std::vector<std::string>{"data/test.json: /components/0/type: unknown component type "
                                       "\"BoxColider\" (did you mean \"BoxCollider\"?)"});
}

TEST_F(PrefabTest, NestedPrefabFilesWithOverridesAndAssetFields) {
    Write("wheel.json", R"({"name": "Wheel", "tag": "Wheel", "position": [1, 0, 0],
        "components": [{"type": "Health", "hp": 3}, {"type": "Mover", "target": "/"}],
        "children": [{"name": "Hub", "components": [{"type": "Health", "hp": 1}]}]})");
    Write("spark.json", R"({"name": "Spark", "components": [{"type": "Plain"}]})");
    // File names are looked up beside the file that mentions them, so "spark.json" is found next
    // to car.json. The first wheel gets a new name and position plus one more component and child;
    // the second is taken just as wheel.json describes it.
    const std::string car = Write("car.json", R"({"name": "Car",
        "components": [{"type": "Mover", "spawn": "spark.json", "target": "Front/Hub"}],
        "children": [
          {"prefab": "wheel.json", "name": "Front", "position": [0, 0, 2],
           "components": [{"type": "Plain"}], "children": [{"name": "Cap"}]},
          {"prefab": "wheel.json"}]})");

    DataErrors errors;
    auto prefab = Prefab::Load(car, errors);
    ASSERT_TRUE(prefab) << errors.Format();
    GameObject* root = Instantiate(*prefab);

    Transform* front = root->transform()->Find("Front");
    Transform* plainWheel = root->transform()->Find("Wheel");
    ASSERT_TRUE(front && plainWheel);
    EXPECT_EQ(front->gameObject()->tag, "Wheel");                // kept from the nested root
    EXPECT_EQ(front->localPosition(), (Vector3{0, 0, 2}));       // overridden
    EXPECT_EQ(plainWheel->localPosition(), (Vector3{1, 0, 0}));  // as authored
    EXPECT_NE(front->gameObject()->GetComponent<Plain>(), nullptr);
    EXPECT_EQ(plainWheel->gameObject()->GetComponent<Plain>(), nullptr);
    EXPECT_NE(front->Find("Hub"), nullptr);
    EXPECT_NE(front->Find("Cap"), nullptr);

    // "/" in the nested file means the nested root, wherever it is placed.
    EXPECT_EQ(front->gameObject()->GetComponent<Mover>()->target.get(),
              front->gameObject()->GetComponent<Health>());
    auto* mover = root->GetComponent<Mover>();
    // The path "Front/Hub" leads from the car into the nested prefab, and it uses the name given
    // in car.json, not the "Wheel" of the nested file.
    EXPECT_EQ(mover->target.get(), front->Find("Hub")->gameObject()->GetComponent<Health>());
    ASSERT_TRUE(mover->spawn);
    // Loading the car has loaded this file too, so its content can be read before any copy is
    // made.
    EXPECT_EQ(mover->spawn->root().name, "Spark");
    GameObject* spark = Instantiate(*mover->spawn);
    EXPECT_NE(spark->GetComponent<Plain>(), nullptr);
}

TEST_F(PrefabTest, BrokenNestedFilesAndCyclesAreReported) {
    Write("a.json", R"({"name": "A", "children": [{"prefab": "b.json"}]})");
    Write("b.json", R"({"name": "B", "children": [{"prefab": "a.json"}]})");
    Write("bad.json", R"({"name": "Bad", "components": [{"type": "Health", "hp": -1}]})");
    // Names a cycle, an invalid file and a missing one, and uses bad.json a second time as an
    // asset. Its children are written before its components, yet the components are read first.
    const std::string top = Write("top.json", R"({"children": [
        {"prefab": "a.json"}, {"prefab": "bad.json"}, {"prefab": "missing.json"}],
        "components": [{"type": "Mover", "spawn": "bad.json"}]})");

    DataErrors errors;
    EXPECT_EQ(Prefab::Load(top, errors), nullptr);
    const std::string d = dir.path() + "/";
    // The cycle is reported in b.json, whose reference closes the circle, with the chain of files
    // that led there. The failure then passes up through a.json to top.json, adding a line at each
    // reference. For bad.json the faulty hp appears once, but both places that name it get their
    // own line.
    EXPECT_EQ(errors.Lines(),
              (std::vector<std::string>{
                  // Components are read before children; each file is reported once.
                  d + "bad.json: /components/0/hp: value -1 is out of range [0, 1000]",
                  d + "top.json: /components/0/spawn: cannot load prefab \"" + d + "bad.json\"",
                  d + "b.json: /children/0/prefab: prefab cycle: " + d + "top.json -> " + d +
                      "a.json -> " + d + "b.json -> " + d + "a.json",
                  d + "a.json: /children/0/prefab: cannot load prefab \"" + d + "b.json\"",
                  d + "top.json: /children/0/prefab: cannot load prefab \"" + d + "a.json\"",
                  d + "top.json: /children/1/prefab: cannot load prefab \"" + d + "bad.json\"",
                  d + "missing.json: /: cannot open file",
                  d + "top.json: /children/2/prefab: cannot load prefab \"" + d + "missing.json\"",
              }));
    // Without an error list to fill, Load has no other way to report the problems and throws them
    // together.
    EXPECT_THROW(Prefab::Load(top), DataLoadError);
}

TEST_F(PrefabTest, LinksAreOnlyForPrefabs) {
    nlohmann::json doc = {{"follow", "Body"}};
    DataErrors errors;
    // This reader is made straight from a document, so there is no object tree in which "Body"
    // could be looked up. The link is refused for that reason, before any question of whether the
    // path is right.
    DataReader r(doc, "data/x.json", errors);
    Transform* t = nullptr;
    EXPECT_FALSE(r.Link("follow", t));
    EXPECT_EQ(
        errors.Lines(),
        std::vector<std::string>{"data/x.json: /follow: object links are only allowed in prefabs"});
}

TEST_F(PrefabTest, ComponentsOfTheWholeTreeAwakeAfterLinksEvenWhenNestedInBuilders) {
    // A scene builder's own AwakeBatch around Instantiate: Awake waits for the outer batch.
    DataErrors errors;
    auto prefab = Parse(R"({"name": "P", "components": [{"type": "Health", "hp": 2}]})", errors);
    ASSERT_TRUE(prefab);
    {
        // Awake calls are held back until the outermost batch ends, here at the closing brace. The
        // batch that Instantiate opens inside it does not release them.
        AwakeBatch outer;
        GameObject* go = Instantiate(*prefab);
        go->GetComponent<Health>()->hp = 8;  // wiring by the builder before Awake
        // Without the outer batch the trace would already hold an Awake with hp=2, and the change
        // above would have come too late.
        EXPECT_TRUE(Trace().empty());
    }
    // The first entry is the Awake, and it sees the 8 set by the builder in place of the authored
    // 2.
    EXPECT_EQ(Trace().front(), "Awake Health P hp=8");
}

TEST_F(PrefabTest, TablesCanNamePrefabFiles) {
    // A level table naming its platform prefabs, relative to the table's own file.
    std::filesystem::create_directories(dir.File("platforms"));
    // The folder is created beforehand because writing a file does not create it.
    Write("platforms/ramp.json", R"({"name": "Ramp", "components": [{"type": "Health"}]})");
    Write("platforms/broken.json", R"({"name": "Broken", "components": [{"type": "Nope"}]})");
    const std::string levels = Write("levels.json", R"({"platforms": ["platforms/ramp.json",
        "platforms/broken.json", "platforms/none.json"]})");
    DataErrors errors;
    std::vector<std::shared_ptr<const Prefab>> loaded;
    DataReader::ReadFile(levels, errors, [&](DataReader& r) {
        r.Array("platforms", [&](DataReader& p, size_t) {
            std::shared_ptr<const Prefab> prefab;
            // The element is itself the file name, so GetPrefab takes no field name. It returns
            // false for a prefab that cannot be loaded, and the other elements are still read: of
            // the three, just the ramp gets in.
            if (p.GetPrefab(prefab)) loaded.push_back(prefab);
        });
    });
    // Asserted before indexing, and proof that the two bad files left no null entries behind.
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0]->root().name, "Ramp");
    const std::string d = dir.path() + "/";
    // Each bad file gives two lines: what is wrong in or with the file, then the place in
    // levels.json that names it.
    EXPECT_EQ(
        errors.Lines(),
        (std::vector<std::string>{
            d + "platforms/broken.json: /components/0/type: unknown component type \"Nope\"",
            d + "levels.json: /platforms/1: cannot load prefab \"" + d + "platforms/broken.json\"",
            d + "platforms/none.json: /: cannot open file",
            d + "levels.json: /platforms/2: cannot load prefab \"" + d + "platforms/none.json\"",
        }));
}
