/*
 * Implements a tree of nodes, in which containers own their children by count and children point
 * back with a plain pointer. ChildPushBack and ChildRemove keep the two directions in step and
 * notify the nodes concerned. Coordinates pass between levels through each node's rectangle and
 * matrix, and the same mapping serves conversion, hit testing and drawing. Visibility, enabled
 * state, theme, colour map and draw supplier are found by walking up the parents, so a change on
 * one node takes effect below it without being copied. Keyboard focus and timers live in the
 * shared UI_NodeManager, which has to be told when a node is hidden, disabled, removed or
 * destroyed.
 */
#include "qirui/UI_Node.hpp"

#include "qirui/OS_Window.hpp"
#include "qirui/TransformedSurface.hpp"
#include "qirui/UI_NodeManager.hpp"

#include "pennet/Path.hpp"
#include "pennet/Surface.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace qirui::ui {

namespace {

// Rounds up and clamps to the integer range, because converting an out-of-range float or a NaN to
// an integer is undefined. 40.25 gives 41, and NaN gives 0.
std::int32_t CeilToInt32(float v) {
    if (!(v == v)) return 0;
    const double c = std::ceil(static_cast<double>(v));
    if (c >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (c <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(c);
}

std::int32_t RoundHalfUp(float v) {
    // Halves go towards positive infinity, also below zero: 2.5 gives 3 and -2.5 gives -2.
    return static_cast<std::int32_t>(std::floor(v + 0.5f));
}

// A point of the parent's coordinates in the child's.
PointT<float> ParentToChild(const UI_Node& child, const PointT<float>& p) {
    const RectT<float> r = child.UI_GetLocalRectF(true);
    return child.UI_GetMatrix().Unmap({p.x - r.x, p.y - r.y});
}

PointT<float> ChildToParent(const UI_Node& child, const PointT<float>& p) {
    const RectT<float> r = child.UI_GetLocalRectF(true);
    // The matrix applies first and the origin is added after it; ParentToChild undoes the two in
    // reverse. With an identity matrix and an origin of (10, 20), the point (3, 4) becomes (13,
    // 24).
    const PointT<float> m = child.UI_GetMatrix().Map(p);
    return {r.x + m.x, r.y + m.y};
}

// The top node's point in screen coordinates.
PointT<float> TopToGlobal(const UI_Node& top, const PointT<float>& p) {
    // A window's place on the screen comes from UI_GetGlobalOrigin, so its own rectangle's origin
    // is not added; any other top node is treated like a child of the screen.
    if (const auto* window = dynamic_cast<const OS_Window*>(&top)) {
        const PointT<float> m = top.UI_GetMatrix().Map(p);
        const PointT<float> o = window->UI_GetGlobalOrigin();
        return {o.x + m.x, o.y + m.y};
    }
    return ChildToParent(top, p);
}

PointT<float> GlobalToTop(const UI_Node& top, const PointT<float>& p) {
    if (const auto* window = dynamic_cast<const OS_Window*>(&top)) {
        const PointT<float> o = window->UI_GetGlobalOrigin();
        return top.UI_GetMatrix().Unmap({p.x - o.x, p.y - o.y});
    }
    return ParentToChild(top, p);
}

// Shown up to its top-level window; a window that is not on the screen yet (a dialog before
// its modal loop) may already hold the focus of its nodes.
bool IsShownInWindow(const UI_Node& node) {
    for (const UI_Node* n = &node; n; n = n->UI_GetParentNode())
        if (!n->UI_IsShown() && !(n->UI_GetParentNode() == nullptr && dynamic_cast<const OS_Window*>(n)))
            return false;
    return true;
}

bool CanTakeFocus(const UI_Node& node) {
    return IsShownInWindow(node) && node.UI_IsEnabled() && node.UI_WantsKeyboardFocus();
}

// Pre-order of the subtree, siblings ordered by tab-order weight (stable).
void CollectFocusOrder(UI_Node& node, std::vector<UI_Node*>& order) {
    order.push_back(&node);
    std::vector<UI_Node*> children;
    // Hidden children drop out with everything below them, while the node the call starts from is
    // taken without a check.
    for (const auto& child : node.GetChildren())
        if (child->UI_IsShown()) children.push_back(child.get());
    std::stable_sort(children.begin(), children.end(), [](const UI_Node* a, const UI_Node* b) {
        return a->UI_GetTabOrderWeight() < b->UI_GetTabOrderWeight();
    });
    for (UI_Node* child : children) CollectFocusOrder(*child, order);
}

} // namespace

// UI_Container -----------------------------------------------------------------------------------

UI_Container::~UI_Container() = default;

UI_Node& UI_Container::Self() noexcept {
    // The downcast relies on every container being the base part of a UI_Node; a bare UI_Container
    // must not be created.
    return static_cast<UI_Node&>(*this);
}
const UI_Node& UI_Container::Self() const noexcept {
    return static_cast<const UI_Node&>(*this);
}

// Hooks for subclasses, called once the child list and the parent pointer have both been updated.
void UI_Container::ChildAdded(UI_Node*) {}
void UI_Container::ChildRemoved(UI_Node*) {}

void UI_Container::ChildPushBack(const boost::intrusive_ptr<UI_Node>& child) {
    if (!child) return;
    UI_Node& self = Self();
    // A node counts as its own descendant here, so this one test rejects both adding a node to
    // itself and closing a loop, which would make the walks up the parents endless.
    if (self.UI_IsDescendantOf(child.get()))
        throw std::invalid_argument("qirui: a node cannot be added to itself or to one of its descendants");
    const boost::intrusive_ptr<UI_Node> keep = child;
    if (UI_Container* old = child->UI_GetParentContainer()) old->ChildRemove(child.get());
    mChildren.push_back(child);
    // The parent must be set before the notifications below, since UI_GetDrawSupplier finds an
    // inherited supplier through it.
    child->UI_SetParent(this);
    // The subtree may draw with another supplier now.
    std::vector<UI_Node*> subtree;
    CollectFocusOrder(*child, subtree);
    for (UI_Node* node : subtree) node->UI_NodeChanged(UI_Node::kNodeChangeDrawSupplier);
    ChildAdded(child.get());
    self.UI_Invalidate();
}

bool UI_Container::ChildRemove(UI_Node* child) {
    const auto found =
        std::find_if(mChildren.begin(), mChildren.end(), [&](const auto& c) { return c.get() == child; });
    if (found == mChildren.end()) return false;
    // The list may hold the last reference; this one keeps the child alive for the calls that
    // follow the erase.
    const boost::intrusive_ptr<UI_Node> keep = *found;
    // Runs while the child is still linked to its parent. If there is no manager, none is needed
    // just for this.
    if (UI_NodeManager* manager = UI_NodeManager::Get(true)) manager->SubtreeDetached(child);
    mChildren.erase(found);
    child->UI_SetParent(nullptr);
    child->UI_NodeChanged(UI_Node::kNodeChangeParent);
    ChildRemoved(child);
    Self().UI_Invalidate();
    return true;
}

// Goes through ChildRemove so that every child gets the full detaching and its notifications;
// taking the last one avoids shifting the others.
void UI_Container::DeleteChildren() {
    while (!mChildren.empty()) ChildRemove(mChildren.back().get());
}

boost::intrusive_ptr<UI_Node> UI_Container::GetChild(std::size_t index) const {
    return index < mChildren.size() ? mChildren[index] : nullptr;
}

std::int32_t UI_Container::GetChildIndex(const UI_Node* child) const noexcept {
    for (std::size_t i = 0; i != mChildren.size(); ++i)
        if (mChildren[i].get() == child) return static_cast<std::int32_t>(i);
    return -1;
}

// The result has three forms: nothing when the point misses this node, a hit with a null node when
// it falls on the node but on no eligible child, and otherwise the child with the point in that
// child's own coordinates.
std::optional<UI_ChildHit> UI_Container::GetChildHit(const PointT<float>& point, bool deep,
                                                     bool skipDisabled) const {
    if (!Self().UI_HitTest(point)) return std::nullopt;
    // Children are drawn in list order, so the last one lies on top and must be tried first.
    for (auto it = mChildren.rbegin(); it != mChildren.rend(); ++it) {
        const boost::intrusive_ptr<UI_Node>& child = *it;
        if (!child->UI_IsShown()) continue;
        if (skipDisabled && !child->UI_IsEnabled()) continue;
        const PointT<float> local = ParentToChild(*child, point);
        if (!child->UI_HitTest(local)) continue;
        if (deep) {
            std::optional<UI_ChildHit> below = child->GetChildHit(local, true, skipDisabled);
            // A null node from below means that the child itself was hit and none of its children,
            // so the child is returned further down.
            if (below && below->node) return below;
        }
        return UI_ChildHit{child, local};
    }
    return UI_ChildHit{nullptr, point};
}

// Searches the whole tree from the top node, not just this container, starting after the child at
// fromIndex or after this node when the index is out of range.
bool UI_Container::UI_AdvanceFocus(bool forward, std::int32_t fromIndex) {
    UI_Node& self = Self();
    UI_Node* start = &self;
    if (fromIndex >= 0 && static_cast<std::size_t>(fromIndex) < mChildren.size())
        start = mChildren[fromIndex].get();
    std::vector<UI_Node*> order;
    CollectFocusOrder(*self.UI_GetTopNode(), order);
    const auto at = std::find(order.begin(), order.end(), start);
    // The start is absent from the order when it or a node between it and the top is hidden.
    if (at == order.end()) return false;
    const std::size_t n = order.size();
    const std::size_t startIndex = static_cast<std::size_t>(at - order.begin());
    for (std::size_t step = 1; step < n; ++step) {
        // Wraps at both ends. Adding n before subtracting keeps the unsigned value from going
        // below zero: with 5 nodes and a start at 1, going back visits 0, then (1 + 5 - 2) % 5 =
        // 4. The start itself is not visited.
        const std::size_t i = forward ? (startIndex + step) % n : (startIndex + n - step) % n;
        UI_Node* candidate = order[i];
        if (!CanTakeFocus(*candidate)) continue;
        // Coming to the node that already has the focus means no other node on the way took it, so
        // the focus stays and the caller learns that nothing moved.
        if (candidate->UI_HasKeyboardFocus()) return false;
        if (candidate->UI_GainKeyboardFocus(kFocusReasonTab)) return true;
    }
    return false;
}

// UI_Node ----------------------------------------------------------------------------------------

class UI_Node::NodeThemeProvider final : public ThemeProvider {
public:
    // Keeps a plain reference to the node. That holds because the node owns its provider, but
    // nobody may keep the provider longer than the node.
    explicit NodeThemeProvider(const UI_Node& node) : mNode(node) {}
    pennet::ColorRGBA GetColor(ThemeColorID id) const override { return mNode.GetColor(id); }
    float GetBrightness() const override { return mNode.UI_GetCurrentTheme()->GetBrightnessValue(); }
    float GetFontSize(TextSizeID sizeId) const override { return mNode.GetThemeFontSize(sizeId); }
    const ThemeIDMap* GetThemeIDMap() const override { return mNode.GetColorChangeMap(); }
    boost::intrusive_ptr<Theme> GetTheme() const override { return mNode.UI_GetCurrentTheme(); }

private:
    const UI_Node& mNode;
};

UI_Node::UI_Node() = default;

UI_Node::~UI_Node() {
    // The manager keeps plain knowledge of nodes, such as the focused one, so it must drop this
    // node before its memory goes.
    UI_NodeManager::ForgetNode(this);
    // Children that others still hold must not point back to a dead parent.
    for (const auto& child : GetChildren()) child->mParent = nullptr;
}

void UI_Node::UI_SetNodeID(std::string_view utf8) {
    mNodeID.assign(utf8);
}

UI_Node* UI_Node::UI_GetParentNode() const noexcept {
    // mParent is stored as a container and cast down; this is valid because containers exist only
    // as part of nodes.
    return mParent ? &static_cast<UI_Node&>(*mParent) : nullptr;
}

UI_Node* UI_Node::UI_GetTopNode() noexcept {
    UI_Node* node = this;
    while (UI_Node* parent = node->UI_GetParentNode()) node = parent;
    return node;
}

const UI_Node* UI_Node::UI_GetTopNode() const noexcept {
    return const_cast<UI_Node*>(this)->UI_GetTopNode();
}

// The walk starts at the node itself, so a node is its own descendant; a null ancestor gives
// false.
bool UI_Node::UI_IsDescendantOf(const UI_Node* ancestor) const noexcept {
    for (const UI_Node* node = this; node; node = node->UI_GetParentNode())
        if (node == ancestor) return true;
    return false;
}

OS_Window* UI_Node::UI_GetWindow() const noexcept {
    // Finds the nearest window, starting with the node itself, which need not be the top node.
    for (const UI_Node* node = this; node; node = node->UI_GetParentNode())
        if (auto* window = dynamic_cast<const OS_Window*>(node)) return const_cast<OS_Window*>(window);
    return nullptr;
}

RectT<float> UI_Node::UI_GetLocalRectF(bool inParentCoordinates) const noexcept {
    if (inParentCoordinates) return mRect;
    if (mMatrix.IsIdentity()) return {0, 0, mRect.width, mRect.height};
    // In own coordinates the rectangle is what the matrix maps onto the node's area: 200 wide at
    // scale 2 with no offset gives 100. The minimum and absolute values keep the size positive
    // when a scale is negative.
    const PointT<float> a = mMatrix.Unmap({0, 0});
    const PointT<float> b = mMatrix.Unmap({mRect.width, mRect.height});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

void UI_Node::UI_SetLocalRect(const RectT<std::int32_t>& rect) {
    UI_SetLocalRectF({static_cast<float>(rect.x), static_cast<float>(rect.y), static_cast<float>(rect.width),
                      static_cast<float>(rect.height)});
}

void UI_Node::UI_Move(const PointT<float>& origin) {
    RectT<float> r = mRect;
    r.x = origin.x;
    r.y = origin.y;
    UI_SetLocalRectF(r);
}

PointT<float> UI_Node::UI_LocalToAncestorF(const PointT<float>& point,
                                           const UI_Node* ancestor) const noexcept {
    PointT<float> p = point;
    const UI_Node* node = this;
    while (node != ancestor) {
        const UI_Node* parent = node->UI_GetParentNode();
        // Reaching the top without meeting the ancestor has two meanings: a null ancestor asks for
        // screen coordinates, while one that is not above this node gives the point in the top
        // node's coordinates.
        if (!parent) return ancestor ? p : TopToGlobal(*node, p);
        p = ChildToParent(*node, p);
        node = parent;
    }
    return p;
}

PointT<float> UI_Node::UI_LocalToGlobalF(const PointT<float>& point) const noexcept {
    return UI_LocalToAncestorF(point, nullptr);
}

RectT<float> UI_Node::UI_LocalToGlobalF(const RectT<float>& rect) const noexcept {
    // Maps two opposite corners, which is enough because the mappings scale and shift but do not
    // rotate.
    const PointT<float> a = UI_LocalToGlobalF(PointT<float>{rect.x, rect.y});
    const PointT<float> b = UI_LocalToGlobalF(PointT<float>{rect.x + rect.width, rect.y + rect.height});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

PointT<std::int32_t> UI_Node::UI_LocalToGlobal(const PointT<std::int32_t>& point) const noexcept {
    const PointT<float> g =
        UI_LocalToGlobalF(PointT<float>{static_cast<float>(point.x), static_cast<float>(point.y)});
    return {RoundHalfUp(g.x), RoundHalfUp(g.y)};
}

PointT<float> UI_Node::UI_GlobalToLocalF(const PointT<float>& point) const noexcept {
    const UI_Node* parent = UI_GetParentNode();
    if (!parent) return GlobalToTop(*this, point);
    // Recurses to the top first and then comes down one level at a time, the reverse of
    // UI_LocalToGlobalF.
    return ParentToChild(*this, parent->UI_GlobalToLocalF(point));
}

void UI_Node::SetMatrixInternal(const ScaleMatrixT<float>& matrix) {
    if (mMatrix == matrix) return;
    mMatrix = matrix;
    UI_Invalidate();
}

void UI_Node::UI_Show(bool show) {
    if (mShown == show) return;
    mShown = show;
    // Runs after the flag has changed, so the node can no longer qualify for the focus while it is
    // being cleared.
    if (!show) DropFocusFromSubtree();
    UI_Invalidate();
    // The parent has to repaint the area that the node covered or now covers.
    if (UI_Node* parent = UI_GetParentNode()) parent->UI_Invalidate();
}

void UI_Node::UI_Hide(bool) {
    UI_Show(false);
}

bool UI_Node::UI_IsVisible() const noexcept {
    for (const UI_Node* node = this; node; node = node->UI_GetParentNode())
        if (!node->mShown) return false;
    return true;
}

void UI_Node::UI_Invalidate() {
    // Records the request as a count and draws nothing; UI_UpdateNow asks the window to redraw.
    ++mInvalidateCount;
}

void UI_Node::UI_UpdateNow(std::uint32_t) {
    if (auto* window = dynamic_cast<OS_Window*>(UI_GetTopNode())) window->RedrawBackingSurface();
}

void UI_Node::UI_SetOpacity(float opacity) {
    // NaN is handled apart because std::clamp would let it through; 1.5 becomes 1 and -0.2 becomes
    // 0.
    mOpacity = std::isnan(opacity) ? 0.0f : std::clamp(opacity, 0.0f, 1.0f);
    UI_Invalidate();
}

void UI_Node::UI_ClipToSelf(pennet::Pennet* drawing) const {
    if (!drawing) return;
    pennet::Path path;
    path.AddRect(UI_GetLocalRectF(false));
    drawing->GetSurface().ClipToPath(path);
}

void UI_Node::UI_SetEnabled(bool enabled) {
    if (mEnabled == enabled) return;
    // Compares the effective state, which includes the ancestors. Under a disabled parent,
    // changing the own flag leaves that state false, so nobody is notified.
    const bool wasEnabled = UI_IsEnabled();
    mEnabled = enabled;
    if (!enabled) DropFocusFromSubtree();
    UI_Invalidate();
    if (wasEnabled != UI_IsEnabled()) NotifyEnabledChange(wasEnabled);
}

void UI_Node::NotifyEnabledChange(bool wasEnabled) {
    // Works on copies of the lists, because a called function may install another one or change
    // the children during the loop.
    const auto functions = mDisabledStateFunctions;
    for (const auto& f : functions)
        if (*f) (*f)();
    // Below a node whose own flag is off nothing changes.
    const auto children = GetChildren();
    for (const auto& child : children)
        if (child->mEnabled) child->NotifyEnabledChange(wasEnabled);
}

bool UI_Node::UI_IsEnabled() const noexcept {
    for (const UI_Node* node = this; node; node = node->UI_GetParentNode())
        if (!node->mEnabled) return false;
    return true;
}

void UI_Node::UI_InstallDisabledStateChangedNotifyFunction(
    const boost::shared_ptr<boost::function<void()>>& function) {
    // Functions are shared with their owners, so an owner ends its notifications by emptying the
    // function; such entries are cleared out at the next installation.
    std::erase_if(mDisabledStateFunctions, [](const auto& f) { return !*f; });
    if (function) mDisabledStateFunctions.push_back(function);
}

void UI_Node::DropFocusFromSubtree() {
    if (UI_NodeManager* manager = UI_NodeManager::Get(true)) manager->ClearFocusIn(this);
}

bool UI_Node::UI_GainKeyboardFocus(std::int32_t) {
    // The request can fail, so the return value reports whether the node holds the focus
    // afterwards. The reason is not used here.
    if (CanTakeFocus(*this)) UI_NodeManager::Get()->SetFocus(this);
    return UI_HasKeyboardFocus();
}

void UI_Node::UI_LoseKeyboardFocus() {
    if (UI_HasKeyboardFocus()) UI_NodeManager::Get()->SetFocus(nullptr);
}

bool UI_Node::UI_HasKeyboardFocus(bool includeDescendants) const noexcept {
    // Passing true may give null, which here means that no node has the focus; asking does not
    // have to bring a manager into being.
    const UI_NodeManager* manager = UI_NodeManager::Get(true);
    const UI_Node* focused = manager ? manager->GetFocusedNode() : nullptr;
    if (!focused) return false;
    return focused == this || (includeDescendants && focused->UI_IsDescendantOf(this));
}

// The node's own theme name comes first, then the parent's theme, then the global current one. A
// name for which no theme is found falls through to the parent.
boost::intrusive_ptr<Theme> UI_Node::UI_GetCurrentTheme() const {
    if (!mThemeName.empty())
        if (boost::intrusive_ptr<Theme> theme = Theme::GetTheme(mThemeName, true)) return theme;
    if (const UI_Node* parent = UI_GetParentNode()) return parent->UI_GetCurrentTheme();
    return Theme::GetCurrentTheme();
}

void UI_Node::SetThemeName(const qircore::ImmutableString& name, bool invalidate) {
    mThemeName = qircore::ImmutableString::CreateDynamic(name.view());
    UI_NodeChanged(kNodeChangeTheme);
    if (invalidate) UI_Invalidate();
}

void UI_Node::SetColorChangeMap(const ThemeIDMap* map) {
    // Keeps its own copy of the map. The flag tells an empty map from none: an empty one still
    // hides the parent's, while null brings the parent's back.
    mHasColorChangeMap = map != nullptr;
    mColorChangeMap = map ? *map : ThemeIDMap();
}

// The nearest map wins as a whole; maps of different levels are not merged.
const ThemeIDMap* UI_Node::GetColorChangeMap() const {
    if (mHasColorChangeMap) return &mColorChangeMap;
    if (const UI_Node* parent = UI_GetParentNode()) return parent->GetColorChangeMap();
    return nullptr;
}

ThemeColorID UI_Node::UI_GetColorFromChangeMap(ThemeColorID id) const {
    if (const ThemeIDMap* map = GetColorChangeMap()) {
        const auto found = map->find(id);
        // Looks the ID up once, so a replacement is not replaced again. An ID that the map does
        // not list stays as it is.
        if (found != map->end()) return found->second;
    }
    return id;
}

pennet::ColorRGBA UI_Node::GetColor(ThemeColorID id) const {
    return GetThemeColor(UI_GetColorFromChangeMap(id));
}

const ThemeProvider& UI_Node::UI_GetThemeProvider() const {
    // Created on first use; its answers are worked out at each call, so later theme or colour map
    // changes need no new provider.
    if (!mThemeProvider) mThemeProvider = std::make_unique<NodeThemeProvider>(*this);
    return *mThemeProvider;
}

void UI_Node::UI_InstallTimer(float seconds, std::uint32_t id) {
    UI_NodeManager::Get()->InstallTimer(this, seconds, id);
}

void UI_Node::UI_RemoveTimer(std::uint32_t id) {
    if (UI_NodeManager* manager = UI_NodeManager::Get(true)) manager->RemoveTimer(this, id);
}

bool UI_Node::UI_HitTest(const PointT<float>& point) const {
    // The point is in the node's own coordinates, the form in which GetChildHit passes it. An
    // override can give the node another shape.
    return UI_GetLocalRectF(false).Contains(point);
}

void UI_Node::UI_SetLocalRectF(const RectT<float>& rect) {
    if (mRect == rect) return;
    // A plain move repaints but does not call UI_SizeChanged. The new rectangle is stored first,
    // so handlers already see the new size.
    const bool resized = mRect.width != rect.width || mRect.height != rect.height;
    mRect = rect;
    UI_Invalidate();
    if (resized) UI_SizeChanged(rect);
}

// Draws the children alone. A subclass paints its own content first and then calls this, as
// UI_MultiColumnTree does, so that the children lie on top.
void UI_Node::UI_Draw(pennet::Pennet* drawing) const {
    if (!drawing) return;
    // The copied list holds the children by count, so a change to the children during drawing
    // cannot disturb the loop.
    const auto children = GetChildren();
    for (const auto& child : children) {
        if (!child->UI_IsShown()) continue;
        const RectT<float> r = child->mRect;
        pennet::SurfaceInterface& surface = drawing->GetSurface();
        surface.SaveState();
        pennet::Path clip;
        clip.AddRect(r);
        // The clip is set in this node's coordinates, before the child's transformation, so the
        // child cannot paint outside its rectangle.
        surface.ClipToPath(clip);
        const ScaleMatrixT<float>& m = child->mMatrix;
        TransformedSurface childSurface(
            surface, ScaleMatrixT<float>(r.x + m.xOffset, r.y + m.yOffset, m.xScale, m.yScale));
        const pennet::SupplierInterface* supplier = child->UI_GetDrawSupplier();
        pennet::Pennet context(childSurface, supplier ? *supplier : drawing->GetSupplier());
        try {
            child->UI_Draw(&context);
        } catch (...) {
            // The saved state must be restored on failure too, or the caller's surface would keep
            // this child's clip.
            surface.RestoreState();
            throw;
        }
        surface.RestoreState();
    }
}

// In this and the next handlers, false means that the event was not handled; subclasses override
// those they need.
bool UI_Node::UI_DoPreMouseEvent(UI_Node*, const MouseEvent&) {
    return false;
}
bool UI_Node::UI_DoMouseEvent(UI_Node*, const MouseEvent&) {
    return false;
}
bool UI_Node::UI_DoCursor(UI_Node*, const PointT<float>&, ModifierFlags) {
    return false;
}
bool UI_Node::UI_DoKeyboardEvent(UI_Node*, const KeyboardEvent&) {
    return false;
}
bool UI_Node::UI_WantsKeyboardFocus() const {
    return false;
}
UString UI_Node::UI_GetToolTip() const {
    return mToolTip;
}

void UI_Node::UI_SetToolTip(const UString& text, std::int32_t width) {
    mToolTip = text;
    mToolTipWidth = width;
}

void UI_Node::measure(tolvu::extents_t& extents) {
    // The current size is the size asked for, rounded up so that a fraction of a pixel is not cut
    // off.
    extents.horizontal.length = CeilToInt32(mRect.width);
    extents.vertical.length = CeilToInt32(mRect.height);
}

void UI_Node::measure_vertical(tolvu::extents_t&, const tolvu::place_data_t&) {}

void UI_Node::place(const tolvu::place_data_t& placed) {
    // Positions below 0 are moved to 0, while the lengths are taken unchanged; the resize notice
    // follows from UI_SetLocalRectF.
    UI_SetLocalRectF({static_cast<float>(std::max(0, placed.horizontal.position)),
                      static_cast<float>(std::max(0, placed.vertical.position)),
                      static_cast<float>(placed.horizontal.length),
                      static_cast<float>(placed.vertical.length)});
}

void UI_Node::UI_ActivationChanged(std::int32_t activation) {
    // Passes the value down to every level by recursion, over a copy so that a child's reaction
    // may change the list.
    const auto children = GetChildren();
    for (const auto& child : children) child->UI_ActivationChanged(activation);
}

void UI_Node::UI_SizeChanged(const RectT<float>&) {}
bool UI_Node::UI_DispatchEvent(const OS_Event&) {
    return false;
}
bool UI_Node::UI_DoPreKeyboardEvent(UI_Node*, const KeyboardEvent&) {
    return false;
}
void UI_Node::UI_FocusChanged(bool) {
    // Lets a node that shows its focus repaint; an override that draws a focus mark should keep
    // this call.
    UI_Invalidate();
}

void UI_Node::UI_EndEditing() {}

// Takes the node's own supplier, then the nearest one above, then the manager's default, so adding
// a subtree elsewhere can change what its nodes draw with.
const pennet::SupplierInterface* UI_Node::UI_GetDrawSupplier() const {
    if (mSupplier) return mSupplier;
    if (const UI_Node* parent = UI_GetParentNode()) return parent->UI_GetDrawSupplier();
    return UI_NodeManager::Get()->GetDefaultDrawSupplier();
}

void UI_Node::UI_NodeChanged(NodeChange) {}
bool UI_Node::UI_InvalidateOnMouseOverChange() const {
    return false;
}
bool UI_Node::UI_DoTimerNotify(std::uint32_t) {
    return false;
}
void UI_Node::UI_SetParent(UI_Container* parent) {
    // Sets the pointer alone. ChildPushBack and ChildRemove call it together with their list
    // change; calling it by itself would put the two out of step.
    mParent = parent;
}

const SkinSetClient* UI_Node::GetParentSkinSetClient() const {
    return UI_GetParentNode();
}

UI_SubView::UI_SubView() = default;
UI_SubView::~UI_SubView() = default;

void UI_SubView::UI_SetMatrix(const ScaleMatrixT<float>& matrix) {
    // Leaves mRect as it is: the area in the parent stays the same, while the node's own
    // coordinates, and with them the result of UI_GetLocalRectF(false), change. An equal matrix
    // does nothing.
    SetMatrixInternal(matrix);
}

} // namespace qirui::ui
