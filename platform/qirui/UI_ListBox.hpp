#pragma once

// A list box: rows (UI_ListBoxItem) laid out one after the other along the list's axis, with a
// selection the user changes by pointer and keys.

#include "qirui/UI_ControlView.hpp"
#include "qirui/UI_StaticText.hpp"

#include <boost/function.hpp>
#include <boost/intrusive_ptr.hpp>
#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

namespace qirui::ui {

class UI_ListBox;

/// How a selection came about, as the item-selected callback is told.
using ListSelectionFlags = qircore::Flags<std::uint32_t>;
/// The user pressed on a row (or on the list's empty part).
inline constexpr std::uint32_t kListSelectionByPointer = 1;
/// The user moved the selection with a key.
inline constexpr std::uint32_t kListSelectionByKey = 2;
/// The row was added to the selection (control or shift held) rather than replacing it.
inline constexpr std::uint32_t kListSelectionExtended = 4;

/// One row of a list box. A text row (UI_ListBox::AppendItem with a text) holds a static text as
/// its label; other rows are nodes of their caller's making, sized by their caller. The list
/// places its rows; it never changes their size.
class UI_ListBoxItem : public UI_SubView {
public:
    /// `flag` is kept (GetFlag); it changes nothing here.
    explicit UI_ListBoxItem(bool flag = false);
    ~UI_ListBoxItem() override;

    /// The label of a text row; null for other rows.
    UI_StaticText* GetItemLabel() const noexcept { return mLabel.get(); }
    /// A row that is not selectable is passed over by the pointer, the keys and SelectItem.
    void SetSelectable(bool selectable) noexcept { mSelectable = selectable; }
    bool IsSelectable() const noexcept { return mSelectable; }
    bool IsSelected() const noexcept { return mSelected; }
    /// The check box of a list with check boxes; set by the user's press on it or by code.
    void SetChecked(bool checked);
    bool IsChecked() const noexcept { return mChecked; }
    bool GetFlag() const noexcept { return mFlag; }

    /// A change of the row's size lets its list place its rows again.
    void UI_SizeChanged(const RectT<float>& rect) override;

private:
    friend class UI_ListBox;

    boost::intrusive_ptr<UI_StaticText> mLabel;
    bool mFlag;
    bool mSelectable = true;
    bool mSelected = false;
    bool mChecked = false;
};

/// The list. Rows stand from the top down (a vertical list) or from left to right (a
/// horizontal one), each at its own size, in the order of the list's rows, which are its
/// children. A text row is as wide as its label's text plus 8 (plus the check box's 16 in a list
/// with check boxes) and as high as the row height when one is set, else the label font's line
/// height plus 4.
///
/// The user: a press of the primary button on a selectable row selects it alone; with control
/// or shift held, in a list that supports several selected rows, it adds the row to the
/// selection (or, with control, takes a selected row out of it, unless that would leave none
/// where none selected is not supported); a press on the check box of a row in a list with check
/// boxes toggles its check mark instead. A press on the empty part of the list deselects every
/// row where that is supported (and none selected is). With keyboard selection on, the up and
/// down keys (left and right in a horizontal list) move a single selection to the next
/// selectable row. Every such change calls the item-selected callback with how it came about;
/// SelectItem, DeselectAllItems and the other setters called from code call nobody.
class UI_ListBox : public UI_ControlView {
public:
    using ItemSelectedFunction = boost::function<void(ListSelectionFlags)>;
    using ItemSelectedCallback = boost::shared_ptr<ItemSelectedFunction>;

    /// `thirdFlag` is kept (GetThirdFlag); it changes nothing here.
    UI_ListBox(bool horizontal, bool checkboxes, bool thirdFlag, bool wrapItems);
    ~UI_ListBox() override;

    /// Completes the construction; the list works without it as well.
    void Init();

    bool IsVertical() const noexcept { return !mHorizontal; }
    bool HasCheckboxes() const noexcept { return mCheckboxes; }
    bool GetThirdFlag() const noexcept { return mThirdFlag; }
    bool GetWrapItems() const noexcept { return mWrap; }

    // Rows ---------------------------------------------------------------------------------------

