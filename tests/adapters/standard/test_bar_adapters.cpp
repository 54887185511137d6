// The progress bar and scroll bar adapters: first sizes and control settings from the parameters,
// progress within a bound range with its overflow errors, and the scroll bar's value pairs both
// ways with echo suppression.

#include "adapters/view_adapter_fixture.hpp"

#include "adapters/standard/UI_KivBarAdapters.hpp"
#include "qirui/UserSimulator.hpp"

#include <boost/numeric/conversion/converter_policies.hpp>

namespace {

using namespace view_adapter_test;
using Pair = std::pair<float, float>;

// Builds the dictionary a range cell holds. Both keys are needed: the bar ignores a dictionary
// that has just one of them.
dictionary_t Range(double low, double high) {
    return {{name_t("min_value"), any_regular_t(low)}, {name_t("max_value"), any_regular_t(high)}};
}

class ProgressAdapter : public AdapterTest {
protected:
    UI_KivProgressBarAdapter& Bar(dictionary_t p) { return Make<UI_KivProgressBarAdapter>(p); }
    // Reads progress and total from the control, not from the adapter, because the two can differ
    // after a failed conversion.
    static std::pair<std::uint32_t, std::uint32_t> Shown(const UI_KivProgressBarAdapter& bar) {
        return {bar.GetControl()->GetProgress(), bar.GetControl()->GetTotal()};
    }
};

TEST_F(ProgressAdapter, TheFirstSizeComesFromWidthAndHeight) {
    // The rect is both the control's first rectangle and the source of the expected extents.
    // Fractions are cut off, so a width of 120.9 becomes 120, and the string "80" is not converted
    // to a number.
    const struct {
        const char* name;
        dictionary_t parameters;
        ui::RectT<float> rect;
    } cases[] = {
        {"defaults", {}, {0, 0, 60, 21}},
        {"width 0 is 0 wide", {{name_t("width"), any_regular_t(0.0)}}, {0, 0, 0, 21}},
        {"a width of another type keeps the default",
         {{name_t("width"), any_regular_t("80")}},
         {0, 0, 60, 21}},
        {"both",
         {{name_t("width"), any_regular_t(120.9)}, {name_t("height"), any_regular_t(8.0)}},
         {0, 0, 120, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& bar = Bar(c.parameters);
        EXPECT_EQ(bar.GetControl()->UI_GetLocalRectF(true), c.rect);
        tolvu::extents_t extents;
        bar.measure(extents);
        EXPECT_EQ(extents.horizontal.length, static_cast<int>(c.rect.width));
        EXPECT_EQ(extents.vertical.length, static_cast<int>(c.rect.height));
        // The single vertical guide lets the layout align the bar with its neighbours.
        EXPECT_EQ(extents.vertical.guide_set.size(), 1u) << "a baseline";
    }
}

TEST_F(ProgressAdapter, WithoutARangeEveryValueShowsNothingOfNothing) {
    auto& bar = Bar({});
    // With no range the limits are 0 and 0, so each value ends up as 0. Even 1e12, too large for
    // 32 bits, raises nothing here.
    for (double v : {-5.0, 0.0, 60.0, 1e12}) {
        bar.display(v);
        EXPECT_EQ(Shown(bar), (std::pair<std::uint32_t, std::uint32_t>{0, 0}));
    }
}

TEST_F(ProgressAdapter, ABoundRangeSetsTheTotalAndTheProgressWithinIt) {
    // The total is the width of the range, 110 - 10 = 100. The range is applied while the bar is
    // built, before any value is displayed.
    ModelCell("range", any_regular_t(Range(10, 110)));
    auto& bar = Bar({{name_t("min_max_filter"), any_regular_t(name_t("range"))}});
    EXPECT_EQ(Shown(bar), (std::pair<std::uint32_t, std::uint32_t>{0, 100}))
        << "in place before the first value";
    const struct {
        double value;
        std::uint32_t progress;
    } cases[] = {{60, 50}, {5, 0}, {10, 0}, {110, 100}, {500, 100}, {10.99, 0}};
    // Progress is the value held within the range, less the minimum, with the fraction cut off: 60
    // gives 50, 5 is raised to 10 and gives 0, 500 is lowered to 110 and gives 100, and 10.99
    // gives 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        bar.display(c.value);
        EXPECT_EQ(Shown(bar), (std::pair<std::uint32_t, std::uint32_t>{c.progress, 100}));
    }
    Set("range", any_regular_t(dictionary_t{{name_t("min_value"), any_regular_t(0.0)}}));
    EXPECT_EQ(bar.GetMinimum(), 10) << "a range with one key changes nothing";
    // A new range sets the total but does not work out the progress again. The last value, 10.99,
    // would be 10 within 0 to 10, yet the bar stays at 0 until the next display.
    Set("range", any_regular_t(Range(0, 10)));
    EXPECT_EQ(Shown(bar), (std::pair<std::uint32_t, std::uint32_t>{0, 10}));
}

TEST_F(ProgressAdapter, ConversionsOutOfRangeRaiseAndLeaveTheBar) {
    auto& bar = Bar({});
    bar.SetRange(Range(0, 100));
    bar.display(40);
    // The total would be 5 - 10 = -5, which an unsigned 32-bit number cannot hold.
    EXPECT_THROW(bar.SetRange(Range(10, 5)), boost::numeric::negative_overflow);
    EXPECT_EQ(Shown(bar), (std::pair<std::uint32_t, std::uint32_t>{40, 100})) << "the bar keeps its state";
    EXPECT_EQ(bar.GetMaximum(), 5) << "the adapter keeps the new range";
    // 4294967296 is one more than the largest unsigned 32-bit number. The adapter has already
    // taken over this range when the conversion fails, and the next line depends on that.
    EXPECT_THROW(bar.SetRange(Range(0, 4294967296.0)), boost::numeric::positive_overflow);
    // With the maximum still at 100 this value would simply be held to 100. It raises because the
    // failed SetRange above left 4294967296 as the maximum, so the value passes through unreduced.
    EXPECT_THROW(bar.display(4294967296.0), boost::numeric::positive_overflow);
    EXPECT_EQ(Shown(bar), (std::pair<std::uint32_t, std::uint32_t>{40, 100}));
    bar.SetRange(Range(0, 4294967295.0));
    EXPECT_EQ(bar.GetControl()->GetTotal(), 4294967295u) << "the largest total converts";
}

TEST_F(ProgressAdapter, ARangeCellThatHoldsNoDictionaryRaisesBadCast) {
    ModelCell("range", any_regular_t(5.0));
    // The cell's value is read during construction, so the error comes out of Make and no adapter
    // is returned.
    EXPECT_THROW(Bar({{name_t("min_max_filter"), any_regular_t(name_t("range"))}}), tolvu::bad_cast);
}

class ScrollAdapter : public AdapterTest {
protected:
    UI_KivScrollBarAdapter& Bar(dictionary_t p) { return Make<UI_KivScrollBarAdapter>(p); }
    ui::UserSimulator user{manager.get()};
};

TEST_F(ScrollAdapter, TheParametersShapeTheBar) {
    // Lengths shared by the cases, so that horizontal and vertical differ only in orientation: 100
    // by 16 against 16 by 100.
    const any_regular_t length(100.0), thickness(16.0);
    // The expected flags are 2 for horizontal, which is also the default, 4 for vertical and 0 for
    // an unknown orientation, where even a given minLength leaves the rectangle empty. For paging
    // the expected click behaviour is 0, otherwise 1.
    const struct {
        const char* name;
        dictionary_t parameters;
        std::uint32_t flags;
        ui::RectT<float> rect;
        std::int32_t click;
    } cases[] = {
        {"horizontal",
         {{name_t("minLength"), length}, {name_t("minThickness"), thickness}},
         2,
         {0, 0, 100, 16},
         1},
        {"vertical",
         {{name_t("orientation"), any_regular_t("vertical")},
          {name_t("minLength"), length},
          {name_t("minThickness"), thickness}},
         4,
         {0, 0, 16, 100},
         1},
        {"neither",
         {{name_t("orientation"), any_regular_t("diagonal")}, {name_t("minLength"), length}},
         0,
         {0, 0, 0, 0},
         1},
        {"paging", {{name_t("clickBehavior_page"), any_regular_t("true")}}, 2, {0, 0, 0, 0}, 0},
        {"the bool true is not the string",
         {{name_t("clickBehavior_page"), any_regular_t(true)}},
         2,
         {0, 0, 0, 0},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& bar = Bar(c.parameters);
        EXPECT_EQ(bar.GetControl()->GetFlags().Get(), c.flags);
        EXPECT_EQ(bar.GetControl()->UI_GetLocalRectF(true), c.rect);
        EXPECT_EQ(bar.GetControl()->GetLeftClickBackgroundClickBehavior(), c.click);
        // No case gives these sizes, so the defaults of 10 and 1 apply throughout.
        EXPECT_EQ(bar.GetControl()->GetPageSize(), 10);
        EXPECT_EQ(bar.GetControl()->GetLineSize(), 1);
    }
    auto& bar = Bar({{name_t("minLength"), length},
                     {name_t("min_value"), any_regular_t(5.0)},
                     {name_t("max_value"), any_regular_t(15.0)},
                     {name_t("pageSize"), any_regular_t(4.0)},
                     {name_t("lineSize"), any_regular_t(2.0)}});
    // The extent follows the length, where 100 gives 0 to 99, and not the minimum and maximum.
    // Those two become the value pair on the next line.
    EXPECT_EQ(bar.GetControl()->GetExtent(), (Pair{0, 99}));
    EXPECT_EQ(bar.GetControl()->GetValue(), (Pair{5, 15}));
    EXPECT_EQ(bar.GetControl()->GetPageSize(), 4);
    EXPECT_EQ(bar.GetControl()->GetLineSize(), 2);
}

TEST_F(ScrollAdapter, AHostsBarKeepsItsOwnValueAndExtent) {
    // The test keeps a reference of its own, since the factory below hands out just the raw
    // pointer.
    boost::intrusive_ptr<ui::UI_ScrollBar> own = new ui::UI_ScrollBar(ui::kScrollBarVertical);
    own->SetValue({1, 2});
    own->SetExtent({0, 7});
    Holder();
    token->client_node_factory = [&](const name_t& n, const dictionary_t&, const WidgetNode&,
                                     const FactoryToken&) {
        // Any other name gets null, so this control is handed out for the scroll bar's name alone.
        return n == name_t("qir_scroll_bar") ? own.get() : nullptr;
    };
    auto& bar = Make<UI_KivScrollBarAdapter>(
        {{name_t("minLength"), any_regular_t(50.0)}, {name_t("pageSize"), any_regular_t(3.0)}},
        "qir_scroll_bar");
    EXPECT_EQ(bar.GetControl(), own);
    EXPECT_EQ(own->GetValue(), (Pair{1, 2}));
    // A minLength of 50 is given, but it does not replace the extent of a bar that came from the
    // factory.
    EXPECT_EQ(own->GetExtent(), (Pair{0, 7}));
    EXPECT_EQ(own->GetPageSize(), 3) << "page and line sizes apply to either bar";
}

TEST_F(ScrollAdapter, DisplayAndUserChangesExchangeTheValuePair) {
    auto& bar = Bar({{name_t("minLength"), any_regular_t(132.0)},
                     {name_t("minThickness"), any_regular_t(16.0)},
                     {name_t("max_value"), any_regular_t(10.0)}});
    std::vector<Pair> sent;
    bar.monitor([&](const Pair& p) { sent.push_back(p); });
    bar.display({20, 30});
    EXPECT_EQ(bar.GetControl()->GetValue(), (Pair{20, 30}));
    // Moves the control without the adapter knowing, so that an unwanted second display of {20,
    // 30} would show.
    bar.GetControl()->SetValue({0, 1});
    bar.display({20, 30});
    EXPECT_EQ(bar.GetControl()->GetValue(), (Pair{0, 1})) << "the pair shown last changes nothing";
    bar.display({20, 31});
    EXPECT_EQ(bar.GetControl()->GetValue(), (Pair{20, 31})) << "a pair that differs in its second float";
    // A click near the right end moves both floats up by the line size of 1, from {20, 31} to {21,
    // 32}, and one near the left end moves them back. The second pair is sent although it equals
    // the one displayed last, while display and SetValue add nothing to sent.
    user.ClickAt(bar.GetControl().get(), {130, 8});
    user.ClickAt(bar.GetControl().get(), {2, 8});
    EXPECT_EQ(sent, (std::vector<Pair>{{21, 32}, {20, 31}}));
    bar.enable(false);
    EXPECT_TRUE(bar.GetControl()->IsDisabled());
}

TEST_F(ScrollAdapter, AMessageOfAnotherNodeSendsNothing) {
    auto& bar = Bar({});
    int calls = 0;
    bar.monitor([&](const Pair&) { ++calls; });
    boost::intrusive_ptr<ui::UI_Node> other = new ui::UI_SubView();
    // The message names another node as its sender but is delivered through the bar's control, so
    // the adapter has to look at the sender and not just at where the message arrived.
    ui::UI_ControlChangedMessage message(other.get());
    // Capturing has to begin before the message is sent, as the report is written while it is
    // handled.
    testing::internal::CaptureStderr();
    bar.GetControl()->SendControlMessage(&message);
    // rfind with position 0 can match only at the start, so this checks that the output begins
    // with the prefix.
    EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("qirmirtkiv: ", 0), 0u);
    EXPECT_EQ(calls, 0);
}

} // namespace
