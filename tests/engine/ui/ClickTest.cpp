/*
 * Presses, moves and releases synthetic pointers through the event system `es` and checks what
 * buttons, their click listeners and `PointerInput` make of them. Positions passed through `At`
 * use the same centred coordinates that place the buttons, so the tests can aim at a button by its
 * position. A click goes from pointer events to a hit button and on to its `onClick` list, where
 * counters or a trace record it. Frames advance when a test asks through `t`, and this matters:
 * tint fades, deferred destruction, queued taps and input samples show their results after a frame
 * has run. The two small behaviours near the end sit inside the frame loop to watch input or to
 * queue a tap from there.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerInput.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;
using uitest::UiTest;

namespace {

using Click = UiTest;

TEST_F(Click, NeedsDownAndUpOnTheSameButton) {
    int a = 0, b = 0;
    Canvas* canvas = MakeCanvas();
    ButtonAt(canvas, "A", {-200, 0}, {200, 200}, &a);
    ButtonAt(canvas, "B", {200, 0}, {200, 200}, &b);

    // A covers x from -300 to -100 and B from 100 to 300, so x = 0 lies on neither. A release on A
    // counts for nothing here, because its press began in the gap.
    es.PointerDown(0, At(-200, 0));
    EXPECT_EQ(es.PointerUp(0, At(200, 0)), nullptr);  // slid from A to B
    es.PointerDown(0, At(0, 0));                      // between them
    es.PointerUp(0, At(-200, 0));
    EXPECT_EQ(a + b, 0);

    // Leaving the button and coming back before the release still clicks.
    es.PointerDown(0, At(-200, 0));
    // The point (0, 300) is above both buttons, which are 200 high and reach y = 100. The press
    // stays tied to A while the pointer is away, so a release at (-190, 10), inside A again,
    // completes it.
    es.PointerMove(0, At(0, 300));
    es.PointerMove(0, At(-190, 10));
    es.PointerUp(0, At(-190, 10));
    EXPECT_EQ(a, 1);

    // A cancelled press never clicks; nor does a release without a press.
    es.PointerDown(0, At(200, 0));
    es.PointerCancel(0);
    // The cancel has already ended the press, so this release finds nothing to click and returns
    // null even though it lies on B.
    EXPECT_EQ(es.PointerUp(0, At(200, 0)), nullptr);
    EXPECT_EQ(b, 0);

    // Mouse and a finger are separate pointers.
    es.PointerDown(EventSystem::kMouse, At(200, 0));
    // The finger goes down while the mouse is still held. With one shared press, the second down
    // would replace the first and one of the two clicks would be lost.
    es.PointerDown(1, At(-200, 0));
    es.PointerUp(EventSystem::kMouse, At(200, 0));
    es.PointerUp(1, At(-200, 0));
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
}

// A button in a front canvas over one in a back canvas; ways the front one can be out of play,
// and whether the tap then reaches the one behind.
struct OffCase {
    const char* name;
    // A plain function pointer, so the setups in the table cannot capture anything. They find the
    // parent, the groups and the canvas by starting from the button they are given.
    void (*setup)(Button* front);
    int frontClicks, backClicks;
};

// The expected counts follow one distinction. A button that is still drawn but not interactable
// keeps catching the tap, so neither button clicks (0, 0). Once its object, its parent or its
// canvas is switched off, nothing is left in front to hit and the tap reaches the button behind
// (0, 1).
const OffCase kOffCases[] = {
    {"in play", [](Button*) {}, 1, 0},
    {"not interactable", [](Button* b) { b->interactable = false; }, 0, 0},
    {"object inactive", [](Button* b) { b->gameObject()->SetActive(false); }, 0, 1},
    {"parent inactive", [](Button* b) { b->transform()->parent()->gameObject()->SetActive(false); },
     0, 1},
    {"button component disabled", [](Button* b) { b->SetEnabled(false); }, 0, 0},
    {"group not interactable",
     [](Button* b) { b->gameObject()->AddComponent<CanvasGroup>()->interactable = false; }, 0, 0},
    {"parent group not interactable",
     [](Button* b) {
         b->transform()->parent()->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
     },
     0, 0},
    {"own group ignores the parent group",
     [](Button* b) {
         // The parent's group alone would block the button, as in the case before. The button's
         // own group cuts it off from that one and is itself left interactable, so the click goes
         // through.
         b->transform()->parent()->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
         b->gameObject()->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
     },
     1, 0},
    {"canvas disabled", [](Button* b) { b->GetComponentInParent<Canvas>()->SetEnabled(false); }, 0,
     1},
};

TEST_F(Click, InactiveOrNonInteractableButtonsIgnoreTaps) {
    for (const OffCase& c : kOffCases) {
        SCOPED_TRACE(c.name);
        int front = 0, back = 0;
        Canvas* backCanvas = MakeCanvas("Back", 0);
        ButtonAt(backCanvas, "Behind", {0, 0}, {300, 300}, &back);
        // Order 1 against 0 puts this canvas in front. The 200 by 200 button lies wholly within
        // the 300 by 300 one behind it, so a tap at the centre is over both.
        Canvas* frontCanvas = MakeCanvas("Front", 1);
        auto* panel = Element(frontCanvas, "Panel", {0, 0}, {400, 400});
        Button* b = ButtonAt(panel, "Front", {0, 0}, {200, 200}, &front);
        c.setup(b);
        t.Frames(1);
        es.TapAt(At(0, 0));
        EXPECT_EQ(front, c.frontClicks);
        EXPECT_EQ(back, c.backClicks);
        // The objects of one case outlive its pass through the loop. Left active, they would lie
        // under the next case's tap, and their buttons count into `front` and `back`, which last
        // for a single pass.
        frontCanvas->gameObject()->SetActive(false);
        backCanvas->gameObject()->SetActive(false);
    }
}

// The groups above a button are remembered between frames; each step changes one thing
// after the state was read and must show at the next read.
TEST_F(Click, GroupChangesReachTheButtonAtOnce) {
    Canvas* canvas = MakeCanvas();
    RectTransform* panel = Element(canvas, "Panel", {0, 0}, {600, 600});
    RectTransform* row = Element(panel, "Row", {0, 0}, {500, 200});
    int clicks = 0;
    Button* button = ButtonAt(row, "Button", {0, 0}, {200, 100}, &clicks);
    auto* image = button->GetComponent<Image>();
    // Both pointers are null until a step adds the group. The step lambdas capture them by
    // reference, so later steps see what earlier ones stored.
    CanvasGroup* panelGroup = nullptr;
    CanvasGroup* ownGroup = nullptr;
    // `interactable` and `alpha` are the state expected after `change` has run; `alpha` is the
    // share that comes from the groups alone.
    struct Step {
        const char* name;
        std::function<void()> change;
        bool interactable;
        float alpha;
    };
    // The steps build on each other and cannot be reordered or run singly. For example, the panel
    // group's alpha is set to 0.5 once; disabling the group brings the expected value back to 1,
    // and enabling it again gives 0.5 without a new assignment.
    const Step steps[] = {
        {"no group", [] {}, true, 1.f},
        {"group added on the panel",
         [&] {
             panelGroup = panel->gameObject()->AddComponent<CanvasGroup>();
             panelGroup->interactable = false;
             panelGroup->alpha = 0.5f;
         },
         false, 0.5f},
        {"panel group interactable again", [&] { panelGroup->interactable = true; }, true, 0.5f},
        {"panel group disabled", [&] { panelGroup->SetEnabled(false); }, true, 1.f},
        {"enabled, not interactable",
         [&] {
             panelGroup->SetEnabled(true);
             panelGroup->interactable = false;
         },
         false, 0.5f},
        {"own group ignores the parents",
         [&] {
             ownGroup = button->gameObject()->AddComponent<CanvasGroup>();
             // The button's own group has alpha 1 and is interactable, so ignoring the panel's
             // group gives true and 1 although the panel still says false and 0.5.
             ownGroup->ignoreParentGroups = true;
         },
         true, 1.f},
        {"own group heeds the parents again", [&] { ownGroup->ignoreParentGroups = false; },
         false, 0.5f},
        {"own group destroyed",
         [&] {
             Object::Destroy(ownGroup);
             // `Destroy` takes effect with the frame, unlike `DestroyImmediate`, so the frame has
             // to run before the state is read.
             t.Frames(1);
         },
         false, 0.5f},
        {"row moved out of the panel",
         [&] { row->transform()->SetParent(canvas->transform(), false); }, true, 1.f},
        {"row moved back", [&] { row->transform()->SetParent(panel->transform(), false); }, false,
         0.5f},
        {"panel group destroyed",
         [&] {
             Object::Destroy(panelGroup);
             t.Frames(1);
         },
         true, 1.f},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        (void)button->IsInteractable();  // the path is remembered from here
        (void)image->finalColor();
        step.change();
        EXPECT_EQ(button->IsInteractable(), step.interactable);
        // The button also tints its image when it stops being interactable. Multiplying by the
        // tint and the image's own alpha as they are now leaves the group alpha as the one thing
        // under test.
        EXPECT_FLOAT_EQ(image->finalColor().a, step.alpha * image->color.a * image->tint().a);
        // `clicks` keeps growing over the steps, so the difference is what shows whether this
        // step's tap landed.
        const int before = clicks;
        t.Frames(1);
        es.TapAt(At(0, 0));
        EXPECT_EQ(clicks - before, step.interactable ? 1 : 0);
    }
}

TEST_F(Click, ListenersRunOncePerClickInOrder) {
    Canvas* canvas = MakeCanvas();
    Button* b = ButtonAt(canvas, "Play", {0, 0}, {200, 100}, nullptr);
    std::vector<std::string> trace;
    b->onClick.AddListener([&] { trace.push_back("first"); });
    // The handle returned by `AddListener` is what later removes this one listener and leaves the
    // other in place.
    const auto second = b->onClick.AddListener([&] { trace.push_back("second"); });
    EXPECT_TRUE(es.TapOn(b));
    EXPECT_EQ(trace, (std::vector<std::string>{"first", "second"}));

    trace.clear();
    b->onClick.RemoveListener(second);
    b->onClick.Invoke();  // code may press a button directly
    EXPECT_EQ(trace, (std::vector<std::string>{"first"}));

    b->onClick.RemoveAllListeners();
    trace.clear();
    EXPECT_TRUE(es.TapOn(b));  // the click still reaches the button, which has nobody to tell
    EXPECT_TRUE(trace.empty());
}

// A click runs the listeners that were registered when it began, except those removed before their
// turn. The first click therefore gives "adds", a logged exception and "hides": the new listener
// waits, the removed one is skipped, and the throw does not stop the one after it.
TEST_F(Click, ListenersChangingTheListDuringAClick) {
    Canvas* canvas = MakeCanvas();
    Button* b = ButtonAt(canvas, "Play", {0, 0}, {200, 100}, nullptr);
    std::vector<std::string> trace;
    // Declared before the listener that uses it and captured by reference, because the handle does
    // not exist until the third listener is registered.
    EventList<>::Handle later = 0;
    b->onClick.AddListener([&] {
        trace.push_back("adds");
        b->onClick.AddListener([&] { trace.push_back("added"); });
        b->onClick.RemoveListener(later);
    });
    b->onClick.AddListener([&] { throw std::runtime_error("listener failed"); });
    later = b->onClick.AddListener([&] { trace.push_back("removed before its turn"); });
    b->onClick.AddListener([&] {
        trace.push_back("hides");
        b->gameObject()->SetActive(false);
    });
    LogCapture log;
    EXPECT_TRUE(es.TapOn(b));
    EXPECT_EQ(trace, (std::vector<std::string>{"adds", "hides"}));
    EXPECT_TRUE(log.Contains("Exception: listener failed"));
    EXPECT_FALSE(es.TapOn(b));  // hidden now
    b->gameObject()->SetActive(true);
    trace.clear();
    EXPECT_TRUE(es.TapOn(b));
    // The "added" entry comes from the listener registered during the first click. This second
    // click registers another one, which again does not run yet, so "added" appears once.
    EXPECT_EQ(trace, (std::vector<std::string>{"adds", "hides", "added"}));
}

TEST_F(Click, ButtonColourFollowsPressAndInteractable) {
    Canvas* canvas = MakeCanvas();
    Button* b = ButtonAt(canvas, "Play", {0, 0}, {200, 100}, nullptr);
    Graphic* g = b->targetGraphic.get();
    ASSERT_EQ(g, b->GetComponent<Image>());
    b->colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
    b->colors.disabledColor = {1, 1, 1, 0.25f};
    // A frame runs before the first check so that the button has settled into its normal, white
    // tint.
    t.Frames(1);
    EXPECT_EQ(g->tint(), Color::white());

    es.PointerDown(0, At(0, 0));
    EXPECT_EQ(b->currentSelectionState(), Selectable::SelectionState::Pressed);
    t.Seconds(0.2);  // past the 0.1 s fade
    EXPECT_EQ(g->tint(), b->colors.pressedColor);
    es.PointerMove(0, At(0, 400));  // slid off: no longer pressed
    t.Seconds(0.2);
    // Sliding off ends the pressed look, but the press has also selected the button, so it fades
    // to the selected colour and not back to the normal one.
    EXPECT_EQ(g->tint(), b->colors.selectedColor);
    es.PointerUp(0, At(0, 400));

    b->interactable = false;
    t.Seconds(0.2);
    EXPECT_EQ(b->currentSelectionState(), Selectable::SelectionState::Disabled);
    EXPECT_EQ(g->tint(), b->colors.disabledColor);
    // The image's own alpha is 1 and no group lies above it, so the final alpha is the disabled
    // tint's: 1 * 0.25 = 0.25.
    EXPECT_NEAR(g->finalColor().a, 0.25f, 1e-6f);
}

// Records what PointerInput says in every Update.
class InputProbe : public Behaviour {
public:
    struct Sample {
        bool held, down, up;
        int touches;
    };
    // One entry is added per `Update`, so after a `clear()` the index is the number of frames
    // since then.
    std::vector<Sample> samples;
    void Update() override {
        samples.push_back({PointerInput::GetMouseButton(0), PointerInput::GetMouseButtonDown(0),
                           PointerInput::GetMouseButtonUp(0), PointerInput::touchCount()});
    }
};

TEST_F(Click, PointerInputReportsPressesInTheFrameTheyBelongTo) {
    auto* probe = GameObject::Create("Probe")->AddComponent<InputProbe>();
    // Lets the probe run once before measuring; that frame's sample is thrown away so that index 0
    // is the first frame after the input.
    t.Frames(1);
    probe->samples.clear();

    es.TapAt({10, 10});  // between frames: for the next one
    t.Frames(2);
    ASSERT_EQ(probe->samples.size(), 2u);
    // Press and release fall into the same frame, and `held` is still true for it, so code that
    // polls the held state does not miss a quick tap.
    EXPECT_TRUE(probe->samples[0].down && probe->samples[0].up && probe->samples[0].held);
    EXPECT_FALSE(probe->samples[1].down || probe->samples[1].up || probe->samples[1].held);

    probe->samples.clear();
    es.PointerDown(0, {10, 10});
    t.Frames(2);
    es.PointerUp(0, {10, 10});
    t.Frames(1);
    ASSERT_EQ(probe->samples.size(), 3u);
    EXPECT_TRUE(probe->samples[0].down && probe->samples[0].held);
    EXPECT_EQ(probe->samples[0].touches, 1);
    EXPECT_TRUE(probe->samples[1].held && !probe->samples[1].down);
    // Here the press began in an earlier frame, so the frame of the release reports `up` with
    // `held` already false. This differs from the tap above, where both are true together.
    EXPECT_TRUE(probe->samples[2].up && !probe->samples[2].held);
    EXPECT_EQ(probe->samples[2].touches, 0);
    // The last position stays readable after the pointer has been lifted.
    EXPECT_EQ(PointerInput::mousePosition(), (Vector2{10, 10}));

    // Other buttons than the primary one do not exist.
    EXPECT_FALSE(PointerInput::GetMouseButtonUp(1));
}

// A tap queued in the middle of a frame (a bot's) comes with the next frame's input, as a
// finger's between two frames: every reader sees it in that frame, whichever runs first.
struct TapQueuer : Behaviour {
    // May be empty, in which case `Update` does nothing.
    std::function<void()> onUpdate;
    void Update() override {
        if (onUpdate) onUpdate();
    }
};

TEST_F(Click, AQueuedTapBelongsToTheNextFramesInput) {
    int clicks = 0;
    Canvas* canvas = MakeCanvas();
    Button* b = ButtonAt(canvas, "Play", {0, 0}, {300, 300}, &clicks);
    // The reader must be created before the queuer so that its `Update` comes first. If the tap
    // took effect in the middle of the frame, the reader would already have sampled that frame
    // without it.
    auto* reader = GameObject::Create("Reader")->AddComponent<InputProbe>();  // runs first
    auto* queuer = GameObject::Create("Queuer")->AddComponent<TapQueuer>();
    t.Frames(1);
    reader->samples.clear();

    std::vector<bool> landed;
    queuer->onUpdate = [&] {
        es.QueueTapOn(b, 0, [&](bool hit) { landed.push_back(hit); });
        // Makes this a single tap. It has to stay the last statement, because the assignment
        // destroys the lambda that is running, along with its captures.
        queuer->onUpdate = nullptr;
    };
    t.Frames(1);
    EXPECT_EQ(clicks, 0) << "not in the frame that queued it";
    EXPECT_TRUE(es.HasQueuedTaps());
    t.Frames(2);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(landed, std::vector<bool>{true});
    // One frame queued the tap and two followed: sample 0 is the queueing frame, sample 1 carries
    // the tap and sample 2 shows it gone.
    ASSERT_EQ(reader->samples.size(), 3u);
    EXPECT_FALSE(reader->samples[0].held);
    EXPECT_TRUE(reader->samples[1].down && reader->samples[1].up && reader->samples[1].held);
    EXPECT_FALSE(reader->samples[2].held);

    // A control hidden, or gone, before the tap's frame is not tapped.
    es.QueueTapOn(b, 0, [&](bool hit) { landed.push_back(hit); });
    // The target is looked at when its frame comes, not when the tap is queued. The callback still
    // runs, with false, so a caller waiting for the result gets an answer, and the tap does not
    // stay queued for when the button is shown again.
    b->gameObject()->SetActive(false);
    t.Frames(1);
    b->gameObject()->SetActive(true);
    es.QueueTapOn(b, 0, [&](bool hit) { landed.push_back(hit); });
    Object::DestroyImmediate(b->gameObject());
    t.Frames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(landed, (std::vector<bool>{true, false, false}));
    EXPECT_FALSE(es.HasQueuedTaps());
}

TEST_F(Click, BadPositionsAreRefused) {
    int clicks = 0;
    Canvas* canvas = MakeCanvas();
    // The button is made very large so that the count staying at 0 comes from the refused
    // positions and not from a tap that missed.
    ButtonAt(canvas, "Play", {0, 0}, {2000, 3000}, &clicks);
    LogCapture log;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    es.PointerDown(0, {nan, 5});
    // The refused press leaves no trace: the pointer does not count as held afterwards.
    EXPECT_FALSE(es.IsPointerHeld(0));
    EXPECT_EQ(es.TapAt({std::numeric_limits<float>::infinity(), 5}), nullptr);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(log.ContainsSubstring("position is not a number"));
    EXPECT_FALSE(es.TapOn(nullptr));
}

}  // namespace

namespace {

// The second listener runs after its button has been destroyed, so it touches nothing but `runs`.
// The first tap does not fall through to the button behind either: `behind` is 1 after two taps,
// and that one comes from the second.
TEST_F(Click, AListenerMayDestroyTheButtonAtOnce) {
    int behind = 0;
    Canvas* canvas = MakeCanvas();
    ButtonAt(canvas, "Behind", {0, 0}, {400, 400}, &behind);
    Button* b = ButtonAt(canvas, "Once", {0, 0}, {200, 200}, nullptr);
    int runs = 0;
    b->onClick.AddListener([&] {
        ++runs;
        Object::DestroyImmediate(b->gameObject());
    });
    b->onClick.AddListener([&] { ++runs; });  // already taken for this click
    EXPECT_EQ(es.TapAt(At(0, 0)), nullptr);   // what was clicked is gone
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(es.TapAt(At(0, 0))->name, "Behind");
    EXPECT_EQ(behind, 1);
}

}  // namespace
