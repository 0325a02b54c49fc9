/*
 * Walks the object tree under each root canvas to lay it out, draw it and find what a pointer
 * touches. Drawing carries matrices and alpha down from the root, while hit testing carries the
 * point down into each child's frame; both visit objects in the same order, so the last hit is the
 * topmost graphic. HandlePointer keeps one Press per pointer id from down to up, holding the
 * pressed Selectable and the ScrollRect that may take over. Layout must be current before a
 * raycast, hence the UpdateLayout calls on press and release.
 */
#include "Engine/UI/UISystem.h"

#include <algorithm>

#include "Engine/Input/PointerInput.h"
#include "Engine/Render/RenderSystem.h"
#include "Engine/Render/SpriteBatch.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Runtime.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/CanvasGroup.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/LayoutGroup.h"
#include "Engine/UI/RectMask.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/ScrollRect.h"
#include "Engine/UI/Selectable.h"

namespace Engine {
namespace {

// Axis-aligned box around the transformed rect, so a rotated rect can yield a larger box: a 10 by
// 10 square turned 45 degrees gives one about 14.1 wide.
Rect Bounds(const Matrix4& m, const Rect& r) {
    const Vector2 corners[4] = {{r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const auto& c : corners) {
        const Vector4 p = m * Vector4(c, 0.0f, 1.0f);
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// The UI components of one object, found in one pass over its components.
struct Parts {
    float alpha = 1;
    bool blocks = true;
    bool clips = false;
    Graphic* graphics[4] = {};
    int graphicCount = 0;
    Selectable* selectable = nullptr;
};

Parts Gather(const GameObject& o) {
    Parts p;
    for (const auto& c : o.components()) {
        Component* component = c.get();
        if (auto* graphic = dynamic_cast<Graphic*>(component)) {
            // Room for four: further enabled graphics on the same object are neither drawn nor
            // hit.
            if (graphic->isActiveAndEnabled() && p.graphicCount < 4) p.graphics[p.graphicCount++] = graphic;
        } else if (auto* selectable = dynamic_cast<Selectable*>(component)) {
            p.selectable = selectable;
        } else if (auto* group = dynamic_cast<CanvasGroup*>(component)) {
            // Several groups on one object multiply their alphas, e.g. 0.5 and 0.5 give 0.25, and
            // one that does not block is enough to let presses through.
            if (group->enabled()) p.alpha *= group->alpha(), p.blocks = p.blocks && group->blocksRaycasts();
        } else if (auto* behaviour = dynamic_cast<Behaviour*>(component)) {
            if (behaviour->enabled() && (dynamic_cast<RectMask*>(behaviour) || dynamic_cast<ScrollRect*>(behaviour))) p.clips = true;
        }
    }
    return p;
}

// The frame of a canvas root: it fills the screen.
void RootFrame(const RectTransform& rt, Rect& rect, Matrix4& matrix) {
    rect = rt.rect();
    matrix = RectTransform::RootMatrix(rect, Canvas::ScaleFactor());
}

void DrawTree(GameObject& o, const Rect& rect, const Matrix4& m, float alpha, SpriteBatch& batch) {
    const Parts parts = Gather(o);
    // Comes before the alpha test, so the look is refreshed even while alpha hides the object.
    if (parts.selectable) parts.selectable->RefreshLook();
    alpha *= parts.alpha;
    if (alpha <= 0) return;
    const UIDrawContext context{batch, m, alpha, Canvas::ScaleFactor(), rect};
    for (int i = 0; i < parts.graphicCount; ++i) parts.graphics[i]->Draw(context);
    // Pushed after the object's own graphics, so the clip cuts only what lies below it in the
    // tree; the matching PopClip has to follow once the children are drawn.
    if (parts.clips) batch.PushClip(Bounds(m, rect));
    for (const auto& child : o.children()) {
        if (!child->activeSelf()) continue;
        auto* crt = child->GetComponent<RectTransform>();
        if (!crt) continue;
        DrawTree(*child, crt->RectIn(rect), m * crt->LocalMatrix(rect, true), alpha, batch);
    }
    if (parts.clips) batch.PopClip();
}

// A point of the parent's frame in the child's frame: the inverse of its local matrix.
bool ToChild(const RectTransform& child, const Rect& parentRect, Vector2& point) {
    // Undoes the local matrix step by step: translation, then rotation, then scale. With the pivot
    // at (40, 10), no further offset or rotation and a scale of 2, the parent point (50, 30)
    // becomes (5, 10).
    const Transform& t = child.transform();
    Vector2 p = point - child.PivotPosition(parentRect) - Vector2(t.localPosition());
    const Quaternion q = t.localRotation();
    if (q != Quaternion(1, 0, 0, 0)) p = Vector2(glm::conjugate(q) * Vector3(p, 0.0f));
    const Vector3 s = t.localScale();
    // A zero scale cannot be inverted; the caller then skips the child and all below it.
    if (s.x == 0 || s.y == 0) return false;
    point = {p.x / s.x, p.y / s.y};
    return true;
}

// Keeps the last (topmost) raycast target that contains the point, given in o's frame.
void Hit(GameObject& o, const Rect& rect, const Vector2& local, Graphic*& found) {
    const Parts parts = Gather(o);
    // A group that lets raycasts through takes its whole subtree out of the test.
    if (!parts.blocks) return;
    for (int i = 0; i < parts.graphicCount; ++i)
        if (parts.graphics[i]->raycastTarget() && parts.graphics[i]->Raycast(local, rect)) found = parts.graphics[i];
    // Own graphics are tested first, so the mask limits the children alone, as in DrawTree.
    if (parts.clips && !rect.Contains(local)) return;
    for (const auto& child : o.children()) {
        if (!child->activeSelf()) continue;
        auto* crt = child->GetComponent<RectTransform>();
        if (!crt) continue;
        Vector2 point = local;
        if (ToChild(*crt, rect, point)) Hit(*child, crt->RectIn(rect), point, found);
    }
}

LayoutGroup* GroupOf(const GameObject& o) {
    for (const auto& c : o.components())
        if (auto* group = dynamic_cast<LayoutGroup*>(c.get()); group && group->isActiveAndEnabled()) return group;
    return nullptr;
}

// Children first, because a parent's fitted size can depend on theirs.
void Fit(GameObject& o) {
    for (const auto& child : o.children())
        if (child->activeSelf()) Fit(*child);
    if (LayoutGroup* group = GroupOf(o)) group->FitToContent();
}

// Parent first, because the children's groups arrange within the rects they are given here.
void Arrange(GameObject& o) {
    if (LayoutGroup* group = GroupOf(o)) group->ArrangeChildren();
    // A leaf has no children to place.
    for (const auto& child : o.children())
        if (child->activeSelf() && !child->children().empty()) Arrange(*child);
}

template <class T>
T* NearestEnabled(GameObject* o) {
    // Climbs from the object itself and stops at the first ancestor without a RectTransform, where
    // the interface ends.
    for (; o && o->GetComponent<RectTransform>(); o = o->parent())
        for (auto* found : o->GetComponents<T>())
            if (found->isActiveAndEnabled()) return found;
    return nullptr;
}

}  // namespace

UISystem::UISystem() {
    Runtime& runtime = Runtime::Current();
    // Both callbacks hold a bare this, so the system has to live as long as they can be called.
    runtime.Service<PointerInput>().SetUiRouter([this](const PointerEvent& e) { return HandlePointer(e); });
    runtime.Service<RenderSystem>().AddOverlay(OverlayOrder, [this](SpriteBatch& batch) { Draw(batch); });
}

void UISystem::Register(Canvas& canvas) {
    // Removing it first avoids a second entry and gives a canvas that registers again a new, later
    // sequence.
    Unregister(canvas);
    _canvases.push_back({++_sequence, Ref<Canvas>(&canvas)});
}

void UISystem::Unregister(Canvas& canvas) {
    std::erase_if(_canvases, [&](const Entry& e) { return !e.canvas || e.canvas.stale() == &canvas; });
}

std::vector<Canvas*> UISystem::canvases() const {
    std::vector<const Entry*> live;
    for (const auto& e : _canvases)
        if (e.canvas && e.canvas->isActiveAndEnabled() && e.canvas->isRootCanvas() && e.canvas->GetComponent<RectTransform>()) live.push_back(&e);
    std::stable_sort(live.begin(), live.end(), [](const Entry* a, const Entry* b) {
        // Equal sort orders fall back to sequence: canvases with orders 0, 5 and 0 registered in
        // that order draw first, third, second.
        return a->canvas->sortOrder() != b->canvas->sortOrder() ? a->canvas->sortOrder() < b->canvas->sortOrder() : a->sequence < b->sequence;
    });
    std::vector<Canvas*> out;
    for (const auto* e : live) out.push_back(e->canvas.get());
    return out;
}

void UISystem::UpdateLayout() {
    for (Canvas* canvas : canvases()) {
        Fit(canvas->gameObject());
        Arrange(canvas->gameObject());
    }
}

Graphic* UISystem::Raycast(const Vector2& screen) const {
    const auto list = canvases();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        Rect rect;
        Matrix4 m;
        RootFrame(*(*it)->GetComponent<RectTransform>(), rect, m);
        Graphic* found = nullptr;
        const Vector2 local = Vector2(glm::inverse(m) * Vector4(screen, 0.0f, 1.0f));
        Hit((*it)->gameObject(), rect, local, found);
        if (found) return found;
    }
    return nullptr;
}

void UISystem::Draw(SpriteBatch& batch) {
    for (Canvas* canvas : canvases()) {
        auto* rt = canvas->GetComponent<RectTransform>();
        Rect rect;
        Matrix4 m;
        RootFrame(*rt, rect, m);
        DrawTree(canvas->gameObject(), rect, m, 1.0f, batch);
    }
}

Selectable* UISystem::SelectableAt(const Vector2& screen) const {
    Graphic* hit = Raycast(screen);
    return hit ? NearestEnabled<Selectable>(&hit->gameObject()) : nullptr;
}

bool UISystem::HandlePointer(const PointerEvent& event) {
    switch (event.kind) {
        case PointerEvent::Kind::Down: {
            UpdateLayout();
            Graphic* hit = Raycast(event.position);
            if (!hit) return false;
            Press press;
            press.start = event.position;
            press.scroll = Ref<ScrollRect>(NearestEnabled<ScrollRect>(&hit->gameObject()));
            Selectable* target = NearestEnabled<Selectable>(&hit->gameObject());
            if (target && target->IsInteractable()) {
                press.target = Ref<Selectable>(target);
                target->PointerDown();
            }
            // Stored even without an interactable target, so the later move and up events of this
            // pointer stay claimed.
            _presses[event.pointerId] = press;
            return true;
        }
        case PointerEvent::Kind::Move: {
            auto it = _presses.find(event.pointerId);
            if (it == _presses.end()) return false;
            Press& press = it->second;
            // The threshold is turned into pixels: 24 canvas units at a scale factor of 2 need
            // more than 48 pixels of travel.
            if (!press.dragging && press.scroll &&
                glm::length(event.position - press.start) > _dragThreshold * Canvas::ScaleFactor()) {
                press.dragging = true;
                if (press.target) press.target->PointerCancel();
                // With the target gone, the release can no longer click it.
                press.target.reset();
                press.scroll->BeginDrag(press.start);
            }
            if (press.dragging) {
                if (press.scroll) press.scroll->Drag(event.position);
            } else if (press.target) {
                press.target->PointerOver(SelectableAt(event.position) == press.target.get());
            }
            return true;
        }
        case PointerEvent::Kind::Up: {
            auto it = _presses.find(event.pointerId);
            if (it == _presses.end()) return false;
            // Copied and erased before any handler runs, so a handler that re-enters the router
            // finds this press finished.
            const Press press = it->second;
            _presses.erase(it);
            if (press.dragging) {
                if (press.scroll) press.scroll->EndDrag();
            } else if (press.target) {
                // Objects may have moved since the press, so the release is judged against a fresh
                // layout.
                UpdateLayout();
                press.target->PointerUp(SelectableAt(event.position) == press.target.get());
            }
            return true;
        }
    }
    return false;
}

}  // namespace Engine