    /// Appends a text row; returns it.
    UI_ListBoxItem* AppendItem(const UString& text);
    /// Appends `item` (null is ignored); a row already in a list moves here.
    void AppendItem(const boost::intrusive_ptr<UI_ListBoxItem>& item);
    /// Inserts `item` before the row at `index` (at the end for an index past the last row).
    void InsertItem(std::size_t index, const boost::intrusive_ptr<UI_ListBoxItem>& item);
    void AppendItemSet(const std::vector<boost::intrusive_ptr<UI_ListBoxItem>>& items);
    void InsertItemSet(std::size_t index, const std::vector<boost::intrusive_ptr<UI_ListBoxItem>>& items);
    /// Removes the row at `index`; nothing for an index out of range.
    void RemoveItem(std::size_t index);
    /// Removes every row.
    void ClearItems();
    std::size_t CountItems() const noexcept { return mItems.size(); }
    /// The row at `index`, or null.
    UI_ListBoxItem* GetItem(std::size_t index) const noexcept;
    /// The index of `item`, or -1.
    std::int32_t GetItemIndex(const UI_ListBoxItem* item) const noexcept;

    /// The height (vertical list) or width (horizontal list) of text rows made from now on; 0 or
    /// less: from the font. Text rows made before keep their size.
    virtual void SetRowHeight(float height);
    float GetRowHeight() const noexcept { return mRowHeight; }

    /// The rectangle the rows take together: (0, 0, the widest row, the sum of the row heights)
    /// for a vertical list, (0, 0, the sum of the row widths, the highest row) for a horizontal one.
    RectT<float> GetMaxSize() const;

    // Selection --------------------------------------------------------------------------------

    /// The indices of the selected rows, ascending.
    std::set<std::uint32_t> GetSelectedItems() const;
    /// Selects the row at `index` (nothing for an index out of range or a row that is not
    /// selectable): alone with `exclusive`, else in addition to the selected ones.
    /// `makeVisible` is kept for callers; the stand-in does not scroll. Calls nobody.
    void SelectItem(std::size_t index, bool exclusive, bool makeVisible);
    void DeselectItem(std::size_t index);
    void DeselectAllItems();

    void SetItemSelectedCallback(const ItemSelectedCallback& callback) { mCallback = callback; }
    const ItemSelectedCallback& GetItemSelectedCallback() const noexcept { return mCallback; }
    /// Whether the user may leave no row selected; true by default.
    void SetSupportNoneSelected(bool support) noexcept { mNoneSelected = support; }
    bool GetSupportNoneSelected() const noexcept { return mNoneSelected; }
    /// Whether the user may select several rows; false by default.
    void SetSupportMultipleSelections(bool support) noexcept { mMultiple = support; }
    bool GetSupportMultipleSelections() const noexcept { return mMultiple; }
    /// Whether a press on the empty part deselects every row; true by default.
    void SetSupportDeselectAllOnEmptyListClick(bool support) noexcept { mDeselectOnEmpty = support; }
    bool GetSupportDeselectAllOnEmptyListClick() const noexcept { return mDeselectOnEmpty; }
    /// Whether the arrow keys move the selection; true by default.
    void SetSelectWithKeyboard(bool select) noexcept { mKeyboard = select; }
    bool GetSelectWithKeyboard() const noexcept { return mKeyboard; }

    // Look -------------------------------------------------------------------------------------

    /// A one-pixel frame around the list; true by default.
    void SetDisplayBorder(bool display);
    bool GetDisplayBorder() const noexcept { return mBorder; }
    /// A line between neighbouring rows; false by default.
    void SetDisplaysDivider(bool display);
    bool GetDisplaysDivider() const noexcept { return mDivider; }

    /// Where the rows stand now (they are placed again after every change of the rows).
    void LayoutItems();

    void UI_Draw(pennet::Pennet* drawing) const override;
    bool UI_DoMouseEvent(UI_Node* target, const MouseEvent& event) override;
    bool UI_DoKeyboardEvent(UI_Node* target, const KeyboardEvent& event) override;

    /// The width of a text row's check box.
    static constexpr float kCheckboxWidth = 16;

protected:
    void ChildRemoved(UI_Node* child) override;

private:
    /// Returns the index the item took.
    std::size_t Adopt(std::size_t index, const boost::intrusive_ptr<UI_ListBoxItem>& item);
    void Changed(ListSelectionFlags flags);
    bool SelectionWouldBeEmptyWithout(const UI_ListBoxItem* item) const;

    bool mHorizontal;
    bool mCheckboxes;
    bool mThirdFlag;
    bool mWrap;
    float mRowHeight = 0;
    bool mNoneSelected = true;
    bool mMultiple = false;
    bool mDeselectOnEmpty = true;
    bool mKeyboard = true;
    bool mBorder = true;
    bool mDivider = false;
    bool mLayingOut = false;
    std::vector<UI_ListBoxItem*> mItems; // the rows in order; the children hold them
    ItemSelectedCallback mCallback;
};

} // namespace qirui::ui
