#pragma once

// UI_ModeSwitcher: a row of mode buttons (the strip), right-aligned in the control and ending
// in a 25-pixel flyout button that opens a menu of all modes and of extra actions. The
// resizable variant has a 5-pixel grip at the strip's left end: dragging it sets the
// preferred width, double-clicking it collapses the strip to its first item or expands it.
// Items that do not fit are hidden from the strip and stay reachable through the flyout menu.
// The user selects a mode by clicking it or choosing it in the flyout menu, reorders items by
// dragging them or through an item's context menu, and runs actions from both menus.
//
// The implementation is split along its seams: UI_ModeSwitcher.cpp (data, measuring, layout,
// collapse, width shortage), UI_ModeSwitcherInteraction.cpp (hit testing, the capture, the
// drag window, menus, actions) and UI_ModeSwitcherDrawing.cpp.
//
// Rectangles are in the switcher's own coordinates unless said otherwise; w(i) is the natural
// width of item i (its label's width + 18).

#include "controls/SkinInterfaces.hpp"

#include "qirui/InputCapture.hpp"
#include "qirui/OS_Menu.hpp"
#include "qirui/OS_Window.hpp"
#include "qirui/Skins.hpp"
#include "qirui/Theme.hpp"
#include "qirui/UI_ControlView.hpp"
#include "qirui/UI_Messages.hpp"

#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "values/name.hpp"

#include <boost/function.hpp>
#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace qirmirtkiv::controls {

class UI_ModeSwitcherDFW;
class ModeSwitcherCapture;

/// Item dictionaries: "name" (string, the label; required), "value" (the mode's value;
/// required, compared with the switcher's value by type and value), "actions" (an array of
/// action dictionaries offered in the item's context menu). Action dictionaries: "name"
/// (string), "action" (name), "value" (optional, passed on), "enabled" (bool, true when absent).
/// A missing required key raises the dictionary's "not found" error and a value of another
/// type tolvu::bad_cast when the entry is read. The pointer handlers catch what a menu or an
/// action raises and write it to the standard error stream as "qirmirtkiv: mode switcher: "
/// and its text, so nothing unwinds through the toolkit's event routing.
///
/// Messages: the value-changed message when the user picks a mode; a UI_ControlChangedMessage
/// to the collapsed-changed handlers when the collapsed state changes and to the
/// items-reordered handlers when the user changed the order; a WidthShortageChangedMessage to
/// the width-shortage handlers after every rectangle change, collapse and step of a grip drag.
/// The setters the adapter calls send nothing, except SetCollapsed, which tells both the
/// width-shortage and the collapsed-changed handlers.
class UI_ModeSwitcher : public qirui::ui::UI_InteractiveControlView, public qirui::ui::UI_TextControlBase {
public:
    using ActionHandler = boost::function<void(tolvu::name_t, const tolvu::any_regular_t&)>;

    /// The flyout button's image while the selected mode is hidden from the strip.
    static constexpr const char* kHiddenSelectionImageName = "P_ExtendedWorkspaceOptions_Lg_E";
    /// The gap between items, and between the last item and the flyout button.
    static constexpr float kItemGap = 5;
    static constexpr float kFlyoutButtonWidth = 25;
    static constexpr float kLabelMargin = 18;

    /// The width-shortage message: how much wider the strip would like to be than the control
    /// is (negative when it has room to spare).
    class WidthShortageChangedMessage : public qirui::ui::UI_ControlChangedMessage {
    public:
        WidthShortageChangedMessage(qirui::ui::UI_Node* switcher, float shortage) noexcept
            : qirui::ui::UI_ControlChangedMessage(switcher), mWidthShortage(shortage) {}
        float mWidthShortage;
    };

    /// The view of one item in the strip (and, in the drag window, the dragged copy). It draws
    /// and reacts only while 0 <= its index <= the owner's last shown item.
    class UI_ItemSubview : public qirui::ui::UI_ControlView {
    public:
        /// Contract: `owner` is not null ("mOwner").
        UI_ItemSubview(UI_ModeSwitcher* owner, std::int32_t itemIndex);
        ~UI_ItemSubview() override;

