// The colour ramp adapter: its size and range from the parameters, the range and gradient cells,
// and the value both ways with echo suppression.

#include "adapters/view_adapter_fixture.hpp"

#include "adapters/RegularImage.hpp"
#include "adapters/standard/UI_KivColorRampAdapter.hpp"
#include "qirui/UserSimulator.hpp"

#include <boost/numeric/conversion/converter_policies.hpp>

namespace {

using namespace view_adapter_test;

// Builds the dictionaries used as the format parameter and as the contents of the range and
// gradient cells. A key given twice keeps its last value, because entries are assigned in order.
dictionary_t Format(std::initializer_list<std::pair<const char*, any_regular_t>> entries) {
    dictionary_t d;
    for (const auto& [k, v] : entries) d[name_t(k)] = v;
    return d;
}

class RampAdapter : public AdapterTest {
protected:
    UI_KivColorRampAdapter& Ramp(dictionary_t p) { return Make<UI_KivColorRampAdapter>(p); }
    // Returns the horizontal length first, whatever the orientation, so a vertical ramp reads as
    // thickness by length.
    static std::pair<int, int> Measured(UI_KivColorRampAdapter& ramp) {
        tolvu::extents_t extents;
        ramp.measure(extents);
        return {extents.horizontal.length, extents.vertical.length};
    }
    // The base part, which holds manager, is constructed before this member, so the simulator
    // receives what the base constructor put there.
    ui::UserSimulator user{manager.get()};
};

// Orientation swaps the two lengths, and it is recognised as a name_t: the same word as a string
// leaves the ramp horizontal. Fractions are dropped, so a minLength of 50.7 measures 50. A
// thickness of 2.5 measures 10 across, so the parameter is not the whole height.
TEST_F(RampAdapter, MeasuresFromLengthAndThickness) {
    const struct {
        const char* name;
        dictionary_t parameters;
        std::pair<int, int> size;
        bool horizontal;
    } cases[] = {
        {"horizontal by default", {}, {100, 13}, true},
        {"vertical", {{name_t("orientation"), any_regular_t(name_t("vertical"))}}, {13, 100}, false},
        {"the string vertical is no name",
         {{name_t("orientation"), any_regular_t("vertical")}},
         {100, 13},
         true},
        {"truncated",
         {{name_t("minLength"), any_regular_t(50.7)}, {name_t("thickness"), any_regular_t(2.5)}},
         {50, 10},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& ramp = Ramp(c.parameters);
        EXPECT_EQ(Measured(ramp), c.size);
        EXPECT_EQ(ramp.GetControl()->IsHorizontal(), c.horizontal);
    }
}

// Without interval_count the page size is last minus first, here 360. With it the page size is the
// count itself: 4 for the range -10 to 10, not 20 / 4. A missing end counts as 0.
TEST_F(RampAdapter, TheFormatGivesExtentAndPageSize) {
    const struct {
        const char* name;
        dictionary_t format;
        std::pair<double, double> extent;
        double page;
    } cases[] = {
        {"no interval count",
         Format({{"first", any_regular_t(0.0)}, {"last", any_regular_t(360.0)}}),
         {0, 360},
         360},
        {"an interval count",
         Format({{"first", any_regular_t(-10.0)},
                 {"last", any_regular_t(10.0)},
                 {"interval_count", any_regular_t(4.0)}}),
         {-10, 10},
         4},
        {"neither end", Format({}), {0, 0}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& ramp = Ramp({{name_t("format"), any_regular_t(c.format)}});
        EXPECT_EQ(ramp.GetControl()->GetExtent(), c.extent);
        EXPECT_EQ(ramp.GetControl()->GetPageSize(), c.page);
    }
    EXPECT_THROW(Ramp({{name_t("format"), any_regular_t(5.0)}}), tolvu::bad_cast);
    EXPECT_THROW(Ramp({{name_t("format"), any_regular_t(Format({{"interval_count", any_regular_t("4")}}))}}),
                 tolvu::bad_cast);
    // The missing last counts as 0, so the difference is 0 - 5 = -5. That lies below the range of
    // the target type, and Boost's checked conversion throws instead of wrapping.
    EXPECT_THROW(Ramp({{name_t("format"), any_regular_t(Format({{"first", any_regular_t(5.0)}}))}}),
                 boost::numeric::negative_overflow)
        << "a reversed range has no interval count";
}

TEST_F(RampAdapter, RangeAndGradientFromCells) {
    ModelCell("range", any_regular_t(
                           Format({{"min_value", any_regular_t(10.0)}, {"max_value", any_regular_t(20.0)}})));
    ModelCell("colours", any_regular_t(Format({{"hue", any_regular_t(1.0)}})));
    // The name_t parameters refer to cells, so both cells have to exist before the ramp is made.
    // With no format given, the extent comes from the range cell and the page size is 20 - 10 =
    // 10.
    auto& ramp = Ramp({{name_t("min_max_filter"), any_regular_t(name_t("range"))},
                       {name_t("ramp"), any_regular_t(name_t("colours"))},
                       {name_t("thumb_color"), any_regular_t(255.0)}});
    EXPECT_EQ(ramp.GetControl()->GetExtent(), (std::pair<double, double>{10, 20}));
    EXPECT_EQ(ramp.GetControl()->GetPageSize(), 10);
    EXPECT_EQ(ramp.GetControl()->GetThumbColor(), 255);
    const auto* gradient = dynamic_cast<const RegularImage*>(ramp.GetControl()->GetGradient().get());
    // Stops the test here if the gradient is of another type, since the next line dereferences the
    // pointer.
    ASSERT_NE(gradient, nullptr);
    EXPECT_EQ(gradient->GetValue(), any_regular_t(Format({{"hue", any_regular_t(1.0)}})));
    // A range cell needs both ends to take effect. This differs from the format parameter, where a
    // missing end is read as 0.
    Set("range", any_regular_t(Format({{"min_value", any_regular_t(0.0)}})));
    EXPECT_EQ(ramp.GetControl()->GetExtent(), (std::pair<double, double>{10, 20}))
        << "one end changes nothing";
    EXPECT_THROW(Set("range", any_regular_t(3.0)), tolvu::bad_cast);
}

TEST_F(RampAdapter, TheValueBothWaysOnce) {
    auto& ramp = Ramp({{name_t("format"), any_regular_t(Format({{"last", any_regular_t(100.0)}}))}});
    ramp.GetControl()->UI_SetLocalRectF({0, 0, 109, 13}); // a track of 100: the value is x - 4.5
    std::vector<double> sent;
    ramp.monitor([&](const double& v) { sent.push_back(v); });
    ramp.display(30);
    EXPECT_EQ(ramp.GetControl()->GetValue(), 30);
    // Moves the control without telling the adapter, which still remembers 30. A repeated display
    // of 30 must therefore leave the 0 in place.
    ramp.GetControl()->SetValue(0);
    ramp.display(30);
    EXPECT_EQ(ramp.GetControl()->GetValue(), 0) << "the value shown last changes nothing";
    ramp.display(0);
    // The press at x = 54.5 gives 54.5 - 4.5 = 50, and the moves change y alone, so the value
    // stays 50 and is sent once.
    user.Drag(ramp.GetControl().get(), {54.5f, 6}, {54.5f, 7}, 2);
    EXPECT_EQ(sent, std::vector<double>{50}) << "a press and moves to the same value send once";
    ramp.enable(false);
    EXPECT_FALSE(ramp.GetControl()->UI_IsEnabled());
}

} // namespace
