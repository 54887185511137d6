// The swatch: its colour, border and inset, the colour chooser a click asks, and setters that
// notify nobody.

#include "interactive_log.hpp"
#include "qirui_test_support.hpp"

#include "qirui/UI_Swatch.hpp"
#include "qirui/UserSimulator.hpp"

#include "pennet/Image.hpp"

namespace qirui_test {
namespace {

using Lines = std::vector<std::string>;

// The fixture puts a 21 by 21 swatch at (10, 10) in a root node, drives it with a scripted user
// and logs the messages it sends. A test compares the swatch's state with the log, so a change
// that should be silent shows up as an extra line.
class Swatches : public QiruiTest {
protected:
    Swatches() {
        root->UI_SetLocalRectF({0, 0, 100, 100});
        root->ChildPushBack(swatch);
        swatch->UI_SetLocalRectF({10, 10, 21, 21});
        log.Watch(*swatch);
    }
    // The chooser is set through a static function, so it outlives the swatch. Without this reset,
    // a later test could call a lambda whose captured locals, such as offered, are gone.
    ~Swatches() override { ui::UI_Swatch::SetColorChooser({}); }

    boost::intrusive_ptr<ui::UI_SubView> root = new ui::UI_SubView();
    boost::intrusive_ptr<ui::UI_Swatch> swatch = new ui::UI_Swatch();
    ui::UserSimulator user{manager.get()};
    InteractiveLog log;
};

TEST_F(Swatches, AClickTakesTheChoosersColour) {
    std::vector<pn::ColorRGBA> offered;
    ui::UI_Swatch::SetColorChooser([&](pn::ColorRGBA& color) {
        offered.push_back(color);
        color = {0, 0.5f, 1, 1};
        return true;
    });
    user.Click(swatch.get());
    EXPECT_EQ(swatch->GetColorRGBA(), (pn::ColorRGBA{0, 0.5f, 1, 1}));
    EXPECT_EQ(log.Take(), Lines{"changed"});
    user.Click(swatch.get());
    // An assertion that stops the test, because offered[1] is read below and needs two entries.
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[0], (pn::ColorRGBA{0, 0, 0, 1})) << "an empty well offers black";
    EXPECT_EQ(offered[1], (pn::ColorRGBA{0, 0.5f, 1, 1})) << "then the colour shown";
}

TEST_F(Swatches, ACancelledChoiceOrNoChooserChangesNothing) {
    // No chooser is set at this point, so this click covers the missing chooser and the later one
    // a chooser that returns false.
    user.Click(swatch.get());
    EXPECT_FALSE(swatch->GetValue());
    ui::UI_Swatch::SetColorChooser([](pn::ColorRGBA&) { return false; });
    user.Click(swatch.get());
    EXPECT_FALSE(swatch->GetValue());
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(Swatches, SettersDrawAndNotifyNobody) {
    swatch->SetValue(new pn::UnManagedRGBA({1, 0, 0, 1}));
    EXPECT_EQ(swatch->GetColorRGBA(), (pn::ColorRGBA{1, 0, 0, 1}));
    EXPECT_EQ(swatch->GetColorRect(), (ui::RectT<float>{0, 0, 21, 21}));
    swatch->SetDisplayBorder(true);
    swatch->SetDisplayInset(true);
    // Border and inset together take 3 off each side: 21 - 2 x 3 leaves 15.
    EXPECT_EQ(swatch->GetColorRect(), (ui::RectT<float>{3, 3, 15, 15}));
    swatch->SetBorderState(ui::kSwatchBorderHighlighted);
    EXPECT_EQ(swatch->GetBorderState(), ui::kSwatchBorderHighlighted);
    swatch->SetSwatchCursor(17);
    EXPECT_EQ(swatch->GetSwatchCursor(), 17);
    EXPECT_TRUE(log.Take().empty());
    const auto surface = ui::UserSimulator::Render(*swatch, &supplier);
    // The point (10, 10) is inside the colour rectangle, which runs from 3 to 18, while (0, 10)
    // below is on the left edge, in the border.
    EXPECT_EQ(pn::ReadPixel(*surface->GetImage(), 10, 10), (pn::PixelRGBA8{255, 0, 0, 255}));
    const pn::PixelRGBA8 border = pn::ReadPixel(*surface->GetImage(), 0, 10);
    EXPECT_GT(border.blue, 200) << "the highlighted border in the accent colour";
    EXPECT_LT(border.red, 100);
    user.MoveTo(swatch.get(), {5, 5});
    EXPECT_EQ(manager->GetResourceManager()->GetCursor(), 17);
}

} // namespace
} // namespace qirui_test
