// The angle picker: a dial turned by a drag or the arrow keys, and its number field.

#include "interactive_log.hpp"
#include "qirui_test_support.hpp"
#include "standard_controls_support.hpp"

#include "qirui/UI_AnglePicker.hpp"
#include "qirui/UI_ControlParts.hpp"
#include "qirui/UI_NumberEdit.hpp"
#include "qirui/UserSimulator.hpp"

#include <boost/make_shared.hpp>

#include <cmath>

namespace qirui_test {
namespace {

using Lines = std::vector<std::string>;
using Point = ui::PointT<float>;

// Places an 80 by 36 picker inside a root node and logs its interactive and plain messages into
// one list, which makes their relative order testable. Each line ends with the value read from the
// picker while the message is delivered, not afterwards.
class AnglePickers : public QiruiTest {
protected:
    AnglePickers() {
        root->UI_SetLocalRectF({0, 0, 200, 100});
        root->ChildPushBack(picker);
        picker->UI_SetLocalRectF({10, 10, 80, 36});
        // Each message with its change type (when it has one) and the value it finds.
        auto describe = [this](ui::MessageT<ui::UI_Node>* m) {
            std::string line = InteractiveLog::Describe(m);
            if (auto* n = dynamic_cast<ui::UI_InteractiveNumberEditControlChangedMessage*>(m))
                line += " type " + std::to_string(n->GetChangeType());
            char value[32];
            // %g drops needless decimals, so 90 is logged as " 90" and expected lines can be
            // written with whole degrees.
            std::snprintf(value, sizeof value, " %g", picker->GetValue());
            lines.push_back(line + value);
        };
        picker->NotifyWhenChangedInteractively(boost::make_shared<ui::UI_MessageFunction>(describe));
        picker->NotifyWhenChanged(boost::make_shared<ui::UI_MessageFunction>(describe));
    }

    Lines Take() {
        Lines out;
        // The swap empties the log, so each check sees only the messages since the previous Take.
        out.swap(lines);
        return out;
    }

    // The dial is the 36-pixel square at the left: its centre is (18, 18).
    static constexpr Point kRight{30, 18}, kUp{18, 6}, kLeft{6, 18}, kDown{18, 30}, kCentre{18, 18};

