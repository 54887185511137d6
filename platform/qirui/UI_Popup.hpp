#pragma once

// A popup: a control drawn as a button that shows its chosen entry and opens a menu of its
// entries; the editable kind also takes a typed value.

#include "qirui/UI_ControlView.hpp"
#include "qirui/UI_NumberData.hpp"

#include "pennet/Color.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace qirui::pennet {
class ImageInterface;
class SurfaceInterface;
} // namespace qirui::pennet
namespace qirui::utility {
class PennetImageResourceCache;
}

namespace qirui::ui {

class ResourceManager;

/// One entry as a popup reports it (GetItems) and measures it (UI_GetRecommendedSize).
struct UI_PopupItem {
    UString text;            ///< the shown text
    UString icon;            ///< image name of the entry's icon; empty for none
    bool hasColor = false;   ///< the entry shows a colour swatch instead of an icon
    pennet::ColorRGBA color; ///< the swatch's colour, when hasColor
    bool enabled = true;

    /// An entry with an empty text, no icon and no colour is a separator.
    bool IsSeparator() const noexcept { return text.empty() && icon.empty() && !hasColor; }
};

/// The settings of a custom-drawn icon menu, by parameter number (UI_Popup::SetIconMenuParameter);
/// each is absent until set.
struct UI_IconMenuParameters {
    std::optional<std::int32_t> selectionColumnWidth; ///< 0
    std::optional<std::int32_t> iconColumnWidth;      ///< 1
    std::optional<std::int32_t> itemHeight;           ///< 2
    std::optional<std::int32_t> fontSize;             ///< 3
    std::optional<UString> selectionIconName;         ///< 4
    std::optional<UString> selectionIconDarkName;     ///< 5
    std::optional<bool> includeVerticalSeparator;     ///< 6
};

/// A popup of entries (an entry with an empty text, no icon and no colour is a separator). It shows its value
/// string: the chosen entry's text, or what was typed or set. A press on it (on the arrow at its right end,
/// for the editable kind) opens the menu of its entries through UI_DoContextMenu: entry i has the id i + 1,
/// the chosen one carries the check mark, disabled entries cannot be chosen. A choice selects the entry and
/// makes its text the value string, then the popup sends BeginInteractiveChange, ContinueInteractiveChange,
/// FinishInteractiveChange and the value-changed message (FinishedUserChange).
///
/// The editable kind (type 1) is a text field beside its arrow, as a combo box is: a
/// primary press on the text takes the keyboard focus and selects the text (with modified
/// scrubbing a press with the command key alone is left to the owner); typed characters change
/// the value string (interactive begin at the first, continue after each; past the maximum
/// characters a character is taken and dropped), the entry whose text equals it is selected
/// (none: -1), and Return or Enter (or losing the focus) finishes the change and sends the
/// value-changed message; Escape puts back the value string the typing started from and ends
/// the change with it (continue, finish). It draws its text with the control's text alignment
/// and truncation, clipped to the field, a caret after it while it is being typed, and, while it has the
/// keyboard focus, its outline in kControlAccentColorID unless focus drawing is suppressed. The number data
/// holds the value string read as a number (StringToNumber, lenient) and, when it changes (IncrementValue of
/// a scrub), gives the value string its number text (FormatFieldNumber with its decimal places). Setters send
/// nothing.
class UI_Popup : public UI_InteractiveControlView, public UI_TextControlBase {
public:
    /// Type 0 is a menu popup, type 1 the editable kind; `flag` is kept (GetConstructorFlag) and
    /// changes nothing in the stand-in.
    UI_Popup(std::int32_t type, bool flag);
    ~UI_Popup() override;

    std::int32_t GetPopupType() const noexcept { return mType; }
    bool IsEditable() const noexcept { return mEditable; }
    bool GetConstructorFlag() const noexcept { return mFlag; }

    // Entries ----------------------------------------------------------------------------------

    /// Appends an entry; returns its index.
    std::int32_t AppendItem(const UString& text);
    std::size_t GetItemCount() const noexcept { return mItems.size(); }
    /// "" for an index out of range.
    UString GetItemText(std::int32_t index) const;
    /// Out of range: nothing. Changing the chosen entry's text changes the value string.
    void SetItemText(std::int32_t index, const UString& text);
    void EnableItem(std::int32_t index, bool enable);
    bool IsItemEnabled(std::int32_t index) const;
    void RemoveAllItems();

    // Value ------------------------------------------------------------------------------------

    /// The chosen entry, -1 for none.
    std::int32_t GetValue() const noexcept { return mSelected; }
    /// Chooses entry `index` (its text becomes the value string); an index out of range or a
    /// separator chooses none and keeps the value string.
    void SetValue(std::int32_t index);
    const UString& GetValueString() const noexcept { return mText.text; }
    /// Makes `text` the value string; with `select`, the first entry with that text is chosen
    /// (none: -1). The number data takes the text's number when it is one.
    void SetValueString(const UString& text, bool select);
    UI_NumberData& GetNumberData() noexcept { return mData; }
    void SetDecimalPlaces(std::int32_t places) noexcept { mData.SetDecimalPlaces(places); }
    std::int32_t GetDecimalPlaces() const noexcept { return mData.GetDecimalPlaces(); }

