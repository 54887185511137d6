// The colour swatch pair adapter: colour cells shown as the values they hold, the swap and defaults
// buttons writing held values back (first cell first, each a recalculation of its own), the swatches'
// actions, the tooltips of the parts, and the small mode that lays the view out again only once the
// view is built.

#include "graphic_test_support.hpp"

#include "adapters/RegularImage.hpp"
#include "adapters/graphic/UI_ColorSwatchPairAdapter.hpp"
#include "layout/kiv.hpp"
#include "values/poly_placeable.hpp"

namespace {

using namespace graphic_test;
using ui::UI_ColorSwatchPair;

// The value a colour of the control holds; empty for a colour that is not one of the adapter's.
any_regular_t Held(const UI_ColorSwatchPair::ColorP& color) {
    // The cast gives null both for a colour of another class and for a null pointer, so either one
    // reads as the empty value.
    const auto* regular = dynamic_cast<const RegularColor*>(color.get());
    return regular ? regular->GetValue() : any_regular_t();
}

// The tests start from a sheet where fg is 'red' and bg is [0, 0, 1], bind an adapter to these
// cells through Pair, and press parts of its control through Click. Results are read from three
// places: the cells, the colours the control shows, and changes, which logs the recalculations in
// order.
class SwatchPairAdapter : public GraphicTest {
protected:
    SwatchPairAdapter()
        : GraphicTest("sheet s { interface: fg: 'red'; bg: [0, 0, 1]; invert: false; small: false; "
                      "number: 1; }") {
        // Every recalculation that changes a colour, in order.
        for (const char* cell : {"fg", "bg"})
            connections.push_back(
                model->monitor_cell_value(name_t(cell), [this, cell](const any_regular_t& value) {
                    // Only the kind of value is logged, which is enough to tell the two starting
                    // colours apart. Whatever is not a string counts as "array", a number too, so
                    // tests that set other values should compare the cells instead.
                    changes.push_back(std::string(cell) + " " +
                                      (value.holds<tolvu::string_t>() ? "string" : "array"));
                }));
        // Drops whatever the monitors logged while they were being connected, so each test starts
        // with an empty log.
        changes.clear();
    }
    // The monitors write to changes through this, so they are disconnected before that vector is
    // destroyed; a later recalculation would otherwise write to a dead object.
    ~SwatchPairAdapter() override {
        for (auto& c : connections) c.disconnect();
    }

    // Fills in a binding only where the caller gave none, which lets a test pass a wrong one on
    // purpose. It cannot build an adapter that lacks a binding; tests that need this call Make
    // directly. The dictionary is taken by value, so the caller's stays as it was.
    UI_ColorSwatchPairAdapter* Pair(dictionary_t p = {}) {
        if (!p.count(name_t("bind_first"))) p[name_t("bind_first")] = nm("fg");
        if (!p.count(name_t("bind_second"))) p[name_t("bind_second")] = nm("bg");
        return Make<UI_ColorSwatchPairAdapter>(p);
    }
    // The adapter has not been placed here, so the control gets a 44 by 44 rectangle first; the
    // part rectangles and the click both depend on it.
    void Click(UI_ColorSwatchPair& pair, ui::ColorSwatchPairPart part) {
        pair.UI_SetLocalRectF({0, 0, 44, 44});
        // Near the part's bottom right: the first swatch lies over the second's top left.
        const ui::RectT<float> r = pair.GetPartRect(part);
        user.ClickAt(&pair, {r.x + r.width - 2, r.y + r.height - 2});
    }

