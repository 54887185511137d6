/*
 * Shows a text with an arrow that opens a menu of entries and, when editable, lets the user type
 * over the text. The shown text, the selected index and the number data describe one choice and
 * are updated together. Menu choices go through SetValue, keys through Typed and Commit, and
 * changes of the number data through NumberChanged. The flag mSettingText keeps the popup's own
 * writes to the number data from replacing the text. User changes are wrapped in begin, continue
 * and finish calls; the setters make none of these themselves.
 */
#include "qirui/UI_Popup.hpp"

#include "qirui/OS_Menu.hpp"
#include "qirui/PennetImageResourceCache.hpp"
#include "qirui/ResourceManager.hpp"
#include "qirui/UI_ControlParts.hpp"
#include "qirui/UI_NodeManager.hpp"

#include "qircore/StringUtilities.hpp"

#include "pennet/Paint.hpp"
#include "pennet/Path.hpp"
#include "pennet/Supplier.hpp"
#include "pennet/Surface.hpp"

#include <algorithm>
#include <cmath>

namespace qirui::ui {

namespace {

// NaN stands for a text that is no number; callers test for it and then leave the number data
// alone.
double ReadNumber(const UString& text) {
    return qircore::utility::StringToNumber(text, qircore::utility::kStringToNumberLenient);
}

} // namespace

UI_Popup::UI_Popup(std::int32_t type, bool flag) : mType(type), mFlag(flag), mEditable(type == 1) {
    // The function holds a bare pointer to this popup, so it must not be called after the popup is
    // gone.
    mData.SetChangeFunction([this] { NumberChanged(); });
}

UI_Popup::~UI_Popup() = default;

std::int32_t UI_Popup::AppendItem(const UString& text) {
    Item item;
    item.text = text;
    mItems.push_back(item);
    UI_Invalidate();
    return static_cast<std::int32_t>(mItems.size() - 1);
}

UString UI_Popup::GetItemText(std::int32_t index) const {
    return index >= 0 && static_cast<std::size_t>(index) < mItems.size() ? mItems[index].text : UString();
}

void UI_Popup::SetItemText(std::int32_t index, const UString& text) {
    if (index < 0 || static_cast<std::size_t>(index) >= mItems.size()) return;
    mItems[index].text = text;
    // Renaming the selected entry also replaces the shown text; renaming another one leaves it.
    if (index == mSelected) mText.Show(text);
    UI_Invalidate();
}

void UI_Popup::EnableItem(std::int32_t index, bool enable) {
    if (index < 0 || static_cast<std::size_t>(index) >= mItems.size()) return;
    mItems[index].enabled = enable;
}

bool UI_Popup::IsItemEnabled(std::int32_t index) const {
    return index >= 0 && static_cast<std::size_t>(index) < mItems.size() && mItems[index].enabled;
}

// The entries and the selection go, but the text on show and the number stay as they were.
void UI_Popup::RemoveAllItems() {
    mItems.clear();
    mSelected = -1;
    UI_Invalidate();
}

// The text must match exactly, and the first of several equal entries wins. Separators are
// skipped, so an empty text cannot select one.
std::int32_t UI_Popup::FindItem(const UString& text) const {
    for (std::size_t i = 0; i != mItems.size(); ++i)
        if (!mItems[i].IsSeparator() && mItems[i].text == text) return static_cast<std::int32_t>(i);
    return -1;
}

void UI_Popup::SetValue(std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= mItems.size() || mItems[index].IsSeparator()) {
        // A bad index or a separator clears the selection and leaves the shown text and number
        // alone.
        mSelected = -1;
    } else {
        mSelected = index;
        // Passing false keeps the index just set. A search by text would move the selection to the
        // first entry when two have the same text.
        SetValueString(mItems[index].text, false);
    }
    UI_Invalidate();
}

void UI_Popup::SetValueString(const UString& text, bool select) {
    mText.Show(text);
    if (select) mSelected = FindItem(text);
    const double number = ReadNumber(text);
    if (!std::isnan(number)) {
        // While the flag is set NumberChanged returns at once. Without it, a change reported by
        // the number data would put the formatted number over the text just given.
        mSettingText = true;
        mData.SetValueUnclamped(number);
        mSettingText = false;
    }
    UI_Invalidate();
}

