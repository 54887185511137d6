// The checkbox and radio adapters: what a displayed value does to the control, what a user's change
// sends, and that the echo of a user's change is not set back into the control.

#include <vector>

#include "adapters/adapter_test_support.hpp"
#include "adapters/standard/UI_KivCheckboxAdapter.hpp"
#include "adapters/standard/UI_KivRadioButtonAdapter.hpp"
#include "qirui/UserSimulator.hpp"

namespace {

using namespace adapter_test;
using qirui::ui::CheckboxValue;

// The tests build adapters, push values in with display or simulated clicks, and read the result
// from the toolkit control behind GetControl. Whatever an adapter sends is caught by a callback
// passed to monitor, so both directions are checked without binding a sheet cell.
class ChoiceAdapters : public AdapterTest {};

// The value is compared with value_on and value_off, and tri_state decides what happens when
// neither matches. With 1 and 0 as the two values, 5 makes the control mixed if tri_state is on,
// and otherwise leaves the control with no known value.
TEST_F(ChoiceAdapters, CheckboxShowsItsOnOffAndThirdValues) {
    const struct {
        bool tri_state;
        any_regular_t value;
        // When this is false the state column is not compared, because the control then has no
        // known value to read.
        bool known;
        CheckboxValue state;
    } cases[] = {
        {false, any_regular_t(1), true, qirui::ui::kCheckboxValueChecked},
        {false, any_regular_t(0), true, qirui::ui::kCheckboxValueUnchecked},
        {false, any_regular_t(5), false, qirui::ui::kCheckboxValueUnchecked},
        {true, any_regular_t(5), true, qirui::ui::kCheckboxValueMixed},
    };
    for (const auto& c : cases) {
        auto* box = Make<UI_KivCheckboxAdapter>(parameters({{"value_on", any_regular_t(1)},
                                                            {"value_off", any_regular_t(0)},
                                                            {"tri_state", any_regular_t(c.tri_state)}}));
        box->display(c.value);
        EXPECT_EQ(box->GetControl()->IsValueKnown(), c.known);
        if (c.known) {
            EXPECT_EQ(box->GetControl()->GetValue(), c.state);
        }
    }
}

// No parameter names a value for the mixed state, and the adapter sends 2.0 for it. The rest of
// the test relies on the last click having sent 0, since that is the value whose echo must be
// ignored.
TEST_F(ChoiceAdapters, CheckboxClicksSendTheValuesAndTheirEchoIsNotShownAgain) {
    auto* box = Make<UI_KivCheckboxAdapter>(parameters({{"value_on", any_regular_t(1)},
                                                        {"value_off", any_regular_t(0)},
                                                        {"tri_state", any_regular_t(true)}}));
    std::vector<any_regular_t> sent;
    box->monitor([&](const any_regular_t& v) { sent.push_back(v); });
    // Gives the click cycle a known start, so the three clicks pass through the three states and
    // end at unchecked.
    box->display(any_regular_t(0));
    qirui::ui::UserSimulator user;
    user.Click(box->GetControl().get()); // unchecked -> checked
    user.Click(box->GetControl().get()); // checked -> mixed
    user.Click(box->GetControl().get()); // mixed -> unchecked
    EXPECT_EQ(sent, (std::vector<any_regular_t>{any_regular_t(1), any_regular_t(2.0), any_regular_t(0)}));

    // The sheet echoes the last value sent: the control is left alone.
    box->GetControl()->SetValue(qirui::ui::kCheckboxValueChecked);
    // The control was just set directly, without the adapter, so it differs from the value the
    // adapter remembers. If this display reached the control it would turn unchecked.
    box->display(any_regular_t(0));
    EXPECT_EQ(box->GetControl()->GetValue(), qirui::ui::kCheckboxValueChecked);
    // The control is checked already, so what this step changes is the value the adapter
    // remembers: 1 in place of 0. The next line unchecks the control directly, so that a second
    // display of 1 would be noticed.
    box->display(any_regular_t(1)); // a different value is shown
    box->GetControl()->SetValue(qirui::ui::kCheckboxValueUnchecked);
    box->display(any_regular_t(1)); // the same value twice sets the control once
    EXPECT_EQ(box->GetControl()->GetValue(), qirui::ui::kCheckboxValueUnchecked);

    box->enable(false);
    EXPECT_FALSE(box->GetControl()->UI_IsEnabled());
}

// A box with no image is 15 wide, an image makes it 18, and button_style together with an image
// makes it 40 by 20. The checked state is read without any display call, so it comes from the
// state parameter.
TEST_F(ChoiceAdapters, CheckboxSizesAndTheCheckedState) {
    auto* plain =
        Make<UI_KivCheckboxAdapter>(parameters({{"state", any_regular_t(tolvu::string_t("checked"))}}));
    EXPECT_EQ(plain->GetControl()->UI_GetLocalRectF(false).width, 15);
    EXPECT_EQ(plain->GetControl()->GetValue(), qirui::ui::kCheckboxValueChecked);
    auto* image =
        Make<UI_KivCheckboxAdapter>(parameters({{"image", any_regular_t(tolvu::string_t("a.png"))}}));
    EXPECT_EQ(image->GetControl()->UI_GetLocalRectF(false).width, 18);
    auto* button = Make<UI_KivCheckboxAdapter>(parameters(
        {{"image", any_regular_t(tolvu::string_t("a.png"))}, {"button_style", any_regular_t(true)}}));
    EXPECT_EQ(button->GetControl()->UI_GetLocalRectF(false).width, 40);
    EXPECT_EQ(button->GetControl()->UI_GetLocalRectF(false).height, 20);
}

TEST_F(ChoiceAdapters, RadioButtonsStandForTheirOwnValues) {
    auto* group = Make<UI_KivRadioGroupAdapter>(parameters({{"leftFrame", any_regular_t(4)}}));
    // A copy of the fixture's node with the group's identifier puts the buttons inside the group.
    // That membership is what lets a click on one button uncheck the other.
    WidgetNode in_group = parent;
    in_group.identifier = group->GetIdentifier();
    auto* one = new UI_KivRadioButtonAdapter(name_t("radio_button"),
                                             parameters({{"value", any_regular_t(1)}}), in_group, *token);
    holder->InsertAdapter(one);
    auto* two = new UI_KivRadioButtonAdapter(name_t("radio_button"),
                                             parameters({{"value", any_regular_t(2)}}), in_group, *token);
    holder->InsertAdapter(two);
    // Both buttons report into one list, so the list proves the order of the messages and also
    // that the button being unchecked stays silent.
    std::vector<any_regular_t> sent;
    one->monitor([&](const any_regular_t& v) { sent.push_back(v); });
    two->monitor([&](const any_regular_t& v) { sent.push_back(v); });

    for (auto* r : {one, two}) r->display(any_regular_t(2));
    EXPECT_EQ(one->GetControl()->GetValue(), qirui::ui::kRadioValueUnchecked);
    EXPECT_EQ(two->GetControl()->GetValue(), qirui::ui::kRadioValueChecked);
    // 3 is the value of neither button, so both end up unchecked and the group is left with no
    // selection.
    for (auto* r : {one, two}) r->display(any_regular_t(3));
    EXPECT_EQ(one->GetControl()->GetValue(), qirui::ui::kRadioValueUnchecked);
    EXPECT_EQ(two->GetControl()->GetValue(), qirui::ui::kRadioValueUnchecked);

    // Laid out as the layout engine would: the group, and the buttons in it.
    group->GetControl()->UI_SetLocalRectF({0, 0, 200, 40});
    // The buttons take rows 0 to 15 and 20 to 35, so they do not overlap and a click can land on
    // just one of them.
    one->GetControl()->UI_SetLocalRectF({0, 0, 100, 15});
    two->GetControl()->UI_SetLocalRectF({0, 20, 100, 15});
    qirui::ui::UserSimulator user;
    user.Click(one->GetControl().get());
    user.Click(two->GetControl().get()); // the group unchecks the first: it sends nothing
    EXPECT_EQ(sent, (std::vector<any_regular_t>{any_regular_t(1), any_regular_t(2)}));
    EXPECT_EQ(one->GetControl()->GetValue(), qirui::ui::kRadioValueUnchecked);

    // The leftFrame of 4 given to the group comes back as the leading horizontal frame, while the
    // vertical one stays 0.
    tolvu::extents_t extents;
    group->measure(extents);
    EXPECT_EQ(extents.horizontal.frame.first, 4);
    EXPECT_EQ(extents.vertical.frame.first, 0);
}

} // namespace