        std::int32_t GetItemIndex() const noexcept { return mItemIndex; }
        UI_ModeSwitcher* GetOwner() const noexcept { return mOwner; }

        void UI_Draw(qirui::pennet::Pennet* drawing) const override;
        /// A primary press begins an item capture; a secondary press opens the item's context
        /// menu at the press.
        bool UI_DoMouseEvent(qirui::ui::UI_Node* target, const qirui::ui::MouseEvent& event) override;
        bool UI_InvalidateOnMouseOverChange() const override;
        /// The tooltip of the owner's strip.
        qirui::ui::UString UI_GetToolTip() const override;

    private:
        bool IsLive() const noexcept;

        UI_ModeSwitcher* mOwner; // the switcher, which owns the view
        std::int32_t mItemIndex;
    };

    /// `userResize`: the resizable variant (items 35 pixels high instead of 25, the grip, the
    /// fit rule of the strip width, collapse by double-click).
    explicit UI_ModeSwitcher(bool userResize);
    ~UI_ModeSwitcher() override;

    // Operations of the adapter ----------------------------------------------------------------

    /// Stores the items (invalidating when they differ), measures and lays them out again, and
    /// marks the flyout menu for rebuilding, also when they are equal to the current ones.
    void SetItems(const tolvu::array_t& items);
    const tolvu::array_t& GetItems() const noexcept { return mItemSet; }
    void SetValue(const tolvu::any_regular_t& value);
    void GetValue(tolvu::any_regular_t& value) const { value = mValue; }
    void SetActions(const tolvu::array_t& actions);
    void SetContextualActions(const tolvu::array_t& actions);
    void SetContextualInsertHeaderName(const qirui::ui::UString& name) { mInsertHeaderName = name; }
    void SetActionHandler(const ActionHandler& handler) { mActionHandler = handler; }
    void SetCollapsed(bool collapsed);
    bool IsCollapsed() const noexcept { return mCollapsed; }
    void SetUseUppercase(bool useUppercase);
    bool GetUseUppercase() const noexcept { return mUseUppercase; }
    /// Raised to at least the item height.
    void SetUserPreferredWidth(float width);
    float GetUserPreferredWidth() const noexcept { return mUserPreferredWidth; }
    /// 35 in the resizable variant, else 25.
    float GetItemHeight() const noexcept { return mUserResize ? 35.0f : 25.0f; }
    /// The label font's ascent and descent + 12.
    float GetFontHeight() const;
    void AddCollapsedChangedHandler(const qirui::ui::UI_MessageHandler& handler) {
        mCollapsedChangedHandlers.Add(handler);
    }
    void AddWidthShortageChangedHandler(const qirui::ui::UI_MessageHandler& handler) {
        mWidthShortageChangedHandlers.Add(handler);
    }
    void AddItemsReorderedHandler(const qirui::ui::UI_MessageHandler& handler) {
        mItemsReorderedHandlers.Add(handler);
    }
    /// The theme's custom size for the control's size identifier; nothing is measured again.
    virtual void SetFontSize(float size);
    /// The tooltips of the grip and of the flyout button.
    virtual void SetResizeToolTip(const qirui::ui::UString& text, std::int32_t width);
    virtual void SetFlyoutToolTip(const qirui::ui::UString& text, std::int32_t width);
    /// The switcher's tooltip goes to the strip, so every item shows it.
    void UI_SetToolTip(const qirui::ui::UString& text, std::int32_t width) override;

    // The text-control side ----------------------------------------------------------------

    /// Always empty, and a zero rectangle.
    qirui::ui::UString GetLabelText() const override;
    qirui::ui::RectT<float> GetLabelTextRect() const override;
    /// The theme font size of the control's size identifier.
    float GetFontSize() const override;
    /// Stored and invalidating when different; the item widths are not measured again.
    void SetFontName(const qirui::ui::UString& name) override;
    qirui::ui::UString GetFontName() const override;
    void SetFontStyleName(const qirui::ui::UString& style) override;
    qirui::ui::UString GetFontStyleName() const override;
    void TextControlPropertyChanged() override;

