#pragma once

// A popup: a control drawn as a button that shows its chosen entry and opens a menu of its
// entries; the editable kind also takes a typed value.

#include "qirui/UI_ControlView.hpp"
#include "qirui/UI_NumberData.hpp"

#include <cstdint>
#include <vector>

namespace qirui::ui {

/// A popup of entries (an entry with an empty text is a separator). It shows its value string:
/// the chosen entry's text, or what was typed or set. A press on it (on the arrow at its right
/// end, for the editable kind) opens the menu of its entries through UI_DoContextMenu: entry i
/// has the id i + 1, the chosen one carries the check mark, disabled entries cannot be chosen.
/// A choice selects the entry and makes its text the value string, then the popup sends
/// BeginInteractiveChange, ContinueInteractiveChange, FinishInteractiveChange and the
/// value-changed message (FinishedUserChange).
///
/// The editable kind (type 1 with the editable flag) is a text field beside its arrow: a
/// primary press on the text takes the keyboard focus and selects the text (with modified
/// scrubbing a press with the command key alone is left to the owner); typed characters change
/// the value string (interactive begin at the first, continue after each), the entry whose
/// text equals it is selected (none: -1), and Return or Enter (or losing the focus) finishes
/// the change and sends the value-changed message; Escape puts back the value string the
/// typing started from and ends the change with it (continue, finish). The number data holds the value string
/// read as a number (StringToNumber, lenient) and, when it changes (IncrementValue of a scrub), gives the
/// value string its number text (FormatFieldNumber with its decimal places). Setters send nothing.
class UI_Popup : public UI_InteractiveControlView, public UI_TextControlBase {
public:
    /// Type 0 is a menu popup; type 1 with `editable` an editable value popup.
    UI_Popup(std::int32_t type, bool editable);
    ~UI_Popup() override;

    std::int32_t GetPopupType() const noexcept { return mType; }
    bool IsEditable() const noexcept { return mEditable; }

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

    void SetPopupMaximumWidth(float width) noexcept { mMaximumWidth = width; }
    float GetPopupMaximumWidth() const noexcept { return mMaximumWidth; }
    void SetModifiedScrubbing(bool modified) noexcept { mModifiedScrubbing = modified; }
    bool GetModifiedScrubbing() const noexcept { return mModifiedScrubbing; }

    /// Opens the menu as a press does, at the popup's bottom-left corner.
    void DoPopupMenu(ModifierFlags modifiers);

    // Node operations ------------------------------------------------------------------------

    void UI_Draw(pennet::Pennet* drawing) const override;
    bool UI_DoMouseEvent(UI_Node* target, const MouseEvent& event) override;
    bool UI_DoCursor(UI_Node* target, const PointT<float>& point, ModifierFlags modifiers) override;
    bool UI_DoKeyboardEvent(UI_Node* target, const KeyboardEvent& event) override;
    void UI_FocusChanged(bool gained) override;
    /// True unless disabled: the frame follows the pointer.
    bool UI_InvalidateOnMouseOverChange() const override;
    /// The current size and a vertical guide at the text's baseline.
    void measure(tolvu::extents_t& extents) override;

    /// Width of the arrow at the right end.
    static constexpr float kArrowWidth = 16;

private:
    struct Item {
        UString text;
        bool enabled = true;
    };

    std::int32_t FindItem(const UString& text) const;
    void NumberChanged();
    void Typed(ModifierFlags modifiers);
    void Commit();

    std::int32_t mType;
    bool mEditable;
    std::vector<Item> mItems;
    std::int32_t mSelected = -1;
    EditableText mText;
    UString mStartText; // the value string when typing began
    UI_NumberData mData;
    bool mSettingText = false;
    float mMaximumWidth = 0;
    bool mModifiedScrubbing = false;
};

} // namespace qirui::ui
