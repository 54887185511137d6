// The preview adapter: the state dictionary of every report (its keys in order, "__toggle__"
// alternating), reports dropped while one is delivered, the view value reaching the pane only when
// colour managed, and the host's blits through the callback the dictionary names.

#include "graphic_test_support.hpp"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "adapters/graphic/UI_KivPreviewAdapter.hpp"

namespace {

using namespace graphic_test;
using controls::UI_Preview;
using controls::UI_PreviewPreview;

using blit_callback_t = void (*)(const tolvu::string_t&, const dictionary_t&);

class PreviewAdapter : public GraphicTest {
protected:
    // Records each report as a dictionary; the cast throws if the adapter sends anything else. A
    // given p replaces the default size too, so a test that passes its own parameters has no width
    // or height unless it adds them.
    UI_KivPreviewAdapter* Preview(dictionary_t p = parameters({{"width", num(300)}, {"height", num(300)}})) {
        auto* adapter = Make<UI_KivPreviewAdapter>(p);
        adapter->monitor(
            [this](const any_regular_t& state) { reported.push_back(state.cast<dictionary_t>()); });
        return adapter;
    }
    static std::vector<std::string> Keys(const dictionary_t& d) {
        std::vector<std::string> keys;
        for (const auto& entry : d) keys.push_back(entry.first.c_str());
        std::sort(keys.begin(), keys.end()); // a dictionary iterates in its hash order
        return keys;
    }
    // What a host hands to the callback: a block with its left and top at 0. "buffer" is a bare
    // pointer, so the caller has to keep the pixels alive during the call.
    static dictionary_t Blit(double width, double height, const void* buffer) {
        return parameters({{"left", num(0)},
                           {"top", num(0)},
                           {"width", num(width)},
                           {"height", num(height)},
                           {"buffer", any_regular_t(const_cast<void*>(buffer))}});
    }
    std::vector<dictionary_t> reported;
};

TEST_F(PreviewAdapter, EveryReportIsTheStateDictionaryWithTheNextToggle) {
    UI_KivPreviewAdapter* adapter = Preview();
    UI_Preview& control = *adapter->GetControl();
    control.StepZoom(1, {}); // one interactive change: begin, continue, finish
    ASSERT_EQ(reported.size(), 3u) << "every step of the change is reported";
    EXPECT_EQ(Keys(reported[0]),
              (std::vector<std::string>{"__toggle__", "blit_callback_void", "delta_x", "delta_y", "dragging",
                                        "height", "identifier", "modifier_set", "width", "zoom"}));
    EXPECT_EQ(tolvu::get_value(reported[0], name_t("width")), num(300));
    EXPECT_EQ(tolvu::get_value(reported[2], name_t("zoom")), num(2));
    EXPECT_EQ(tolvu::get_value(reported[0], name_t("identifier")),
              str(control.GetViewState().identifier.c_str()));
    EXPECT_EQ(tolvu::get_value(reported[0], name_t("identifier")),
              tolvu::get_value(reported[1], name_t("identifier")));
    EXPECT_NE(tolvu::get_value(reported[0], name_t("__toggle__")),
              tolvu::get_value(reported[1], name_t("__toggle__")))
        << "two reports of one state still differ";
    // Two values alternate, so the third report carries the first one's value again.
    EXPECT_EQ(tolvu::get_value(reported[0], name_t("__toggle__")),
              tolvu::get_value(reported[2], name_t("__toggle__")));
}

TEST_F(PreviewAdapter, AReportDuringAReportIsDropped) {
    UI_KivPreviewAdapter* adapter = Make<UI_KivPreviewAdapter>(parameters({{"width", num(300)}}));
    UI_Preview& control = *adapter->GetControl();
    int reports_seen = 0;
    adapter->monitor([&](const any_regular_t&) {
        ++reports_seen;
        // Each step here is a full change of its own. If its reports were delivered, they would
        // call this function again, which would step again, without end.
        control.StepZoom(1, {}); // the host's answer changes the pane again
    });
    control.StepZoom(1, {});
    EXPECT_EQ(reports_seen, 3) << "the three steps of the user's change; the host's changes went unreported";
    // Each step doubles the zoom, so the user's one and the host's three take it from 1 to 16.
    // Dropping a report drops only the notice: the change itself still happens.
    EXPECT_EQ(control.GetViewState().zoom, 16) << "the user's step and one of the host's per report";
    EXPECT_TRUE(reports.empty());
}

TEST_F(PreviewAdapter, WithoutASetterNothingIsReported) {
    UI_KivPreviewAdapter* adapter = Make<UI_KivPreviewAdapter>(parameters({}));
    adapter->GetControl()->StepZoom(1, {});
    // The control has no change handler while no monitor is set, so zooming has nothing to call.
    EXPECT_EQ(adapter->GetControl()->GetChangeHandlerCount(), 0u);
    EXPECT_EQ(adapter->GetControl()->UI_GetLocalRectF(false), (ui::RectT<float>{0, 0, 0, 0}))
        << "no size given: an empty rectangle";
    EXPECT_EQ(Measured(*adapter), (std::pair<int, int>{250, 275})) << "the control measures itself";
}

TEST_F(PreviewAdapter, TheViewValueReachesThePaneWhenColourManaged) {
    // No "color_managed" key is given here, so this case shows that colour management is the
    // default.
    UI_KivPreviewAdapter* managed = Preview();
    managed->display(num(7));
    EXPECT_EQ(managed->GetControl()->GetImagePane().GetImage(), num(7)) << "unconverted";
    UI_KivPreviewAdapter* unmanaged = Preview(parameters({{"color_managed", any_regular_t(false)}}));
    unmanaged->display(num(7));
    EXPECT_EQ(unmanaged->GetControl()->GetImagePane().GetImage(), any_regular_t());
    UI_KivPreviewAdapter* literal = Preview(parameters({{"color_managed", str("no")}}));
    literal->display(num(8));
    EXPECT_EQ(literal->GetControl()->GetImagePane().GetImage(), num(8)) << "a string is no flag";
}

TEST_F(PreviewAdapter, TheHostBlitsThroughTheCallbackOfTheDictionary) {
    UI_KivPreviewAdapter* adapter = Preview();
    UI_PreviewPreview& pane = adapter->GetControl()->GetImagePane();
    // A step of 0 is enough to produce a report; the test needs only the dictionary, for the
    // callback and the pane's identifier.
    adapter->GetControl()->StepZoom(0, {});
    ASSERT_FALSE(reported.empty());
    // The dictionary carries the function as void*, so its type is not checked on the way back.
    // blit_callback_t has to match the signature of BlitCallback exactly; the comparison below
    // would not compile otherwise.
    const auto blit = reinterpret_cast<blit_callback_t>(
        tolvu::get_value(reported[0], name_t("blit_callback_void")).cast<void*>());
    const tolvu::string_t identifier =
        tolvu::get_value(reported[0], name_t("identifier")).cast<tolvu::string_t>();
    ASSERT_EQ(blit, &UI_PreviewPreview::BlitCallback);
    adapter->display(num(1)); // the pane registers itself for blits when it asks for pixels

    // 4 by 4 pixels of 4 bytes each, to match the size given with them in the valid calls.
    const std::vector<std::uint8_t> pixels(4 * 4 * 4, 200);
    blit(tolvu::string_t("no such pane"), Blit(4, 4, pixels.data()));
    EXPECT_FALSE(pane.IsBlitPending()) << "an identifier no pane holds is ignored";

    // Sizes that are no pixels are refused before anything is allocated or copied.
    for (const auto& [width, height] : {std::pair{0.0, 4.0}, std::pair{4.0, -1.0}, std::pair{-2e9, -2e9}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        // Each side has to be checked for itself: -2e9 times -2e9 is 4e18, a positive area that a
        // test of the product alone would let through.
        EXPECT_THROW(blit(identifier, Blit(width, height, pixels.data())), std::invalid_argument);
        EXPECT_FALSE(pane.IsBlitPending());
    }
    // Comes after the refusals, since those check that nothing is pending and this block stays
    // pending.
    blit(identifier, Blit(4, 4, pixels.data()));
    EXPECT_TRUE(pane.IsBlitPending()) << "the pane is in no window: the block waits for its drawing";
}

} // namespace