void UI_Popup::NumberChanged() {
    if (mSettingText) return;
    // The new value becomes the shown text first, and that text then looks for its entry, so an
    // entry is selected when it is written exactly as the number is formatted here.
    mText.Show(FormatFieldNumber(mData.GetValue(), mData.GetDecimalPlaces(), false, false));
    mSelected = FindItem(mText.text);
    UI_Invalidate();
}

void UI_Popup::EditSelectAll() {
    if (!mEditable) return;
    // The highlight is drawn while the popup has the keyboard focus, so the focus is taken along
    // with the selection.
    UI_GainKeyboardFocus(kFocusReasonMouse);
    mText.allSelected = true;
    UI_Invalidate();
}

bool UI_Popup::IsEditingInPlace() const {
    return mEditable && UI_HasKeyboardFocus();
}

void UI_Popup::DoPopupMenu(ModifierFlags modifiers) {
    // Handlers called below, and whatever runs while the menu is open, may release the popup; this
    // reference keeps it alive to the end.
    const boost::intrusive_ptr<UI_Popup> keep(this);
    // A text being typed is finished first, so its interactive change ends before the menu's
    // begins and the check mark matches the current text.
    Commit();
    const auto menu = CreateOSMenu();
    for (std::size_t i = 0; i != mItems.size(); ++i) {
        // Ids are the index plus one, because zero or less means that nothing was chosen.
        // Separators use up an id too, so id 3 is entry 2 whatever stands before it.
        const std::int32_t id = static_cast<std::int32_t>(i + 1);
        if (mItems[i].IsSeparator()) {
            menu->AddSeparator(id);
            continue;
        }
        menu->AddItem(mItems[i].text, id, FindIconImage(mItems[i].icon));
        if (!mItems[i].enabled) menu->EnableItem(id, false);
        if (static_cast<std::int32_t>(i) == mSelected) menu->CheckItem(id, true);
    }
    const RectT<float> r = UI_GetLocalRectF(false);
    // The down state spans the menu call, and drawing reads it for the pressed face.
    SetDownState(true);
    const std::int32_t id = UI_DoContextMenu(menu, this, {r.x, r.Bottom()});
    SetDownState(false);
    // The size is read again here, so an id past the end of a list shortened while the menu was
    // open is dropped.
    if (id <= 0 || static_cast<std::size_t>(id) > mItems.size()) return;
    // Choosing the entry that is already selected runs the same sequence; there is no test for an
    // unchanged value.
    BeginInteractiveChange();
    SetValue(id - 1);
    ContinueInteractiveChange(modifiers);
    FinishInteractiveChange();
    FinishedUserChange();
}

void UI_Popup::Typed(ModifierFlags modifiers) {
    // The first edit opens the interactive change and later ones join it, so a whole typed text is
    // one change with many continue steps.
    if (!IsInInteractiveChange()) BeginInteractiveChange();
    // The selection follows each character and becomes -1 as soon as the text matches no entry.
    mSelected = FindItem(mText.text);
    const double number = ReadNumber(mText.text);
    // While the text is no number, the number data keeps its last value. The flag keeps the text
    // as typed, not reformatted.
    if (!std::isnan(number)) {
        mSettingText = true;
        mData.SetValueUnclamped(number);
        mSettingText = false;
    }
    UI_Invalidate();
    ContinueInteractiveChange(modifiers);
}

void UI_Popup::Commit() {
    // With no typing under way this does nothing, so the menu, the focus change and the owner can
    // all call it without checking first.
    if (!mText.editing) return;
    // Editing is cleared before the handlers run. If one of them moves the focus and so leads back
    // here, the test above ends that second call. The number needs no update, as Typed wrote it
    // after the last character.
    mText.editing = false;
    mSelected = FindItem(mText.text);
    UI_Invalidate();
    FinishInteractiveChange();
    FinishedUserChange();
}

RectT<float> UI_Popup::GetArrowRect() const {
    const RectT<float> r = UI_GetLocalRectF(false);
    const float width = std::min(kArrowWidth, r.width);
    return {r.Right() - width, r.y, width, r.height};
}

