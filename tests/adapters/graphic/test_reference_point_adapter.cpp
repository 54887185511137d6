// The reference point adapter: the nine names both ways, a display that repeats itself changing
// nothing while every change of the user is sent, and a point outside the grid sending nothing.

#include "graphic_test_support.hpp"

#include "adapters/graphic/UI_KivReferencePointAdapter.hpp"

namespace {

using namespace graphic_test;
using controls::UI_ReferencePoint;

// Point builds the adapter under test and hooks its monitor to sent, so a test reads what the
// user's changes produced from that vector. Values given to display travel the other way and are
// checked on the control itself.
class ReferencePointAdapter : public GraphicTest {
protected:
    // Adapters built by one test share the same sent, in the order of their messages. The monitor
    // keeps a pointer to the fixture.
    UI_KivReferencePointAdapter* Point(dictionary_t p = {}) {
        auto* adapter = Make<UI_KivReferencePointAdapter>(p);
        adapter->monitor([this](const any_regular_t& value) { sent.push_back(value); });
        return adapter;
    }
    std::vector<any_regular_t> sent;
};

TEST_F(ReferencePointAdapter, NamesSelectTheirPointsAndNothingElseDoes) {
    UI_KivReferencePointAdapter* adapter = Point();
    UI_ReferencePoint& control = *adapter->GetControl();
    // The position of a name in ReferencePointNames is the index expected in the control, so
    // reordering that array changes which point a name selects; "center", for one, has to stay at
    // 4.
    for (std::size_t i = 0; i != ReferencePointNames.size(); ++i) {
        SCOPED_TRACE(ReferencePointNames[i].c_str());
        adapter->display(any_regular_t(ReferencePointNames[i]));
        EXPECT_EQ(control.GetSelectedIndex(), static_cast<std::int32_t>(i));
    }
    const struct {
        const char* name;
        any_regular_t value;
    } none[] = {{"the string center", str("center")},
                {"another name", nm("middle")},
                {"a number", num(4)},
                {"the empty value", any_regular_t()}};
    for (const auto& c : none) {
        SCOPED_TRACE(c.name);
        // Selecting the centre first makes the clearing visible: without it the second case would
        // start at -1, left by the first, and pass even if its value were ignored.
        adapter->display(nm("center"));
        ASSERT_EQ(control.GetSelectedIndex(), 4);
        adapter->display(c.value);
        EXPECT_EQ(control.GetSelectedIndex(), -1) << "a value that names no point clears the selection";
    }
}

TEST_F(ReferencePointAdapter, TheSameValueTwiceReachesTheControlOnce) {
    UI_KivReferencePointAdapter* adapter = Point();
    UI_ReferencePoint& control = *adapter->GetControl();
    adapter->display(nm("top_right"));
    // This moves the control without going through display, so the adapter still remembers
    // "top_right". Were the repeated value applied again, the index would leave 7.
    control.SetSelectedIndex(7); // as if a click had moved it, unseen by the cell
    adapter->display(nm("top_right"));
    EXPECT_EQ(control.GetSelectedIndex(), 7) << "the value shown last changes nothing";
    adapter->display(nm("bottom_left"));
    EXPECT_EQ(control.GetSelectedIndex(), 6);
}

TEST_F(ReferencePointAdapter, EveryChangeSendsTheNameAndNoPointSendsNothing) {
    UI_KivReferencePointAdapter* adapter = Point();
    UI_ReferencePoint& control = *adapter->GetControl();
    adapter->display(nm("center"));
    // Cell 4 is the point named "center". Dividing by 2.0f keeps the half pixel of an odd width,
    // so the click lands in the middle of the cell.
    const ui::RectT<std::int32_t> cell = control.GetCell(4);
    user.ClickAt(&control, {cell.x + cell.width / 2.0f, cell.y + cell.height / 2.0f});
    user.ClickAt(&control, {cell.x + cell.width / 2.0f, cell.y + cell.height / 2.0f});
    EXPECT_EQ(sent, (std::vector<any_regular_t>{nm("center"), nm("center")}))
        << "also the name the cell holds: the sheet decides whether it changed";

    // Emptied so that the check below sees just what the two indexes outside the grid cause.
    sent.clear();
    // The nine points have the indexes 0 to 8: -1 stands for no selection and 9 is the first index
    // past the end. Neither has a name that could be sent.
    for (std::int32_t index : {-1, 9}) {
        control.SetSelectedIndex(index);
        control.SendValueChangedMessage();
    }
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(reports.empty()) << "an index outside the grid is no error";
}

TEST_F(ReferencePointAdapter, ItsSizeTooltipAndEnabling) {
    UI_KivReferencePointAdapter* adapter = Point(
        parameters({{"width", num(100)}, {"alt", str("$$$/test/Anchor=Anchor")}, {"identifier", str("p")}}));
    // The width of 100 has no effect on the measured size or on the side of the control.
    EXPECT_EQ(Measured(*adapter), (std::pair<int, int>{24, 24}));
    EXPECT_EQ(adapter->GetControl()->GetSide(), 24);
    EXPECT_EQ(adapter->GetControl()->GetToolTipText(), u"$$$/test/Anchor=Anchor") << "verbatim";
    EXPECT_EQ(holder->GetControl(u"p"), nullptr) << "not registered under its identifier";
    EXPECT_EQ(ui::UserSimulator::FindNodeByID(top.get(), "p"), adapter->GetControl().get())
        << "but it joined its parent under its identifier";
    adapter->enable(false);
    EXPECT_TRUE(adapter->GetControl()->IsDisabled());

    // The test holds its own reference and the factory's closure another, so the raw pointer the
    // factory returns stays valid for as long as either exists.
    boost::intrusive_ptr<UI_ReferencePoint> given(new UI_ReferencePoint(40, 40, u""));
    token->client_node_factory = [given](const name_t&, const dictionary_t&, const WidgetNode&,
                                         const FactoryToken&) -> ui::UI_Node* { return given.get(); };
    UI_KivReferencePointAdapter* client = Point(parameters({{"alt", str("Anchor")}}));
    EXPECT_EQ(client->GetControl(), given);
    EXPECT_EQ(given->GetToolTipText(), u"") << "the alternative text reaches only its own control";
    // The control was constructed with 40 and 40, yet the adapter reports 24 by 24: the measured
    // size does not come from the control it was given.
    EXPECT_EQ(Measured(*client), (std::pair<int, int>{24, 24}));
}

} // namespace
