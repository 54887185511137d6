#pragma once

// UI_ToolStack: a palette button that stands for a stack of related tools (its sub-tools). It
// shows the selected sub-tool's image, is on while the host's current tool is that sub-tool,
// opens a flyout of every sub-tool when it is held down or pressed with the secondary button,
// switches sub-tools by one-letter shortcut keys and reports a double click as an action.

#include "qirui/PennetImageResourceCache.hpp"
#include "qirui/ResourceManager.hpp"
#include "qirui/UI_Buttons.hpp"
#include "qirui/UI_IconFlyoutMenu.hpp"
#include "qirui/UI_NodeManager.hpp"
#include "qirui/UI_RadioButton.hpp"

#include "values/any_regular.hpp"
#include "values/export.hpp"
#include "values/name.hpp"

#include <boost/function.hpp>
#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace qirmirtkiv::controls {

/// Item array: one dictionary per element, with "name" (string; what the adapter writes into
/// its cell), "alt" (string; the tooltip), "image" (a dictionary with the image names "normal"
/// (required), "rollover", "dark_normal", "dark_rollover"; an element without it makes no
/// sub-tool), "shortcut_key" (string; its first character is the sub-tool's shortcut) and, for a
/// double click, "action" (name) and "value". Each sub-tool keeps the position of the element it
/// was made from as its index.
///
/// Messages: the radio button's button-changed message (with the modifier keys) on every press,
/// every accepted shortcut key and every flyout choice of another sub-tool; the hover message
/// for every pointer event while the stack has sub-tools. The control never turns itself on
/// after a shortcut or a flyout choice: its owner answers the message by calling Update.
///
/// Exceptions of a double click (an "action" that is not a name, the action handler's own) do
/// not pass through the pointer event: they are written to the standard error stream as
/// "qirmirtkiv: tool stack: " and their text.
class QMK_EXPORT UI_ToolStack : public qirui::ui::UI_ImageRadioButton {
public:
    using ActionHandler = boost::function<void(tolvu::name_t, const tolvu::any_regular_t&)>;
    using SubTool = boost::intrusive_ptr<qirui::ui::IconMenuItem>;

    /// Node identifier "UI_ToolStack"; notifies on mouse down, draws like a button, shown;
    /// receives every key event first (a keyboard filter) for its whole life.
    UI_ToolStack();
    ~UI_ToolStack() override;

    /// Keeps a copy of the items and appends their sub-tools; false for an empty array. An
    /// element that is not a dictionary, or an image dictionary without a string "normal",
    /// raises tolvu::bad_cast; then neither the items nor the sub-tools change.
    bool SetMenuItems(const tolvu::array_t& items);
    void SetActionHandler(const ActionHandler& handler) { mActionHandler = handler; }
    /// The cache every sub-tool image is looked up in (not owned; null: no images).
    void SetImageResourceCache(qirui::utility::PennetImageResourceCache* cache) noexcept {
        mImageCache = cache;
    }
    /// The host's current tool: the button is on while it is the selected sub-tool's name
    /// (UTF-8, byte for byte), and then shows that sub-tool's tooltip.
    void Update(const std::string& currentTool);
    /// The selected sub-tool's tooltip, width 400 (nothing without sub-tools).
    void UpdateToolTip();
    /// Makes the flyout (only with two or more sub-tools).
    void BuildFlyoutMenu();
    /// Opens the flyout against the button (made at the first opening), the selected entry
    /// marked; tooltips are suspended until the flyout's answer.
    void DoFlyoutMenu();
    /// Appends a sub-tool; no shortcut is registered and a flyout already made is not changed.
    void AddSubTool(const SubTool& tool);

    /// The caller keeps the index within 0 and the count minus one.
    SubTool GetTool(long index) const { return mSubTools.at(static_cast<std::size_t>(index)); }
    SubTool GetSelectedTool() const { return GetTool(mSelected); }
    long GetSelectedToolIndex() const noexcept { return mSelected; }
    long GetSubToolSize() const noexcept { return static_cast<long>(mSubTools.size()); }
    /// True with two or more sub-tools.
    bool HasSubTools() const noexcept { return mSubTools.size() >= 2; }

    const std::string& GetCurrentToolName() const noexcept { return mCurrentTool; }
    const std::set<char16_t>& GetShortcutSet() const noexcept { return mShortcuts; }
    qirui::ui::UI_IconFlyoutMenu* GetFlyoutMenu() const noexcept { return mFlyoutMenu.get(); }
    /// The identifier of the timer the control installs after a flyout choice.
    std::uint32_t GetTimerID() const noexcept { return mTimerID; }

    /// The image radio button, then with two or more sub-tools the flyout mark: a small
    /// triangle in the bottom-right corner in the default text colour.
    void UI_Draw(qirui::pennet::Pennet* drawing) const override;
    bool UI_DoMouseEvent(qirui::ui::UI_Node* target, const qirui::ui::MouseEvent& event) override;
    /// A typed character in the shortcut set (letters in upper case): without modifier keys the
    /// search starts at the selected sub-tool; with shift alone at the one after it; the first
    /// sub-tool (wrapping around) whose shortcut begins with the character is selected and the
    /// radio button's message is sent with those flags. With other modifier keys the key is
    /// taken and nothing changes. Other keys are left to the focused node.
    bool UI_DoPreKeyboardEvent(qirui::ui::UI_Node* target, const qirui::ui::KeyboardEvent& event) override;
    /// Keeps the flags, sends the radio button's message and, for a primary press of a stack
    /// with two or more sub-tools, starts the press delay that opens the flyout.
    void SendButtonChangedMessage(qirui::ui::ModifierFlags modifiers) override;

protected:
    /// A click (at the press, or the space key) turns the button on, as a radio button's click
    /// does, and sends the button-changed message with the click's modifier keys.
    void UserClicked(qirui::ui::ModifierFlags modifiers) override;

private:
    bool ExtractSubtoolsFromItems(const tolvu::array_t& items);
    void AddShortcutKey(const std::string& key, const SubTool& tool, std::set<char16_t>& shortcuts);
    void FlyoutMenuChanged(qirui::ui::IconFlyoutMenuChangedMessage* message);
    void GetFlyoutMenuItemImage(qirui::ui::UI_PictureSupplyMessage* message);
    void SetNextToolSelected();
    void SetNextToolSelected(const char16_t& c);
    void DoubleClicked();

    boost::intrusive_ptr<qirui::ui::UI_IconFlyoutMenu> mFlyoutMenu;
    qirui::ui::UI_MessageHandler mFlyoutHandler;
    tolvu::array_t mItems;
    std::string mCurrentTool;
    std::vector<SubTool> mSubTools;
    long mSelected = 0;
    std::set<char16_t> mShortcuts;
    std::uint32_t mTimerID;
    qirui::ui::ModifierFlags mModifierKeys;
    qirui::ui::ResourceManager* mResources;
    qirui::utility::PennetImageResourceCache* mImageCache = nullptr;
    ActionHandler mActionHandler;
    const qirui::ui::MouseEvent* mCurrentPress = nullptr;
    std::unique_ptr<qirui::ui::UI_NodeManager::AddAndRemoveKeyboardEventFilterNode> mKeyFilter;
    std::unique_ptr<qirui::ui::UI_SuspendToolTips> mSuspendToolTips;
};

} // namespace qirmirtkiv::controls