    std::vector<tolvu::sheet_t::connection_t> connections;
    std::vector<std::string> changes;
};

TEST_F(SwatchPairAdapter, TheCellsColoursAreShownAsTheValuesTheyHold) {
    UI_ColorSwatchPairAdapter* adapter = Pair();
    const UI_ColorSwatchPair& pair = *adapter->GetControl();
    EXPECT_EQ(Held(pair.GetFirstValue()), str("red"));
    EXPECT_EQ(Held(pair.GetSecondValue()), arr({num(0), num(0), num(1)}));
    // Keeping this pointer also keeps the old colour alive, so a new colour cannot be allocated at
    // the same address and the comparison below means what it says.
    const UI_ColorSwatchPair::ColorP before = pair.GetFirstValue();
    adapter->DisplayFirst(str("red"));
    EXPECT_NE(pair.GetFirstValue(), before) << "a new colour every time, the same value or not";
    Set("fg", num(12));
    EXPECT_EQ(Held(pair.GetFirstValue()), num(12)) << "any value; the colour management gives it its meaning";

    // The cell keys name model cells; another value fails.
    for (const char* key : {"bind_first", "bind_second", "bind_invert_defaults", "bind_small_mode"}) {
        SCOPED_TRACE(key);
        // The two failures differ: a string is not a name and fails as a cast, while a proper name
        // that no cell bears fails as a logic error.
        EXPECT_THROW(Pair(parameters({{key, str("fg")}})), tolvu::bad_cast);
        EXPECT_THROW(Pair(parameters({{key, nm("nowhere")}})), std::logic_error);
    }
    // The cell exists but holds the number 1, and the small mode takes a bool without converting
    // to it.
    EXPECT_THROW(Pair(parameters({{"bind_small_mode", nm("number")}})), tolvu::bad_cast);
    adapter->EnableFirst(false);
    adapter->EnableSecond(false);
    EXPECT_TRUE(pair.UI_IsEnabled()) << "never disabled through its cells";
}

TEST_F(SwatchPairAdapter, SwapIsTwoRecalculationsFirstCellFirst) {
    UI_ColorSwatchPairAdapter* adapter = Pair();
    UI_ColorSwatchPair& pair = *adapter->GetControl();
    Click(pair, ui::kSwatchPairSwap);
    // Writing fg makes the display replace the control's first colour at once, so the old first
    // value must be taken before that. Read afterwards, it would be [0, 0, 1] and bg would never
    // become 'red'.
    EXPECT_EQ(changes, (std::vector<std::string>{"fg array", "bg string"}))
        << "the first cell took the second colour, then the second the first as it was before";
    EXPECT_EQ(Cell("fg"), arr({num(0), num(0), num(1)}));
    EXPECT_EQ(Cell("bg"), str("red"));
    EXPECT_EQ(Held(pair.GetFirstValue()), arr({num(0), num(0), num(1)}))
        << "the displays show them exchanged";
    EXPECT_EQ(Held(pair.GetSecondValue()), str("red"));
    EXPECT_TRUE(reports.empty());
}

TEST_F(SwatchPairAdapter, OnlyColoursThatHoldAValueAreWritten) {
    // The fg and bg of a case are the values expected in the cells after the click. Each case
    // starts from 'red' and [0, 0, 1], so a cell that is not written shows its starting value.
    const struct {
        const char* name;
        dictionary_t parameters;
        ui::ColorSwatchPairPart part;
        any_regular_t fg, bg;
    } cases[] = {
        {"defaults, both given",
         parameters({{"default_first", str("black")}, {"default_second", str("white")}}),
         ui::kSwatchPairDefaults, str("black"), str("white")},
        {"defaults, the second the control's own: only the first written",
         parameters({{"default_first", str("black")}}), ui::kSwatchPairDefaults, str("black"),
         arr({num(0), num(0), num(1)})},
        {"defaults inverted",
         parameters({{"default_first", str("black")},
                     {"default_second", str("white")},
                     {"bind_invert_defaults", nm("invert")}}),
         ui::kSwatchPairDefaults, str("white"), str("black")},
        {"swap without a first cell writes the second",
         parameters({{"bind_first", num(0)}, {"bind_second", nm("bg")}}), ui::kSwatchPairSwap, str("red"),
         str("red")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cells are set anew for each case because the clicks of the case before have changed
        // them. The invert cell is true throughout, but it affects only the case that binds it:
        // there "black" and "white" change places.
        Set("fg", str("red"));
        Set("bg", arr({num(0), num(0), num(1)}));
        Set("invert", any_regular_t(true));
        dictionary_t p = c.parameters;
        // A bind_first that is not a name is just a mark in the table for "no first cell". The
        // count comes first because operator[] would insert the missing key.
        if (p.count(name_t("bind_first")) && !p[name_t("bind_first")].holds<name_t>()) {
            // No first cell: the control's first colour is set from outside.
            p.erase(name_t("bind_first"));
            // Pair would put the erased bind_first back, so this adapter is made directly. With
            // "red" set as its first colour, the swap writes "red" to bg, while fg keeps its own
            // 'red' because nothing is bound to it.
            auto* adapter = Make<UI_ColorSwatchPairAdapter>(p);
            adapter->GetControl()->SetFirstValue(new RegularColor(str("red")));
            Click(*adapter->GetControl(), c.part);
        } else {
            Click(*Pair(p)->GetControl(), c.part);
        }
        EXPECT_EQ(Cell("fg"), c.fg);
        EXPECT_EQ(Cell("bg"), c.bg);
    }
    // The control's own first colour holds no value: a swap leaves the second cell alone.
    auto* alone = Make<UI_ColorSwatchPairAdapter>(parameters({{"bind_second", nm("bg")}}));
    // The loop left "red" in bg, so "blue" gives a value that any write would visibly replace.
    Set("bg", str("blue"));
    Click(*alone->GetControl(), ui::kSwatchPairSwap);
    EXPECT_EQ(Cell("bg"), str("blue"));
    EXPECT_TRUE(reports.empty());
}

TEST_F(SwatchPairAdapter, TheSwatchesReportTheirActions) {
    std::vector<std::pair<name_t, any_regular_t>> actions;
    // The handler refers to the local vector, so it must not be called after this test returns; it
    // is emptied further down.
    token->action_handler = [&](name_t action, const any_regular_t& value) {
        actions.emplace_back(action, value);
    };
    // The second swatch is given a string where a name is expected and no value at all. Its click
    // is still reported, but with an empty name and an empty value.
    UI_ColorSwatchPairAdapter* adapter = Pair(parameters(
        {{"action_first", nm("pick_fg")}, {"value_first", num(1)}, {"action_second", str("not a name")}}));
    Click(*adapter->GetControl(), ui::kSwatchPairFirst);
    Click(*adapter->GetControl(), ui::kSwatchPairSecond);
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0], std::make_pair(name_t("pick_fg"), num(1)));
    EXPECT_EQ(actions[1], std::make_pair(name_t(), any_regular_t())) << "no action: the empty name, no value";
    EXPECT_EQ(Cell("fg"), str("red")) << "a swatch's click writes no cell";

