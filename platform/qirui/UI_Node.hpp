#pragma once

// The node tree: UI_Container (the children of a node), UI_Node (every element of the
// interface) and UI_SubView (a node whose content may be scaled).
//
// Ownership: nodes are counted (boost::intrusive_ptr through qircore::RefCountedObject). A
// container holds one reference to each child; removing a child releases it. A child knows its
// parent by a plain pointer. The node manager refers to nodes without counting them and forgets
// a node when it is destroyed.
//
// Coordinates: a node's local rectangle is set in its parent's coordinates (UI_SetLocalRectF).
// The node's own coordinates have their origin at the rectangle's top-left corner and are the
// coordinates of its drawing (UI_Draw), of its hit test (UI_HitTest) and of the local points of
// the pointer events it receives. UI_GetLocalRectF(inParentCoordinates) gives the rectangle
// either way:
//   false: in the node's own coordinates, (0, 0, width, height) -- what drawing and hit
//          testing use;
//   true:  in the parent's coordinates, as last set with UI_SetLocalRectF.
// A sub-view's matrix (UI_SetMatrix) maps its own coordinates to the parent's before the
// rectangle's origin is added. The global (screen) position of a tree is that of its top node:
// a top-level window's global structure rectangle, else the top node's rectangle origin.

#include "qirui/Skins.hpp"
#include "qirui/Theme.hpp"
#include "qirui/UI_Events.hpp"
#include "qirui/UI_Types.hpp"

#include "values/layout_records.hpp"

#include "qircore/RefCounted.hpp"
#include "qircore/UString.hpp"

#include <boost/function.hpp>
#include <boost/intrusive_ptr.hpp>
#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qirui::ui {

class UI_Node;
class OS_Window;

/// A hit found by UI_Container::GetChildHit: the node under the point (null when the point is
/// inside the container but over none of its children) and the point in that node's (or, for
/// a null node, the container's) coordinates.
struct UI_ChildHit {
    boost::intrusive_ptr<UI_Node> node;
    PointT<float> localPoint;
};

/// The children of a node, in drawing order (the last child is drawn last and is the topmost
/// for hit testing). Every container is a UI_Node; only UI_Node derives from it.
class UI_Container {
public:
    UI_Container(const UI_Container&) = delete;
    UI_Container& operator=(const UI_Container&) = delete;

    /// Appends `child` (null is ignored). A child that already has a parent is first removed
    /// from it; appending a child to itself or to one of its descendants throws
    /// std::invalid_argument. The container takes a reference; the child is told
    /// (UI_SetParent, then UI_NodeChanged(kNodeChangeDrawSupplier) through its subtree), then
    /// the container (ChildAdded).
    void ChildPushBack(const boost::intrusive_ptr<UI_Node>& child);
    /// Removes `child` and releases the container's reference; false when it is not a child.
    /// The keyboard focus leaves a removed subtree.
    bool ChildRemove(UI_Node* child);
    bool ChildRemove(const boost::intrusive_ptr<UI_Node>& child) { return ChildRemove(child.get()); }
    /// Removes every child, last first.
    void DeleteChildren();

    std::size_t GetChildCount() const noexcept { return mChildren.size(); }
    /// Null for an index out of range.
    boost::intrusive_ptr<UI_Node> GetChild(std::size_t index) const;
    boost::intrusive_ptr<UI_Node> GetFirstChild() const { return GetChild(0); }
    /// -1 when `child` is not a child.
    std::int32_t GetChildIndex(const UI_Node* child) const noexcept;
    const std::vector<boost::intrusive_ptr<UI_Node>>& GetChildren() const noexcept { return mChildren; }

    /// The node under `point` (in this container's coordinates): none when the container's own
    /// hit test fails; otherwise the topmost shown child whose hit test takes the point, and
    /// with `deep` the deepest such descendant; a hit with a null node when no child takes it.
    /// With `skipDisabled` disabled nodes are passed over as if they were not there.
    std::optional<UI_ChildHit> GetChildHit(const PointT<float>& point, bool deep, bool skipDisabled) const;

    /// Moves the keyboard focus from the child at `fromIndex` (-1: from this container) to the
    /// next (`forward`) or previous node that can take it, in focus order: the pre-order of
    /// the tree under the top node, siblings ordered by tab-order weight, counting nodes that
    /// could take the focus (UI_GainKeyboardFocus); it wraps around. The new node gets
    /// UI_GainKeyboardFocus(kFocusReasonTab). False when no other node takes the focus.
    bool UI_AdvanceFocus(bool forward, std::int32_t fromIndex);

protected:
    virtual ~UI_Container();

    /// Told after a child was appended or removed; nothing by default.
    virtual void ChildAdded(UI_Node* child);
    virtual void ChildRemoved(UI_Node* child);

private:
    friend class UI_Node;
    UI_Container() = default;

