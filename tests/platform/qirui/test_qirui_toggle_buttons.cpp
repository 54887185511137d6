// Two-state buttons with pictures of their own: clicks flip the value and notify, code setters
// notify nobody, the built-in pictures follow the value, the disclosure triangle's text and style,
// and the tool-box item's datum and border.

#include "standard_controls_support.hpp"

#include "qirui/UI_ToggleButtons.hpp"
#include "qirui/UserSimulator.hpp"

#include <functional>

namespace qirui_test {
namespace {

// Holds the root, the simulator and a message log shared by the tests. The buttons are made by the
// tests themselves, because each test needs a different type.
class ToggleButtons : public QiruiTest {
protected:
    ToggleButtons() : user(manager.get()) {
        root = new ui::UI_SubView();
        root->UI_SetLocalRectF({0, 0, 300, 200});
    }

    // Puts `button` into the window at (10, 10), 80 x 20, with a message log.
    template <typename Button> boost::intrusive_ptr<Button> Add(Button* made, const char* id) {
        // The raw pointer gets its owner before anything else happens. The concrete type is kept
        // so that callers can reach the members of their own kind of button.
        boost::intrusive_ptr<Button> button(made);
        button->UI_SetNodeID(id);
        button->UI_SetLocalRectF({10, 10, 80, 20});
        root->ChildPushBack(button);
        button->NotifyWhenChanged(log.Handler("changed"));
        return button;
    }