    // Measuring, layout and collapse ---------------------------------------------------------

    /// The item's "value".
    tolvu::any_regular_t GetItemValue(std::int32_t index) const;
    /// min(w(index), the width of a label "…" + 19). Contract: index names a measured item.
    float GetMinimumWidthToDisplayItem(std::int32_t index) const;
    /// The item height without items; else the first item's width (natural, or its minimum
    /// width) + 30, + 10 in the resizable variant.
    float GetCollapsedWidth(bool useNatural = true) const;
    /// The strip, right-aligned in the control and centred vertically when the control is
    /// higher than the content height; the grip is its leftmost 5 pixels (resizable) and the
    /// flyout button its rightmost 25.
    qirui::ui::RectT<float> GetStripRect() const;
    qirui::ui::RectT<float> GetGripRect() const;
    qirui::ui::RectT<float> GetFlyoutButtonRect() const;
    void MeasureItems();
    float CalculateStripWidth(float available, bool fit) const;
    void UpdateStripWidth();
    void LayoutItems(bool force);
    /// The user's collapse or expansion (see the implementation for the rules).
    void ChangeCollapsed(bool collapsed, bool force);
    float GetWidthShortage() const;
    void SendWidthShortageChanged();

    // Interaction ------------------------------------------------------------------------------

    void BeginItemDrag(std::int32_t index, const qirui::ui::PointT<float>& position);
    void ContinueItemDrag(const qirui::ui::PointT<float>& position, qirui::ui::ModifierFlags modifiers);
    void EndItemDrag(bool cancelled);
    void ContinueResize(const qirui::ui::PointT<float>& position, qirui::ui::ModifierFlags modifiers);
    void EndResize(bool cancelled, float savedPreferredWidth, float savedStripWidth);
    /// Moves item `from` in front of the item at insertion index `to` (the count: to the end).
    void MoveItem(std::int32_t from, std::int32_t to);
    void DoFlyoutMenu(const qirui::ui::PointT<float>& point);
    void UpdateFlyoutMenu();
    void DoItemContextMenu(const qirui::ui::PointT<float>& point, std::int32_t itemIndex);
    void AddActionsToContextMenu(qirui::ui::OS_Menu* menu, const tolvu::array_t& actions,
                                 std::int32_t& counter);
    /// Calls the action handler with the action's "action" and {"item": the item value when
    /// given, "value": the action's "value" when it has one}.
    void PerformAction(const tolvu::dictionary_t& action, const tolvu::any_regular_t* itemValue);

    // State, for drawing and tests -----------------------------------------------------------

    float GetStripWidth() const noexcept { return mStripWidth; }
    std::int32_t GetLastVisibleItem() const noexcept { return mLastVisibleItem; }
    const std::vector<float>& GetItemWidths() const noexcept { return mItemWidths; }
    const std::vector<qirui::ui::UString>& GetItemLabels() const noexcept { return mItemLabels; }
    std::size_t GetItemSubviewCount() const noexcept { return mItemSubviews.size(); }
    UI_ItemSubview* GetItemSubview(std::size_t index) const;
    qirui::ui::UI_ControlView* GetStripView() const noexcept { return mStrip.get(); }
    qirui::ui::UI_ControlView* GetResizeGripView() const noexcept { return mResizeGrip.get(); }
    qirui::ui::UI_ControlView* GetFlyoutButtonView() const noexcept { return mFlyoutButton.get(); }
    UI_ModeSwitcherDFW* GetDragWindow() const noexcept { return mDragWindow.get(); }
    const boost::intrusive_ptr<qirui::ui::OS_Menu>& GetFlyoutMenu() const noexcept { return mFlyoutMenu; }
    bool IsUserResizable() const noexcept { return mUserResize; }
    bool IsResizing() const noexcept { return mResizing; }
    bool IsDragging() const noexcept { return mDragging; }
    std::int32_t GetDropIndex() const noexcept { return mDropIndex; }
    bool IsSelectionHidden() const noexcept { return mSelectionHidden; }