    UI_Node& Self() noexcept;
    const UI_Node& Self() const noexcept;

    std::vector<boost::intrusive_ptr<UI_Node>> mChildren;
};

/// Every element of the interface: a rectangle in its parent, children, visibility, enabling,
/// keyboard focus, a node identifier, a tooltip, a theme, skins and a colour change map, the
/// layout protocol and the overridable event and drawing hooks.
///
/// The overridable operations, in the toolkit's order: UI_HitTest, UI_SetLocalRectF, UI_Draw,
/// UI_DoPreMouseEvent, UI_DoMouseEvent, UI_DoCursor, UI_DoKeyboardEvent, UI_WantsKeyboardFocus,
/// UI_GetToolTip, UI_SetToolTip, measure, measure_vertical, place, UI_ActivationChanged,
/// UI_SizeChanged, UI_DispatchEvent; then the further ones below them. Event handlers answer
/// whether they took the event.
class UI_Node : public qircore::RefCountedObject,
                public UI_Container,
                public virtual ThemeClient,
                public SkinSetClient {
public:
    /// What UI_NodeChanged reports.
    enum NodeChange : std::int32_t {
        kNodeChangeDrawSupplier = 0, ///< the node's draw supplier may have changed (it got a parent)
        kNodeChangeParent = 1,       ///< the node lost its parent
        kNodeChangeTheme = 2,        ///< the node's theme name changed
    };

    UI_Node();
    ~UI_Node() override;
    UI_Node(const UI_Node&) = delete;
    UI_Node& operator=(const UI_Node&) = delete;

    // Identity ---------------------------------------------------------------------------------

    /// The node identifier (UTF-8), empty by default; the simulator finds nodes by it.
    void UI_SetNodeID(std::string_view utf8);
    const std::string& UI_GetNodeID() const noexcept { return mNodeID; }

    // Tree ---------------------------------------------------------------------------------------

    UI_Container* UI_GetParentContainer() const noexcept { return mParent; }
    UI_Node* UI_GetParentNode() const noexcept;
    /// The top node of the tree (this node when it has no parent).
    UI_Node* UI_GetTopNode() noexcept;
    const UI_Node* UI_GetTopNode() const noexcept;
    /// True when `ancestor` is this node or one of its ancestors.
    bool UI_IsDescendantOf(const UI_Node* ancestor) const noexcept;
    /// The nearest OS_Window among this node and its ancestors, or null.
    OS_Window* UI_GetWindow() const noexcept;

    // Geometry ---------------------------------------------------------------------------------

    /// See the header comment: false gives (0, 0, width, height), true the rectangle in the
    /// parent's coordinates.
    RectT<float> UI_GetLocalRectF(bool inParentCoordinates = false) const noexcept;
    /// Whole-pixel form of UI_SetLocalRectF.
    void UI_SetLocalRect(const RectT<std::int32_t>& rect);
    /// Moves the rectangle's origin (parent coordinates), keeping its size. A top-level window
    /// moves on the screen instead (OS_Window).
    virtual void UI_Move(const PointT<float>& origin);
    /// A point or rectangle of this node's coordinates in screen coordinates, and back.
    PointT<float> UI_LocalToGlobalF(const PointT<float>& point) const noexcept;
    RectT<float> UI_LocalToGlobalF(const RectT<float>& rect) const noexcept;
    /// Whole-pixel form: each coordinate rounded to the nearest pixel, halves up.
    PointT<std::int32_t> UI_LocalToGlobal(const PointT<std::int32_t>& point) const noexcept;
    PointT<float> UI_GlobalToLocalF(const PointT<float>& point) const noexcept;
    /// A point of this node's coordinates in the coordinates of `ancestor` (an ancestor of this
    /// node, or null for the screen).
    PointT<float> UI_LocalToAncestorF(const PointT<float>& point, const UI_Node* ancestor) const noexcept;

    /// The matrix from this node's coordinates to its rectangle in the parent (identity unless
    /// UI_SubView::UI_SetMatrix set another).
    const ScaleMatrixT<float>& UI_GetMatrix() const noexcept { return mMatrix; }

    // Visibility and redraw --------------------------------------------------------------------

    /// Shown by default. Hiding a node makes its subtree lose the keyboard focus.
    virtual void UI_Show(bool show);
    void UI_Hide(bool invalidate = true);
    bool UI_IsShown() const noexcept { return mShown; }
    /// Shown, and every ancestor shown.
    bool UI_IsVisible() const noexcept;
    /// Marks the node for redrawing. The stand-in only counts the requests.
    void UI_Invalidate();
    std::size_t GetInvalidateCount() const noexcept { return mInvalidateCount; }
    /// Redraws the node's top-level window at once into that window's backing surface (see
    /// OS_Window::GetBackingSurface); a tree without a window draws nothing. `flags` is kept
    /// for callers and not read.
    void UI_UpdateNow(std::uint32_t flags = 0xFFFFFFFFu);
    /// Opacity of the node's drawing in 0..1 (1 by default); kept for windows and drawing code.
    void UI_SetOpacity(float opacity);
    float UI_GetOpacity() const noexcept { return mOpacity; }
    /// Narrows the clip of `drawing` to this node's rectangle (own coordinates).
    void UI_ClipToSelf(pennet::Pennet* drawing) const;

    // Enabling ---------------------------------------------------------------------------------

    /// Enabled by default. Disabling a node makes its subtree lose the keyboard focus and tells
    /// the functions installed with UI_InstallDisabledStateChangedNotifyFunction of every node
    /// in the subtree whose effective state changed.
    void UI_SetEnabled(bool enabled);
    /// Enabled, and every ancestor enabled.
    bool UI_IsEnabled() const noexcept;
    bool UI_IsDisabled() const noexcept { return !UI_IsEnabled(); }
    /// `function` is called after each change of this node's effective enabled state. An
    /// emptied function is skipped. Several may be installed.
    void
    UI_InstallDisabledStateChangedNotifyFunction(const boost::shared_ptr<boost::function<void()>>& function);

    // Keyboard focus ---------------------------------------------------------------------------

    /// Takes the keyboard focus when the node wants it (UI_WantsKeyboardFocus), is enabled and
    /// is shown with its ancestors (a top-level window need not be on the screen yet: a
    /// dialog's nodes take the focus before its modal loop shows it); the node that had it is
    /// told first (UI_FocusChanged(false)). Answers whether this node has the focus afterwards.
    virtual bool UI_GainKeyboardFocus(std::int32_t reason);
    /// Gives up the focus when this node has it.
    virtual void UI_LoseKeyboardFocus();
    /// With `includeDescendants`, also when a node below this one has the focus.
    bool UI_HasKeyboardFocus(bool includeDescendants = false) const noexcept;
    /// Siblings with a lower weight come first in focus order; 0 by default.
    void UI_SetTabOrderWeight(std::int32_t weight) noexcept { mTabOrderWeight = weight; }
    std::int32_t UI_GetTabOrderWeight() const noexcept { return mTabOrderWeight; }

    // Tooltip --------------------------------------------------------------------------------

    std::int32_t UI_GetToolTipWidth() const noexcept { return mToolTipWidth; }

    // Theme, skins and colours -----------------------------------------------------------------

    /// The theme this node draws with: the registered theme of its theme name, else the
    /// parent's, else the current theme.
    boost::intrusive_ptr<Theme> UI_GetCurrentTheme() const override;
    /// `invalidate`: also invalidate the node. Tells the subtree (kNodeChangeTheme).
    void SetThemeName(const qircore::ImmutableString& name, bool invalidate);
    const qircore::ImmutableString& UI_GetThemeName() const noexcept { return mThemeName; }
    /// The colour change map: the node's own when it has one, else the parent's, else null.
    void SetColorChangeMap(const ThemeIDMap* map);
    const ThemeIDMap* GetColorChangeMap() const;
    /// `id` replaced by its entry in the colour change map, when there is one.
    ThemeColorID UI_GetColorFromChangeMap(ThemeColorID id) const;
    /// The theme colour of UI_GetColorFromChangeMap(id).
    pennet::ColorRGBA GetColor(ThemeColorID id) const;
    /// The node's theme with its colour change map; valid as long as the node.
    const ThemeProvider& UI_GetThemeProvider() const;

    // Timers -------------------------------------------------------------------------------

    /// Starts (or restarts) the one-shot timer `id` of this node: after `seconds` of the
    /// virtual clock (win32_standin::advance_time) the next pump of the message loop delivers
    /// it, first to the input capture (InputCapture::DoTimerNotify) when one is active, else
    /// to UI_DoTimerNotify. Ids come from UI_NodeManager::GetUniqueTimerID. A timer of a
    /// destroyed node never fires.
    void UI_InstallTimer(float seconds, std::uint32_t id);
    void UI_RemoveTimer(std::uint32_t id);

    // The overridable operations, in the toolkit's order ----------------------------------------

    /// True when `point` (own coordinates) lies in UI_GetLocalRectF(false).
    virtual bool UI_HitTest(const PointT<float>& point) const;
    /// Sets the rectangle in the parent's coordinates; a change of width or height then calls
    /// UI_SizeChanged with the new rectangle. Invalidates on any change.
    virtual void UI_SetLocalRectF(const RectT<float>& rect);
    /// Draws the node in its own coordinates; the base draws the shown children, each clipped
    /// to its rectangle, in their coordinates.
    virtual void UI_Draw(pennet::Pennet* drawing) const;
    /// Called on the registered mouse-event filter nodes before anything else sees a pointer
    /// event; true swallows the event. `target` is the node under the pointer (may be null).
    virtual bool UI_DoPreMouseEvent(UI_Node* target, const MouseEvent& event);
    /// A pointer event for `target` (this node or one below it); an event not taken goes on to
    /// the parent.
    virtual bool UI_DoMouseEvent(UI_Node* target, const MouseEvent& event);
    /// Sets the cursor for the pointer over `target` at `point` (own coordinates) and answers
    /// true, or leaves it to the parent.
    virtual bool UI_DoCursor(UI_Node* target, const PointT<float>& point, ModifierFlags modifiers);
    /// A key event for the focused node `target` (this node or one below it); an event not
    /// taken goes on to the parent.
    virtual bool UI_DoKeyboardEvent(UI_Node* target, const KeyboardEvent& event);
    /// False by default.
    virtual bool UI_WantsKeyboardFocus() const;
    virtual UString UI_GetToolTip() const;
    virtual void UI_SetToolTip(const UString& text, std::int32_t width);
    /// The layout protocol. measure: the current width and height, each rounded up, as the
    /// lengths; measure_vertical: nothing; place: the rectangle becomes the placed position
    /// (negative positions count as 0) and lengths.
    virtual void measure(tolvu::extents_t& extents);
    virtual void measure_vertical(tolvu::extents_t& extents, const tolvu::place_data_t& placed);
    virtual void place(const tolvu::place_data_t& placed);
    /// kActivationGained or kActivationLost, for the node's window; the base tells the children.
    virtual void UI_ActivationChanged(std::int32_t activation);
    /// The rectangle (parent coordinates) after a change of size; nothing by default.
    virtual void UI_SizeChanged(const RectT<float>& rect);
    /// A native event for the node's window; false by default.
    virtual bool UI_DispatchEvent(const OS_Event& event);

    // Further overridable operations ------------------------------------------------------------

    /// Called on the registered keyboard-event filter nodes before the focused node.
    virtual bool UI_DoPreKeyboardEvent(UI_Node* target, const KeyboardEvent& event);
    /// The focus came (true) or went (false).
    virtual void UI_FocusChanged(bool gained);
    /// Ends an edit of the node's text under way as losing the focus would (a field takes what was
    /// typed), the focus staying; the node manager calls it when a press lands on another node.
    /// Nothing by default.
    virtual void UI_EndEditing();
    /// The node's draw supplier: its own when set, else the parent's, else the node manager's.
    virtual const pennet::SupplierInterface* UI_GetDrawSupplier() const;
    virtual void UI_NodeChanged(NodeChange change);
    /// Whether a change of "the pointer is over the node" invalidates it; false by default.
    virtual bool UI_InvalidateOnMouseOverChange() const;
    /// A timer of this node fired; answers whether it was taken.
    virtual bool UI_DoTimerNotify(std::uint32_t id);

    /// The supplier the node draws and measures with when it has one of its own (not owned;
    /// null to inherit again).
    void UI_SetDrawSupplier(const pennet::SupplierInterface* supplier) noexcept { mSupplier = supplier; }

protected:
    /// Told by the container that adds or removes the node; keeps the parent pointer.
    virtual void UI_SetParent(UI_Container* parent);

    /// For subclasses with a matrix (UI_SubView).
    void SetMatrixInternal(const ScaleMatrixT<float>& matrix);

    const SkinSetClient* GetParentSkinSetClient() const override;

private:
    friend class UI_Container;
    class NodeThemeProvider;

    void NotifyEnabledChange(bool wasEnabled);
    void DropFocusFromSubtree();

    UI_Container* mParent = nullptr;
    std::string mNodeID;
    RectT<float> mRect;
    ScaleMatrixT<float> mMatrix;
    bool mShown = true;
    bool mEnabled = true;
    float mOpacity = 1;
    std::size_t mInvalidateCount = 0;
    std::int32_t mTabOrderWeight = 0;
    UString mToolTip;
    std::int32_t mToolTipWidth = 0;
    qircore::ImmutableString mThemeName;
    bool mHasColorChangeMap = false;
    ThemeIDMap mColorChangeMap;
    const pennet::SupplierInterface* mSupplier = nullptr;
    std::vector<boost::shared_ptr<boost::function<void()>>> mDisabledStateFunctions;
    mutable std::unique_ptr<NodeThemeProvider> mThemeProvider;
};

/// A node whose content may be scaled and offset within its rectangle (UI_SetMatrix).
class UI_SubView : public UI_Node {
public:
    UI_SubView();
    ~UI_SubView() override;

    /// The matrix from the node's coordinates to its rectangle in the parent; invalidates.
    void UI_SetMatrix(const ScaleMatrixT<float>& matrix);
};

} // namespace qirui::ui
