#pragma once

// Icon flyouts: the popup of a tool button that lists tools with their icons. IconMenuItem is
// one tool (name, tooltip, shortcut, image names by state), IconFlyoutMenuItem its entry in a
// flyout, UI_IconFlyoutMenu the flyout window, and IconFlyoutMenuChangedMessage what the
// flyout tells its handler when it closes.

#include "qirui/OS_Window.hpp"
#include "qirui/PennetImageResourceCache.hpp"
#include "qirui/ResourceManager.hpp"
#include "qirui/UI_Buttons.hpp"
#include "qirui/UI_Messages.hpp"
#include "qirui/UI_NodeManager.hpp"

#include "qircore/RefCounted.hpp"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace qirui::ui {

/// One tool of a tool button: its index (whatever its owner numbers it by), name, tooltip,
/// keyboard shortcut and the image names of its states. Counted (intrusive_ptr).
class IconMenuItem : public qircore::RefCountedObject {
public:
    IconMenuItem(long index, const UString& name, const UString& normalImage, const UString& toolTip);
    ~IconMenuItem() override;

    long GetIndex() const noexcept { return mIndex; }
    const UString& GetName() const noexcept { return mName; }
    const UString& GetToolTipString() const noexcept { return mToolTip; }

    void SetShortcutString(const UString& shortcut) { mShortcut = shortcut; }
    const UString& GetShortcutString() const noexcept { return mShortcut; }

    void SetImageRollover(const UString& name) { mRollover = name; }
    void SetImageDarkNormal(const UString& name) { mDarkNormal = name; }
    void SetImageDarkRoolover(const UString& name) { mDarkRollover = name; }
    const UString& GetImageNormal() const noexcept { return mNormal; }
    const UString& GetImageRollover() const noexcept { return mRollover; }
    const UString& GetImageDarkNormal() const noexcept { return mDarkNormal; }
    const UString& GetImageDarkRollover() const noexcept { return mDarkRollover; }

    /// The image name for a control state: with the dark icon type (GetIconType() == 2) the
    /// dark rollover name under the pointer (state bit 2) and the dark normal name otherwise,
    /// when set; then the rollover name under the pointer, when set; else the normal name.
    /// `selected` is kept for callers and not read.
    UString GetImageName(ControlStateFlags state, bool selected) const;

private:
    long mIndex;
    UString mName;
    UString mNormal;
    UString mToolTip;
    UString mShortcut;
    UString mRollover;
    UString mDarkNormal;
    UString mDarkRollover;
};

/// What a flyout tells its handler when it closes: the position of the chosen entry among its
/// entries, or -1 when it was dismissed (a press or wheel outside it, or Escape).
class IconFlyoutMenuChangedMessage : public UI_ControlMessage {
public:
    IconFlyoutMenuChangedMessage(UI_Node* flyout, long itemIndex) noexcept
        : UI_ControlMessage(flyout), mItemIndex(itemIndex) {}
    long GetItemIndex() const noexcept { return mItemIndex; }

private:
    long mItemIndex;
};

class UI_IconFlyoutMenu;

/// One entry of a flyout: the tool's image (through the image cache and the resource manager),
/// its name and its shortcut, drawn selected when marked. Its node identifier is
/// "IconFlyoutMenuItem:" followed by the tool's name (UTF-8), its label text the tool's name.
/// Its frame shows under the pointer, while pressed and while marked (drawn pressed). Clicking
/// it chooses it.
class IconFlyoutMenuItem : public UI_Button, public UI_TextControlBase {
public:
    /// Height of an entry; an entry is 32 + name width + 40 pixels wide.
    static constexpr float kHeight = 26;

    /// `resources` and `imageCache` are not owned (null: no image).
    IconFlyoutMenuItem(const boost::intrusive_ptr<IconMenuItem>& tool, bool selected,
                       ResourceManager* resources, utility::PennetImageResourceCache* imageCache);
    ~IconFlyoutMenuItem() override;

    const boost::intrusive_ptr<IconMenuItem>& GetTool() const noexcept { return mTool; }
    void SetSelected(bool selected);
    bool IsSelected() const noexcept { return mSelected; }
    /// The natural width of the entry.
    float GetNaturalWidth() const;

    void UI_Draw(pennet::Pennet* drawing) const override;

protected:
    void UserClicked(ModifierFlags modifiers) override;
    bool DisplaysBorderByDefault(ControlStateFlags state) const override;

private:
    friend class UI_IconFlyoutMenu;
    boost::intrusive_ptr<IconMenuItem> mTool;
    bool mSelected;
    ResourceManager* mResources;
    utility::PennetImageResourceCache* mCache;
    UI_IconFlyoutMenu* mMenu = nullptr; // the flyout holding the entry
};

/// The flyout window (node identifier "UI_IconFlyoutMenu"): its entries in a column, opened
/// against a rectangle of the screen. DoFlyout places it right of the rectangle, top edges
/// level; when it would pass the right edge of the screen holding the rectangle it opens left
/// of the rectangle instead, and it is moved up and right to stay on that screen. While open
/// it filters the pointer events: a press or a wheel event outside it dismisses it (and is
/// taken). Choosing an entry or a dismissal closes it and then sends an
/// IconFlyoutMenuChangedMessage to the handler.
class UI_IconFlyoutMenu : public OS_PopupWindow {
public:
    /// `owner` (not counted) is the node the flyout belongs to; `flag` is kept (GetFlag).
    UI_IconFlyoutMenu(const UI_MessageHandler& handler, const pennet::SupplierInterface* supplier,
                      UI_Node* owner, bool flag);
    ~UI_IconFlyoutMenu() override;

    /// Appends the entries, in order, below those already there.
    void AddButtons(const std::vector<boost::intrusive_ptr<IconFlyoutMenuItem>>& buttons);
    std::size_t GetButtonCount() const noexcept { return mButtons.size(); }
    IconFlyoutMenuItem* GetButton(std::size_t index) const;
    /// Marks the entry at `selected` (a position; others are unmarked).
    void ReSetMenuItems(long selected);
    /// Opens the flyout against `globalRect` (screen coordinates); reopening moves it.
    void DoFlyout(const RectT<float>& globalRect);
    bool IsOpen() const noexcept { return UI_IsShown(); }
    /// Closes it as a dismissal (-1); nothing when it is closed.
    void Dismiss();

    UI_Node* GetOwner() const noexcept { return mOwner; }
    bool GetFlag() const noexcept { return mFlag; }

    bool UI_DoPreMouseEvent(UI_Node* target, const MouseEvent& event) override;
    /// Escape dismisses.
    bool UI_DoKeyboardEvent(UI_Node* target, const KeyboardEvent& event) override;

private:
    friend class IconFlyoutMenuItem;
    void Close(long chosen);

    UI_MessageHandler mHandler;
    UI_Node* mOwner;
    bool mFlag;
    std::vector<boost::intrusive_ptr<IconFlyoutMenuItem>> mButtons;
    std::unique_ptr<UI_NodeManager::AddAndRemoveMouseEventFilterNode> mFilter;
};

} // namespace qirui::ui