    /// Editable kind: takes the keyboard focus and selects the whole text.
    void EditSelectAll();
    /// True while the editable kind has the keyboard focus.
    bool IsEditingInPlace() const;
    bool IsAllSelected() const noexcept { return mText.allSelected; }

    /// Editable kind: the most characters typing makes the value string hold (0, the default:
    /// no limit). Texts set from code are not cut.
    void SetMaximumCharacters(std::uint32_t count) noexcept { mMaximumCharacters = count; }
    std::uint32_t GetMaximumCharacters() const noexcept { return mMaximumCharacters; }
    /// Editable kind: no focus outline while it has the keyboard focus. Off by default.
    void SetSuppressFocusDrawing(bool suppress);
    bool GetSuppressFocusDrawing() const noexcept { return mSuppressFocusDrawing; }

    void SetPopupMaximumWidth(float width) noexcept { mMaximumWidth = width; }
    float GetPopupMaximumWidth() const noexcept { return mMaximumWidth; }
    void SetModifiedScrubbing(bool modified) noexcept { mModifiedScrubbing = modified; }
    bool GetModifiedScrubbing() const noexcept { return mModifiedScrubbing; }

    /// Opens the menu as a press does, at the popup's bottom-left corner.
    void DoPopupMenu(ModifierFlags modifiers);

    // Entries with icons and colours -------------------------------------------------------------

    /// Appends an entry (AppendItem); returns its index.
    std::int32_t AddItem(const UString& text);
    /// Appends an entry with the icon of that image name (empty: none). The menu shows the
    /// image the bound resources have under that name (BindResourceManager).
    std::int32_t AddItem(const UString& text, const UString& iconName);
    /// Appends an entry that shows a colour swatch; the popup draws the chosen entry's swatch
    /// before its text.
    std::int32_t AddItem(const UString& text, const pennet::ColorRGBA& color);
    /// RemoveAllItems.
    void DeleteAllItems() { RemoveAllItems(); }
    /// EnableItem(index, !disable).
    void DisableItem(std::int32_t index, bool disable) { EnableItem(index, !disable); }
    /// The entries, in order.
    std::vector<UI_PopupItem> GetItems() const;

    /// The size the popup needs to show any of `items` in its font, made by `supplier` (null: the
    /// node manager's default): x = the larger of `minimumWidth` and ⌈widest text⌉ + 2 ×
    /// kTextInset + kArrowWidth, plus kIconWidth + kTextInset when an entry has an icon or a
    /// colour; y = ⌈ascent + descent⌉ + kVerticalPadding.
    PointT<float> UI_GetRecommendedSize(const pennet::SupplierInterface* supplier,
                                        const std::vector<UI_PopupItem>& items, float minimumWidth) const;

    /// The size of a popup face that shows any of `items`, as a row of a composite measures it:
    /// in the popup's font name and style at `fontSize`, made by `supplier` (null: the node
    /// manager's default), x = ⌈widest entry text⌉ (with `fitValueString` the value string counts
    /// as one more text) + 2 × kTextInset + kArrowWidth + `iconColumnWidth` + `contentOffset`.x,
    /// at least `initialWidth` and, when `maximumWidth` is above 0, at most `maximumWidth`;
    /// y = the larger of `height` and ⌈ascent + descent⌉ + kVerticalPadding + `contentOffset`.y.
    /// `customDrawnMenu` is the menu's setting and does not change the face.
    PointT<float> UI_GetRecommendedSize(const pennet::SupplierInterface* supplier,
                                        const std::vector<UI_PopupItem>& items, float fontSize,
                                        float initialWidth, float maximumWidth, float height,
                                        float iconColumnWidth, const PointT<float>& contentOffset,
                                        bool customDrawnMenu, bool fitValueString) const;
    /// The width of the icon column of the menu and the face: icon-menu parameter 1 when set,
    /// else kIconWidth + kTextInset when an entry has an icon or a colour, else 0.
    float GetIconColumnWidth() const;
    /// How far the face's content moves while the menu is open (the popup is down): (1, 1),
    /// else (0, 0), as a button's.
    PointT<float> GetContentOffset() const;

    static constexpr float kTextInset = 3;
    static constexpr float kIconWidth = 12;
    static constexpr float kVerticalPadding = 8;

    // Menu settings (kept for the menu; the stand-in's menu is the native one) -----------------

