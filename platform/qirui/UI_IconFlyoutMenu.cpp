/*
 * Implements a popup column of icon entries that reports which entry was chosen. AddButtons links
 * the entries to the menu, DoFlyout sizes and places them beside a given rectangle, and a click on
 * an entry looks up its index and passes it to Close. Choosing, dismissing, Escape and a press or
 * wheel turn outside all end in Close, which removes the mouse filter, hides the window and calls
 * the handler, with -1 when nothing was chosen. The menu and its entries refer to each other, so
 * the menu clears the entries' pointers when it is destroyed.
 */
#include "qirui/UI_IconFlyoutMenu.hpp"

#include "pennet/Image.hpp"
#include "pennet/Paint.hpp"
#include "pennet/Supplier.hpp"
#include "pennet/Surface.hpp"

#include <algorithm>
#include <cmath>

namespace qirui::ui {

// IconMenuItem ----------------------------------------------------------------------------------

IconMenuItem::IconMenuItem(long index, const UString& name, const UString& normalImage,
                           const UString& toolTip)
    : mIndex(index), mName(name), mNormal(normalImage), mToolTip(toolTip) {}

IconMenuItem::~IconMenuItem() = default;

// Dark images are tried first for the dark icon type, then the ordinary ones. A missing dark
// rollover image falls back to the ordinary rollover image, not to the dark normal one; a missing
// ordinary rollover image falls back to the normal one, whose name may be empty.
UString IconMenuItem::GetImageName(ControlStateFlags state, bool) const {
    const bool rollover = state.IsSet(kControlStateRollover);
    if (GetIconType() == kIconTypeDark) {
        if (rollover && !mDarkRollover.empty()) return mDarkRollover;
        if (!rollover && !mDarkNormal.empty()) return mDarkNormal;
    }
    if (rollover && !mRollover.empty()) return mRollover;
    return mNormal;
}

// IconFlyoutMenuItem ----------------------------------------------------------------------------

namespace {

// The image is centred in the left column and the label starts at its right edge. The right column
// is kept free for the shortcut, also in entries without one, so labels end at the same place.
constexpr float kImageColumn = 32;
constexpr float kShortcutColumn = 40;

pennet::FontP EntryFont(const pennet::SupplierInterface& supplier, const UI_TextControlBase& text) {
    pennet::FontP font;
    const UString style = text.GetFontStyleName();
    font.Reset(supplier, text.GetFontName(), &style, text.GetFontSize());
    return font;
}

} // namespace

IconFlyoutMenuItem::IconFlyoutMenuItem(const boost::intrusive_ptr<IconMenuItem>& tool, bool selected,
                                       ResourceManager* resources,
                                       utility::PennetImageResourceCache* imageCache)
    : mTool(tool), mSelected(selected), mResources(resources), mCache(imageCache) {
    UI_SetNodeID("IconFlyoutMenuItem:" + (tool ? qircore::UTF16to8(tool->GetName()) : std::string()));
    if (tool) SetLabelText(tool->GetName());
}

IconFlyoutMenuItem::~IconFlyoutMenuItem() = default;

void IconFlyoutMenuItem::SetSelected(bool selected) {
    if (selected == mSelected) return;
    mSelected = selected;
    UI_Invalidate();
}

// Rounded up so that the label is not cut by a fraction: a text 50.3 wide gives 32 + 50.3 + 40, so
// 123. Without a supplier the text counts as 0 and the result is 72.
float IconFlyoutMenuItem::GetNaturalWidth() const {
    const pennet::SupplierInterface* supplier = UI_GetDrawSupplier();
    const float text = supplier ? EntryFont(*supplier, *this)->MeasureTextWidth(GetLabelText()) : 0;
    return std::ceil(kImageColumn + text + kShortcutColumn);
}

void IconFlyoutMenuItem::UI_Draw(pennet::Pennet* drawing) const {
    if (!drawing || !mTool) return;
    DrawButtonParameters frame(*this, nullptr);
    // The pressed look is set only in this frame's parameters, so a selected entry appears pressed
    // while its own control state is unchanged.
    if (mSelected) frame.state.Set(kControlStatePressed);
    Draw(drawing, frame);
    const RectT<float> r = UI_GetLocalRectF(false);
    pennet::SurfaceInterface& surface = drawing->GetSurface();
    const UString imageName = mTool->GetImageName(GetControlState(true), mSelected);
    if (mCache && mResources && !imageName.empty()) {
        const pennet::ImageInterface* image = nullptr;
        // The exception must not leave the drawing code: the entry then goes without its image,
        // but its label and shortcut are still drawn.
        try {
            image = mCache->GetImage(mResources, &drawing->GetSupplier(), qircore::UTF16to8(imageName),
                                     pennet::kImageFileTypePNG);
        } catch (const std::exception&) { // an image that does not decode is left out
        }
        if (image)
            surface.DrawImage(*image,
                              {std::floor((kImageColumn - static_cast<float>(image->GetWidth())) / 2),
                               std::floor((r.height - static_cast<float>(image->GetHeight())) / 2)},
                              1);
    }
    const pennet::FontP font = EntryFont(drawing->GetSupplier(), *this);
    const pennet::SolidBrush brush(GetColor(GetDefaultTextColorID()));
    const float baseline = GetFontBaseline(font, r);
    surface.DrawText(GetLabelText(), brush, *font, {kImageColumn, baseline}, pennet::kTextAlignmentLeft,
                     pennet::kTextTruncationEndEllipsis,
                     std::max(0.0f, r.width - kImageColumn - kShortcutColumn));
    // The x given is the right end of the text, 8 in from the entry's edge, so shortcuts of
    // different lengths line up on the right.
    if (!mTool->GetShortcutString().empty())
        surface.DrawText(mTool->GetShortcutString(), brush, *font, {r.width - 8, baseline},
                         pennet::kTextAlignmentRight, pennet::kTextTruncationNone, 0);
}

bool IconFlyoutMenuItem::DisplaysBorderByDefault(ControlStateFlags state) const {
    return mSelected || state.IsAnySet(kControlStatePressed | kControlStateRollover);
}

void IconFlyoutMenuItem::UserClicked(ModifierFlags) {
    if (!mMenu) return;
    const auto& buttons = mMenu->mButtons;
    const auto found = std::find(buttons.begin(), buttons.end(), this);
    // The index is the entry's position in mButtons, the same numbering that GetButton and
    // ReSetMenuItems use.
    if (found != buttons.end()) mMenu->Close(static_cast<long>(found - buttons.begin()));
}

// UI_IconFlyoutMenu -----------------------------------------------------------------------------

UI_IconFlyoutMenu::UI_IconFlyoutMenu(const UI_MessageHandler& handler,
                                     const pennet::SupplierInterface* supplier, UI_Node* owner, bool flag)
    : OS_PopupWindow(supplier, nullptr, true, true), mHandler(handler), mOwner(owner), mFlag(flag) {
    UI_SetNodeID("UI_IconFlyoutMenu");
}

UI_IconFlyoutMenu::~UI_IconFlyoutMenu() {
    // Entries are reference counted and may outlive the menu; with the pointer cleared, a later
    // click on one does nothing in UserClicked.
    for (const auto& button : mButtons) button->mMenu = nullptr;
}

void UI_IconFlyoutMenu::AddButtons(const std::vector<boost::intrusive_ptr<IconFlyoutMenuItem>>& buttons) {
    for (const auto& button : buttons) {
        // Null entries take no index: adding A, null, B gives A index 0 and B index 1.
        if (!button) continue;
        button->mMenu = this;
        mButtons.push_back(button);
        ChildPushBack(button);
    }
}

IconFlyoutMenuItem* UI_IconFlyoutMenu::GetButton(std::size_t index) const {
    return index < mButtons.size() ? mButtons[index].get() : nullptr;
}

// An index that matches no entry, such as -1, clears the selection from all of them.
void UI_IconFlyoutMenu::ReSetMenuItems(long selected) {
    for (std::size_t i = 0; i != mButtons.size(); ++i)
        mButtons[i]->SetSelected(static_cast<long>(i) == selected);
}

void UI_IconFlyoutMenu::DoFlyout(const RectT<float>& globalRect) {
    float width = 0;
    // Every entry gets the width of the widest one, so this has to be known before the rectangles
    // are set.
    for (const auto& button : mButtons) width = std::max(width, button->GetNaturalWidth());
    const float height = IconFlyoutMenuItem::kHeight * static_cast<float>(mButtons.size());
    for (std::size_t i = 0; i != mButtons.size(); ++i)
        mButtons[i]->UI_SetLocalRectF(
            {0, IconFlyoutMenuItem::kHeight * static_cast<float>(i), width, IconFlyoutMenuItem::kHeight});
    const RectT<float> screen = GetMonitorRectFromRect(globalRect);
    float x = globalRect.Right();
    // The menu opens on the right and moves to the left side if it would cross the monitor's edge.
    // For a rectangle from 1800 to 1840 on a monitor ending at 1920, a menu 120 wide would reach
    // 1960, so it goes to 1680.
    if (x + width > screen.Right()) x = globalRect.x - width;
    float y = globalRect.y;
    if (y + height > screen.Bottom()) y = screen.Bottom() - height;
    // These limits come last so that a menu larger than the monitor keeps its left and top edges
    // visible and overflows at the right or bottom.
    x = std::max(x, screen.x);
    y = std::max(y, screen.y);
    UI_SetGlobalStructureRect(
        {static_cast<std::int32_t>(std::floor(x)), static_cast<std::int32_t>(std::floor(y)),
         static_cast<std::int32_t>(std::ceil(width)), static_cast<std::int32_t>(std::ceil(height))});
    UI_Show(true);
    // The filter lets the menu see presses outside itself. The check keeps a second DoFlyout
    // without a Close between from registering it twice.
    if (!mFilter) mFilter = std::make_unique<UI_NodeManager::AddAndRemoveMouseEventFilterNode>(nullptr, this);
}

void UI_IconFlyoutMenu::Dismiss() {
    if (IsOpen()) Close(-1);
}

void UI_IconFlyoutMenu::Close(long chosen) {
    // Resetting the filter, hiding the window or running the handler may drop other references to
    // the menu, so this one keeps it alive to the end.
    const boost::intrusive_ptr<UI_IconFlyoutMenu> keep(this);
    mFilter.reset();
    UI_Show(false);
    // The handler runs last, when the filter is gone and the window hidden, so a DoFlyout called
    // from it starts from a closed menu.
    const UI_MessageHandler handler = mHandler;
    if (handler && *handler) {
        IconFlyoutMenuChangedMessage message(this, chosen);
        (*handler)(&message);
    }
}

bool UI_IconFlyoutMenu::UI_DoPreMouseEvent(UI_Node* target, const MouseEvent& event) {
    if (!UI_IsShown()) return false;
    // Events inside the menu go on to its entries. A null target counts as outside.
    if (target && target->UI_IsDescendantOf(this)) return false;
    if (event.IsAction(kMouseActionDown) || event.IsAction(kMouseActionWheel)) {
        Close(-1);
        // The press or wheel turn that closes the menu is consumed, so it does not also act on
        // what lies beneath. Other outside events, such as moves, pass through.
        return true;
    }
    return false;
}

bool UI_IconFlyoutMenu::UI_DoKeyboardEvent(UI_Node*, const KeyboardEvent& event) {
    if (!event.IsActionKeyDown() || event.GetKeyCode() != kKeyEscape || !IsOpen()) return false;
    Close(-1);
    return true;
}

} // namespace qirui::ui
