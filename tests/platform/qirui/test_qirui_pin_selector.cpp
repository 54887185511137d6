// Pin selectors: four or nine pins in a square, one selected by a press or the arrow keys.

#include "interactive_log.hpp"
#include "qirui_test_support.hpp"
#include "standard_controls_support.hpp"

#include "qirui/UI_ControlParts.hpp"
#include "qirui/UI_PinSelector.hpp"
#include "qirui/UserSimulator.hpp"

#include <cmath>

namespace qirui_test {
namespace {

using Lines = std::vector<std::string>;
using Rect = ui::RectT<float>;

// Fixture with both kinds of selector side by side under one root. They share one log, each under
// its own prefix, so a test reads callbacks and change messages as a single sequence and can check
// their order.
class PinSelectors : public QiruiTest {
protected:
    PinSelectors() {
        root->UI_SetLocalRectF({0, 0, 200, 100});
        // At the small size a selector is 28 pixels wide, so this one ends at x = 38 and leaves a
        // gap before the next at 60.
        Add(nine, 10);
        Add(four, 60);
    }

    void Add(const boost::intrusive_ptr<ui::UI_PinSelector>& pins, float x) {
        const float side = ui::UI_PinSelector::GetRecommendedSize(pins->GetSizeMode());
        pins->UI_SetLocalRectF({x, 10, side, side});
        root->ChildPushBack(pins);
        log.Watch(*pins, pins == nine ? "nine " : "four ");
        // The callback writes to the same `log.lines` that Watch fills; two separate lists would
        // lose which of the two came first.
        pins->SetSelectionChangedCallback(
            [this, name = pins == nine ? "nine" : "four"](ui::PinSelectorValueType pin) {
                log.lines.push_back(std::string(name) + " callback " + std::to_string(pin));
            });
    }
    /// A press at the middle of `pin`.
    void PressPin(ui::UI_PinSelector& pins, ui::PinSelectorValueType pin) {
        // GetPinRect answers in the selector's own coordinates, which ClickAt also takes with its
        // node, so the selector's place in the root is not added here. Pin 5 of nine is {20, 12,
        // 4, 4} and is pressed at (22, 14).
        const Rect r = pins.GetPinRect(pin);
        user.ClickAt(&pins, {r.x + r.width / 2, r.y + r.height / 2});
    }

