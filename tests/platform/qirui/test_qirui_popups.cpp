// Popups with icons and colours, their menu settings and measuring, and the popup kinds (button,
// touch, picture), driven by the scripted user.

#include "interactive_log.hpp"
#include "qirui_test_support.hpp"

#include "qirui/PennetImageResourceCache.hpp"
#include "qirui/ResourceManager.hpp"
#include "qirui/UI_Popup.hpp"
#include "qirui/UI_PopupKinds.hpp"
#include "qirui/UserSimulator.hpp"

#include "pennet/CairoSurface.hpp"
#include "pennet/Image.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

namespace qirui_test {
namespace {

using Lines = std::vector<std::string>;

// Fixture with one empty popup in a root. The scripted user answers the menu that a click opens,
// and the log records the messages that result; a test adds its own entries first.
class Popups : public QiruiTest {
protected:
    Popups() {
        root->UI_SetLocalRectF({0, 0, 300, 100});
        popup->UI_SetLocalRectF({10, 10, 80, 21});
        root->ChildPushBack(popup);
        log.Watch(*popup, "popup ");
    }

    /// PNG bytes of a `width` x `height` picture.
    static std::vector<unsigned char> Picture(int width, int height) {
        // WriteToPNG takes a path, so the bytes go through a file. The process number in its name
        // keeps test processes that run at the same time from overwriting each other's picture.
        const std::filesystem::path file =
            std::filesystem::temp_directory_path() / ("popup_picture_" + std::to_string(::getpid()) + ".png");
        pn::CairoSurface surface(width, height);
        // Opaque blue, which the picture popup test later looks for in its rendering.
        surface.FillRect({0, 0, static_cast<float>(width), static_cast<float>(height)}, {0, 0, 1, 1});
        surface.WriteToPNG(file.string());
        std::ifstream in(file, std::ios::binary);
        std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in),
                                         std::istreambuf_iterator<char>()};
        // The bytes have been copied out by now, so nothing needs the file any more.
        std::filesystem::remove(file);
        return bytes;
    }

    boost::intrusive_ptr<ui::UI_SubView> root = new ui::UI_SubView();
    boost::intrusive_ptr<ui::UI_Popup> popup = new ui::UI_Popup(0, false);
    ui::UserSimulator user;
    InteractiveLog log;
};

TEST_F(Popups, EntriesWithIconsAndColoursAndWhatMakesASeparator) {
    EXPECT_EQ(popup->AddItem(u"Red", pn::ColorRGBA{1, 0, 0, 1}), 0);
    // Neither a text nor an icon nor a colour: this is what makes a separator.
    EXPECT_EQ(popup->AddItem(u"", u""), 1);
    EXPECT_EQ(popup->AddItem(u"Brush", u"brush_icon"), 2);
    EXPECT_EQ(popup->AddItem(u"", pn::ColorRGBA{0, 0, 1, 0.5f}), 3);
    const std::vector<ui::UI_PopupItem> items = popup->GetItems();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_TRUE(items[0].hasColor);
    EXPECT_EQ(items[0].color, (pn::ColorRGBA{1, 0, 0, 1}));
    EXPECT_TRUE(items[1].IsSeparator());
    EXPECT_EQ(items[2].icon, u"brush_icon");
    EXPECT_FALSE(items[3].IsSeparator()) << "a colour entry without a text is still an entry";

    popup->SetValue(3);
    EXPECT_EQ(popup->GetValue(), 3);
    // The choice is cleared, not kept: the value was 3 just before and becomes -1.
    popup->SetValue(1);
    EXPECT_EQ(popup->GetValue(), -1) << "a separator is never chosen";
    // Chooses an entry again, so that DeleteAllItems below has a choice to clear.
    popup->SetValue(2);
    popup->DisableItem(0, true);
    EXPECT_FALSE(popup->IsItemEnabled(0));
    popup->DisableItem(0, false);
    EXPECT_TRUE(popup->IsItemEnabled(0));
    popup->DeleteAllItems();
    EXPECT_EQ(popup->GetItemCount(), 0u);
    EXPECT_EQ(popup->GetValue(), -1);
    EXPECT_TRUE(log.Take().empty()) << "setters called from code notify nobody";
}

