// The mode switcher adapter: the mode shown once (and never "__ignore_this_value__"), the four keys
// bound only on the layout sheet, literals against cells, the collapsed state both ways, the
// preferred width and its shortage, and the size from the font and "characters".

#include "graphic_test_support.hpp"

#include "adapters/graphic/UI_KivModeSwitcherAdapter.hpp"
#include "pennet/CairoSupplier.hpp"
#include "qircore/Error.hpp"

namespace {

using namespace graphic_test;
using controls::UI_ModeSwitcher;
namespace pn = qirui::pennet;

// The value is a name and not a string, and the tests rely on the difference: nm("C") and str("C")
// compare unequal.
any_regular_t Item(const char* name) {
    return dict({{"name", str(name)}, {"value", nm(name)}});
}
any_regular_t Items() {
    return arr({Item("A"), Item("B"), Item("C")});
}

class ModeSwitcherAdapter : public GraphicTest {
protected:
    ModeSwitcherAdapter() : GraphicTest("sheet s { interface: modes: []; folded: false; wide: 150; }") {}

    // Fills in the three items only when the caller gave none, so a test can bind "items" to a
    // cell instead. The monitor is set after the control is made and placed, so sent holds only
    // what the adapter reports from then on.
    UI_KivModeSwitcherAdapter* Switcher(dictionary_t p = {}) {
        if (!p.count(name_t("items"))) p[name_t("items")] = Items();
        auto* adapter = Make<UI_KivModeSwitcherAdapter>(p);
        adapter->place(Place(400));
        adapter->monitor([this](const any_regular_t& value) { sent.push_back(value); });
        return adapter;
    }
    static tolvu::place_data_t Place(int width) {
        tolvu::place_data_t place;
        place.horizontal.length = width;
        place.vertical.length = 35;
        return place;
    }
    any_regular_t Value(UI_ModeSwitcher& control) {
        any_regular_t value;
        control.GetValue(value);
        return value;
    }
    std::vector<any_regular_t> sent;
};

TEST_F(ModeSwitcherAdapter, TheModeIsShownOnceAndTheIgnoredValueNever) {
    UI_KivModeSwitcherAdapter* adapter = Switcher();
    UI_ModeSwitcher& control = *adapter->GetControl();
    adapter->display(nm("B"));
    EXPECT_EQ(Value(control), nm("B"));
    adapter->display(any_regular_t(names::ignore_this_value));
    EXPECT_EQ(Value(control), nm("B")) << "the selection stays";
    EXPECT_EQ(adapter->GetLastValue(), nm("B"));

    user.Click(control.GetItemSubview(2));
    // The exact comparison also shows that the two display calls above sent nothing: only the
    // click did.
    EXPECT_EQ(sent, std::vector<any_regular_t>{nm("C")});
    EXPECT_EQ(adapter->GetLastValue(), nm("C")) << "the handler keeps what it sent";
    // Moves the control away from the adapter's last value, C, so that a skipped display can be
    // told from an applied one. Displaying the name C equals the last value and leaves A standing;
    // the string "C" differs from it and goes through.
    control.SetValue(nm("A")); // unseen by the cell
    adapter->display(nm("C"));
    EXPECT_EQ(Value(control), nm("A")) << "the cell's echo of the user's choice is not applied again";
    adapter->display(str("C"));
    EXPECT_EQ(Value(control), str("C")) << "any other value is selected like any value";
}

TEST_F(ModeSwitcherAdapter, FourKeysBindOnlyCellsOfTheLayoutSheet) {
    // "folded" and "wide" are cells of the model sheet alone: nothing binds them.
    UI_KivModeSwitcherAdapter* adapter =
        Switcher(parameters({{"collapsed", nm("folded")},
                             {"user_preferred_width", nm("wide")},
                             {"use_uppercase", nm("folded")},
                             {"bind_user_preferred_width_shortage", nm("wide")}}));
    UI_ModeSwitcher& control = *adapter->GetControl();
    Set("folded", any_regular_t(true));
    // The width stays at 200, which is neither the cell's first value of 150 nor this 300, so a
    // binding to the model sheet would show.
    Set("wide", num(300));
    EXPECT_FALSE(control.IsCollapsed());
    EXPECT_EQ(control.GetUserPreferredWidth(), 200);
    EXPECT_TRUE(control.GetUseUppercase());

    // These share names with model cells that now hold true and 300. They must exist before the
    // next adapter is made, because binding happens while it is made; the 120 read below can come
    // only from here.
    LayoutCell("folded", any_regular_t(true));
    LayoutCell("wide", num(120));
    // Starts at 0 so that a reported shortage can be seen as a change.
    LayoutCell("short", num(0));
    LayoutCell("upper", any_regular_t(false));
    UI_KivModeSwitcherAdapter* bound =
        Switcher(parameters({{"collapsed", nm("folded")},
                             {"user_preferred_width", nm("wide")},
                             {"use_uppercase", nm("upper")},
                             {"bind_user_preferred_width_shortage", nm("short")}}));
    EXPECT_TRUE(bound->GetControl()->IsCollapsed());
    EXPECT_EQ(bound->GetControl()->GetUserPreferredWidth(), 120);
    EXPECT_FALSE(bound->GetControl()->GetUseUppercase());
    EXPECT_NE(LayoutValue("short"), num(0)) << "the row reported the width it lacks";
}

TEST_F(ModeSwitcherAdapter, ACollapseFromTheCellComesBackToIt) {
    LayoutCell("folded", any_regular_t(false));
    UI_KivModeSwitcherAdapter* adapter = Switcher(parameters({{"collapsed", nm("folded")}}));
    UI_ModeSwitcher& control = *adapter->GetControl();
    set_cell_and_update(*holder->GetLayoutSheet(), name_t("folded"), any_regular_t(true));
    EXPECT_TRUE(control.IsCollapsed());
    EXPECT_EQ(LayoutValue("folded"), any_regular_t(true)) << "the control's report sent the same value back";
    control.SetCollapsed(false);
    EXPECT_EQ(LayoutValue("folded"), any_regular_t(false)) << "and its own changes";
    EXPECT_TRUE(reports.empty());
}

TEST_F(ModeSwitcherAdapter, LiteralsAndTheModelSheetsCells) {
    // A literal needs no cell and is applied when the switcher is made. Of a "$$$/key=text" string
    // the tooltip keeps only the part after the equals sign.
    UI_KivModeSwitcherAdapter* literal =
        Switcher(parameters({{"collapsed", any_regular_t(true)},
                             {"use_uppercase", any_regular_t(false)},
                             {"user_preferred_width", num(90)},
                             {"contextual_insert_header_name", str("$$$/test/Insert=Insert")},
                             {"alt_resize", str("$$$/test/Resize=Resize the row")},
                             {"user_resize", str("no")}}));
    UI_ModeSwitcher& control = *literal->GetControl();
    EXPECT_TRUE(control.IsCollapsed()) << "a literal true starts the row collapsed";
    EXPECT_FALSE(control.GetUseUppercase());
    EXPECT_EQ(control.GetUserPreferredWidth(), 90);
    EXPECT_TRUE(control.IsUserResizable()) << "a string is no flag: the default stands";
    EXPECT_EQ(control.GetResizeGripView()->UI_GetToolTip(), u"Resize the row") << "localized";
    EXPECT_EQ(control.GetResizeGripView()->UI_GetToolTipWidth(), 0);

    Set("modes", Items());
    UI_KivModeSwitcherAdapter* bound = Switcher(parameters({{"items", nm("modes")}}));
    EXPECT_EQ(bound->GetControl()->GetItems().size(), 3u);
    Set("modes", arr({Item("X")}));
    EXPECT_EQ(bound->GetControl()->GetItems().size(), 1u);
    // The binding takes a list, and its cast error comes out through the Set that changed the
    // cell.
    EXPECT_THROW(Set("modes", num(1)), tolvu::bad_cast);
}

TEST_F(ModeSwitcherAdapter, ItsSizeFromTheFontHeightAndTheCharacters) {
    pn::CairoSupplier low{pn::FixedFontMetrics{6, 1, 1}};     // a font height of 2 + 12
    pn::CairoSupplier tall{pn::FixedFontMetrics{6, 4, 1.6f}}; // 17.6
    // Without "characters" the width is 35, or 25 when the row cannot be resized, whatever the
    // font height. With it, the width is two zeros of 6 for each whole character, but no less than
    // that base: 4 gives 2 * 4 * 6 = 48, 2 gives 24 and falls back to 35, and 3.9 counts as 3 and
    // gives 36. The height is the font height plus 12, cut to a whole number: 4 + 1.6 + 12 = 17.6
    // becomes 17.
    const struct {
        const char* name;
        pn::CairoSupplier* control_font;
        dictionary_t parameters;
        std::pair<int, int> size;
    } cases[] = {
        {"the item height", &supplier, {}, {35, 24}},
        {"not resizable", &supplier, parameters({{"user_resize", any_regular_t(false)}}), {25, 24}},
        {"eight zeros of 6", &supplier, parameters({{"characters", num(4)}}), {48, 24}},
        {"narrower than an item", &supplier, parameters({{"characters", num(2)}}), {35, 24}},
        {"truncated characters",
         &supplier,
         parameters({{"characters", num(3.9)}, {"user_resize", any_regular_t(false)}}),
         {36, 24}},
        {"no fewer than 14 high", &low, {}, {35, 14}},
        {"a height truncated", &tall, {}, {35, 17}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the adapter is made, because its size is read straight afterwards, with no
        // items and no placing in between.
        manager->SetDefaultDrawSupplier(c.control_font);
        UI_KivModeSwitcherAdapter* adapter = Make<UI_KivModeSwitcherAdapter>(c.parameters);
        EXPECT_EQ((std::pair<int, int>{adapter->GetSize().width, adapter->GetSize().height}), c.size);
        EXPECT_EQ(Measured(*adapter), c.size);
    }
    // The manager was given the address of a local supplier; restoring the fixture's own keeps it
    // from holding that address once low and tall are gone.
    manager->SetDefaultDrawSupplier(&supplier);
}

TEST_F(ModeSwitcherAdapter, TheHandlersSendWhatTheirCellsTake) {
    LayoutCell("wide", num(200));
    Set("modes", Items());
    UI_KivModeSwitcherAdapter* adapter =
        Switcher(parameters({{"user_preferred_width", nm("wide")}, {"items", nm("modes")}}));
    UI_ModeSwitcher& control = *adapter->GetControl();
    control.SetUserPreferredWidth(150);
    ui::UI_InteractiveControlChangedMessage begin(&control, ui::kInteractiveChangeBegin);
    ui::UI_InteractiveControlChangedMessage step(&control, ui::kInteractiveChangeContinue);
    adapter->HandleInteractiveChange(&begin);
    EXPECT_EQ(LayoutValue("wide"), num(200)) << "a change of kind 0 sends nothing";
    // The message names the control and the kind of change but no width, so the 150 written to the
    // cell is read from the control. Setting the width on the control had left the cell at 200.
    adapter->HandleInteractiveChange(&step);
    EXPECT_EQ(LayoutValue("wide"), num(150));

    control.MoveItem(2, 0);
    ui::UI_ControlChangedMessage reordered(&control);
    adapter->HandleItemsReordered(&reordered);
    EXPECT_EQ(Cell("modes"), arr({Item("C"), Item("A"), Item("B")})) << "the items in their new order";

    // This message comes from the right control but has the wrong type. The last check is the
    // reverse: a type that the value handler takes, sent from a view that is not the switcher.
    EXPECT_THROW(adapter->HandleWidthShortageChanged(&reordered), qircore::Error)
        << "a shortage must come as the switcher's shortage message";
    ui::UI_ControlChangedMessage elsewhere(top.get());
    EXPECT_THROW(adapter->HandleValueChanged(&elsewhere), qircore::Error);
}

} // namespace
