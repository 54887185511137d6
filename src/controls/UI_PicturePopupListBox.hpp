#pragma once

// UI_PicturePopupListBox: a picture popup button whose drop-down is a list box of picture-and-text
// rows in a borderless popup window; the button shows the picture of the selected row. Its rows are
// UI_PicturePopupListBoxItem, its drop-down UI_PicturePopupListboxWindow.

#include "qirui/OS_Window.hpp"
#include "qirui/UI_ListBox.hpp"
#include "qirui/UI_NodeManager.hpp"
#include "qirui/UI_PopupKinds.hpp"
#include "qirui/UI_StaticImage.hpp"
#include "qirui/UI_StaticText.hpp"

#include <boost/function.hpp>
#include <boost/intrusive_ptr.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>

namespace qirui::controls {

class UI_PicturePopupListboxWindow;

/// The image of an image name, or null; images are owned by whoever supplies them.
using ImageLookup = boost::function<const pennet::ImageInterface*(const ui::UString&)>;

/// A row: a picture (the image its lookup finds for its image name) and a label, in that order.
class UI_PicturePopupListBoxItem : public ui::UI_ListBoxItem {
public:
    UI_PicturePopupListBoxItem(const ui::UString& text, const ui::UString& imageName);
    ~UI_PicturePopupListBoxItem() override;

    void SetImageLookup(const ImageLookup& lookup) { mLookup = lookup; }
    /// The picture at {5, 2, image width, the smaller of image height and row height - 4}, the label
    /// right of it at {image width + 10, 2, row width - image right - 10, row height - 4}.
    void LayoutItem();

    const ui::UString& GetImageName() const noexcept { return mImageName; }
    const ui::UString& GetText() const noexcept { return mText; }
    const boost::intrusive_ptr<ui::UI_StaticImage>& GetPicture() const noexcept { return mPicture; }
    const boost::intrusive_ptr<ui::UI_StaticText>& GetLabel() const noexcept { return mLabel; }
    /// The lookup's image for the image name; null without a lookup.
    const pennet::ImageInterface* GetRowImage() const;

private:
    ui::UString mImageName;
    ui::UString mText;
    ImageLookup mLookup;
    boost::intrusive_ptr<ui::UI_StaticImage> mPicture;
    boost::intrusive_ptr<ui::UI_StaticText> mLabel;
};

/// The button (node identifier "UI_PicturePopupListBox"). A primary press opens the drop-down
/// below the button (above it, or cut at the monitor's bottom but never less than 1 pixel high,
/// as the popup window does), never taller than the list's rows. A choice in the list keeps the
/// popup's value (UI_Popup::GetValue) at the chosen row, in every popup type, so the control's
/// owner reads the row when the change is reported; SetValue selects the row of a value.
class UI_PicturePopupListBox : public ui::UI_PicturePopup {
public:
    /// The drawer of the selected row on the button: (rectangle, row).
    using SelectionDrawer = boost::function<void(const ui::RectT<float>&, ui::UI_ListBoxItem*)>;

    /// The drop-down's first size; the list box of single, never empty selection.
    UI_PicturePopupListBox(std::int32_t width, std::int32_t height);
    ~UI_PicturePopupListBox() override;

