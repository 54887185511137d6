// The picture popup list box: its rows and their layout, the drop-down's size and place, choosing a
// row (its value and picture), the ways the drop-down closes, and the rows made from the popup's
// entries.

#include "controls_test_support.hpp"

#include "controls/UI_PicturePopupListBox.hpp"

#include "qirui/UI_Checkbox.hpp"

#include <map>

namespace controls_test {
namespace {

using qirui::controls::UI_PicturePopupListBox;
using qirui::controls::UI_PicturePopupListBoxItem;
using qirui::controls::UI_PicturePopupListboxWindow;

// Puts the list box and a checkbox under one root view inside a real window, so that a test can
// drive them with simulated clicks and compare screen rectangles. The tests add rows, open the
// drop-down by a click or by DoPopupMenu, and read the order of the notifications from the log.
class PicturePopupListBoxes : public ControlTest {
public:
    PicturePopupListBoxes() {
        images[u"dot"] = new pn::RasterImage(16, 16);
        images[u"big"] = new pn::RasterImage(24, 20);
        // The lookup hands out plain pointers into the images map and returns null for a name that
        // the map lacks, so the map has to keep the pictures alive while rows use them.
        popup->SetImageLookup([this](const ui::UString& name) -> const pn::ImageInterface* {
            const auto found = images.find(name);
            return found == images.end() ? nullptr : found->second.get();
        });
        root->UI_SetLocalRectF({0, 0, 400, 200});
        root->ChildPushBack(popup);
        root->ChildPushBack(other);
        other->UI_SetLocalRectF({300, 150, 40, 16});
        window = ShowInWindow(root.get(), {0, 0, 400, 200});
        popup->UI_SetLocalRectF({50, 20, 40, 20}); // at (150, 70) on the screen
        // Watching starts after the setup, so the log holds only what a test itself causes.
        log.Watch(*popup);
    }
    /// Three rows whose texts are 42, 60 and 30 pixels wide, each with a 16 x 16 picture.
    void ThreeRows() {
        popup->AddItem(u"seven..", u"dot");
        popup->AddItem(u"ten.......", u"dot");
        popup->AddItem(u"five.", u"dot");
    }
    // Valid only once the window exists, that is after CreatePopupWindow or a first opening.
    UI_PicturePopupListboxWindow& DropDown() { return *popup->GetWindow(); }
    // Clicks 30 pixels in from the row's left edge, past the 16 pixel picture and on the label, at
    // half the row's height. The drop-down must be open. Row 2 starts at y = 40 and is 20 high, so
    // the click lands at (30, 50) in the list.
    void ChooseRow(std::size_t i) {
        const ui::RectT<float> r = popup->GetListBox()->GetItem(i)->UI_GetLocalRectF(true);
        user.ClickAt(popup->GetListBox().get(), {r.x + 30, r.y + r.height / 2});
    }

