// The text crawl adapter: its parameters reach the crawl's setters; it measures the control's size.

#include "adapters/view_adapter_fixture.hpp"

#include "adapters/standard/UI_KivTextCrawlAdapter.hpp"

namespace {

using namespace view_adapter_test;

// Makes crawl adapters from a parameter dictionary alone; the tests then read the control back to
// see what arrived.
class TextCrawl : public AdapterTest {
protected:
    UI_KivTextCrawlAdapter& Crawl(dictionary_t parameters) {
        return Make<UI_KivTextCrawlAdapter>(parameters);
    }
};

TEST_F(TextCrawl, ParametersReachTheCrawl) {
    // The numbers all differ, so a value passed to the wrong setter fails a check. The fractions
    // 1.5 and 2.5 are exact in a float, which makes plain equality sound.
    const auto& control = Crawl({{name_t("text"), any_regular_t("$$$/test/Credits=Thanks")},
                                 {name_t("font_size"), any_regular_t(14.0)},
                                 {name_t("lineSpacing"), any_regular_t(2.0)},
                                 {name_t("crawlRatePPS"), any_regular_t(30.0)},
                                 {name_t("fadeInOutDist"), any_regular_t(5.0)},
                                 {name_t("initialOffset"), any_regular_t(7.0)},
                                 {name_t("pauseBeforeStart"), any_regular_t(1.5)},
                                 {name_t("pauseBeforeRestart"), any_regular_t(2.5)},
                                 {name_t("identifier"), any_regular_t("crawl")}})
                              .GetControl();
    EXPECT_EQ(control->GetCrawlText(), u"$$$/test/Credits=Thanks") << "not localized";
    EXPECT_EQ(control->GetFontSize(), 14);
    EXPECT_EQ(control->GetLineSpacing(), 2);
    EXPECT_EQ(control->GetCrawlRate(), 30);
    EXPECT_EQ(control->GetFadeInOutDistance(), 5);
    EXPECT_EQ(control->GetInitialOffset(), 7);
    EXPECT_EQ(control->GetPauseBeforeStart(), 1.5f);
    EXPECT_EQ(control->GetPauseBeforeRestart(), 2.5f);
    // The identifier parameter is what registers the control with the holder under that name.
    EXPECT_EQ(Holder().GetControl(u"crawl"), control);
    EXPECT_TRUE(control->UI_IsShown());
}

// A string where a number belongs, and a number where a string belongs, count as absent: neither
// throws, and the setters receive zero or an empty text.
TEST_F(TextCrawl, AbsentOrMistypedParametersAreZero) {
    const auto& control =
        Crawl({{name_t("crawlRatePPS"), any_regular_t("fast")}, {name_t("text"), any_regular_t(3.0)}})
            .GetControl();
    EXPECT_EQ(control->GetCrawlText(), u"");
    EXPECT_EQ(control->GetFontSize(), ui::UI_ControlView::DefaultTextSize()) << "0 is the default text size";
    EXPECT_EQ(control->GetLineSpacing(), 0);
    EXPECT_EQ(control->GetCrawlRate(), 0);
    EXPECT_EQ(control->GetFadeInOutDistance(), 0);
    EXPECT_EQ(control->GetInitialOffset(), 0);
    EXPECT_EQ(control->GetPauseBeforeStart(), 0);
    EXPECT_EQ(control->GetPauseBeforeRestart(), 0);
    // With a rate of 0 and no text the crawl does not run after it is made.
    EXPECT_FALSE(control->IsCrawling());
}

TEST_F(TextCrawl, MeasuresTheControlsSize) {
    // Without size parameters the control is 0 by 0, and measure reports that as it is, with no
    // minimum size.
    const struct {
        const char* name;
        dictionary_t parameters;
        int width;
        int height;
        int baseline;
    } cases[] = {
        // A rectangle 0 high centres the line's baseline at (0 - 12) / 2 + 9.
        {"no size given", {}, 0, 0, 3},
        // The baseline rectangle is capped at 21 high: (21 - 12) / 2 + 9, rounded up.
        {"the widget's size",
         {{name_t("width"), any_regular_t(200.0)}, {name_t("height"), any_regular_t(100.0)}},
         200,
         100,
         14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& adapter = Crawl(c.parameters);
        // Fresh for each case, so no length or guide is carried over from the one before.
        tolvu::extents_t extents;
        adapter.measure(extents);
        EXPECT_EQ(extents.horizontal.length, c.width);
        EXPECT_EQ(extents.vertical.length, c.height);
        // Compares the whole set: the baseline must be the only vertical guide.
        EXPECT_EQ(extents.vertical.guide_set, tolvu::guide_set_t{c.baseline});
    }
}

// A negative position is clamped to 0 when placing: y goes from -4 to 0, while x stays 10 and the
// height stays 80 rather than shrinking by the 4.
TEST_F(TextCrawl, PlacesTheControlAndMeasuresWhatItWasGiven) {
    auto& adapter = Crawl({{name_t("text"), any_regular_t("Thanks")}});
    adapter.place(Place(10, -4, 150, 80));
    EXPECT_EQ(adapter.GetControl()->UI_GetLocalRectF(true), (ui::RectT<float>{10, 0, 150, 80}));
    tolvu::extents_t extents;
    adapter.measure(extents);
    // No width or height was given as a parameter, so these lengths can only come from the
    // rectangle set by place.
    EXPECT_EQ(extents.horizontal.length, 150);
    EXPECT_EQ(extents.vertical.length, 80);
}

} // namespace
