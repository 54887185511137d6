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

double ReadNumber(const UString& text) {
    return qircore::utility::StringToNumber(text, qircore::utility::kStringToNumberLenient);
}

} // namespace

UI_Popup::UI_Popup(std::int32_t type, bool editable) : mType(type), mEditable(type == 1 && editable) {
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

void UI_Popup::RemoveAllItems() {
    mItems.clear();
    mSelected = -1;
    UI_Invalidate();
}

std::int32_t UI_Popup::FindItem(const UString& text) const {
    for (std::size_t i = 0; i != mItems.size(); ++i)
        if (!mItems[i].IsSeparator() && mItems[i].text == text) return static_cast<std::int32_t>(i);
    return -1;
}

void UI_Popup::SetValue(std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= mItems.size() || mItems[index].IsSeparator()) {
        mSelected = -1;
    } else {
        mSelected = index;
        SetValueString(mItems[index].text, false);
    }
    UI_Invalidate();
}

void UI_Popup::SetValueString(const UString& text, bool select) {
    mText.Show(text);
    if (select) mSelected = FindItem(text);
    const double number = ReadNumber(text);
    if (!std::isnan(number)) {
        mSettingText = true;
        mData.SetValueUnclamped(number);
        mSettingText = false;
    }
    UI_Invalidate();
}

void UI_Popup::NumberChanged() {
    if (mSettingText) return;
    mText.Show(FormatFieldNumber(mData.GetValue(), mData.GetDecimalPlaces(), false, false));
    mSelected = FindItem(mText.text);
    UI_Invalidate();
}

void UI_Popup::EditSelectAll() {
    if (!mEditable) return;
    UI_GainKeyboardFocus(kFocusReasonMouse);
    mText.allSelected = true;
    UI_Invalidate();
}

bool UI_Popup::IsEditingInPlace() const {
    return mEditable && UI_HasKeyboardFocus();
}

void UI_Popup::DoPopupMenu(ModifierFlags modifiers) {
    const boost::intrusive_ptr<UI_Popup> keep(this);
    Commit();
    const auto menu = CreateOSMenu();
    for (std::size_t i = 0; i != mItems.size(); ++i) {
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
    SetDownState(true);
    const std::int32_t id = UI_DoContextMenu(menu, this, {r.x, r.Bottom()});
    SetDownState(false);
    if (id <= 0 || static_cast<std::size_t>(id) > mItems.size()) return;
    BeginInteractiveChange();
    SetValue(id - 1);
    ContinueInteractiveChange(modifiers);
    FinishInteractiveChange();
    FinishedUserChange();
}

void UI_Popup::Typed(ModifierFlags modifiers) {
    if (!IsInInteractiveChange()) BeginInteractiveChange();
    mSelected = FindItem(mText.text);
    const double number = ReadNumber(mText.text);
    if (!std::isnan(number)) {
        mSettingText = true;
        mData.SetValueUnclamped(number);
        mSettingText = false;
    }
    UI_Invalidate();
    ContinueInteractiveChange(modifiers);
}

void UI_Popup::Commit() {
    if (!mText.editing) return;
    mText.editing = false;
    mSelected = FindItem(mText.text);
    UI_Invalidate();
    FinishInteractiveChange();
    FinishedUserChange();
}

bool UI_Popup::UI_DoMouseEvent(UI_Node*, const MouseEvent& event) {
    if (!event.IsAction(kMouseActionDown) || IsDisabled()) return false;
    const RectT<float> r = UI_GetLocalRectF(false);
    const bool onArrow = event.GetLocalPoint().x >= r.Right() - kArrowWidth;
    if (mEditable && !onArrow) {
        if (!event.IsButton(kMouseButtonPrimary)) return false;
        if (mModifiedScrubbing && event.GetModKeys().Get() == kModifierCommand) return false;
        EditSelectAll();
        return true;
    }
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
        if (c < u' ') return false;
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
        if (!mText.editing) return false;
        Commit();
        return true;
    case kKeyEscape:
        if (!mText.editing) return false;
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
        mText.allSelected = false;
        UI_EndEditing();
    }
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
        const float side = std::min(kIconWidth, std::max(0.0f, r.height - 6));
        surface.FillRect({x, r.y + (r.height - side) / 2, side, side}, mItems[mSelected].color);
        x += side + kTextInset;
    }
    if (mText.allSelected && UI_HasKeyboardFocus() && !mText.text.empty())
        surface.FillRect({x, r.y + 2, font->MeasureTextWidth(mText.text), r.height - 4},
                         GetColor(kControlAccentColorID));
    surface.DrawText(mText.text, brush, *font, {x, GetFontBaseline(font, r)}, pennet::kTextAlignmentLeft,
                     pennet::kTextTruncationEndEllipsis, std::max(0.0f, r.Right() - kArrowWidth - x));
    if (mDrawDivider && !mBorderNever) {
        const float dx = r.Right() - kArrowWidth + 0.5f;
        surface.FillRect({dx - 0.5f, r.y + 3, 1, std::max(0.0f, r.height - 6)},
                         GetColor(kControlFrameColorID));
    }
    DrawArrow(surface, r, textColor);
    UI_Node::UI_Draw(drawing);
}

// Entries with icons and colours -------------------------------------------------------------------

std::int32_t UI_Popup::AddItem(const UString& text) {
    return AppendItem(text);
}

std::int32_t UI_Popup::AddItem(const UString& text, const UString& iconName) {
    const std::int32_t index = AppendItem(text);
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

PointT<float> UI_Popup::UI_GetRecommendedSize(const pennet::SupplierInterface* supplier,
                                              const std::vector<UI_PopupItem>& items,
                                              float minimumWidth) const {
    const UI_NodeManager* manager = supplier ? nullptr : UI_NodeManager::Get(true);
    const pennet::SupplierInterface* made = supplier  ? supplier
                                            : manager ? manager->GetDefaultDrawSupplier()
                                                      : nullptr;
    if (!made) return {minimumWidth, kVerticalPadding};
    const pennet::FontP font = UI_MakeControlFont(*made, *this);
    float widest = 0;
    bool pictures = false;
    for (const UI_PopupItem& item : items) {
        widest = std::max(widest, font->MeasureTextWidth(item.text));
        pictures = pictures || item.hasColor || !item.icon.empty();
    }
    float width = std::ceil(widest) + 2 * kTextInset + kArrowWidth;
    if (pictures) width += kIconWidth + kTextInset;
    return {std::max(minimumWidth, width), std::ceil(UI_GetLineHeight(*font)) + kVerticalPadding};
}

void UI_Popup::SetIconMenuParameter(std::int32_t parameter, const std::int32_t* value) {
    if (!value) return;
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