    // Node operations ------------------------------------------------------------------------

    /// True over the grip (resizable), the flyout button or a shown item; the empty part left
    /// of the strip lets the pointer through.
    bool UI_HitTest(const qirui::ui::PointT<float>& point) const override;
    void UI_SetLocalRectF(const qirui::ui::RectT<float>& rect) override;
    void UI_Draw(qirui::pennet::Pennet* drawing) const override;
    bool UI_DoMouseEvent(qirui::ui::UI_Node* target, const qirui::ui::MouseEvent& event) override;
    /// Cursor 10 over the grip of an enabled resizable switcher.
    bool UI_DoCursor(qirui::ui::UI_Node* target, const qirui::ui::PointT<float>& point,
                     qirui::ui::ModifierFlags modifiers) override;
    bool UI_InvalidateOnMouseOverChange() const override;

    // Drawing ----------------------------------------------------------------------------------

    void DrawItemFrame(qirui::pennet::Pennet* drawing, const qirui::ui::RectT<float>& rect,
                       qirui::ui::ControlStateFlags state, bool selected) const;
    bool DrawItem(qirui::pennet::Pennet* drawing, std::int32_t index, const qirui::ui::RectT<float>& rect,
                  qirui::ui::ControlStateFlags state) const;
    void DrawFlyoutButton(qirui::pennet::Pennet* drawing, qirui::ui::ControlStateFlags state,
                          const qirui::ui::RectT<float>& rect) const;
    void DrawResizeGrip(qirui::pennet::Pennet* drawing) const;
    void DrawDropIndicator(qirui::pennet::Pennet* drawing) const;
    /// A toolkit image by name: a process-wide cache, filled from the resource manager's
    /// resources of type "png"; null without a draw supplier or a resource.
    const qirui::pennet::ImageInterface* GetNamedImage(const qirui::pennet::SupplierInterface* supplier,
                                                       const std::string& name) const;
    /// The image name of the flyout button for its state.
    std::string GetFlyoutImageName(qirui::ui::ControlStateFlags state) const;

private:
    friend class ModeSwitcherCapture;

    qirui::pennet::FontP MakeLabelFont() const;
    float ItemWidth(std::int32_t index) const { return mItemWidths.at(static_cast<std::size_t>(index)); }
    std::int32_t ItemCount() const noexcept { return static_cast<std::int32_t>(mItemSet.size()); }
    float GripWidth() const noexcept { return mUserResize ? 5.0f : 0.0f; }
    float ControlWidth() const noexcept { return UI_GetLocalRectF(false).width; }
    void SendWidthShortage(float shortage);
    void SendControlChanged(const qirui::ui::UI_MessageHandlers& handlers);
    void MoveDragWindow(const qirui::ui::PointT<float>& position);
    /// Runs a pointer action, writing what it raises to the standard error stream.
    template <typename Action> void Guarded(Action&& action);