    void SetPopupMinimumWidth(float width) noexcept { mMinimumWidth = width; }
    float GetPopupMinimumWidth() const noexcept { return mMinimumWidth; }
    void SetMaxMenuHeight(std::int16_t height) noexcept { mMaxMenuHeight = height; }
    std::int16_t GetMaxMenuHeight() const noexcept { return mMaxMenuHeight; }
    void SetAllowMouseScroll(bool allow) noexcept { mAllowMouseScroll = allow; }
    bool GetAllowMouseScroll() const noexcept { return mAllowMouseScroll; }
    /// The stand-in notifies every choice, the entry already chosen included.
    void SetAlwaysNotify(bool always) noexcept { mAlwaysNotify = always; }
    bool GetAlwaysNotify() const noexcept { return mAlwaysNotify; }
    void SetSelectOnKey(bool select) noexcept { mSelectOnKey = select; }
    bool GetSelectOnKey() const noexcept { return mSelectOnKey; }
    void SetShouldUseCustomDrawnMenu(bool custom) noexcept { mCustomDrawnMenu = custom; }
    bool GetShouldUseCustomDrawnMenu() const noexcept { return mCustomDrawnMenu; }
    /// Parameters 0 to 3 take a number, 4 and 5 a name, 6 a flag; a parameter of another type or
    /// number, or a null value, is ignored.
    void SetIconMenuParameter(std::int32_t parameter, const std::int32_t* value);
    void SetIconMenuParameter(std::int32_t parameter, const UString* value);
    void SetIconMenuParameter(std::int32_t parameter, const bool* value);
    const UI_IconMenuParameters& GetIconMenuParameters() const noexcept { return mIconMenu; }

    /// Where the menu finds the images of its icons: the cache first, then the resource manager's
    /// "png" resources (kept in the cache). Neither is owned; both must outlive the popup's use.
    void BindResourceManager(const ResourceManager* resources,
                             utility::PennetImageResourceCache* cache) noexcept {
        mResources = resources;
        mImageCache = cache;
    }
    const ResourceManager* GetBoundResourceManager() const noexcept { return mResources; }
    utility::PennetImageResourceCache* GetBoundImageCache() const noexcept { return mImageCache; }

    // Frame ------------------------------------------------------------------------------------

    /// The frame's outline shows unless "never" is set ("never" wins over "always").
    void SetDisplayBorderAlways(bool always) noexcept { mBorderAlways = always; }
    bool ShouldDisplayBorderAlways() const noexcept { return mBorderAlways; }
    void SetDisplayBorderNever(bool never) noexcept { mBorderNever = never; }
    bool ShouldDisplayBorderNever() const noexcept { return mBorderNever; }
    /// A line between the text and the arrow; on by default.
    void SetDrawDivider(bool draw) noexcept { mDrawDivider = draw; }
    bool GetDrawDivider() const noexcept { return mDrawDivider; }

    // Node operations ------------------------------------------------------------------------

    void UI_Draw(pennet::Pennet* drawing) const override;
    bool UI_DoMouseEvent(UI_Node* target, const MouseEvent& event) override;
    bool UI_DoCursor(UI_Node* target, const PointT<float>& point, ModifierFlags modifiers) override;
    bool UI_DoKeyboardEvent(UI_Node* target, const KeyboardEvent& event) override;
    void UI_FocusChanged(bool gained) override;
    /// Takes a text being typed into an editable popup, as Return does.
    void UI_EndEditing() override;
    /// True unless disabled: the frame follows the pointer.
    bool UI_InvalidateOnMouseOverChange() const override;
    /// The current size and a vertical guide at the text's baseline.
    void measure(tolvu::extents_t& extents) override;

    /// Width of the arrow at the right end.
    static constexpr float kArrowWidth = 16;
    /// The arrow's column at the right end, in the popup's own coordinates: a press there opens
    /// the menu (for the editable kind, a press elsewhere is on its text).
    RectT<float> GetArrowRect() const;

protected:
    /// The face and the outline of the frame, as UI_Draw draws them.
    void DrawFrame(pennet::SurfaceInterface& surface, const RectT<float>& r) const;
    /// The arrow at the right end, in `color`.
    void DrawArrow(pennet::SurfaceInterface& surface, const RectT<float>& r,
                   const pennet::ColorRGBA& color) const;

private:
    using Item = UI_PopupItem;

    const pennet::ImageInterface* FindIconImage(const UString& name) const;
    // The editable kind's text in `field`, with its selection and caret.
    void DrawField(pennet::Pennet& drawing, const pennet::FontInterface& font, const RectT<float>& field,
                   const pennet::ColorRGBA& color) const;
    std::int32_t FindItem(const UString& text) const;
    void NumberChanged();
    void Typed(ModifierFlags modifiers);
    void Commit();

    std::int32_t mType;
    bool mFlag;
    bool mEditable;
    std::uint32_t mMaximumCharacters = 0;
    bool mSuppressFocusDrawing = false;
    std::vector<Item> mItems;
    std::int32_t mSelected = -1;
    EditableText mText;
    UString mStartText; // the value string when typing began
    UI_NumberData mData;
    bool mSettingText = false;
    float mMaximumWidth = 0;
    bool mModifiedScrubbing = false;
    float mMinimumWidth = 0;
    std::int16_t mMaxMenuHeight = 0;
    bool mAllowMouseScroll = false;
    bool mAlwaysNotify = false;
    bool mSelectOnKey = false;
    bool mCustomDrawnMenu = false;
    UI_IconMenuParameters mIconMenu;
    const ResourceManager* mResources = nullptr;
    utility::PennetImageResourceCache* mImageCache = nullptr;
    bool mBorderAlways = false;
    bool mBorderNever = false;
    bool mDrawDivider = true;
};

} // namespace qirui::ui