TEST_F(Popups, TheMenuShowsIconsFromTheBoundResourcesAndAChoiceNotifies) {
    // Both are made before the popup is bound to them and are used through that binding, so they
    // have to exist for the clicks that follow it.
    ui::ResourceManager resources;
    resources.SetResource(u"brush_icon", u"png", Picture(7, 5));
    qirui::utility::PennetImageResourceCache cache;
    popup->AddItem(u"Brush", u"brush_icon");
    popup->AddItem(u"Pen", u"no_such_icon");
    popup->AddItem(u"Off");
    // `true` disables the entry; its icon and text stay as they are.
    popup->DisableItem(2, true);

    // The answer is given before the click, because the click opens the menu and the choice is
    // made within it.
    user.ChooseMenuItem(u"Brush");
    user.Click(popup.get());
    ASSERT_EQ(user.GetShownMenus().size(), 1u);
    // The first index is the menu, in the order shown, the second the entry in it.
    EXPECT_EQ(user.GetShownMenus()[0][0].image, nullptr) << "no resources bound: no picture";
    EXPECT_EQ(popup->GetValue(), 0);
    EXPECT_EQ(log.Take(), (Lines{"popup begin", "popup continue", "popup finish", "popup changed"}));

    // Takes effect for the next menu: the icon name stored with the entry is looked up when the
    // menu is shown, so the entries need not be added again.
    popup->BindResourceManager(&resources, &cache);
    user.ChooseMenuItem(u"Brush");
    user.Click(popup.get());
    ASSERT_EQ(user.GetShownMenus().size(), 2u);
    const auto& menu = user.GetShownMenus()[1];
    ASSERT_NE(menu[0].image, nullptr);
    // The width of the picture made above, which shows that it was decoded and not replaced by
    // something else.
    EXPECT_EQ(menu[0].image->GetWidth(), 7);
    // An icon name that is not found leaves the entry without a picture; the entry itself is still
    // shown.
    EXPECT_EQ(menu[1].image, nullptr);
    EXPECT_FALSE(menu[2].enabled);
    // Checked because the first click chose it.
    EXPECT_TRUE(menu[0].checked);
    // The missing icon left no entry in the cache, only the picture that was found.
    EXPECT_EQ(cache.GetImageCount(), 1u);
    EXPECT_EQ(log.Take(), (Lines{"popup begin", "popup continue", "popup finish", "popup changed"}))
        << "choosing the chosen entry again notifies too";

    user.ChooseMenuItem(3);
    user.Click(popup.get());
    EXPECT_EQ(popup->GetValue(), 0) << "a disabled entry cannot be chosen";
    // Not even a begin is sent, so handlers hear nothing of a menu that ends without a choice.
    EXPECT_TRUE(log.Take().empty());
}

// Builds an entry for measuring alone. Only the flag `hasColor` is set and the colour keeps its
// default, as the width depends on whether there is one.
ui::UI_PopupItem Entry(const char16_t* text, const char16_t* icon = u"", bool color = false) {
    ui::UI_PopupItem item;
    item.text = text;
    item.icon = icon;
    item.hasColor = color;
    return item;
}