    /// Rows added later get the lookup; rows made before keep theirs.
    void SetImageLookup(const ImageLookup& lookup) { mLookup = lookup; }
    void SetSelectionDrawer(const boost::shared_ptr<SelectionDrawer>& drawer) { mDrawer = drawer; }
    /// Appends a row (and an entry of the popup for it); the drop-down grows by the row's height and
    /// widens to the row's width + 4.
    void AddItem(const ui::UString& text, const ui::UString& imageName);
    const boost::intrusive_ptr<ui::UI_ListBox>& GetListBox() const noexcept { return mListBox; }
    /// {0, 0, picture width + 20, picture height + 4} of the selected row (20 x 15 without one).
    ui::RectT<float> CalculateRecommendedSize() const;
    /// Makes the drop-down window when there is none.
    void CreatePopupWindow();
    /// Opens the drop-down: nothing when open; in popup type 2 the rows are first made from the
    /// popup's entries; the list takes the focus and the interactive change begins.
    void DoPopupMenu(ui::ModifierFlags modifiers);
    /// Ends the drop-down when open (cancel: CancelInteractiveChange, else FinishedUserChange and
    /// FinishInteractiveChange), shows the selection and gives the button the focus; the drop-down hides.
    void FinishPopup(bool cancel);
    /// The value (the chosen row) and the list's selection together.
    void SetValue(std::int32_t index);
    /// The image of the selected row, or null.
    const pennet::ImageInterface* GetSelectedImage() const;
    void SupplyImage(ui::UI_PictureSupplyMessage* message) const;
    /// Shows the selected row on the button.
    void ShowSelection();
    /// The list's callback: only while open and with a selection.
    void ItemSelected();

    bool IsOpen() const noexcept { return mOpen; }
    std::int32_t GetDropDownWidth() const noexcept { return mDropWidth; }
    std::int32_t GetDropDownHeight() const noexcept { return mDropHeight; }
    UI_PicturePopupListboxWindow* GetWindow() const noexcept { return mWindow.get(); }

    bool UI_DoMouseEvent(ui::UI_Node* target, const ui::MouseEvent& event) override;

protected:
    /// With a selection drawer, it draws; otherwise (outside popup type 2) a text row's label text
    /// is shown as a static text in `rect`.
    virtual void ShowSelectedItem(const ui::RectT<float>& rect, ui::UI_ListBoxItem* row);
    /// Makes the rows from the popup's entries: an entry without text a 10-pixel divider row that
    /// cannot be selected, the others text rows; then selects the popup's value.
    virtual void RebuildItemsFromPopup();

private:
    ui::RectT<std::int32_t> DropDownRect() const;

    boost::intrusive_ptr<ui::UI_ListBox> mListBox;
    std::int32_t mDropWidth;
    std::int32_t mDropHeight;
    boost::intrusive_ptr<UI_PicturePopupListboxWindow> mWindow;
    bool mOpen = false;
    boost::shared_ptr<SelectionDrawer> mDrawer;
    ImageLookup mLookup;
    ui::UI_ListBox::ItemSelectedCallback mSelected;
};

/// The drop-down (node identifier "UI_PicturePopupListboxWindow"): one view container holds the
/// list. It sees every pointer event first: outside it a press or a wheel turn commits and hides,
/// and still reaches what it was meant for. A press or release on the window itself commits;
/// Return or Enter commits and Escape cancels; losing the activation commits.
class UI_PicturePopupListboxWindow : public ui::OS_PopupWindow {
public:
    UI_PicturePopupListboxWindow(const pennet::SupplierInterface* supplier, UI_PicturePopupListBox* owner);
    ~UI_PicturePopupListboxWindow() override;

    const boost::intrusive_ptr<ui::OS_ViewContainer>& GetContainer() const noexcept { return mContainer; }
    void ForgetOwner() noexcept { mOwner = nullptr; }

    bool UI_DoPreMouseEvent(ui::UI_Node* target, const ui::MouseEvent& event) override;
    bool UI_DoMouseEvent(ui::UI_Node* target, const ui::MouseEvent& event) override;
    bool UI_DoKeyboardEvent(ui::UI_Node* target, const ui::KeyboardEvent& event) override;
    void UI_ActivationChanged(std::int32_t activation) override;

private:
    void Finish(bool cancel);

    UI_PicturePopupListBox* mOwner;
    std::unique_ptr<ui::UI_NodeManager::AddAndRemoveMouseEventFilterNode> mFilter;
    boost::intrusive_ptr<ui::OS_ViewContainer> mContainer;
};

} // namespace qirui::controls
