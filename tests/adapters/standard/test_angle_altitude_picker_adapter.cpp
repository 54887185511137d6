// The angle-altitude picker adapter: its size from the diameter, the dial's settings from the
// parameters, the angle and the altitude cells both ways, and the enabling of a dial with two cells.

#include "adapters/view_adapter_fixture.hpp"

#include "adapters/standard/UI_KivAngleAltitudePickerAdapter.hpp"
#include "qirui/UserSimulator.hpp"

namespace {

using namespace view_adapter_test;

// Picker builds a dial from parameters, and user sends simulated input through the window manager.
// The simulator's initializer reads manager, which the base class has already set up by then.
class PickerAdapter : public AdapterTest {
protected:
    UI_KivAngleAltitudePickerAdapter& Picker(dictionary_t p) {
        return Make<UI_KivAngleAltitudePickerAdapter>(p);
    }
    ui::UserSimulator user{manager.get()};
};

TEST_F(PickerAdapter, TheParametersSetTheDial) {
    // Wraps a name, which is a different type from a string in any_regular_t; the table relies on
    // this difference for the string "up".
    const auto name = [](const char* n) { return any_regular_t(name_t(n)); };
    // The side is the diameter in digits times 6 pixels: 8 gives 48 and 3 gives 18. The expected
    // locations are 0 for left, 1 for down and 3 for up, with 2 for anything else; the rotation is
    // 0 for clockwise and 1 by default.
    const struct {
        const char* label;
        dictionary_t parameters;
        int side;
        std::int32_t median, location, rotation;
        bool symmetric;
    } cases[] = {
        {"defaults: 8 digits of 6 pixels", {}, 48, 0, 2, 1, false},
        {"3 digits", {{name_t("diameter"), any_regular_t(3.0)}}, 18, 0, 2, 1, false},
        {"median truncated", {{name_t("range_median"), any_regular_t(45.7)}}, 48, 45, 2, 1, false},
        {"left", {{name_t("range_median_location"), name("left")}}, 48, 0, 0, 1, false},
        {"down", {{name_t("range_median_location"), name("down")}}, 48, 0, 1, 1, false},
        {"up", {{name_t("range_median_location"), name("up")}}, 48, 0, 3, 1, false},
        {"another name", {{name_t("range_median_location"), name("north")}}, 48, 0, 2, 1, false},
        {"the string up is no name",
         {{name_t("range_median_location"), any_regular_t("up")}},
         48,
         0,
         2,
         1,
         false},
        {"clockwise", {{name_t("rotation_direction"), name("clockwise")}}, 48, 0, 2, 0, false},
        {"symmetric", {{name_t("symmetric"), any_regular_t(true)}}, 48, 0, 2, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto& picker = Picker(c.parameters);
        tolvu::extents_t extents;
        picker.measure(extents);
        EXPECT_EQ(extents.horizontal.length, c.side);
        EXPECT_EQ(extents.vertical.length, c.side);
        const auto& dial = *picker.GetControl();
        EXPECT_EQ(dial.GetRangeMedian(), c.median);
        EXPECT_EQ(dial.GetRangeMedianLocation(), c.location);
        EXPECT_EQ(dial.GetRotationDirection(), c.rotation);
        EXPECT_EQ(dial.GetSymmetric(), c.symmetric);
        // No case binds an altitude, so the dial shows none whatever its other settings are.
        EXPECT_FALSE(dial.GetShowAltitude());
    }
}

TEST_F(PickerAdapter, TheAngleBothWaysAndEveryChangeSendsBoth) {
    auto& picker = Picker({});
    // The dial needs a rectangle before simulated input can reach it. With 41 pixels a side, pixel
    // 20 is the exact middle.
    picker.place(Place(0, 0, 41, 41));
    std::vector<double> angles;
    picker.monitor([&](const double& v) { angles.push_back(v); });
    picker.display(30);
    EXPECT_EQ(picker.GetControl()->GetAngle(), 30);
    // Changes the dial behind the adapter's back, which still remembers 30. It is also where the
    // scroll below starts: 5 plus one step is 6.
    picker.GetControl()->SetAngle(5);
    picker.display(30);
    EXPECT_EQ(picker.GetControl()->GetAngle(), 5) << "the angle shown last changes nothing";
    user.Scroll(picker.GetControl().get(), 1);
    // A scroll of 0 leaves the angle alone and sends nothing, and neither display nor SetAngle
    // sends, so 6 is the only entry.
    user.Scroll(picker.GetControl().get(), 0);
    EXPECT_EQ(angles, std::vector<double>{6});
    // One click adds two entries to the one from scrolling, which makes three.
    user.Click(picker.GetControl().get());
    EXPECT_EQ(angles.size(), 3u) << "the press's begin and its finish each send, changed or not";
}

TEST_F(PickerAdapter, AnAltitudeCellIsShownAndSet) {
    ModelCell("angle", any_regular_t(0.0));
    ModelCell("height", any_regular_t(30.0));
    // The altitude cell is bound by name while the adapter is built, so its value of 30 is on the
    // dial before anything else is set.
    auto& picker = Picker({{name_t("bind_altitude"), any_regular_t(name_t("height"))}});
    picker.place(Place(0, 0, 41, 41));
    EXPECT_TRUE(picker.GetControl()->GetShowAltitude());
    EXPECT_EQ(picker.GetControl()->GetAltitude(), 30);
    Set("height", any_regular_t(60.0));
    EXPECT_EQ(picker.GetControl()->GetAltitude(), 60);
    // Pressing the middle means an altitude of 90, which goes through the adapter into the cell
    // and replaces the 60 set above.
    user.ClickAt(picker.GetControl().get(), {20, 20});
    EXPECT_EQ(model->lookup_variable(name_t("height")), any_regular_t(90.0)) << "a press at the centre";
}

TEST_F(PickerAdapter, WithTwoCellsTheDialIsEnabledWhileEitherIs) {
    ModelCell("height", any_regular_t(30.0));
    auto& picker = Picker({{name_t("bind_altitude"), any_regular_t(name_t("height"))}});
    EXPECT_TRUE(picker.GetControl()->UI_IsEnabled()) << "the altitude cell is enabled";
    // The enabled states of the two cells are kept apart and the dial is disabled only when both
    // are false. Angle off with altitude on stays enabled, both off disables, and angle on again
    // enables.
    picker.enable(false);
    EXPECT_TRUE(picker.GetControl()->UI_IsEnabled());
    picker.EnableAltitude(false);
    EXPECT_FALSE(picker.GetControl()->UI_IsEnabled());
    picker.enable(true);
    EXPECT_TRUE(picker.GetControl()->UI_IsEnabled());
    // Without an altitude cell there is no second state to keep the dial enabled, so enable(false)
    // alone disables it.
    auto& alone = Picker({});
    alone.enable(false);
    EXPECT_FALSE(alone.GetControl()->UI_IsEnabled());
}

} // namespace
