// The histogram adapter: its size, the display switches of the model sheet, and the selected range
// both ways: sent only when it differs, as exactly two numbers, and an incomplete dictionary whose
// error lasts until a complete one comes.

#include "graphic_test_support.hpp"

#include "adapters/graphic/UI_KivHistogramAdapter.hpp"
#include "qircore/Error.hpp"

namespace {

using namespace graphic_test;
using controls::UI_Histogram;

// Used for what the cell is given and for what is expected back. As whole dictionaries are
// compared, a key too many fails as surely as a wrong number.
dictionary_t Range(double start, double end) {
    return parameters({{"range_start", num(start)}, {"range_end", num(end)}});
}

class HistogramAdapter : public GraphicTest {
protected:
    // The third key, `note`, belongs to neither end of the range; it is there to be gone once the
    // adapter has written the cell.
    HistogramAdapter()
        : GraphicTest("sheet s { interface: range: {range_start: 10, range_end: 20, note: 'kept'}; "
                      "active: true; }") {}

    // Binds the range to its cell whatever `p` held under that key, then gives the control a size,
    // without which the drags would have no levels to hit.
    UI_KivHistogramAdapter* Bound(dictionary_t p = {}) {
        p[name_t("selected_range")] = nm("range");
        auto* adapter = Make<UI_KivHistogramAdapter>(p);
        // One level per pixel.
        adapter->GetControl()->UI_SetLocalRectF({0, 0, 256, 84});
        return adapter;
    }
    // A drag from level `from` to level `to`, released at `to`, as the user makes it.
    void Drag(UI_Histogram& histogram, float from, float to) {
        // The button is still down when this returns. The release is a step of its own in the
        // tests, as it changes the range once more.
        user.Press(&histogram, {from, 40});
        user.MoveTo(&histogram, {to, 40}, ui::kMouseButtonPrimary);
    }
};

TEST_F(HistogramAdapter, MeasuresItsSizePairAsGiven) {
    // Sizes are cut toward zero, so -5.7 gives -5 and not -6, and neither 0 nor a negative number
    // is taken as absent.
    const struct {
        const char* name;
        dictionary_t parameters;
        std::pair<int, int> size;
    } cases[] = {
        {"the defaults", {}, {256, 84}},
        {"a width of 0 stands", parameters({{"width", num(0)}}), {0, 84}},
        {"truncated, either sign", parameters({{"width", num(-5.7)}, {"height", num(40.9)}}), {-5, 40}},
        {"a string is no size", parameters({{"width", str("300")}}), {256, 84}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Measured(*Make<UI_KivHistogramAdapter>(c.parameters)), c.size);
    }
}

TEST_F(HistogramAdapter, TheSwitchesFollowModelCellsAndLiteralsBindNothing) {
    auto* adapter = Make<UI_KivHistogramAdapter>(
        parameters({{"preview_active", nm("active")}, {"reverse_display", any_regular_t(true)}}));
    EXPECT_TRUE(adapter->GetControl()->IsPreviewActive());
    EXPECT_FALSE(adapter->GetControl()->IsReverseDisplay()) << "a literal is no cell";
    Set("active", any_regular_t(false));
    EXPECT_FALSE(adapter->GetControl()->IsPreviewActive());
    EXPECT_THROW(Set("active", num(1)), tolvu::bad_cast);
    LayoutCell("flag", any_regular_t(true));
    EXPECT_THROW(Make<UI_KivHistogramAdapter>(parameters({{"reverse_display", nm("flag")}})),
                 std::logic_error)
        << "its own keys bind the model sheet only";
}

TEST_F(HistogramAdapter, TheRangeGoesBothWaysWithoutAnEcho) {
    UI_KivHistogramAdapter* adapter = Bound();
    UI_Histogram& histogram = *adapter->GetControl();
    EXPECT_EQ(histogram.GetRangeStart(), 10) << "shown from the cell at once";
    EXPECT_EQ(histogram.GetRangeEnd(), 20);

    Drag(histogram, 40, 90);
    EXPECT_EQ(Cell("range"), any_regular_t(Range(40, 90)))
        << "exactly the two keys, though the cell had three";
    EXPECT_EQ(adapter->GetRangeValue(), Range(40, 90)) << "the cell's answer came back through the view";
    user.Release(&histogram, {90, 40});
    EXPECT_EQ(Cell("range"), any_regular_t(Range(90, 90))) << "the release empties the range";

    // The control clamps 300 to 255 and swaps the ends, so it shows 10 to 255 while the adapter's
    // copy remains (300, 10).
    Set("range", any_regular_t(Range(300, 10)));
    EXPECT_EQ(histogram.GetRangeStart(), 10) << "the control orders and clamps";
    EXPECT_EQ(histogram.GetRangeEnd(), 255);
    EXPECT_EQ(adapter->GetRangeValue(), Range(300, 10)) << "the range value keeps what the cell said";
    // The drag ends on the range the control showed already. It is sent because the comparison is
    // with the adapter's copy, (300, 10), and not with the control's former state.
    Drag(histogram, 10, 255);
    EXPECT_EQ(Cell("range"), any_regular_t(Range(10, 255))) << "differs from the range value, so it is sent";
    EXPECT_TRUE(reports.empty());
}

TEST_F(HistogramAdapter, OnlyARangeOtherThanTheCellsIsSent) {
    UI_KivHistogramAdapter* adapter = Bound();
    UI_Histogram& histogram = *adapter->GetControl();
    std::vector<dictionary_t> sent;
    adapter->MonitorSelectedRange([&](const dictionary_t& range) { sent.push_back(range); });
    // The message is built by hand while control and cell both hold 10 to 20, so the handler runs
    // but finds no difference.
    ui::UI_InteractiveControlChangedMessage finish(&histogram, ui::kInteractiveChangeFinish);
    adapter->HandleRangeChanged(&finish);
    EXPECT_TRUE(sent.empty()) << "the control shows the cell's range";
    // Setting the range sends nothing by itself; the one entry expected below comes from the
    // handler called after it.
    histogram.SetSelectedRange(10, 30);
    adapter->HandleRangeChanged(&finish);
    EXPECT_EQ(sent, std::vector<dictionary_t>{Range(10, 30)});

    // The sender is the top node and not a histogram, so the handler raises the library's
    // conversion error before any range is compared.
    ui::UI_InteractiveControlChangedMessage other(top.get(), ui::kInteractiveChangeFinish);
    try {
        adapter->HandleRangeChanged(&other);
        FAIL() << "a message of another node";
    } catch (const qircore::Error& e) {
        EXPECT_EQ(e.GetText(), "$$$/qircore/utility/Error/InvalidTypeConversion=Invalid type conversion.");
        EXPECT_EQ(e.GetErrorLevel(), 1);
        EXPECT_EQ(e.GetErrorGroup(), 105);
        EXPECT_EQ(e.GetErrorCode(), 21);
        EXPECT_TRUE(e.GetFlag());
    }
}

TEST_F(HistogramAdapter, AnIncompleteRangeFailsUntilACompleteOneComes) {
    UI_KivHistogramAdapter* adapter = Bound();
    UI_Histogram& histogram = *adapter->GetControl();
    try {
        // The exception reaches the caller of Set, but the value is stored all the same: the
        // adapter's copy and the cell both keep the dictionary with the start alone.
        Set("range", dict({{"range_start", num(5)}}));
        FAIL() << "a range without its end";
    } catch (const std::out_of_range& e) {
        EXPECT_EQ(std::string(e.what()), "dictionary_t: key 'range_end' not found");
    }
    EXPECT_EQ(adapter->GetRangeValue(), parameters({{"range_start", num(5)}})) << "the copy stays";
    // Deciding whether the range differs needs both ends of the copy, so the missing key is met
    // again. No caller of the test sees this exception; it arrives in `reports`.
    Drag(histogram, 30, 60);
    ASSERT_FALSE(reports.empty()) << "each change of the user meets the same error";
    EXPECT_NE(reports.back().find("dictionary_t: key 'range_end' not found"), std::string::npos)
        << reports.back();
    EXPECT_EQ(Cell("range"), dict({{"range_start", num(5)}})) << "nothing was sent";
    // The release ends the drag while the copy is still incomplete and can fail the same way, so
    // it has to come before the reports are cleared.
    user.Release(&histogram, {60, 40});

    reports.clear();
    // A complete dictionary replaces the copy, and the same drag as before can now be compared
    // with (1, 2) and sent.
    Set("range", any_regular_t(Range(1, 2)));
    Drag(histogram, 30, 60);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(Cell("range"), any_regular_t(Range(30, 60)));
}

TEST_F(HistogramAdapter, TheStandardControllerIsInertAndAClientControlIsUsed) {
    // The test keeps one reference and the factory function a second, so the control outlives the
    // raw pointer handed to the adapter.
    boost::intrusive_ptr<UI_Histogram> given(new UI_Histogram());
    given->SetSelectedRange(3, 7);
    // Has to be set before Make. It answers for the name "histogram" alone, the one passed to Make
    // below, and returns null for others.
    token->client_node_factory = [given](const name_t& name, const dictionary_t&, const WidgetNode&,
                                         const FactoryToken&) -> ui::UI_Node* {
        return name == name_t("histogram") ? given.get() : nullptr;
    };
    auto* adapter = Make<UI_KivHistogramAdapter>(parameters({{"width", num(100)}}), "histogram");
    EXPECT_EQ(adapter->GetControl(), given);
    EXPECT_EQ(Measured(*adapter), (std::pair<int, int>{100, 84})) << "its parameters still apply";
    EXPECT_EQ(adapter->GetRangeValue(), Range(3, 7)) << "the initial range is the client control's";
    EXPECT_EQ(holder->GetControl(adapter->GetIdentifier()), given);

    // Of the three standard calls only display has an effect here: this function must never run,
    // enable(false) leaves the control enabled, and the dictionary shown gives it three channels.
    // The selected range travels through its own cell.
    adapter->monitor([](const any_regular_t&) { FAIL() << "the data never goes back"; });
    adapter->enable(false);
    EXPECT_FALSE(given->IsDisabled());
    adapter->display(parameters({{"red", arr({num(1), num(2), num(3), num(4)})},
                                 {"green", arr({num(1), num(2), num(3), num(4)})},
                                 {"blue", arr({num(1), num(2), num(3), num(4)})}}));
    EXPECT_EQ(given->GetChannels().size(), 3u);
}

} // namespace