TEST_F(Popups, TheRecommendedSizeFitsTheWidestEntry) {
    // The fixed-metrics font: 6 pixels a character, lines 9 + 3 high.
    const struct {
        const char* what;
        std::vector<ui::UI_PopupItem> items;
        // The least width asked for; the result is the larger of this and the measured width.
        float minimum;
        // The widest text plus 6 for the insets and 16 for the arrow: "Bilinear" has 8 characters,
        // so 48 + 6 + 16 = 70. One entry with an icon or a colour adds 15: "Bicubic" goes from 64
        // to 79.
        float width;
    } cases[] = {
        {"no entries: the text insets and the arrow", {}, 0, 2 * 3 + 16},
        {"the widest text", {Entry(u"Bicubic"), Entry(u"Nearest"), Entry(u"Bilinear")}, 0, 48 + 6 + 16},
        {"the minimum wins", {Entry(u"Bicubic")}, 100, 100},
        {"an icon adds its column", {Entry(u"Bicubic", u"icon")}, 0, 42 + 6 + 16 + 12 + 3},
        {"so does a colour", {Entry(u"Red", u"", true)}, 0, 18 + 6 + 16 + 12 + 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Measures the entries passed in; the popup's own list stays empty throughout.
        const ui::PointT<float> size = popup->UI_GetRecommendedSize(&supplier, c.items, c.minimum);
        EXPECT_EQ(size.x, c.width);
        // One line of 12 and 8 more, whatever the entries are, even with none.
        EXPECT_EQ(size.y, 12 + 8);
    }
}

TEST_F(Popups, MenuSettingsAndIconMenuParametersByType) {
    EXPECT_TRUE(popup->GetDrawDivider());
    EXPECT_FALSE(popup->ShouldDisplayBorderNever());
    const std::int32_t width = 24;
    const ui::UString name = u"check";
    const bool flag = true;
    // The number picks the parameter and the pointer's type picks the overload. A value is stored
    // only where both agree.
    popup->SetIconMenuParameter(0, &width);
    popup->SetIconMenuParameter(3, &width);
    popup->SetIconMenuParameter(4, &name);
    popup->SetIconMenuParameter(6, &flag);
    popup->SetIconMenuParameter(5, &width); // a name's slot given a number: ignored
    popup->SetIconMenuParameter(1, &flag);  // a number's slot given a flag: ignored
    popup->SetIconMenuParameter(7, &width); // no such parameter
    // The cast chooses the overload for numbers, since a bare nullptr would fit each pointer type.
    // A null value leaves the parameter unset.
    popup->SetIconMenuParameter(2, static_cast<const std::int32_t*>(nullptr));
    const ui::UI_IconMenuParameters& p = popup->GetIconMenuParameters();
    // The parameters are optional, so the checks below tell "not set" apart from a value: slots 0,
    // 3, 4 and 6 were filled, and what the ignored calls aimed at must still be empty.
    EXPECT_EQ(p.selectionColumnWidth, 24);
    EXPECT_EQ(p.fontSize, 24);
    EXPECT_EQ(p.selectionIconName, name);
    // Compared with the value, because a test of the optional alone would also pass for a stored
    // false.
    EXPECT_EQ(p.includeVerticalSeparator, true);
    EXPECT_FALSE(p.selectionIconDarkName);
    EXPECT_FALSE(p.iconColumnWidth);
    EXPECT_FALSE(p.itemHeight);
}

TEST_F(Popups, TheKindsChooseThroughTheirMenuAsAPopupDoes) {
    boost::intrusive_ptr<ui::UI_PopupButton> button = new ui::UI_PopupButton();
    boost::intrusive_ptr<ui::UI_TouchMenu> menu = new ui::UI_TouchMenu(u"Tools");
    boost::intrusive_ptr<ui::UI_TouchPopup> touch = new ui::UI_TouchPopup();
    button->SetDrawStyle(2);
    EXPECT_EQ(button->GetDrawStyle(), 2);
    EXPECT_EQ(menu->GetTitle(), u"Tools");
    float x = 100;
    // A braced list needs one element type, so each pointer is cast to the common base. The loop
    // then uses nothing but what a plain popup offers.
    for (ui::UI_Popup* kind :
         {static_cast<ui::UI_Popup*>(button.get()), static_cast<ui::UI_Popup*>(menu.get()),
          static_cast<ui::UI_Popup*>(touch.get())}) {
        kind->UI_SetLocalRectF({x, 10, 40, 21});
        // Each is 40 wide, so a step of 50 puts them at 100, 150 and 200 without overlap and still
        // inside the root's 300.
        x += 50;
        root->ChildPushBack(kind);
        kind->AddItem(u"One");
        kind->AddItem(u"Two");
        // One prefix serves all three, as the log is emptied at the end of each turn.
        log.Watch(*kind, "kind ");
        user.ChooseMenuItem(u"Two");
        user.Click(kind);
        EXPECT_EQ(kind->GetValue(), 1);
        EXPECT_EQ(log.Take(), (Lines{"kind begin", "kind continue", "kind finish", "kind changed"}));
    }
}

TEST_F(Popups, APicturePopupShowsItsSuppliedPicture) {
    boost::intrusive_ptr<ui::UI_PicturePopup> picture = new ui::UI_PicturePopup();
    picture->UI_SetLocalRectF({0, 0, 42, 22});
    EXPECT_EQ(picture->GetImageRect().width, 0) << "no supply function: no picture";
    const auto bytes = Picture(16, 16);
    // The message below is handed a bare pointer, so this scope has to hold the image until the
    // last rendering.
    const auto image = pn::MakeImageFromPNG(bytes.data(), bytes.size());
    int asked = 0;
    picture->SetImageSupplyFunction([&](ui::UI_PictureSupplyMessage* message) {
        ++asked;
        message->SetImage(image.get());
    });
    // Asked for after the supply function is set: the size comes from the supplied 16 x 16
    // picture, where it was 0 without one.
    const ui::RectT<std::int32_t> rect = picture->GetImageRect();
    EXPECT_EQ(rect.width, 16);
    EXPECT_EQ(rect.height, 16);
    // How often the function is asked is left open; a caller must not count on one call.
    EXPECT_GT(asked, 0);
    EXPECT_FALSE(picture->ShouldDrawPopupArrow());
    // The arrow is off by default and is switched on here so that the rendering has both parts.
    picture->SetDrawPopupArrow(true);
    EXPECT_TRUE(picture->ShouldDrawPopupArrow());
    // The picture sits left of the arrow: its blue fills the middle of the picture's part.
    const auto surface = ui::UserSimulator::Render(*picture, &supplier);
    // Without the arrow's 16 pixels, 26 remain for the picture. Their middle is 13, and 11 is half
    // the height of 22.
    const auto pixel = pn::ReadPixel(*surface->GetImage(), (42 - 16) / 2, 11);
    EXPECT_GT(pixel.blue, 230);
    // Low red is needed beside high blue: a white or light grey background would pass the check
    // for blue alone.
    EXPECT_LT(pixel.red, 25);
}

} // namespace
} // namespace qirui_test