    token->action_handler = {};
    Click(*Pair()->GetControl(), ui::kSwatchPairFirst);
    EXPECT_EQ(actions.size(), 2u) << "without an action callback nothing is reported";
    EXPECT_TRUE(reports.empty());
}

TEST_F(SwatchPairAdapter, ThePartsTooltipsFromUTF8) {
    // Declared first so that it is in place when the adapter is built. It puts angle brackets
    // around text that went through localization, which is how "<Foreground>" is told from a plain
    // string such as the second one, passed on without brackets.
    AngleLocalizer localizer;
    const UI_ColorSwatchPair& pair = *Pair(parameters({{"alt_first", str("$$$/s/F=Foreground")},
                                                       {"alt_second", str("Hintergrundfarbe \xc3\xa4")},
                                                       {"alt_swap", str("\xe5\x85\xa5\xe6\x9b\xbf")},
                                                       {"alt_defaults", num(3)},
                                                       {"alt", str("The pair")}}))
                                          ->GetControl();
    EXPECT_EQ(pair.GetPartToolTip(ui::kSwatchPairFirst), u"<Foreground>");
    EXPECT_EQ(pair.GetPartToolTip(ui::kSwatchPairSecond), u"Hintergrundfarbe \u00e4");
    EXPECT_EQ(pair.GetPartToolTip(ui::kSwatchPairSwap), u"\u5165\u66ff");
    // Text of another type leaves the part without a tooltip instead of raising an error.
    EXPECT_EQ(pair.GetPartToolTip(ui::kSwatchPairDefaults), u"") << "a number is no text";
    EXPECT_EQ(pair.UI_GetToolTip(), u"The pair");
}

// Counts the measures of the view's layout.
struct counting_placeable_t {
    // The count lives outside the object, so copies of it add to the same number. The int must
    // outlive the layout engine's use of the item.
    int* measures;
    // Leaves the extents as they are, so the item asks for no room of its own.
    void measure(tolvu::extents_t&) { ++*measures; }
    void place(const tolvu::place_data_t&) {}
};

TEST_F(SwatchPairAdapter, TheSmallModeLaysTheViewOutAgainOnceBuilt) {
    int measures = 0;
    counting_placeable_t counter{&measures};
    // Wraps a pointer to the local counter, not the counter's value, so counter has to stay in
    // scope while the engine may still measure it.
    tolvu::poly<tolvu::placeable> holder_of_counter(&counter);
    // As an item of the view's own layout the counter is measured with it, so measures tells how
    // often the view has been laid out.
    holder->GetKivEngine().insert_item(tolvu::kiv_t::iterator(), tolvu::layout_attributes_t(), false,
                                       holder_of_counter, false);
    // Set before the adapter is built, so the small mode arrives during construction, when no new
    // layout is expected.
    Set("small", any_regular_t(true));
    UI_ColorSwatchPairAdapter* adapter = Pair(parameters({{"bind_small_mode", nm("small")}}));
    EXPECT_TRUE(adapter->GetControl()->GetSmallMode());
    EXPECT_EQ(measures, 0) << "the mode of the view being built waits for its first layout";
    EXPECT_EQ(Measured(*adapter), (std::pair<int, int>{28, 28}));
    // Leaving the small mode changes the size from 28 to 44, so the view around it has to be
    // solved again. The count going from 0 to 1 shows that this happens once for one change.
    Set("small", any_regular_t(false));
    EXPECT_FALSE(adapter->GetControl()->GetSmallMode());
    EXPECT_EQ(measures, 1) << "measured and solved again";
    EXPECT_EQ(Measured(*adapter), (std::pair<int, int>{44, 44}));

    // This adapter follows the invert cell, so the change below does reach it. The unchanged count
    // shows that neither building it nor inverting its defaults starts a layout.
    Pair(parameters({{"bind_invert_defaults", nm("invert")}, {"default_first", str("black")}}));
    Set("invert", any_regular_t(true));
    EXPECT_EQ(measures, 1) << "the inversion lays nothing out";
    const UI_ColorSwatchPair& plain = *Pair()->GetControl();
    EXPECT_TRUE(plain.UI_GetNodeID().empty()) << "no identifier";
    EXPECT_EQ(plain.UI_GetLocalRectF(false), (ui::RectT<float>{0, 0, 0, 0})) << "no rectangle before placing";
}

} // namespace