bool UI_Popup::UI_DoMouseEvent(UI_Node*, const MouseEvent& event) {
    if (!event.IsAction(kMouseActionDown) || IsDisabled()) return false;
    // Just the horizontal position decides: at or right of the arrow column's left edge counts as
    // the arrow.
    const bool onArrow = event.GetLocalPoint().x >= GetArrowRect().x;
    if (mEditable && !onArrow) {
        if (!event.IsButton(kMouseButtonPrimary)) return false;
        // The comparison is exact, so command together with another modifier still selects the
        // text. Returning false leaves the press to the owner.
        if (mModifiedScrubbing && event.GetModKeys().Get() == kModifierCommand) return false;
        EditSelectAll();
        return true;
    }
    // This is reached from the arrow of an editable popup, or from anywhere on one that is not
    // editable.
    if (!event.IsButton(kMouseButtonPrimary)) return false;
    DoPopupMenu(event.GetModKeys());
    return true;
}

bool UI_Popup::UI_DoCursor(UI_Node*, const PointT<float>&, ModifierFlags) {
    return false;
}

bool UI_Popup::UI_DoKeyboardEvent(UI_Node*, const KeyboardEvent& event) {
    if (!mEditable || IsDisabled()) return false;
    const boost::intrusive_ptr<UI_Popup> keep(this);
    if (event.IsActionKeyChar()) {
        const char16_t c = event.GetCharacter(0);
        // Control characters are refused here; Backspace, Return, Enter and Escape are handled as
        // key-down events below.
        if (c < u' ') return false;
        // A fully selected text is replaced by the next character, so it does not count towards
        // the limit. With a limit of 5 and "12345" shown, a character is dropped, but with the
        // text selected it is taken.
        const std::size_t kept = mText.allSelected ? 0 : mText.text.size();
        if (mMaximumCharacters > 0 && kept >= mMaximumCharacters) return true; // full: dropped
        // The text is saved before the first change and not again while editing goes on, so Escape
        // returns to the text from before the typing.
        if (!mText.editing) mStartText = mText.text;
        mText.Type(c);
        Typed(event.GetModKey());
        return true;
    }
    if (!event.IsActionKeyDown()) return false;
    switch (event.GetKeyCode()) {
    case kKeyBackspace:
        if (!mText.editing) mStartText = mText.text;
        mText.Backspace();
        Typed(event.GetModKey());
        return true;
    case kKeyReturn:
    case kKeyEnter:
        // With nothing being typed the key is left unhandled, so the caller can use it for
        // something else.
        if (!mText.editing) return false;
        Commit();
        return true;
    case kKeyEscape:
        if (!mText.editing) return false;
        // This puts back the text, its entry and, if it is a number, its value. The continue call
        // then lets an owner that followed the typing see the old value before the change
        // finishes. Unlike Commit, this path does not call FinishedUserChange.
        SetValueString(mStartText, true);
        ContinueInteractiveChange(event.GetModKey());
        FinishInteractiveChange();
        return true;
    default:
        return false;
    }
}

void UI_Popup::UI_FocusChanged(bool gained) {
    UI_InteractiveControlView::UI_FocusChanged(gained);
    if (!gained) {
        // Losing the focus removes the highlight and commits what was typed, as Return does.
        mText.allSelected = false;
        UI_EndEditing();
    }
}

void UI_Popup::SetSuppressFocusDrawing(bool suppress) {
    if (mSuppressFocusDrawing == suppress) return;
    mSuppressFocusDrawing = suppress;
    UI_Invalidate();
}

void UI_Popup::UI_EndEditing() {
    const boost::intrusive_ptr<UI_Popup> keep(this);
    Commit();
}

bool UI_Popup::UI_InvalidateOnMouseOverChange() const {
    return !UI_IsDisabled();
}

void UI_Popup::measure(tolvu::extents_t& extents) {
    UI_Node::measure(extents);
    // Guides from the base measurement are dropped, so the list ends with the text baseline alone,
    // or empty when there is no supplier to make a font.
    extents.vertical.guide_set.clear();
    if (const pennet::SupplierInterface* supplier = UI_GetDrawSupplier()) {
        pennet::FontP font;
        const UString style = GetFontStyleName();
        font.Reset(*supplier, GetFontName(), &style, GetFontSize());
        const RectT<float> r{0, 0, 0, static_cast<float>(extents.vertical.length)};
        extents.vertical.guide_set.push_back(static_cast<std::int32_t>(std::ceil(GetFontBaseline(font, r))));
    }
}

