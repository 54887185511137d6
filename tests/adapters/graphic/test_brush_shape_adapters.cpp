// The brush shape adapter (its size from a diameter of zeros, the angle and the roundness both ways,
// each stored before it is sent, enabled while either controller is) and the brush shape preview
// adapter (its least size, and properties that are literals or cells).

#include "graphic_test_support.hpp"

#include "adapters/graphic/UI_KivBrushShapeAdapter.hpp"
#include "adapters/graphic/UI_KivBrushShapePreviewAdapter.hpp"
#include "qircore/Error.hpp"

namespace {

using namespace graphic_test;
using ui::UI_BrushShape;
using ui::UI_BrushShapePreview;

// The sheet gives a number for the roundness, a string cell "word" for type errors, and an angle
// cell that Shape leaves unbound.
class BrushShapeAdapter : public GraphicTest {
protected:
    BrushShapeAdapter() : GraphicTest("sheet s { interface: angle: 30; round: 40; word: 'x'; }") {}

    /// Roundness on the model cell "round", plus `p`.
    UI_KivBrushShapeAdapter* Shape(dictionary_t p = {}) {
        // The assignment replaces a "bind_roundness" entry already in `p`, so tests of a missing
        // or wrong cell must call Make directly.
        p[name_t("bind_roundness")] = nm("round");
        return Make<UI_KivBrushShapeAdapter>(p);
    }
    /// The user's interactive change, as the control sends it.
    static void Changed(UI_KivBrushShapeAdapter& adapter) {
        // Calls the handler directly with the adapter's own control as the sender; the handler
        // refuses a message from another node.
        ui::UI_InteractiveControlChangedMessage message(adapter.GetControl().get(),
                                                        ui::kInteractiveChangeFinish);
        adapter.HandleShapeChanged(&message);
    }
};

// Without a diameter the side is that of eleven zeros, 11 * 6 = 66. A diameter of 3.9 counts as 3
// zeros, 3 * 6 = 18, and a diameter of 0 as an empty text of no width. Width and height each
// replace only their own axis, and are truncated as well: 40.7 gives 40.
TEST_F(BrushShapeAdapter, ASquareOfZerosUnlessWidthOrHeightSayOtherwise) {
    // The fixed font: 6 pixels a character.
    const struct {
        const char* name;
        dictionary_t parameters;
        std::pair<int, int> size;
    } cases[] = {
        {"eleven zeros", {}, {66, 66}},
        {"a diameter of 0", parameters({{"diameter", num(0)}}), {0, 0}},
        {"a diameter truncated", parameters({{"diameter", num(3.9)}}), {18, 18}},
        {"the width alone", parameters({{"width", num(40.7)}}), {40, 66}},
        {"both", parameters({{"diameter", num(0)}, {"width", num(20)}, {"height", num(10)}}), {20, 10}},
        {"a string is no number", parameters({{"diameter", str("3")}, {"height", str("3")}}), {66, 66}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UI_KivBrushShapeAdapter* adapter = Shape(c.parameters);
        EXPECT_EQ(Measured(*adapter), c.size);
        // The control's own rectangle must agree with the measured extents, so that layout and
        // drawing start from the same size.
        const ui::RectT<float> rect{0, 0, float(c.size.first), float(c.size.second)};
        EXPECT_EQ(adapter->GetControl()->UI_GetLocalRectF(false), rect);
    }
    // A count below zero and one far too large must both fail while the adapter is being
    // constructed, with the same exception type.
    EXPECT_THROW(Shape(parameters({{"diameter", num(-1)}})), std::length_error);
    EXPECT_THROW(Shape(parameters({{"diameter", num(1e9)}})), std::length_error)
        << "no text of a billion zeros is shaped";
}

TEST_F(BrushShapeAdapter, TheControlAsTheParametersMakeIt) {
    UI_KivBrushShapeAdapter* plain = Shape(parameters({{"identifier", str("tip")}}));
    const UI_BrushShape& control = *plain->GetControl();
    EXPECT_TRUE(control.IsInitialized());
    EXPECT_TRUE(control.GetShowBorder()) << "the control's own default";
    EXPECT_TRUE(control.UI_WantsKeyboardFocus());
    // The sheet's angle cell holds 30, but only the roundness is bound, so the control stays at 0.
    EXPECT_EQ(control.GetAngle(), 0.0);
    EXPECT_EQ(control.GetRoundness(), 40.0) << "the roundness cell is shown at once";
    // The identifier serves twice: the holder finds the control under it, and the node carries it
    // as its ID.
    EXPECT_EQ(holder->GetControl(u"tip"), plain->GetControl());
    EXPECT_EQ(control.UI_GetNodeID(), "tip");

    const UI_BrushShape& other =
        *Shape(parameters({{"show_border", any_regular_t(false)}, {"wants_focus", any_regular_t(false)}}))
             ->GetControl();
    EXPECT_FALSE(other.GetShowBorder());
    EXPECT_FALSE(other.UI_WantsKeyboardFocus());
    // An entry of the wrong type is passed over, which leaves the control's default of true; had 0
    // been read as a flag, the border would be off.
    EXPECT_TRUE(Shape(parameters({{"show_border", num(0)}}))->GetControl()->GetShowBorder())
        << "a number is no flag";

    // The roundness cell is required, and a cell of the model sheet.
    const struct {
        // In the first two rows there is no cell name to report, so the message ends after the
        // colon and its space.
        const char* name;
        dictionary_t parameters;
        const char* message;
    } failures[] = {
        {"absent", {}, "Attempt to monitor nonexistent cell: "},
        {"a literal", parameters({{"bind_roundness", num(50)}}), "Attempt to monitor nonexistent cell: "},
        {"no such cell", parameters({{"bind_roundness", nm("nowhere")}}),
         "Attempt to monitor nonexistent cell: nowhere"},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.name);
        try {
            Make<UI_KivBrushShapeAdapter>(f.parameters);
            ADD_FAILURE() << "built";
        } catch (const std::logic_error& e) {
            EXPECT_EQ(std::string(e.what()), f.message);
        }
    }
    // The cell exists, so monitoring it succeeds, but its string 'x' cannot be shown as a number.
    // This is a bad_cast, unlike the std::logic_error of a missing cell.
    EXPECT_THROW(Make<UI_KivBrushShapeAdapter>(parameters({{"bind_roundness", nm("word")}})),
                 tolvu::bad_cast);
}

TEST_F(BrushShapeAdapter, TheDisplayedValuesReachTheControlOnlyWhenTheyChange) {
    UI_KivBrushShapeAdapter* adapter = Shape();
    UI_BrushShape& control = *adapter->GetControl();
    // The rows build on each other and cannot be reordered, since the adapter compares each value
    // with the one stored by the row before. In the third row 90 differs from 45 and reaches the
    // control, while 60 is already stored and leaves the control's 20 alone.
    const struct {
        const char* name;
        double angle, roundness;
        double control_angle, control_roundness;
    } steps[] = {
        {"both new", 45, 60, 45, 60},
        // The control is moved behind the adapter's back: an unchanged value does not put it back.
        {"both as stored", 45, 60, 10, 20},
        {"the angle new", 90, 60, 90, 20},
        {"the roundness new", 90, 70, 10, 70},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        adapter->display(s.angle);
        adapter->DisplayRoundness(s.roundness);
        EXPECT_EQ(control.GetAngle(), s.control_angle);
        EXPECT_EQ(control.GetRoundness(), s.control_roundness);
        // Moves the control to 10 and 20 without telling the adapter, whose stored values stay as
        // displayed. A 10 or 20 seen in the next row therefore proves that nothing was sent to the
        // control.
        control.SetAngle(10);
        control.SetRoundness(20);
    }
}

TEST_F(BrushShapeAdapter, AUserChangeSendsWhatDiffersStoredBeforeItIsSent) {
    UI_KivBrushShapeAdapter* adapter = Shape();
    UI_BrushShape& control = *adapter->GetControl();
    std::vector<std::string> sent;
    adapter->monitor([&](double angle) {
        // Reading the adapter inside the callback fixes the order: were the value stored after
        // sending, the getter would still give the old one here.
        EXPECT_EQ(adapter->GetAngle(), angle) << "stored first";
        sent.push_back("angle " + std::to_string(int(angle)));
    });
    adapter->MonitorRoundness([&](double roundness) {
        EXPECT_EQ(adapter->GetRoundness(), roundness) << "stored first";
        sent.push_back("roundness " + std::to_string(int(roundness)));
    });
    // The first row relies on the starting state, angle 0 by default and roundness 40 from the
    // cell. Each later row is compared with what the row before it stored, so 55 is not sent again
    // in the third row.
    const struct {
        const char* name;
        double angle, roundness;
        std::vector<std::string> sent;
    } steps[] = {
        {"nothing changed", 0, 40, {}},
        {"the roundness alone", 0, 55, {"roundness 55"}},
        {"the angle alone", -30, 55, {"angle -30"}},
        {"both, the angle first", 12, 80, {"angle 12", "roundness 80"}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        // Cleared before the control is changed, so the list holds this row's sends alone, and an
        // unexpected second send would show.
        sent.clear();
        control.SetAngle(s.angle);
        control.SetRoundness(s.roundness);
        Changed(*adapter);
        EXPECT_EQ(sent, s.sent);
    }

    // The sender is the parent node, not a brush shape control, so the handler's conversion of it
    // must fail with an error.
    ui::UI_InteractiveControlChangedMessage other(top.get(), ui::kInteractiveChangeFinish);
    try {
        adapter->HandleShapeChanged(&other);
        FAIL() << "a message of another node";
    } catch (const qircore::Error& e) {
        // The expected text is the whole localization key with its default after the equals sign,
        // as the error holds it.
        EXPECT_EQ(e.GetText(), "$$$/qircore/utility/Error/InvalidTypeConversion=Invalid type conversion.");
    }
}

TEST_F(BrushShapeAdapter, TheRoundnessCellBothWaysAndADragThroughTheControl) {
    // An explicit size keeps the control's geometry, and with it the position of the handles,
    // independent of the font.
    UI_KivBrushShapeAdapter* adapter = Shape(parameters({{"width", num(100)}, {"height", num(100)}}));
    UI_BrushShape& control = *adapter->GetControl();
    Set("round", num(25));
    EXPECT_EQ(control.GetRoundness(), 25);
    // A press on a handle drags the roundness; nothing is bound to the angle, so only it is sent.
    const ui::PointT<float> handle = control.GetRoundnessHandles()[0];
    user.Drag(&control, handle, {handle.x, handle.y - 10});
    // How far the roundness moves is left open. What is required is that it moved, and that the
    // control, the model cell and the adapter then agree on it.
    EXPECT_NE(control.GetRoundness(), 25);
    EXPECT_EQ(Cell("round"), num(control.GetRoundness()));
    EXPECT_EQ(adapter->GetRoundness(), control.GetRoundness());
    // The failure comes back to whoever sets the cell; it is not collected as a change handler's
    // report, as the empty list below confirms.
    EXPECT_THROW(Set("round", str("x")), tolvu::bad_cast);
    EXPECT_TRUE(reports.empty());
}

TEST_F(BrushShapeAdapter, EnabledWhileEitherControllerIs) {
    UI_KivBrushShapeAdapter* adapter = Shape();
    const struct {
        bool angle, roundness, enabled;
    } cases[] = {{false, false, false}, {true, false, true}, {false, true, true}, {true, true, true}};
    // The same adapter runs through all the rows. Each pair is applied in both orders because the
    // last call must not decide alone: with angle true and roundness false, the closing
    // EnableRoundness(false) must leave the control enabled.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.angle) + " " + std::to_string(c.roundness));
        adapter->enable(c.angle);
        adapter->EnableRoundness(c.roundness);
        EXPECT_EQ(adapter->GetControl()->UI_IsEnabled(), c.enabled);
        adapter->EnableRoundness(c.roundness);
        adapter->enable(c.angle);
        EXPECT_EQ(adapter->GetControl()->UI_IsEnabled(), c.enabled) << "in either order";
    }
}

/**************************************************************************************************/

class BrushShapePreviewAdapter : public GraphicTest {
protected:
    // The tests bind the number properties to "size" and the flag to "show"; "word" is a cell
    // whose string fits neither.
    BrushShapePreviewAdapter()
        : GraphicTest("sheet s { interface: size: 20; round: 50; vary: 10; show: true; word: 'x'; }") {}
};

// The least size applies to each axis on its own, and the control keeps fractions while the
// measured extents are whole: 200.5 by 60.25 is measured as 201 by 61, so the layout never
// reserves less than the control covers.
TEST_F(BrushShapePreviewAdapter, AtLeast150By50AndMeasuredAsPlaced) {
    const struct {
        const char* name;
        dictionary_t parameters;
        ui::RectT<float> rect;
        std::pair<int, int> measured;
    } cases[] = {
        {"the least size", {}, {0, 0, 150, 50}, {150, 50}},
        {"a smaller width stays 150", parameters({{"width", num(100)}}), {0, 0, 150, 50}, {150, 50}},
        {"a fraction rounded up",
         parameters({{"width", num(200.5)}, {"height", num(60.25)}}),
         {0, 0, 200.5f, 60.25f},
         {201, 61}},
        {"a string is no size", parameters({{"width", str("300")}}), {0, 0, 150, 50}, {150, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UI_KivBrushShapePreviewAdapter* adapter = Make<UI_KivBrushShapePreviewAdapter>(c.parameters);
        EXPECT_EQ(adapter->GetControl()->UI_GetLocalRectF(false), c.rect);
        EXPECT_EQ(Measured(*adapter), c.measured);
    }
    UI_KivBrushShapePreviewAdapter* placed = Make<UI_KivBrushShapePreviewAdapter>({});
    // 90 by 30 lies below the least size on both axes, which shows that the minimum binds the
    // initial size and not a later placement.
    tolvu::place_data_t place;
    place.horizontal.position = 5;
    place.horizontal.length = 90;
    place.vertical.length = 30;
    placed->place(place);
    EXPECT_EQ(Measured(*placed), (std::pair<int, int>{90, 30})) << "the placed rectangle, not the least size";
}

TEST_F(BrushShapePreviewAdapter, TheControlNeverTakesTheFocusAndShowsItsBorderByDefault) {
    const UI_BrushShapePreview& control =
        *Make<UI_KivBrushShapePreviewAdapter>(
             parameters({{"wants_focus", any_regular_t(true)}, {"identifier", str("pv")}}))
             ->GetControl();
    // The parameters ask for the focus with a proper boolean, so this is a refusal and not a value
    // of the wrong type being passed over.
    EXPECT_FALSE(control.UI_WantsKeyboardFocus());
    EXPECT_TRUE(control.GetShowBorder());
    EXPECT_EQ(holder->GetControl(u"pv").get(), &control);
    EXPECT_FALSE(Make<UI_KivBrushShapePreviewAdapter>(parameters({{"show_border", any_regular_t(false)}}))
                     ->GetControl()
                     ->GetShowBorder());
    // The number 0 must not be taken for false: the entry is passed over and the default border
    // remains.
    EXPECT_TRUE(Make<UI_KivBrushShapePreviewAdapter>(parameters({{"show_border", num(0)}}))
                    ->GetControl()
                    ->GetShowBorder())
        << "a number is no flag";
}

TEST_F(BrushShapePreviewAdapter, EachPropertyIsALiteralOrACell) {
    using getter_t = double (*)(const UI_BrushShapePreview&);
    // The getters are captureless lambdas, which convert to plain function pointers. They all
    // return double, the flag as 1 or 0, so one loop can check numbers and the flag alike.
    const struct {
        const char* key;
        getter_t get;
    } properties[] = {
        {"roundness", [](const UI_BrushShapePreview& p) { return p.GetRoundness(); }},
        {"diameter", [](const UI_BrushShapePreview& p) { return p.GetDiameter(); }},
        {"diameter_variation", [](const UI_BrushShapePreview& p) { return p.GetDiameterVariation(); }},
        {"angle_variation", [](const UI_BrushShapePreview& p) { return p.GetAngleVariation(); }},
        {"roundness_variation", [](const UI_BrushShapePreview& p) { return p.GetRoundnessVariation(); }},
        {"show_variation", [](const UI_BrushShapePreview& p) { return p.GetShowVariation() ? 1.0 : 0.0; }},
    };
    // This name exists in the view's layout sheet but not in the model sheet, so a property that
    // looked in both would wrongly accept it below.
    LayoutCell("layout_only", num(1));
    for (const auto& p : properties) {
        SCOPED_TRACE(p.key);
        const bool flag = std::string(p.key) == "show_variation";
        // The flag needs a boolean literal and the others a number, since each property accepts
        // its own type only.
        const any_regular_t literal = flag ? any_regular_t(true) : num(7.5);
        const double shown = flag ? 1 : 7.5;
        auto* with_literal = Make<UI_KivBrushShapePreviewAdapter>(parameters({{p.key, literal}}));
        EXPECT_EQ(p.get(*with_literal->GetControl()), shown);

        const char* cell = flag ? "show" : "size";
        auto* with_cell = Make<UI_KivBrushShapePreviewAdapter>(parameters({{p.key, nm(cell)}}));
        EXPECT_EQ(p.get(*with_cell->GetControl()), flag ? 1 : 20) << "shown at once";
        // The new value differs from the starting one, so the control can show it only if it
        // follows the cell after construction.
        Set(cell, flag ? any_regular_t(false) : num(33));
        EXPECT_EQ(p.get(*with_cell->GetControl()), flag ? 0 : 33) << "and on every change";
        // Puts the cell back for the next property, which expects 20 or true at once. The adapters
        // of earlier rounds belong to the holder and are still alive, so they follow this change
        // too.
        Set(cell, flag ? any_regular_t(true) : num(20));

        // Unlike the size parameters, which pass over a string, these properties throw on a value
        // of the wrong type, whether it is given directly or comes from a cell.
        EXPECT_THROW(Make<UI_KivBrushShapePreviewAdapter>(parameters({{p.key, str("7")}})), tolvu::bad_cast);
        EXPECT_THROW(Make<UI_KivBrushShapePreviewAdapter>(parameters({{p.key, nm("word")}})),
                     tolvu::bad_cast);
        EXPECT_THROW(Make<UI_KivBrushShapePreviewAdapter>(parameters({{p.key, nm("layout_only")}})),
                     std::logic_error)
            << "the properties show model cells only";
    }
    auto* preview = Make<UI_KivBrushShapePreviewAdapter>({});
    preview->display(15);
    EXPECT_EQ(preview->GetControl()->GetAngle(), 15);
    // Displaying the same angle a second time must leave the control as it is.
    preview->display(15);
    EXPECT_EQ(preview->GetControl()->GetAngle(), 15);
}

} // namespace