    // Declared before the views because members are destroyed in reverse order: the pictures go
    // last, after the rows that point to them.
    std::map<ui::UString, boost::intrusive_ptr<pn::RasterImage>> images;
    boost::intrusive_ptr<ui::UI_SubView> root = new ui::UI_SubView();
    boost::intrusive_ptr<UI_PicturePopupListBox> popup = new UI_PicturePopupListBox(0, 4);
    boost::intrusive_ptr<ui::UI_Checkbox> other = new ui::UI_Checkbox();
    boost::intrusive_ptr<ui::OS_Window> window;
};

TEST_F(PicturePopupListBoxes, RowsGrowTheDropDownAndLayTheirPartsOut) {
    EXPECT_EQ(popup->UI_GetNodeID(), "UI_PicturePopupListBox");
    ThreeRows();
    // The widest text counts, not the last one added: the third row has only 30 pixels of text,
    // yet the width stays at 95.
    EXPECT_EQ(popup->GetDropDownWidth(), 95) << "60 + 16 + 15 + 4";
    EXPECT_EQ(popup->GetDropDownHeight(), 64) << "4 + 3 x 20";
    ASSERT_EQ(popup->GetListBox()->CountItems(), 3u);
    auto* row = dynamic_cast<UI_PicturePopupListBoxItem*>(popup->GetListBox()->GetItem(1));
    ASSERT_TRUE(row);
    // Row 1 starts below one row of 20 pixels, and its width is the drop-down's 95 less 4.
    EXPECT_EQ(row->UI_GetLocalRectF(true), (ui::RectT<float>{0, 20, 91, 20}));
    EXPECT_EQ(row->GetPicture()->UI_GetLocalRectF(true), (ui::RectT<float>{5, 2, 16, 16}));
    // The label starts 5 pixels after the picture, 5 + 16 + 5 = 26, and takes the rest of the row,
    // 91 - 26 = 65.
    EXPECT_EQ(row->GetLabel()->UI_GetLocalRectF(true), (ui::RectT<float>{26, 2, 65, 16}));
    EXPECT_EQ(popup->GetItemCount(), 3u) << "the popup's entries follow the rows";
}

TEST_F(PicturePopupListBoxes, TheRecommendedSizeFollowsTheSelectedRowsPicture) {
    // With no row selected there is no picture to measure, which leaves a fixed size.
    EXPECT_EQ(popup->CalculateRecommendedSize(), (ui::RectT<float>{0, 0, 40, 19}));
    popup->AddItem(u"a", u"big");
    popup->SetValue(0);
    EXPECT_EQ(popup->GetValue(), 0);
    EXPECT_EQ(popup->GetSelectedImage(), images[u"big"].get());
    // The 24 x 20 picture makes the button 20 pixels wider and 4 higher than itself.
    EXPECT_EQ(popup->CalculateRecommendedSize(), (ui::RectT<float>{0, 0, 44, 24}));
    EXPECT_EQ(popup->GetImage(), images[u"big"].get()) << "the button shows the selected row's picture";
}

TEST_F(PicturePopupListBoxes, TheDropDownOpensBelowTheButtonNoTallerThanItsRows) {
    ThreeRows();
    // Creating the window does not show it; the click below does.
    popup->CreatePopupWindow();
    ASSERT_TRUE(popup->GetWindow());
    EXPECT_EQ(DropDown().UI_GetNodeID(), "UI_PicturePopupListboxWindow");
    EXPECT_FALSE(DropDown().UI_IsShown());
    user.Click(popup.get());
    EXPECT_TRUE(popup->IsOpen());
    // The top is the button's bottom edge, 70 + 20 = 90. The height is 60 although
    // GetDropDownHeight gives 64 for these rows, because the window is limited to what the rows
    // fill.
    EXPECT_EQ(DropDown().UI_GetGlobalStructureRect(), (ui::RectT<float>{150, 90, 95, 60}))
        << "the rows are 60 high";
    EXPECT_TRUE(popup->GetListBox()->UI_HasKeyboardFocus());
    EXPECT_EQ(log.Take(), Lines{"begin"});
}

TEST_F(PicturePopupListBoxes, NearTheMonitorsBottomTheDropDownOpensAboveOrIsCutToOnePixelAtLeast) {
    ThreeRows(); // 60 high
    // The button's top is now at 1020, so a drop-down of 60 pixels above it starts at 960.
    window->UI_SetGlobalStructureRect({100, 1000, 400, 200});
    popup->DoPopupMenu({});
    EXPECT_EQ(DropDown().UI_GetGlobalStructureRect(), (ui::RectT<float>{150, 960, 95, 60}))
        << "above the button";
    // Ends the first opening, so that the next DoPopupMenu places the window afresh for the new
    // monitor.
    popup->FinishPopup(false);
    manager->SetMonitorRects({{0, 0, 1920, 40}}); // the button at 50 to 70: no room above, none below
    window->UI_SetGlobalStructureRect({100, 30, 400, 200});
    popup->DoPopupMenu({});
    // Below the button there would be 40 - 70 = -30 pixels, so the height is held at 1 instead of
    // going negative.
    EXPECT_EQ(DropDown().UI_GetGlobalStructureRect().height, 1);
}

TEST_F(PicturePopupListBoxes, ChoosingARowSetsTheValueAndClosesOnTheRelease) {
    ThreeRows();
    user.Click(popup.get());
    // Drops the "begin" of the opening, so the later check sees only the messages of the choice.
    log.Take();
    ChooseRow(2);
    EXPECT_FALSE(popup->IsOpen());
    EXPECT_FALSE(DropDown().UI_IsShown());
    EXPECT_EQ(popup->GetValue(), 2);
    // The change is reported before the interaction ends; listeners can rely on that order.
    EXPECT_EQ(log.Take(), (Lines{"changed", "finish"}));
    EXPECT_EQ(popup->GetSelectedImage(), images[u"dot"].get());
}

TEST_F(PicturePopupListBoxes, APressOutsideClosesItAndStillActs) {
    ThreeRows();
    user.Click(popup.get());
    // A release without a press of its own; the checkbox lies clear of the open drop-down.
    user.MoveTo(other.get(), {5, 5});
    user.Release(other.get(), {5, 5});
    EXPECT_TRUE(popup->IsOpen()) << "a release outside does not close it";
    user.Click(other.get());
    EXPECT_FALSE(popup->IsOpen());
    EXPECT_EQ(other->GetValue(), ui::kCheckboxValueChecked) << "the press reached the checkbox";
}

TEST_F(PicturePopupListBoxes, TheCancelKeyEndsWithACancelAndStillShowsTheSelection) {
    ThreeRows();
    user.Click(popup.get());
    // Moves the selection while the drop-down is open; the messages this may send are dropped
    // before the key is pressed.
    popup->GetListBox()->SelectItem(1, true, true);
    log.Take();
    EXPECT_TRUE(
        DropDown().UI_DoKeyboardEvent(&DropDown(), ui::KeyboardEvent(ui::kKeyActionDown, ui::kKeyEscape)));
    // A cancel sends neither "changed" nor "finish".
    EXPECT_EQ(log.Take(), Lines{"cancel"});
    EXPECT_FALSE(DropDown().UI_IsShown());
    // The rows share one picture, so this tells that a row is still selected, not which one.
    EXPECT_EQ(popup->GetSelectedImage(), images[u"dot"].get());
    user.Click(popup.get());
    DropDown().UI_ActivationChanged(ui::kActivationLost);
    EXPECT_FALSE(popup->IsOpen()) << "losing the activation commits";
}

TEST_F(PicturePopupListBoxes, ASelectionDrawerDrawsTheChosenRow) {
    ThreeRows();
    std::vector<ui::RectT<float>> drawn;
    popup->SetSelectionDrawer(boost::make_shared<UI_PicturePopupListBox::SelectionDrawer>(
        [&](const ui::RectT<float>& r, ui::UI_ListBoxItem*) { drawn.push_back(r); }));
    popup->SetValue(1);
    // Exactly one call, made by SetValue without drawing the window; installing the drawer must
    // not call it.
    ASSERT_EQ(drawn.size(), 1u);
    // The button is 40 x 20: the height loses 2 at the top and bottom, and 40 - 4 - 20 = 16 pixels
    // remain on the right for the arrow.
    EXPECT_EQ(drawn[0], (ui::RectT<float>{4, 2, 20, 16})) << "left of the arrow, moved in by 4 and 2";
}

// Lets a test call RebuildItemsFromPopup directly.
class Rebuilding : public UI_PicturePopupListBox {
public:
    Rebuilding() : UI_PicturePopupListBox(0, 4) {}
    void Rebuild() { RebuildItemsFromPopup(); }
};

TEST_F(PicturePopupListBoxes, RowsMadeFromThePopupsEntriesTurnEmptyTextsIntoDividers) {
    boost::intrusive_ptr<Rebuilding> rebuilt = new Rebuilding();
    rebuilt->AppendItem(u"first");
    rebuilt->AppendItem(u"");
    rebuilt->AppendItem(u"third");
    // The qualified call runs the base class's SetValue, which sets the popup's value while the
    // list has no rows yet; Rebuild then has to carry it over.
    rebuilt->UI_Popup::SetValue(2);
    rebuilt->Rebuild();
    const auto& list = rebuilt->GetListBox();
    ASSERT_EQ(list->CountItems(), 3u);
    EXPECT_EQ(list->GetItem(0)->GetItemLabel()->GetValue(), u"first");
    // A divider is 10 pixels high, half of a picture row.
    EXPECT_EQ(list->GetItem(1)->UI_GetLocalRectF(false), (ui::RectT<float>{0, 0, 1000, 10}));
    EXPECT_FALSE(list->GetItem(1)->IsSelectable());
    // The divider keeps its index, so entry 2 is still row 2 and values need no conversion.
    EXPECT_EQ(list->GetSelectedItems(), std::set<std::uint32_t>{2});
}

} // namespace
} // namespace controls_test