void UI_Popup::DrawFrame(pennet::SurfaceInterface& surface, const RectT<float>& r) const {
    // A button's frame: the face (pressed while the menu is open) and a 1-pixel outline.
    surface.FillRect(r, GetColor(GetDownState() ? kControlPressedFaceColorID : kControlFaceColorID));
    if (!mBorderNever)
        surface.StrokeRect(
            {r.x + 0.5f, r.y + 0.5f, std::max(0.0f, r.width - 1), std::max(0.0f, r.height - 1)},
            GetColor(kControlFrameColorID), 1);
}

void UI_Popup::DrawArrow(pennet::SurfaceInterface& surface, const RectT<float>& r,
                         const pennet::ColorRGBA& color) const {
    // A small triangle pointing down, in the middle of the arrow's column.
    pennet::Path arrow;
    // The triangle is 7 wide and 4 high, centred on the arrow column and on the height.
    const float cx = r.Right() - kArrowWidth / 2;
    const float cy = r.y + r.height / 2;
    arrow.MoveTo({cx - 3.5f, cy - 2});
    arrow.LineTo({cx + 3.5f, cy - 2});
    arrow.LineTo({cx, cy + 2});
    arrow.Close();
    surface.FillPath(arrow, pennet::SolidBrush(color));
}

void UI_Popup::UI_Draw(pennet::Pennet* drawing) const {
    if (!drawing) return;
    pennet::SurfaceInterface& surface = drawing->GetSurface();
    const RectT<float> r = UI_GetLocalRectF(false);
    DrawFrame(surface, r);
    pennet::FontP font;
    const UString style = GetFontStyleName();
    font.Reset(drawing->GetSupplier(), GetFontName(), &style, GetFontSize());
    const ThemeColorID textID = IsDisabled() ? GetDefaultTextDisabledColorID() : GetDefaultTextColorID();
    const pennet::ColorRGBA textColor = GetColor(textID);
    const pennet::SolidBrush brush(textColor);
    float x = r.x + kTextInset;
    // The chosen entry's colour swatch, before its text.
    if (mSelected >= 0 && static_cast<std::size_t>(mSelected) < mItems.size() && mItems[mSelected].hasColor) {
        // The swatch is a square that leaves 3 pixels above and below until it reaches the icon
        // width. The text then starts one inset to its right.
        const float side = std::min(kIconWidth, std::max(0.0f, r.height - 6));
        surface.FillRect({x, r.y + (r.height - side) / 2, side, side}, mItems[mSelected].color);
        x += side + kTextInset;
    }
    if (mEditable) {
        DrawField(*drawing, *font,
                  {x, r.y, std::max(0.0f, r.Right() - kArrowWidth - kTextInset - x), r.height}, textColor);
    } else {
        if (mText.allSelected && UI_HasKeyboardFocus() && !mText.text.empty())
            surface.FillRect({x, r.y + 2, font->MeasureTextWidth(mText.text), r.height - 4},
                             GetColor(kControlAccentColorID));
        surface.DrawText(mText.text, brush, *font, {x, GetFontBaseline(font, r)}, pennet::kTextAlignmentLeft,
                         pennet::kTextTruncationEndEllipsis, std::max(0.0f, r.Right() - kArrowWidth - x));
    }
    if (mDrawDivider && !mBorderNever) {
        const float dx = r.Right() - kArrowWidth + 0.5f;
        // Taking the half pixel off again puts the one-pixel fill on the first column of the arrow
        // area.
        surface.FillRect({dx - 0.5f, r.y + 3, 1, std::max(0.0f, r.height - 6)},
                         GetColor(kControlFrameColorID));
    }
    DrawArrow(surface, r, textColor);
    // The focus outline comes after the frame and covers the same pixels, so it replaces the
    // frame's colour.
    if (mEditable && UI_HasKeyboardFocus() && !mSuppressFocusDrawing)
        surface.StrokeRect(
            {r.x + 0.5f, r.y + 0.5f, std::max(0.0f, r.width - 1), std::max(0.0f, r.height - 1)},
            GetColor(kControlAccentColorID), 1);
    UI_Node::UI_Draw(drawing);
}

