/*
 * Runs a button whose drop-down is a list of picture rows. A primary press reaches DoPopupMenu,
 * which places and shows the window and starts an interactive change; a choice in the list comes
 * back through ItemSelected and becomes the popup's value. The window decides when the drop-down
 * ends and calls FinishPopup, which reports the result, redraws the button and hides the window.
 * Row index, popup entry and value share one numbering, so rows and entries must be added
 * together. The button owns the window by counted reference, while the window holds a plain
 * pointer back that the button's destructor clears.
 */
#include "controls/UI_PicturePopupListBox.hpp"

#include "controls/ControlSupport.hpp"

#include "pennet/Image.hpp"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>

namespace qirui::controls {

namespace {

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2. A plain cast would cut toward zero
// and shift positions left of or above the origin differently from the others.
std::int32_t Nearest(float v) {
    return static_cast<std::int32_t>(std::floor(v + 0.5f));
}

// Rounds up so that content is not cut off: 12.1 gives 13. A negative size counts as 0.
std::int32_t CeilSize(float v) {
    return static_cast<std::int32_t>(std::ceil(std::max(0.0f, v)));
}

// The part of a popup's rectangle left of its arrow, and the arrow's part.
std::pair<ui::RectT<float>, ui::RectT<float>> PopupRectPair(const ui::RectT<float>& r, float arrowWidth) {
    // The arrow takes its width first and the text gets the rest. With an arrow of 20, a width of
    // 100 splits into 80 and 20, while a width of 10 splits into 0 and 10, so neither part goes
    // negative and the two still add up to the whole.
    const float text = std::max(0.0f, r.width - arrowWidth);
    return {{r.x, r.y, text, r.height}, {r.x + text, r.y, r.width - text, r.height}};
}

} // namespace

// UI_PicturePopupListBoxItem --------------------------------------------------------------------

UI_PicturePopupListBoxItem::UI_PicturePopupListBoxItem(const ui::UString& text, const ui::UString& imageName)
    : ui::UI_ListBoxItem(false), mImageName(imageName), mText(text), mPicture(new ui::UI_StaticImage()),
      mLabel(new ui::UI_StaticText(text)) {
    // The function captures this without holding a reference, so the destructor has to replace it.
    mPicture->SetImageSupplyFunction(
        [this](ui::UI_PictureSupplyMessage* message) { message->SetImage(GetRowImage()); });
    mPicture->UI_Show(true);
    mLabel->UI_Show(true);
    ChildPushBack(mPicture);
    ChildPushBack(mLabel);
}

UI_PicturePopupListBoxItem::~UI_PicturePopupListBoxItem() {
    // The picture is reference counted and can outlive the row. An empty supply function keeps it
    // from calling into a row that is gone.
    mPicture->SetImageSupplyFunction(ui::UI_PictureSupplyFunction());
}

const pennet::ImageInterface* UI_PicturePopupListBoxItem::GetRowImage() const {
    return mLookup ? mLookup(mImageName) : nullptr;
}

// Reads the row's current rectangle, so the row must have its size first. For a 16 x 16 image at x
// 0 in a row of 200 x 20, the picture gets {5, 2, 16, 16} and the label {26, 2, 174, 16}, which
// ends at the row's right edge.
void UI_PicturePopupListBoxItem::LayoutItem() {
    const ui::RectT<float> l = UI_GetLocalRectF(false);
    const ui::RectT<std::int32_t> image = mPicture->GetImageRect();
    const auto iw = static_cast<float>(image.width), ih = static_cast<float>(image.height);
    mPicture->UI_SetLocalRectF({5, 2, iw, std::min(ih, l.height - 4)});
    mLabel->UI_SetLocalRectF({iw + 10, 2, l.width - (static_cast<float>(image.x) + iw) - 10, l.height - 4});
}

// UI_PicturePopupListBox ------------------------------------------------------------------------

UI_PicturePopupListBox::UI_PicturePopupListBox(std::int32_t width, std::int32_t height)
    : mListBox(new ui::UI_ListBox(false, false, true, false)), mDropWidth(width), mDropHeight(height) {
    mListBox->Init();
    mListBox->SetSupportNoneSelected(false);
    mListBox->SetSupportDeselectAllOnEmptyListClick(false);
    mListBox->SetSupportMultipleSelections(false);
    mListBox->SetWantsKeyboardFocus(true);
    // The list reports through a shared function object that captures this. Keeping it in
    // mSelected lets the destructor empty the same object.
    mSelected = boost::make_shared<ui::UI_ListBox::ItemSelectedFunction>(
        [this](ui::ListSelectionFlags) { ItemSelected(); });
    mListBox->SetItemSelectedCallback(mSelected);
    UI_SetNodeID("UI_PicturePopupListBox");
    SetImageSupplyFunction([this](ui::UI_PictureSupplyMessage* message) { SupplyImage(message); });
}

// Cuts both ways back into this control before its members go. The window must forget its owner
// before it hides: hiding can cost it the activation, and its Finish would then take a counted
// reference to a control already being destroyed.
UI_PicturePopupListBox::~UI_PicturePopupListBox() {
    mSelected->clear();
    if (mWindow) {
        mWindow->ForgetOwner();
        mWindow->UI_Hide(false);
    }
}

void UI_PicturePopupListBox::AddItem(const ui::UString& text, const ui::UString& imageName) {
    const boost::intrusive_ptr<UI_PicturePopupListBoxItem> row =
        new UI_PicturePopupListBoxItem(text, imageName);
    mListBox->AppendItem(row);
    // The lookup has to be in place before the picture is measured, because GetRowImage gives null
    // without one.
    row->SetImageLookup(mLookup);
    const ui::RectT<std::int32_t> image = row->GetPicture()->GetImageRect();
    // A 16 x 16 image with a label 80 wide makes a row of 111 x 20. The drop-down then grows by 20
    // in height and becomes at least 115 wide; the height adds to the one given to the
    // constructor.
    const float width = row->GetLabel()->GetTextWidth() + static_cast<float>(image.width) + 10 + 5;
    const float height = static_cast<float>(image.height) + 4;
    row->UI_SetLocalRectF({0, 0, width, height});
    mDropHeight += CeilSize(height);
    mDropWidth = std::max(mDropWidth, CeilSize(width) + 4);
    // Comes after the row's rectangle is set, since the layout is worked out from it.
    row->LayoutItem();
    // The popup's entries follow the rows, so that the popup's value can name any row.
    UI_Popup::AddItem(text, imageName);
}

// The margins are added to the fallback size too: a 16 x 16 picture gives 36 x 20, and no picture
// gives 40 x 19.
ui::RectT<float> UI_PicturePopupListBox::CalculateRecommendedSize() const {
    const pennet::ImageInterface* image = GetSelectedImage();
    const float width = image ? static_cast<float>(image->GetWidth()) : 20;
    const float height = image ? static_cast<float>(image->GetHeight()) : 15;
    return {0, 0, width + 20, height + 4};
}

// Rounds the button's edges and takes the size as their difference, so the drop-down meets the
// button where it is drawn. With x 10.4 and width 20.2 the edges are 10 and 31 and the width is
// 21, where rounding the width alone would give 20. The height is the smaller of the collected row
// height and the list's own maximum.
ui::RectT<std::int32_t> UI_PicturePopupListBox::DropDownRect() const {
    const ui::RectT<float> g = UI_LocalToGlobalF(UI_GetLocalRectF(false));
    const std::int32_t left = Nearest(g.x), top = Nearest(g.y);
    const ui::RectT<std::int32_t> b{left, top, Nearest(g.x + g.width) - left, Nearest(g.y + g.height) - top};
    const std::int32_t h = std::min(mDropHeight, static_cast<std::int32_t>(mListBox->GetMaxSize().height));
    return qirmirtkiv::controls::DropDownPlacement(b, mDropWidth, h);
}

// The window is made once and used again for later openings, so the list is moved into its
// container a single time. DoPopupMenu sets the rectangle anew at each opening.
void UI_PicturePopupListBox::CreatePopupWindow() {
    const ui::RectT<std::int32_t> r = DropDownRect();
    if (mWindow) return;
    mWindow = new UI_PicturePopupListboxWindow(UI_GetDrawSupplier(), this);
    mWindow->GetContainer()->ChildPushBack(mListBox);
    mWindow->UI_SetGlobalStructureRect(r);
}

void UI_PicturePopupListBox::DoPopupMenu(ui::ModifierFlags) {
    if (mOpen) return;
    // The calls below can run code that drops the last outside reference to this control; the
    // local reference keeps it alive until the method returns.
    const boost::intrusive_ptr<UI_PicturePopupListBox> keep(this);
    // The rows must exist before DropDownRect asks the list for its maximum height. The selection
    // made during the rebuild is not reported, because mOpen is still false and ItemSelected
    // returns at once.
    if (GetPopupType() == 2) RebuildItemsFromPopup();
    const ui::RectT<std::int32_t> r = DropDownRect();
    CreatePopupWindow();
    // The container lies in the window's coordinates, so it gets the size at the origin, while the
    // window gets the global rectangle.
    const ui::RectT<float> inside{0, 0, static_cast<float>(r.width), static_cast<float>(r.height)};
    mWindow->GetContainer()->UI_SetLocalRectF(inside);
    mWindow->UI_SetGlobalStructureRect(r);
    mListBox->UI_SetLocalRectF(mWindow->GetContainer()->UI_GetLocalRectF(false));
    mListBox->UI_Show(true);
    mWindow->UI_Show(true);
    mWindow->UI_Activate();
    mOpen = true;
    mListBox->UI_GainKeyboardFocus(ui::kFocusReasonHandOver);
    BeginInteractiveChange();
}

void UI_PicturePopupListBox::FinishPopup(bool cancel) {
    const boost::intrusive_ptr<UI_PicturePopupListBox> keep(this);
    if (mOpen) {
        // Cleared before any notification, so that a second call caused by one of them, or by the
        // loss of activation on hiding, does not report the end of the change twice.
        mOpen = false;
        if (cancel) {
            CancelInteractiveChange();
        } else {
            FinishedUserChange();
            FinishInteractiveChange();
        }
        ShowSelection();
        UI_Invalidate();
        UI_GainKeyboardFocus(ui::kFocusReasonHandOver);
    }
    if (mWindow) mWindow->UI_Hide(true);
}

// The popup takes any index, but the list's selection moves only for an existing row. With three
// rows, 2 selects the last one, while -1 or 3 leaves the list as it was. The sign is tested before
// the cast, which would turn -1 into a huge index.
void UI_PicturePopupListBox::SetValue(std::int32_t index) {
    UI_Popup::SetValue(index);
    if (index >= 0 && static_cast<std::size_t>(index) < mListBox->CountItems())
        mListBox->SelectItem(static_cast<std::size_t>(index), true, true);
    ShowSelection();
    UI_Invalidate();
}

// The list allows one selected row, so the first of the set is the selection. Rows made by
// RebuildItemsFromPopup are not picture rows, fail the cast and give null. The button's own lookup
// is asked here, not the one stored in the row.
const pennet::ImageInterface* UI_PicturePopupListBox::GetSelectedImage() const {
    const std::set<std::uint32_t> selected = mListBox->GetSelectedItems();
    if (selected.empty() || !mLookup) return nullptr;
    const auto* row = dynamic_cast<const UI_PicturePopupListBoxItem*>(mListBox->GetItem(*selected.begin()));
    return row ? mLookup(row->GetImageName()) : nullptr;
}

void UI_PicturePopupListBox::SupplyImage(ui::UI_PictureSupplyMessage* message) const {
    message->SetImage(GetSelectedImage());
}

void UI_PicturePopupListBox::ShowSelection() {
    // Removes the text shown for the previous selection, which would otherwise stay beneath the
    // new one.
    DeleteChildren();
    const std::set<std::uint32_t> selected = mListBox->GetSelectedItems();
    if (selected.empty()) return;
    ui::UI_ListBoxItem* row = mListBox->GetItem(*selected.begin());
    ui::RectT<float> rect = PopupRectPair(UI_GetLocalRectF(false), kArrowWidth).first;
    // Leaves 4 at the left and 2 above and below: a text part of {0, 0, 80, 24} becomes {4, 2, 76,
    // 20}, whose right edge still touches the arrow's part.
    rect = {rect.x + 4, rect.y + 2, rect.width - 4, rect.height - 4};
    ShowSelectedItem(rect, row);
    // Calls the base class by name, since this class's SetValue calls ShowSelection and the two
    // would recurse without end.
    if (GetPopupType() == 2) UI_Popup::SetValue(static_cast<std::int32_t>(*selected.begin()));
}

void UI_PicturePopupListBox::ShowSelectedItem(const ui::RectT<float>& rect, ui::UI_ListBoxItem* row) {
    if (mDrawer) {
        (*mDrawer)(rect, row);
        return;
    }
    if (GetPopupType() == 2 || !row) return;
    if (const ui::UI_StaticText* label = row->GetItemLabel()) {
        // The button shows a new text with the same value; the row's label stays in the list.
        const boost::intrusive_ptr<ui::UI_StaticText> text = new ui::UI_StaticText(label->GetValue());
        text->UI_SetLocalRectF(rect);
        ChildPushBack(text);
        text->UI_Show(true);
        text->UI_Invalidate();
    }
}

void UI_PicturePopupListBox::RebuildItemsFromPopup() {
    mListBox->ClearItems();
    // Each entry makes exactly one row, dividers included, so that a row's index equals its
    // entry's. Entries "A", "" and "B" become rows 0, 1 and 2, and value 2 selects "B".
    for (const ui::UI_PopupItem& item : GetItems()) {
        if (!item.text.empty()) {
            mListBox->AppendItem(item.text);
            continue;
        }
        const boost::intrusive_ptr<ui::UI_ListBoxItem> divider = new ui::UI_ListBoxItem(false);
        const boost::intrusive_ptr<ui::UI_Node> line = new ui::UI_SubView();
        line->UI_SetLocalRectF({0, 3, 1000, 4});
        line->UI_Show(true);
        divider->ChildPushBack(line);
        divider->UI_SetLocalRectF({0, 0, 1000, 10});
        divider->UI_Show(true);
        divider->SetSelectable(false);
        mListBox->AppendItem(divider);
    }
    if (GetValue() >= 0) mListBox->SelectItem(static_cast<std::size_t>(GetValue()), true, true);
}

// Selections made by code while the drop-down is closed end here, so they neither change the value
// nor notify anyone. In popup type 2 the choice continues the interactive change and the button is
// brought up to date in FinishPopup; the other types show it at once.
void UI_PicturePopupListBox::ItemSelected() {
    if (!mOpen) return;
    const std::set<std::uint32_t> selected = mListBox->GetSelectedItems();
    if (selected.empty()) return;
    const boost::intrusive_ptr<UI_PicturePopupListBox> keep(this);
    UI_Popup::SetValue(static_cast<std::int32_t>(*selected.begin()));
    if (GetPopupType() == 2)
        ContinueInteractiveChange();
    else
        ShowSelection();
}

bool UI_PicturePopupListBox::UI_DoMouseEvent(ui::UI_Node*, const ui::MouseEvent& event) {
    // Hover handling gets every event, also those that a disabled button turns down below.
    SendHover(event);
    if (!event.IsAction(ui::kMouseActionDown) || !event.IsButton(ui::kMouseButtonPrimary) || IsDisabled())
        return false;
    DoPopupMenu(event.GetModKeys());
    return true;
}

// UI_PicturePopupListboxWindow ------------------------------------------------------------------

UI_PicturePopupListboxWindow::UI_PicturePopupListboxWindow(const pennet::SupplierInterface* supplier,
                                                           UI_PicturePopupListBox* owner)
    : ui::OS_PopupWindow(supplier, nullptr, true, true), mOwner(owner),
      mFilter(std::make_unique<ui::UI_NodeManager::AddAndRemoveMouseEventFilterNode>(nullptr, this)),
      mContainer(new ui::OS_ViewContainer(true)) {
    UI_SetNodeID("UI_PicturePopupListboxWindow");
    mContainer->UI_SetLocalRectF(UI_GetLocalRectF(false));
    mContainer->UI_Show(true);
    ChildPushBack(mContainer);
}

UI_PicturePopupListboxWindow::~UI_PicturePopupListboxWindow() {
    // Stops the event filter before the container is destroyed. Left to member order, the
    // container would go first and the filter would still be registered.
    mFilter.reset();
}

// Both references are needed: the window and its owner must survive the notifications that
// FinishPopup sends. A null owner means the button is being destroyed, and then the window just
// hides.
void UI_PicturePopupListboxWindow::Finish(bool cancel) {
    const boost::intrusive_ptr<UI_PicturePopupListboxWindow> keep(this);
    if (mOwner) {
        const boost::intrusive_ptr<UI_PicturePopupListBox> owner(mOwner);
        owner->FinishPopup(cancel);
    }
    UI_Hide(true);
}

bool UI_PicturePopupListboxWindow::UI_DoPreMouseEvent(ui::UI_Node* target, const ui::MouseEvent& event) {
    // The walk starts at the target's parent and stops at the nearest window of this class, so a
    // node inside another such drop-down counts as outside this one. The window itself as target
    // is not found either.
    for (ui::UI_Node* n = target ? target->UI_GetParentNode() : nullptr; n; n = n->UI_GetParentNode())
        if (auto* window = dynamic_cast<UI_PicturePopupListboxWindow*>(n)) {
            if (window == this) return false;
            break;
        }
    // A press or a wheel turn elsewhere ends the drop-down and still reaches its target.
    if ((event.IsAction(ui::kMouseActionDown) || event.IsAction(ui::kMouseActionWheel)) && UI_IsShown())
        Finish(false);
    return false;
}

bool UI_PicturePopupListboxWindow::UI_DoMouseEvent(ui::UI_Node*, const ui::MouseEvent& event) {
    if (!event.IsAction(ui::kMouseActionDown) && !event.IsAction(ui::kMouseActionUp)) return false;
    Finish(false);
    return true;
}

bool UI_PicturePopupListboxWindow::UI_DoKeyboardEvent(ui::UI_Node*, const ui::KeyboardEvent& event) {
    // Auto-repeats are skipped, so a key still held from before the opening does not close the
    // list. Keys with modifiers are left to others.
    if (!event.IsActionKeyDown() || event.IsAutoRepeat() || !event.GetModKey().IsEmpty()) return false;
    const std::int32_t key = event.GetKeyCode();
    if (key != ui::kKeyReturn && key != ui::kKeyEnter && key != ui::kKeyEscape) return false;
    Finish(key == ui::kKeyEscape);
    return true;
}

void UI_PicturePopupListboxWindow::UI_ActivationChanged(std::int32_t activation) {
    // The check for being shown keeps a hidden window from finishing again.
    if (activation == ui::kActivationLost && UI_IsShown()) Finish(false);
    ui::OS_PopupWindow::UI_ActivationChanged(activation);
}

} // namespace qirui::controls