    ui::UserSimulator user;
    MessageLog log;
    boost::intrusive_ptr<ui::UI_Node> root;
};

std::string PictureOf(const ui::UI_Button& button) {
    const pn::ImageInterface* image = button.GetImage();
    return image ? image->GetLabel() : "none";
}

TEST_F(ToggleButtons, EachKindFlipsItsValueOnAClickAndShowsThePictureOfTheValue) {
    const struct {
        const char* id;
        // A factory, not a finished button, so that each button is created inside the loop and
        // only one of them is in the window at a time.
        std::function<ui::UI_Button*()> make;
        ui::RectT<std::int32_t> picture;
        const char* offPicture;
        const char* onPicture;
    } kinds[] = {
        {"link", [] { return new ui::UI_LinkButton(); }, {0, 0, 16, 12}, "qirui.link.off", "qirui.link.on"},
        {"lock", [] { return new ui::UI_LockButton(); }, {0, 0, 12, 14}, "qirui.lock.off", "qirui.lock.on"},
        {"reveal",
         [] { return new ui::UI_DisclosureTriangleButton(); },
         {0, 0, 9, 9},
         "qirui.disclosure.closed",
         "qirui.disclosure.open"},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.id);
        // Starts each kind with an empty log, since the checks below compare the complete list of
        // lines.
        log.lines.clear();
        auto button = Add(kind.make(), kind.id);
        EXPECT_FALSE(button->IsSpringLoaded());
        EXPECT_EQ(button->GetValue(), ui::kButtonValueOff);
        EXPECT_EQ(button->GetImageRect(), kind.picture);
        EXPECT_EQ(PictureOf(*button), kind.offPicture);

        // The modifier held during the click has to arrive in the message: Shift is reported as 2,
        // and the plain click that follows as 0.
        user.Click(button.get(), ui::kMouseButtonPrimary, ui::ModifierFlags(ui::kModifierShift));
        EXPECT_EQ(button->GetValue(), ui::kButtonValueOn);
        EXPECT_EQ(PictureOf(*button), kind.onPicture);
        user.Click(button.get());
        EXPECT_EQ(button->GetValue(), ui::kButtonValueOff);
        EXPECT_EQ(log.lines,
                  (std::vector<std::string>{std::string("changed ") + kind.id + " button mods 2",
                                            std::string("changed ") + kind.id + " button mods 0"}));

        button->SetValue(ui::kButtonValueOn);
        EXPECT_EQ(PictureOf(*button), kind.onPicture);
        EXPECT_EQ(log.lines.size(), 2u) << "a value set from code notifies nobody";
        // All kinds are placed at the same rectangle, so this button has to go before the next one
        // is added.
        root->ChildRemove(button);
    }
}

TEST_F(ToggleButtons, TheTrianglePointsRightWhileClosedAndDownWhileOpen) {
    auto button = Add(new ui::UI_DisclosureTriangleButton(), "reveal");
    // Fetches the button's image on each call, so the same helper reads the closed picture first
    // and the open one after the value changes. Only a fully opaque pixel counts as ink.
    auto ink = [&](int x, int y) { return pn::ReadPixel(*button->GetImage(), x, y).alpha == 255; };
    // Closed: the tip at (6, 4), the base from (2, 0) to (2, 8).
    EXPECT_TRUE(ink(2, 0));
    EXPECT_TRUE(ink(2, 8));
    EXPECT_TRUE(ink(6, 4));
    // The pixel above the tip and the one to its right have to be empty, which proves that the
    // shape really ends in a point at (6, 4).
    EXPECT_FALSE(ink(6, 3));
    EXPECT_FALSE(ink(7, 4));
    button->SetValue(ui::kButtonValueOn);
    // Open: the base from (0, 2) to (8, 2), the tip at (4, 6).
    EXPECT_TRUE(ink(0, 2));
    EXPECT_TRUE(ink(8, 2));
    EXPECT_TRUE(ink(4, 6));
    EXPECT_FALSE(ink(3, 6));
    EXPECT_FALSE(ink(4, 7));
}

TEST_F(ToggleButtons, TheDisclosureTriangleShowsItsLabelBesideTheTriangleInTheOrderOfItsStyle) {
    auto button = Add(new ui::UI_DisclosureTriangleButton(), "reveal");
    button->SetText(u"Text");
    // The label falls back to the button text until a label of its own is set, and from then on
    // the label wins.
    EXPECT_EQ(button->GetLabelText(), u"Text") << "the button text while no label is set";
    button->SetLabelText(u"More");
    EXPECT_EQ(button->GetLabelText(), u"More");
    button->SetImageAndTextAlignment(0);
    EXPECT_FALSE(button->DisplaysBorder(button->GetControlState()));

    // Left aligned after the 6-pixel padding; "More" is 24 wide; the gap is 4; the 9-pixel picture
    // is centred in the 20-pixel height at y 5.
    auto drawn = [&] {
        std::string image, text;
        for (const std::string& line : RecordDrawing(*button, supplier)) {
            if (line.rfind("DrawImage", 0) == 0) image = line.substr(line.find(" at "));
            if (line.rfind("DrawText", 0) == 0) text = line.substr(line.find(" at "), 8);
        }
        return image.substr(0, 11) + "|" + text;
    };
    // The picture starts after the padding at 6, and the text at 6 + 9 + 4 = 19.
    EXPECT_EQ(drawn(), " at (6 5) o| at (19 ");
    const std::size_t before = button->GetInvalidateCount();
    button->SetStyle(ui::UI_DisclosureTriangleButton::kDisclosureTextLeft);
    EXPECT_EQ(button->GetStyle(), 1);
    EXPECT_GT(button->GetInvalidateCount(), before);
    // With the text on the left the order is reversed: the text starts at 6 and the picture at 6 +
    // 24 + 4 = 34.
    EXPECT_EQ(drawn(), " at (34 5) |" + std::string(" at (6 1"));
    // A change of style asks for a redraw but is not a change of value, so nobody is notified.
    EXPECT_TRUE(log.lines.empty());

    // The size a picture-and-text button gives it: 9 + 4 + 24 + 2 x 6 by max(9, 12) + 8.
    const ui::PointT<float> size = ui::UI_PictureTextButton::UI_GetRecommendedSize(
        &supplier, button->GetImageInButton(), u"More", ui::UI_ControlView::DefaultTextSize(),
        ui::UI_PictureTextButton::GetDefaultSpacing(), u"");
    EXPECT_EQ(size, (ui::PointT<float>{49, 20}));
}

TEST_F(ToggleButtons, AToolBoxItemCarriesItsDatumAndShowsItsBorderOnlyWhilePressedOrOn) {
    auto item = Add(new ui::UI_ToolBoxItemT<short>(), "tool");
    // The datum starts as zero, not as an indeterminate short.
    EXPECT_EQ(item->GetItemData(), 0);
    item->SetItemData(7);
    EXPECT_EQ(item->GetItemData(), 7);
    // This item springs back by default, unlike the kinds tested above, which keep their value
    // after a click.
    EXPECT_TRUE(item->IsSpringLoaded());
    // The point is relative to the item and lies inside it, so the pointer puts the item into the
    // rollover state without pressing it.
    user.MoveTo(item.get(), {5, 5});
    EXPECT_TRUE(item->GetControlState().IsSet(ui::kControlStateRollover));
    EXPECT_FALSE(item->DisplaysBorder(item->GetPictureState())) << "not on rollover";
    // Once it is no longer spring-loaded the item holds its value, so it can stay on, and the
    // click below turns it off. Only that click is logged, not the SetValue call.
    item->SetSpringLoaded(false);
    item->SetValue(ui::kButtonValueOn);
    EXPECT_TRUE(item->DisplaysBorder(item->GetPictureState()));
    user.Click(item.get());
    EXPECT_EQ(item->GetValue(), ui::kButtonValueOff);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"changed tool button mods 0"}));
}

} // namespace
} // namespace qirui_test