void UI_Popup::DrawField(pennet::Pennet& drawing, const pennet::FontInterface& font,
                         const RectT<float>& field, const pennet::ColorRGBA& color) const {
    pennet::SurfaceInterface& surface = drawing.GetSurface();
    const float baseline = GetFontBaseline(font, field);
    const bool focused = UI_HasKeyboardFocus();
    const std::int32_t alignment = GetTextAlignment();
    // Limiting the width to the field keeps the highlight and the caret from running past it when
    // the text is longer.
    const float width = std::min(field.width, font.MeasureTextWidth(mText.text));
    const auto [align, at] = UI_GetPennetTextAlignment(alignment, field, PointT<float>{field.x, baseline});
    // The anchor is the left edge, middle or right edge of the text, depending on the alignment.
    // For an anchor at 60 and a width of 40, the text starts at 60, 40 or 20.
    float left = at.x;
    if (align == pennet::kTextAlignmentCenter) left -= width / 2;
    if (align == pennet::kTextAlignmentRight) left -= width;
    if (mText.allSelected && focused && !mText.text.empty())
        surface.FillRect({left, field.y + 2, width, std::max(0.0f, field.height - 4)},
                         GetColor(kControlAccentColorID));
    // Clipped to the field: a text that is not truncated stays off the arrow.
    surface.SaveState();
    pennet::Path clip;
    clip.AddRect(field);
    surface.ClipToPath(clip);
    UI_DrawTextLine(drawing, font, mText.text, field, baseline, alignment, GetTextTruncation(), color);
    // The clip ends before the caret is drawn, because a text that fills the field puts the caret
    // at the field's right edge, just outside the clip.
    surface.RestoreState();
    // The caret after the typed text.
    if (focused && mText.editing)
        surface.FillRect({left + width, field.y + 3, 1, std::max(0.0f, field.height - 6)}, color);
}

// Entries with icons and colours -------------------------------------------------------------------

std::int32_t UI_Popup::AddItem(const UString& text) {
    return AppendItem(text);
}

std::int32_t UI_Popup::AddItem(const UString& text, const UString& iconName) {
    const std::int32_t index = AppendItem(text);
    // AppendItem adds at the end, so the last entry is the one just made.
    mItems.back().icon = iconName;
    return index;
}

std::int32_t UI_Popup::AddItem(const UString& text, const pennet::ColorRGBA& color) {
    const std::int32_t index = AppendItem(text);
    mItems.back().hasColor = true;
    mItems.back().color = color;
    return index;
}

std::vector<UI_PopupItem> UI_Popup::GetItems() const {
    return mItems;
}

namespace {

// The supplier a popup measures with: the given one, else the node manager's default (null
// without a node manager).
const pennet::SupplierInterface* MeasuringSupplier(const pennet::SupplierInterface* supplier) {
    if (supplier) return supplier;
    const UI_NodeManager* manager = UI_NodeManager::Get(true);
    return manager ? manager->GetDefaultDrawSupplier() : nullptr;
}

float WidestText(const pennet::FontInterface& font, const std::vector<UI_PopupItem>& items) {
    float widest = 0;
    for (const UI_PopupItem& item : items) widest = std::max(widest, font.MeasureTextWidth(item.text));
    return widest;
}

bool HasPictures(const std::vector<UI_PopupItem>& items) {
    return std::any_of(items.begin(), items.end(),
                       [](const UI_PopupItem& item) { return item.hasColor || !item.icon.empty(); });
}

} // namespace

PointT<float> UI_Popup::UI_GetRecommendedSize(const pennet::SupplierInterface* supplier,
                                              const std::vector<UI_PopupItem>& items,
                                              float minimumWidth) const {
    const pennet::SupplierInterface* made = MeasuringSupplier(supplier);
    if (!made) return {minimumWidth, kVerticalPadding};
    const pennet::FontP font = UI_MakeControlFont(*made, *this);
    // The width is the widest entry rounded up, an inset on each side and the arrow column. One
    // entry with an icon or colour widens the result for the whole list.
    float width = std::ceil(WidestText(*font, items)) + 2 * kTextInset + kArrowWidth;
    if (HasPictures(items)) width += kIconWidth + kTextInset;
    return {std::max(minimumWidth, width), std::ceil(UI_GetLineHeight(*font)) + kVerticalPadding};
}