    boost::intrusive_ptr<ui::UI_SubView> root = new ui::UI_SubView();
    boost::intrusive_ptr<ui::UI_AnglePicker> picker = new ui::UI_AnglePicker();
    // The manager belongs to the base fixture and therefore already exists when this member is
    // initialised.
    ui::UserSimulator user{manager.get()};
    Lines lines;
};

TEST_F(AnglePickers, DefaultsPartsAndMeasure) {
    EXPECT_EQ(picker->GetValue(), 0);
    EXPECT_EQ(picker->GetMinValue(), -180);
    EXPECT_EQ(picker->GetMaxValue(), 180);
    EXPECT_TRUE(picker->GetRotationDirection());
    EXPECT_EQ(picker->GetOrigin(), 0);
    EXPECT_FALSE(picker->IsEditBoxShown()) << "the field is hidden until asked for";
    EXPECT_EQ(picker->GetDialRect(), (ui::RectT<float>{0, 0, 36, 36}));
    // Measure overwrites its argument, so width is set back to 36 before each call.
    int width = 36;
    picker->Measure(width);
    EXPECT_EQ(width, 36);

    picker->ShowEditBox(false);
    EXPECT_TRUE(picker->IsEditBoxShown()) << "false: the field does not stay hidden";
    EXPECT_EQ(picker->GetDialRect(), (ui::RectT<float>{0, 0, 36, 36}));
    // Left edge 40 is the 36-pixel dial plus a gap of 4, and the remaining 40 of the picker's 80
    // go to the field. With a height of 21, top 7 leaves 8 below, so the field is vertically
    // centred to within a pixel.
    EXPECT_EQ(picker->GetEditBox()->UI_GetLocalRectF(true), (ui::RectT<float>{40, 7, 40, 21}));
    EXPECT_EQ(picker->GetEditBox()->GetText(), u"0");
    width = 36;
    picker->Measure(width);
    EXPECT_EQ(width, 36 + 4 + 40) << "room for the field";

    picker->ShowEditBox(true);
    EXPECT_FALSE(picker->IsEditBoxShown());
    width = 36;
    picker->Measure(width);
    EXPECT_EQ(width, 36);
    tolvu::place_data_t placed;
    placed.horizontal.position = 5;
    placed.vertical.position = 6;
    placed.horizontal.length = 50;
    placed.vertical.length = 40;
    picker->place(placed);
    EXPECT_EQ(picker->UI_GetLocalRectF(true), (ui::RectT<float>{5, 6, 50, 40}));
    EXPECT_EQ(picker->GetDialRect(), (ui::RectT<float>{0, 0, 40, 40})) << "the dial takes the height";
    EXPECT_TRUE(Take().empty()) << "setters called from code notify nobody";
}

TEST_F(AnglePickers, TheValueUnderThePointerByOriginDirectionAndRange) {
    const struct {
        const char* what;
        bool counterClockwise;
        double origin, minimum, maximum;
        Point at;
        double value;
        bool clamped = false; // the value is an end of the range, not where the pointer was
    } cases[] = {
        {"right is 0", true, 0, -180, 180, kRight, 0},
        {"up is 90", true, 0, -180, 180, kUp, 90},
        {"left is 180", true, 0, -180, 180, kLeft, 180},
        {"down is -90", true, 0, -180, 180, kDown, -90},
        {"whole degrees", true, 0, -180, 180, {30, 17}, 5}, // atan(1 / 12) = 4.76 degrees
        {"clockwise: up is -90", false, 0, -180, 180, kUp, -90},
        {"origin up: up is 0", true, 90, -180, 180, kUp, 0},
        {"origin up: left is 90", true, 90, -180, 180, kLeft, 90},
        {"origin up, clockwise: right is 90", false, 90, -180, 180, kRight, 90},
        {"0 to 360: down is 270", true, 0, 0, 360, kDown, 270},
        {"0 to 90: down goes to the nearer end 0", true, 0, 0, 90, kDown, 0, true},
        {"0 to 90: left goes to the nearer end 90", true, 0, 0, 90, kLeft, 90, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every row sets direction, origin and range, so none depends on the settings of the row
        // before.
        picker->SetRotationDirection(c.counterClockwise);
        picker->SetOrigin(c.origin);
        picker->SetValueRange(c.minimum, c.maximum);
        // The value is the pointer's angle measured from the origin in the chosen direction: with
        // the origin at 90, left (180) reads 180 - 90 = 90. Outside the range the nearer end
        // around the circle wins: for 0 to 90, down is 90 degrees from 0 but 180 from 90, so it
        // gives 0.
        EXPECT_EQ(picker->ValueAtPoint(c.at), c.value);
        // And back: the point at that value lies where the pointer was.
        const Point p = picker->PointAtValue(c.value, 12.0f / 18);
        // A clamped value points at an end of the range, not at the pointer, so the way back
        // cannot match.
        if (!c.clamped) {
            EXPECT_NEAR(p.x, c.at.x, 0.5);
            EXPECT_NEAR(p.y, c.at.y, 0.5);
        }
    }
    // The centre has no direction to read an angle from. 33 also lies inside the 0 to 90 range
    // left by the last row.
    picker->SetValue(33);
    EXPECT_EQ(picker->ValueAtPoint(kCentre), 33) << "the centre keeps the value";
}

TEST_F(AnglePickers, FittingIntoTheRange) {
    // Whole turns are tried first: 190 - 360 = -170. A value already in range stays, so 180
    // remains 180, while 540 comes out at the other end, -180. If no turn fits, the nearer end is
    // used: 200 is 110 past 90 but 160 short of 360, giving 90, and 300 is only 60 short of 360,
    // giving 0.
    const struct {
        double minimum, maximum, value, fitted;
    } cases[] = {
        {-180, 180, 190, -170}, {-180, 180, -190, 170}, {-180, 180, 180, 180},
        {-180, 180, 540, -180}, {0, 360, -90, 270},     {0, 360, 360, 360},
        {0, 90, 200, 90},       {0, 90, 300, 0},        {10, 20, 15, 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " into " + std::to_string(c.minimum) + ".." +
                     std::to_string(c.maximum));
        picker->SetValueRange(c.minimum, c.maximum);
        EXPECT_EQ(picker->FitIntoRange(c.value), c.fitted);
    }
    picker->SetValueRange(90, -90);
    EXPECT_EQ(picker->GetMinValue(), -90) << "a reversed pair is put in order";
    // The maximum stays 90, so the valid 10 passed in the same call is not taken either.
    picker->SetValueRange(std::nan(""), 10);
    EXPECT_EQ(picker->GetMaxValue(), 90) << "a bound that is no number is ignored";
}

TEST_F(AnglePickers, ADragTurnsTheDialAsOneInteractiveChange) {
    // Two steps put the pointer halfway at (24, 12), which is 45 degrees, and then at the top. The
    // press itself already sends a "continue", and the plain "changed" comes once, after "finish".
    user.Drag(picker.get(), kRight, kUp, 2);
    EXPECT_EQ(picker->GetValue(), 90);
    EXPECT_EQ(Take(),
              (Lines{"begin 0", "continue 0", "continue 45", "continue 90", "finish 90", "changed 90"}));
    EXPECT_EQ(picker->GetEditBox()->GetText(), u"90") << "the field follows";

    // Escape during a drag puts the value back.
    user.Press(picker.get(), kLeft);
    user.MoveTo(picker.get(), kDown, ui::kMouseButtonPrimary);
    EXPECT_TRUE(user.PressKey(ui::kKeyEscape));
    EXPECT_EQ(picker->GetValue(), 90);
    // The old value is back before "cancel" is sent, and no plain "changed" follows.
    EXPECT_EQ(Take(), (Lines{"begin 90", "continue 180", "continue -90", "cancel 90"}));
    // The button was still down after Escape; letting it go must not finish the cancelled change.
    user.Release(picker.get(), kDown);
    EXPECT_TRUE(Take().empty());

    // A press beside the dial (on the field's side) turns nothing.
    user.ClickAt(picker.get(), {38, 2});
    EXPECT_TRUE(Take().empty());
    picker->UI_SetEnabled(false);
    user.Drag(picker.get(), kRight, kLeft);
    EXPECT_EQ(picker->GetValue(), 90);
    EXPECT_TRUE(Take().empty());
}

TEST_F(AnglePickers, ArrowKeysStepByADegreeOrTenWithShift) {
    picker->SetWantsKeyboardFocus(true);
    // One click does two jobs: it gives the picker the focus and turns the dial to 180.
    user.ClickAt(picker.get(), kLeft);
    ASSERT_TRUE(picker->UI_HasKeyboardFocus());
    EXPECT_EQ(picker->GetValue(), 180);
    // Drops the click's messages, so that the next comparison starts with those of the key.
    Take();
    EXPECT_TRUE(user.PressKey(ui::kKeyRight));
    EXPECT_EQ(picker->GetValue(), -179) << "past the maximum it wraps";
    // A single key press is a complete interactive change, from "begin" to the plain "changed".
    EXPECT_EQ(Take(), (Lines{"begin 180", "continue -179", "finish -179", "changed -179"}));
    // Down subtracts, ten with Shift: -179 - 10 = -189, which wraps to 171.
    user.PressKey(ui::kKeyDown, ui::ModifierFlags(ui::kModifierShift));
    EXPECT_EQ(picker->GetValue(), 171);
    // Up adds one and Left takes it away again, so the pair ends where it began.
    user.PressKey(ui::kKeyUp);
    user.PressKey(ui::kKeyLeft);
    EXPECT_EQ(picker->GetValue(), 171);
    EXPECT_FALSE(user.PressKey(ui::kKeyReturn));
}

TEST_F(AnglePickers, TheFieldsEditingIsForwardedAndItsCommitFitsTheValue) {
    picker->ShowEditBox(false);
    ui::UI_NumberEdit* field = picker->GetEditBox();
    user.Click(field);
    ASSERT_TRUE(field->UI_HasKeyboardFocus());
    user.TypeText("270");
    // 270 lies outside -180 to 180 and is fitted at once: 270 - 360 = -90. The field's own text is
    // checked only after Return, when it must read -90 too.
    EXPECT_EQ(picker->GetValue(), -90) << "the dial follows the typing";
    user.PressKey(ui::kKeyReturn);
    EXPECT_EQ(picker->GetValue(), -90);
    EXPECT_EQ(field->GetText(), u"-90");
    // The steps appear as typed: 2, 27, then the fitted -90. Forwarded messages keep a change
    // type, 1 up to the last keystroke and 0 for the commit, while the plain "changed" has none.
    EXPECT_EQ(Take(), (Lines{"begin type 1 0", "continue type 1 2", "continue type 1 27",
                             "continue type 1 -90", "finish type 0 -90", "changed -90"}));
}

TEST_F(AnglePickers, AFieldThatOutlivesItsPickerCallsNothing) {
    boost::intrusive_ptr<ui::UI_AnglePicker> short_lived = new ui::UI_AnglePicker();
    // This reference keeps the field alive once the picker is released on the next line.
    const boost::intrusive_ptr<ui::UI_NumberEdit> kept = short_lived->GetEditBox();
    short_lived.reset();
    // The field needs a place in the tree to get events, and must be shown explicitly because a
    // picker hides it by default.
    root->ChildPushBack(kept);
    kept->UI_Show(true);
    kept->UI_SetLocalRectF({100, 10, 40, 21});
    user.Click(kept.get());
    user.TypeText("5");
    EXPECT_TRUE(user.PressKey(ui::kKeyReturn));
    // The commit still works on the field alone, without the picker that used to listen to it.
    EXPECT_EQ(kept->GetValue(), 5);
}

TEST_F(AnglePickers, SettersNotifyNobodyAndShowValuesAsGiven) {
    picker->SetValue(400);
    // SetValue does not fit into the range: 400 stays 400 despite the maximum of 180, unlike typed
    // or dragged values.
    EXPECT_EQ(picker->GetValue(), 400);
    EXPECT_EQ(picker->GetEditBox()->GetText(), u"400");
    picker->SetValue(12.5);
    EXPECT_EQ(picker->GetEditBox()->GetText(), u"12.5");
    picker->SetValueRange(0, 90);
    picker->SetOrigin(45);
    picker->SetRotationDirection(false);
    picker->ShowEditBox(false);
    EXPECT_TRUE(picker->GetEditBox()->UI_IsShown());
    picker->ShowEditBox(true);
    EXPECT_FALSE(picker->GetEditBox()->UI_IsShown());
    EXPECT_TRUE(Take().empty());
}

TEST_F(AnglePickers, TheHandPointsAtTheValue) {
    const std::string face = ColorText(*picker, ui::kControlFaceColorID);
    const Lines log = RecordDrawing(*picker, supplier);
    // Fatal on failure, since the lines below index into the log.
    ASSERT_GE(log.size(), 4u);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(log[0].rfind("FillPath", 0), 0u) << log[0];
    EXPECT_NE(log[0].find(face), std::string::npos) << "the disc in the face colour";
    EXPECT_EQ(log[2].rfind("StrokePath", 0), 0u) << "the hand";
    // At value 0 the hand runs right from the centre, 16.5 pixels long: 18 + 16.5 = 34.5.
    EXPECT_NE(log[2].find("[M 18 18; L 34.5 18]"), std::string::npos)
        << "from the centre to the rim" << log[2];

    auto ink = [&](const pn::CairoSurface& s, int x, int y) {
        const pn::PixelRGBA8 p = pn::ReadPixel(*s.GetImage(), x, y);
        return p.red < 128; // the text colour is dark, the face light
    };
    picker->SetValue(90);
    auto up = ui::UserSimulator::Render(*picker, &supplier);
    // Leaves a picture for a person to look at; no check reads it back.
    up->WriteToPNG(::testing::TempDir() + "angle_picker_90.png");
    // The two probes lie 10 pixels above and 10 pixels right of the centre, so at 90 only the
    // first falls on the hand and at 0 only the second.
    EXPECT_TRUE(ink(*up, 18, 8));
    EXPECT_FALSE(ink(*up, 28, 18));
    picker->SetValue(0);
    auto right = ui::UserSimulator::Render(*picker, &supplier);
    EXPECT_FALSE(ink(*right, 18, 8));
    EXPECT_TRUE(ink(*right, 28, 18));
    // The value is still 0; moving the origin alone must swing the hand from right to up.
    picker->SetOrigin(90);
    auto origin = ui::UserSimulator::Render(*picker, &supplier);
    EXPECT_TRUE(ink(*origin, 18, 8)) << "value 0 points at the origin";
}

} // namespace
} // namespace qirui_test
