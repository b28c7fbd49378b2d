/*
 * Flattens the trees under the root canvases into one back-to-front list of draw items. Each root
 * gets a Walker that descends depth first, handing matrix, rect, group alpha and raycast blocking
 * down by value, so that one branch cannot affect its siblings. Items are gathered in batches, one
 * for the root and one for each nested canvas that overrides sorting; Build then sorts the batches
 * of all roots together and joins them.
 */
#include "engine/ui/UiDrawList.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

struct Batch {
    int order = 0;
    std::vector<UiDrawItem> items;
};

// Batches are addressed by index, not by reference, because a nested canvas may grow the vector
// during the walk.
struct Walker {
    Canvas* root = nullptr;
    std::vector<Batch> batches;

    void Visit(GameObject* go, const UiAffine& parentMatrix, const UiRect& parentRect, float alpha,
               bool blocks, size_t batch, bool isRoot) {
        if (!go->activeSelf() || go->isDestroyed()) return;
        if (!isRoot) {
            if (auto* nested = go->GetComponent<Canvas>()) {
                if (!nested->enabled()) return;  // a disabled canvas hides its tree
                // Only this subtree moves to the new batch; later siblings go on in the parent's,
                // since batch is a by-value parameter. A nested canvas without overrideSorting
                // stays in the current batch.
                if (nested->overrideSorting) {
                    batches.push_back({nested->sortingOrder, {}});
                    batch = batches.size() - 1;
                }
            }
        }
        Transform* t = go->transform();
        auto* rt = go->GetComponent<RectTransform>();
        UiAffine m;
        UiRect r{};
        if (isRoot) {
            m = root->screenMatrix();
            r = root->canvasRect();
        } else {
            if (rt) {
                // Must come before the local position is read below, as syncing may change the
                // transform.
                rt->SyncWithParent(parentRect);
                r = rt->RectInParent(parentRect);
            }
            m = parentMatrix *
                UiAffine::TRS(t->localPosition(), t->localRotation(), t->localScale());
        }
        // Groups multiply down the tree: 0.5 inside 0.5 gives 0.25, while ignoreParentGroups
        // restarts at the group's own 0.5. Blocking follows the same pattern with a logical and.
        for (CanvasGroup* g : go->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            const float a = Mathf::Clamp01(g->alpha);
            alpha = g->ignoreParentGroups ? a : alpha * a;
            blocks = g->ignoreParentGroups ? g->blocksRaycasts : blocks && g->blocksRaycasts;
        }
        // Without a RectTransform there is no rect to draw in, so graphics here are skipped, but
        // children are still visited, with an empty parent rect.
        if (rt) {
            for (Graphic* g : go->GetComponents<Graphic>()) {
                if (!g->enabled()) continue;
                UiDrawItem item;
                item.graphic = g;
                item.image = g->asImage();
                item.text = g->asText();
                item.canvas = root;
                item.sortingOrder = batches[batch].order;
                item.origin = m.Screen(r.min());
                item.axisX = {m.c0.x, m.c0.y};
                item.axisY = {m.c1.x, m.c1.y};
                item.size = r.size();
                // At() reads origin, both axes and size, so those must be set first.
                item.corners = {item.At({0, 0}), item.At({0, 1}), item.At({1, 1}), item.At({1, 0})};
                Color c = MultiplyColors(g->color, g->tint());
                c.a *= alpha;
                item.color = c;
                item.raycastable = g->raycastTarget && blocks;
                batches[batch].items.push_back(item);
            }
        }
        // Copy: nothing here should reparent, but a Sync may touch transforms.
        const std::vector<Transform*> kids = t->children();
        for (Transform* k : kids) Visit(k->gameObject(), m, r, alpha, blocks, batch, false);
    }
};

}  // namespace

// Solves d = u*a + v*b by Cramer's rule, where a and b are the rect's edges on screen. With a =
// (100, 0), b = (0, 50) and d = (25, 25), det is 5000, u is 0.25 and v is 0.5: inside. Points on
// the edge count as inside.
bool UiDrawItem::Contains(Vector2 p) const {
    const Vector2 a = axisX * size.x, b = axisY * size.y, d = p - origin;
    const float det = a.x * b.y - a.y * b.x;
    // A rect of zero size, or one turned edge-on, covers no area and would lead to a division by
    // zero.
    if (std::fabs(det) < 1e-9f) return false;
    const float u = (d.x * b.y - d.y * b.x) / det;
    const float v = (a.x * d.y - a.y * d.x) / det;
    return u >= 0.f && u <= 1.f && v >= 0.f && v <= 1.f;
}

std::vector<UiDrawItem> UiDrawList::Build() {
    std::vector<Batch> all;
    for (Canvas* c : Canvas::RootCanvasesInDrawOrder()) {
        c->ApplyToTransform();
        Walker w;
        w.root = c;
        w.batches.push_back({c->sortingOrder, {}});
        w.Visit(c->gameObject(), {}, {}, 1.f, true, 0, true);
        for (auto& b : w.batches) all.push_back(std::move(b));
    }
    // The sort must be stable so that equal orders keep root order, then walk order. A nested
    // batch of order 5 under a root of order 0 lands in front of another root of order 3.
    std::stable_sort(all.begin(), all.end(),
                     [](const Batch& a, const Batch& b) { return a.order < b.order; });
    std::vector<UiDrawItem> out;
    for (auto& b : all) out.insert(out.end(), b.items.begin(), b.items.end());
    return out;
}

}  // namespace engine