    tolvu::any_regular_t mValue;
    qirui::ui::UString mFontName;
    qirui::ui::UString mFontStyleName;
    bool mUserResize;
    bool mUseUppercase = true;
    float mUserPreferredWidth = 200;
    float mStripWidth = 200;
    bool mCollapsed = false;
    qirui::ui::UI_MessageHandlers mCollapsedChangedHandlers;
    qirui::ui::UI_MessageHandlers mWidthShortageChangedHandlers;
    float mResizeAnchor = 0;
    tolvu::array_t mItemSet;
    qirui::ui::UI_MessageHandlers mItemsReorderedHandlers;
    tolvu::array_t mActions;
    tolvu::array_t mContextualActions;
    ActionHandler mActionHandler;
    std::vector<boost::intrusive_ptr<UI_ItemSubview>> mItemSubviews;
    std::int32_t mLastVisibleItem = -1;
    mutable bool mSelectionHidden = false;
    mutable bool mSelectionHiddenDirty = true;
    bool mLayoutPending = true;
    std::vector<float> mItemWidths;
    std::vector<qirui::ui::UString> mItemLabels;
    bool mResizing = false;
    bool mDragging = false;
    std::int32_t mDragItem = 0;
    std::int32_t mDropIndex = 0;
    qirui::ui::PointT<float> mGrabOffset;
    boost::intrusive_ptr<UI_ModeSwitcherDFW> mDragWindow;
    tolvu::dictionary_t mFlyoutImageSet;
    boost::intrusive_ptr<qirui::ui::UI_ControlView> mFlyoutButton;
    boost::intrusive_ptr<qirui::ui::OS_Menu> mFlyoutMenu;
    bool mMenuDirty = false;
    bool mMenuValueDirty = false;
    qirui::ui::UString mInsertHeaderName;
    boost::intrusive_ptr<qirui::ui::UI_ControlView> mResizeGrip;
    boost::intrusive_ptr<qirui::ui::UI_ControlView> mStrip;
    mutable float mMinimumItemWidth = 0;
};

/// The capture of one press on the switcher: mode 0 a grip drag, mode 1 an item press (a click
/// that selects, or past five pixels a drag that reorders). The captured node is the switcher.
class ModeSwitcherCapture : public qirui::ui::InputCapture {
public:
    static constexpr std::uint32_t kGripMode = 0;
    static constexpr std::uint32_t kItemMode = 1;

    ModeSwitcherCapture(const boost::intrusive_ptr<UI_ModeSwitcher>& owner,
                        const qirui::ui::MouseEvent& press, std::uint32_t mode);
    ~ModeSwitcherCapture() override;

    void StartCapture() override;
    void EndCapture() override;
    bool DoKeyboardEvent(const qirui::ui::KeyboardEvent& event) override;
    bool DoCursor(const qirui::ui::PointT<float>& point, qirui::ui::ModifierFlags modifiers) override;
    bool DoMouseEvent(const qirui::ui::MouseEvent& event) override;
    /// The captured node as the switcher; another node raises the qircore error of a failed
    /// conversion.
    virtual UI_ModeSwitcher& GetOwner() const;

    void SetItemIndex(std::int32_t index) noexcept { mItemIndex = index; }
    bool HasStarted() const noexcept { return mStarted; }

private:
    UI_ModeSwitcher::UI_ItemSubview* PressedView() const;

    std::uint32_t mMode;
    float mSavedPreferredWidth = 0;
    float mSavedStripWidth = 0;
    std::int32_t mItemIndex = 0;
    bool mStarted = false;
};

/// The drag window (node identifier "UI_ModeSwitcherDFW"): a popup that shows a copy of the
/// dragged item, half transparent, following the pointer.
class UI_ModeSwitcherDFW : public qirui::ui::OS_PopupWindow {
public:
    explicit UI_ModeSwitcherDFW(const qirui::pennet::SupplierInterface* supplier);
    ~UI_ModeSwitcherDFW() override;

    /// Shows `view` (contract: not null) cut to `rect` of its own coordinates: the previous view
    /// is removed, the window takes the whole-pixel size of `rect`.
    void InstallDrawView(const boost::intrusive_ptr<qirui::ui::UI_Node>& view,
                         const qirui::ui::RectT<float>& rect);
    qirui::ui::UI_Node* GetDrawView() const noexcept { return mDrawView.get(); }

private:
    boost::intrusive_ptr<qirui::ui::UI_Node> mDrawView;
    boost::intrusive_ptr<qirui::ui::OS_ViewContainer> mContainer;
};

/// The image name of a state from an image set ("normal", "rollover", "down", "down_rollover",
/// each with the prefix "dark_" when the toolkit's icon type is 2); a set without that key gives
/// its (dark or light) "normal" name, and without that the empty text.
std::string SelectFlyoutStateImageName(const tolvu::dictionary_t& images, bool pressed, bool rollover);

} // namespace qirmirtkiv::controls