    boost::intrusive_ptr<ui::UI_SubView> root = new ui::UI_SubView();
    boost::intrusive_ptr<ui::UI_PinSelector> nine = new ui::UI_PinSelector(ui::kPinSelectorNinePins, 0);
    boost::intrusive_ptr<ui::UI_PinSelector> four = new ui::UI_PinSelector(ui::kPinSelectorFourPins, 0);
    ui::UserSimulator user{manager.get()};
    InteractiveLog log;
};

TEST_F(PinSelectors, KindsSizesAndPinGeometry) {
    EXPECT_EQ(ui::UI_PinSelector::GetRecommendedSize(0), 28);
    EXPECT_EQ(ui::UI_PinSelector::GetRecommendedSize(1), 40);
    EXPECT_EQ(ui::UI_PinSelector::GetRecommendedSize(5), 28) << "any other mode is the small one";
    EXPECT_EQ(nine->GetPinCount(), 9);
    EXPECT_EQ(four->GetPinCount(), 4);
    // A kind that is not known falls back to nine pins.
    EXPECT_EQ(ui::UI_PinSelector(static_cast<ui::PinSelectorType>(7), 1).GetPinCount(), 9);

    // The grid is the square inset by 2: 24 pixels, cells of 8 (nine) or 12 (four), each pin
    // half its cell, in the middle.
    const struct {
        ui::UI_PinSelector* pins;
        ui::PinSelectorValueType pin;
        // Pins count from 0, row by row: pin 8 of nine is in column 2, row 2, so it starts at 2 +
        // 2 * 8 + 2 = 20. A number outside the range, -1 included, has an empty rectangle.
        Rect rect;
    } cases[] = {
        {nine.get(), 0, {4, 4, 4, 4}},
        {nine.get(), 1, {12, 4, 4, 4}},
        {nine.get(), 4, {12, 12, 4, 4}},
        {nine.get(), 8, {20, 20, 4, 4}},
        {nine.get(), 9, {}},
        {nine.get(), -1, {}},
        {four.get(), 0, {5, 5, 6, 6}},
        {four.get(), 3, {17, 17, 6, 6}},
        {four.get(), 4, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.pins->GetPinCount()) + " pins, pin " + std::to_string(c.pin));
        EXPECT_EQ(c.pins->GetPinRect(c.pin), c.rect);
    }
    // The drawn pin starts at 4, but its cell runs from 2 to 10, and the cell decides.
    EXPECT_EQ(nine->GetPinAt({3, 3}), 0) << "anywhere in the pin's cell";
    // Column (25.9 - 2) / 8 = 2 and row (17 - 2) / 8 = 1, both rounded down, give 1 * 3 + 2 = 5.
    // The grid ends at 26, so this is close to its right edge.
    EXPECT_EQ(nine->GetPinAt({25.9f, 17}), 5);
    EXPECT_EQ(nine->GetPinAt({1, 14}), -1) << "the inset is no cell";
    EXPECT_EQ(four->GetPinAt({14, 13}), 1);
    // A cell owns its left and top edges: 14 is already the second row, where 13 above was still
    // the first.
    EXPECT_EQ(four->GetPinAt({14, 14}), 3) << "cells of 12 from 2";
}

TEST_F(PinSelectors, APressSelectsThePinOnceAndTellsCallbackThenHandlers) {
    PressPin(*nine, 5);
    EXPECT_EQ(nine->GetSelection(), 5);
    // The selector's own callback comes before the handlers of the change message.
    EXPECT_EQ(log.Take(), (Lines{"nine callback 5", "nine changed"}));
    PressPin(*nine, 5);
    EXPECT_TRUE(log.Take().empty()) << "the selected pin again changes nothing";
    PressPin(*four, 2);
    EXPECT_EQ(four->GetSelection(), 2);
    EXPECT_EQ(log.Take(), (Lines{"four callback 2", "four changed"}));
    // Lies in the inset of 2 pixels. The log is not read here, so the empty Take at the end of the
    // test also covers this click.
    user.ClickAt(nine.get(), {1, 1});
    EXPECT_EQ(nine->GetSelection(), 5) << "outside the grid: no pin";

    nine->UI_SetEnabled(false);
    PressPin(*nine, 0);
    EXPECT_EQ(nine->GetSelection(), 5);
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(PinSelectors, ArrowKeysStepWithinTheGrid) {
    nine->SetWantsKeyboardFocus(true);
    nine->SetSelection(4);
    // Pin 4 is already selected, so this press only brings the focus and leaves the log empty for
    // the steps below.
    PressPin(*nine, 4);
    ASSERT_TRUE(nine->UI_HasKeyboardFocus()) << "the press took the focus";
    // Right and Left move by 1 within a row, Up and Down by 3. From 4: right to 5, right again
    // stays at the edge, down to 8, left to 7, up to 4, up to 1, and a last Up stays in the top
    // row.
    const struct {
        std::int32_t key;
        ui::PinSelectorValueType after;
    } steps[] = {{ui::kKeyRight, 5}, {ui::kKeyRight, 5}, {ui::kKeyDown, 8}, {ui::kKeyLeft, 7},
                 {ui::kKeyUp, 4},    {ui::kKeyUp, 1},    {ui::kKeyUp, 1}};
    for (const auto& s : steps) {
        // The key counts as handled even when the edge stops the step.
        EXPECT_TRUE(user.PressKey(s.key));
        EXPECT_EQ(nine->GetSelection(), s.after);
    }
    // Seven keys, but five changes: the second Right and the last Up are missing here.
    EXPECT_EQ(log.Take(),
              (Lines{"nine callback 5", "nine changed", "nine callback 8", "nine changed", "nine callback 7",
                     "nine changed", "nine callback 4", "nine changed", "nine callback 1", "nine changed"}))
        << "a step against the edge changes nothing";
    nine->SetSelection(-1);
    user.PressKey(ui::kKeyLeft);
    // With no pin selected an arrow does not step; it picks the middle pin whatever its direction
    // would be, otherwise Left would have given 3.
    EXPECT_EQ(nine->GetSelection(), 4) << "from no pin to the middle one";
    // Return is not one of the selector's keys, so it is reported as not handled.
    EXPECT_FALSE(user.PressKey(ui::kKeyReturn));

    four->SetWantsKeyboardFocus(true);
    PressPin(*four, 0);
    user.PressKey(ui::kKeyRight);
    user.PressKey(ui::kKeyDown);
    // Rows of two: right from 0 to 1, then down by 2 to 3.
    EXPECT_EQ(four->GetSelection(), 3);
}

TEST_F(PinSelectors, SettersNotifyNobodyAndEveryPointerEventIsAHover) {
    nine->SetSelection(3);
    // The setter does not limit the number to the pins there are; the getter gives back what was
    // set.
    nine->SetSelection(42);
    EXPECT_EQ(nine->GetSelection(), 42) << "kept, selecting no pin";
    EXPECT_TRUE(log.Take().empty());

    MessageLog hovers;
    nine->NotifyHover(hovers.Hover("pins"));
    user.MoveTo(nine.get(), {5, 5});
    PressPin(*nine, 0);
    EXPECT_FALSE(hovers.lines.empty());
    // Only the first line is pinned down, the one from MoveTo; the press after it may add more.
    EXPECT_EQ(hovers.lines.front(), "pins hover " + std::to_string(ui::kMouseActionMove));
}

TEST_F(PinSelectors, DrawsTheGridWithTheSelectedPinFilled) {
    // The last pin, so that its extra fill comes at the end and the indices of the other pins do
    // not shift.
    nine->SetSelection(8);
    const std::string accent = ColorText(*nine, ui::kControlAccentColorID);
    const std::string frame = ColorText(*nine, ui::kControlFrameColorID);
    // This `log` holds drawing commands and hides the fixture's message log inside the test.
    const Lines log = RecordDrawing(*nine, supplier);
    // The face, the frame around the grid, nine pin outlines, and the one fill of the selected
    // pin.
    ASSERT_EQ(log.size(), 2u + 9u + 1u);
    EXPECT_EQ(log[0], "FillRect (2 2 24 24) " + ColorText(*nine, ui::kControlFaceColorID));
    EXPECT_EQ(log[1], "StrokeRect (2.5 2.5 23 23) " + frame + " width 1");
    EXPECT_EQ(log[2], "StrokeRect (4.5 4.5 3 3) " + frame + " width 1");
    // Pins 0 to 7 take the indices 2 to 9. The selected pin is filled before it is outlined, so
    // its frame stays visible.
    EXPECT_EQ(log[10], "FillRect (20 20 4 4) " + accent);
    EXPECT_EQ(log[11], "StrokeRect (20.5 20.5 3 3) " + frame + " width 1");

    // Rendered before anything is selected from this test, as the picture to compare with.
    const auto surface = ui::UserSimulator::Render(*four, &supplier);
    four->SetSelection(1);
    const auto selected = ui::UserSimulator::Render(*four, &supplier);
    selected->WriteToPNG(::testing::TempDir() + "pin_selector.png");
    const pn::ColorRGBA a = four->GetColor(ui::kControlAccentColorID);
    // Pin 1 of four covers x 17 to 23 and y 5 to 11, so (20, 8) is its middle, away from the
    // outline.
    const pn::PixelRGBA8 pin = pn::ReadPixel(*selected->GetImage(), 20, 8);
    EXPECT_EQ(pin.blue, static_cast<std::uint8_t>(std::lround(a.blue * 255))) << "inside the selected pin";
    EXPECT_NE(pn::ReadPixel(*surface->GetImage(), 20, 8), pin) << "pin 1 was not filled before";
}

} // namespace
} // namespace qirui_test