PointT<float> UI_Popup::UI_GetRecommendedSize(const pennet::SupplierInterface* supplier,
                                              const std::vector<UI_PopupItem>& items, float fontSize,
                                              float initialWidth, float maximumWidth, float height,
                                              float iconColumnWidth, const PointT<float>& contentOffset, bool,
                                              bool fitValueString) const {
    const pennet::SupplierInterface* made = MeasuringSupplier(supplier);
    if (!made) return {initialWidth, height};
    const pennet::FontP font = UI_MakeFont(*made, GetFontName(), GetFontStyleName(), fontSize);
    float widest = WidestText(*font, items);
    // The shown text may be typed and wider than any entry, so it is measured as well when asked
    // for.
    if (fitValueString) widest = std::max(widest, font->MeasureTextWidth(mText.text));
    float width = std::ceil(widest) + 2 * kTextInset + kArrowWidth + iconColumnWidth + contentOffset.x;
    width = std::max(initialWidth, width);
    // The maximum is applied last and wins over the initial width: 200 with a maximum of 150 gives
    // 150. Zero or less means no limit.
    if (maximumWidth > 0) width = std::min(width, maximumWidth);
    return {width, std::max(height, std::ceil(UI_GetLineHeight(*font)) + kVerticalPadding + contentOffset.y)};
}

float UI_Popup::GetIconColumnWidth() const {
    // A width that was set wins, even zero; otherwise the column takes space when some entry has
    // an icon or colour.
    if (mIconMenu.iconColumnWidth) return static_cast<float>(*mIconMenu.iconColumnWidth);
    return HasPictures(mItems) ? kIconWidth + kTextInset : 0;
}

PointT<float> UI_Popup::GetContentOffset() const {
    // The content moves one pixel right and down while the popup is held down.
    return GetDownState() ? PointT<float>{1, 1} : PointT<float>{0, 0};
}

void UI_Popup::SetIconMenuParameter(std::int32_t parameter, const std::int32_t* value) {
    if (!value) return;
    // The order of this array is the parameter numbering, 0 to 3, so entries must not be
    // rearranged. Numbers 4 and 5 belong to the text overload and 6 to the bool one; a number
    // given to the wrong overload is ignored.
    std::optional<std::int32_t>* slots[] = {&mIconMenu.selectionColumnWidth, &mIconMenu.iconColumnWidth,
                                            &mIconMenu.itemHeight, &mIconMenu.fontSize};
    if (parameter >= 0 && parameter < 4) *slots[parameter] = *value;
}

void UI_Popup::SetIconMenuParameter(std::int32_t parameter, const UString* value) {
    if (!value) return;
    if (parameter == 4) mIconMenu.selectionIconName = *value;
    if (parameter == 5) mIconMenu.selectionIconDarkName = *value;
}

void UI_Popup::SetIconMenuParameter(std::int32_t parameter, const bool* value) {
    if (value && parameter == 6) mIconMenu.includeVerticalSeparator = *value;
}

const pennet::ImageInterface* UI_Popup::FindIconImage(const UString& name) const {
    if (name.empty() || !mImageCache) return nullptr;
    const std::string key = qircore::UTF16to8(name);
    // The cache is asked first, so a picture it holds needs no resource read. A missing resource
    // gives null, and the entry goes into the menu without an icon.
    if (const pennet::ImageInterface* kept = mImageCache->GetImage(key)) return kept;
    if (!mResources) return nullptr;
    const std::vector<unsigned char> bytes = mResources->GetResource(name, u"png");
    if (bytes.empty()) return nullptr;
    try {
        return mImageCache->GetImage(key, bytes, UI_GetDrawSupplier());
    } catch (const std::exception&) {
        return nullptr; // bytes that are no picture show no icon
    }
}

} // namespace qirui::ui
