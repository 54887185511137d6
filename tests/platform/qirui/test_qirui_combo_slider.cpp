// Combo sliders: the combo interface's state, the layout of slider, number edit and mini labels,
// the value shared by the two parts, the user's drags, keys and typing with their messages, the
// enabled state, the drawing, and the unit registry.

#include "qirui_test_support.hpp"
#include "standard_controls_support.hpp"

#include "qirui/UI_ComboSlider.hpp"
#include "qirui/UnitHandlerRegistry.hpp"
#include "qirui/UserSimulator.hpp"

#include "pennet/Image.hpp"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

namespace qirui_test {
namespace {

using Lines = std::vector<std::string>;
using Combo = ui::UI_ComboSliderT<0>;
using RampCombo = ui::UI_ComboSliderT<1>;

// Gives "x,y width,height", for example "94,0 56,21", so that layouts can be compared as short
// strings.
std::string RectText(const ui::RectT<float>& r) {
    return Point({r.x, r.y}) + " " + Point({r.width, r.height});
}

/// The combo's interactive messages: kind, with " type N" for a number edit's message, and the
/// combo's value when it was sent.
class ComboLog {
public:
    // Registers one callback for interactive steps and one for plain changes. Both keep a pointer
    // to this log, and the first a reference to the control, so log and control must exist
    // whenever a message is sent.
    void Watch(ui::UI_InteractiveControlView& control) {
        control.NotifyWhenChangedInteractively(
            boost::make_shared<ui::UI_MessageFunction>([this, &control](ui::MessageT<ui::UI_Node>* m) {
                // Indexed by the message's change value, so the order of the words must match that
                // numbering.
                static const char* const kinds[] = {"begin", "continue", "finish", "cancel"};
                auto* step = dynamic_cast<ui::UI_InteractiveControlChangedMessage*>(m);
                // A message sent for another node, such as the number edit inside the combo, is
                // marked, so it cannot pass for one of the combo's own.
                std::string line = m->GetNode() == &control ? "" : "other node ";
                // A message that is no interactive step leaves the cast null and is logged as
                // "plain".
                line += step ? kinds[step->GetChangeMessage()] : "plain";
                if (auto* n = dynamic_cast<ui::UI_InteractiveNumberEditControlChangedMessage*>(m))
                    line += " type " + std::to_string(n->GetChangeType());
                std::ostringstream value;
                // The value is read while the message is being delivered, which lets tests check
                // what a listener would see at each step. The cast is unchecked: the watched
                // control has to be a slider.
                value << static_cast<ui::UI_Slider&>(control).GetValue();
                lines.push_back(line + " at " + value.str());
            }));
        // Plain changes are logged without a value. The lists the tests expect contain no such
        // line, so they also check that a combo slider sends none there.
        control.NotifyWhenChanged(boost::make_shared<ui::UI_MessageFunction>(
            [this](ui::MessageT<ui::UI_Node>*) { lines.push_back("changed"); }));
    }
    // Swapping empties the log as it is read, so each check sees just the messages since the one
    // before.
    Lines Take() {
        Lines out;
        out.swap(lines);
        return out;
    }
    Lines lines;
};

// Fixture with one horizontal combo, 150 by 21, under a root view. Its number edit starts hidden
// and tests show it when they need it; the log starts watching after the set-up.
class ComboSliders : public QiruiTest {
protected:
    ComboSliders() {
        root->UI_SetLocalRectF({0, 0, 400, 200});
        combo->UI_SetLocalRectF({10, 10, 150, 21});
        combo->SetWantsKeyboardFocus(true);
        root->ChildPushBack(combo);
        log.Watch(*combo);
    }

    boost::intrusive_ptr<ui::UI_SubView> root = new ui::UI_SubView();
    boost::intrusive_ptr<Combo> combo = new Combo(ui::kSliderHorizontal);
    ui::UserSimulator user{manager.get()};
    ComboLog log;
};

// With the fixed-metrics font a character is 6 wide and a line 12 high (ascent 9); the number
// edit of the default 5 digits is 30 + 2 x 4 wide.

TEST_F(ComboSliders, TheInterfaceSetsUpTheNumberEditAndNotifiesNobody) {
    // The setters are called through the interface and most results read from the combo or its
    // edit, so the test shows that both views reach the same state.
    ui::UI_ComboBaseSliderInterfaceT<ui::UI_UnitNumberEdit>& face = *combo;
    EXPECT_EQ(face.GetSliderControl().get(), combo.get());
    ui::UI_UnitNumberEdit* edit = face.GetNumberEdit();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->UI_GetParentNode(), combo.get());
    EXPECT_FALSE(edit->UI_IsShown()) << "hidden until ShowNumberEdit";
    EXPECT_EQ(face.GetEditFontSize(), 0) << "no font size while hidden";
    face.ShowNumberEdit();
    EXPECT_TRUE(combo->IsNumberEditShown());
    EXPECT_EQ(face.GetEditFontSize(), edit->GetFontSize());
    EXPECT_GT(face.GetEditFontSize(), 0);

    // The number of places formats the text, not the value: 1.5 reads "1.50" until the flag below
    // drops the trailing zero.
    face.SetEditDecimalPlaces(2);
    combo->SetValue(1.5);
    EXPECT_EQ(edit->GetText(), u"1.50");
    const std::uint16_t dropZeros = ui::kNumberFormatDropTrailingZeros;
    face.SetEditFlags(dropZeros);
    EXPECT_EQ(edit->GetText(), u"1.5");
    face.SetEditIncrement(0.25);
    EXPECT_EQ(edit->GetIncrement(), 0.25);
    face.SetEditUnit(ui::NumberEditUnit_Point);
    EXPECT_EQ(face.GetEditUnit(), ui::NumberEditUnit_Point);
    EXPECT_EQ(edit->GetText(), u"1.5 pt") << "units are shown by default";
    // Eight characters of 6 plus 8 make 56, and the edit ends at the combo's right edge, so it
    // starts at 150 - 56 = 94.
    EXPECT_EQ(RectText(combo->GetEditRect()), "94,0 56,21") << "room for \"00000 pt\"";
    face.SetShowUnits(false);
    EXPECT_EQ(edit->GetText(), u"1.5");
    // Without the suffix five digits remain: 30 + 8 = 38, starting at 112.
    EXPECT_EQ(RectText(combo->GetEditRect()), "112,0 38,21");
    face.SetShowUnits(true);
    EXPECT_EQ(edit->GetText(), u"1.5 pt");
    // The unit is taken away first, so the width that follows comes from the digits alone: 8 x 6 +
    // 8 = 56.
    face.SetEditUnit(ui::NumberEditUnit_NoUnit);
    const std::int32_t digits = 8;
    face.SetEditDigits(digits);
    EXPECT_EQ(combo->GetEditDigits(), 8);
    EXPECT_EQ(RectText(combo->GetEditRect()), "94,0 56,21");
    EXPECT_EQ(RectText(edit->UI_GetLocalRectF(true)), "94,0 56,21") << "the edit is placed there";
    // The slider gets what the edit leaves, less a gap of 4: 150 - 56 - 4 = 90.
    EXPECT_EQ(RectText(combo->GetSliderRect()), "0,0 90,21");

    face.SetLeftMiniLabel(u"low");
    face.SetRightMiniLabel(u"high");
    face.SetCenterMiniLabel(u"mid");
    EXPECT_EQ(combo->GetLeftMiniLabel(), u"low");
    EXPECT_EQ(combo->GetRightMiniLabel(), u"high");
    EXPECT_EQ(combo->GetCenterMiniLabel(), u"mid");
    EXPECT_TRUE(log.Take().empty()) << "setters send nothing";
}

TEST_F(ComboSliders, TheValueIsTheNumberEditsAndTheExtentOnlyMapsTheTrack) {
    combo->ShowNumberEdit();
    ui::UI_UnitNumberEdit& edit = *combo->GetNumberEdit();
    double low = 0, high = 0;
    combo->GetEditRange(low, high);
    // The default range is every finite double, so without SetEditRange no finite value is held
    // back. The lower end is lowest(), as min() would be the smallest positive number.
    EXPECT_EQ(low, std::numeric_limits<double>::lowest());
    EXPECT_EQ(high, std::numeric_limits<double>::max());
    combo->SetValue(500);
    EXPECT_EQ(combo->GetValue(), 500) << "the extent (0, 100) does not hold the value";
    EXPECT_EQ(edit.GetValue(), 500);
    // The slider part is 108 wide and the thumb 9, so its left edge can go no further than 99,
    // although 500 is far beyond the extent.
    EXPECT_EQ(combo->GetThumbRect().x, 108 - 9) << "the thumb sits at the high end";
    combo->SetEditRange(0, 10);
    combo->GetEditRange(low, high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 10);
    EXPECT_EQ(combo->GetValue(), 10) << "a new range holds the value at once";
    combo->SetValue(-5);
    EXPECT_EQ(combo->GetValue(), 0);
    // The extent ends at 5 but the edit's range at 10, so 8 is kept.
    combo->SetExtent({0, 5});
    combo->SetValue(8);
    EXPECT_EQ(combo->GetValue(), 8);
    // Not-a-number passes the range unchanged and empties the edit. It must be tested with isnan,
    // since it does not equal itself.
    combo->SetValue(std::nan(""));
    EXPECT_TRUE(std::isnan(combo->GetValue()));
    EXPECT_EQ(edit.GetText(), u"");
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(ComboSliders, PartsAreLaidOutByDirectionAndMeasured) {
    // The expected rectangles are in the form RectText gives; width and height are what measuring
    // should report. An absent part has the rectangle "0,0 0,0". When the combo is too short, the
    // edit takes the whole 30 and the slider gets 0, yet the measured width is 60. In the vertical
    // case the edit's 21 and the gap of 4 come off the height: 150 - 25 = 125.
    struct Case {
        const char* what;
        std::int32_t direction;
        ui::RectT<float> rect;
        bool edit, labels;
        std::string slider, editRect, labelRect;
        std::int32_t width, height;
    } cases[] = {
        {"the slider alone",
         ui::kSliderHorizontal,
         {0, 0, 150, 21},
         false,
         false,
         "0,0 150,21",
         "0,0 0,0",
         "0,0 0,0",
         150,
         21},
        {"with the number edit",
         ui::kSliderHorizontal,
         {0, 0, 150, 21},
         true,
         false,
         "0,0 108,21",
         "112,0 38,21",
         "0,0 0,0",
         150,
         21},
        {"with mini labels below",
         ui::kSliderHorizontalPointUp,
         {0, 0, 150, 33},
         true,
         true,
         "0,0 108,21",
         "112,0 38,21",
         "0,21 108,12",
         150,
         33},
        {"too short for its parts",
         ui::kSliderHorizontal,
         {0, 0, 30, 21},
         true,
         false,
         "0,0 0,21",
         "0,0 30,21",
         "0,0 0,0",
         60,
         21},
        {"vertical: the edit below, the labels right",
         ui::kSliderVertical,
         {0, 0, 40, 150},
         true,
         true,
         "0,0 20,125",
         "0,129 38,21",
         "20,0 20,125",
         41,
         150},
        {"vertical without the edit",
         ui::kSliderVerticalPointLeft,
         {0, 0, 21, 100},
         false,
         false,
         "0,0 21,100",
         "0,0 0,0",
         "0,0 0,0",
         21,
         100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new combo for each case, so neither a shown edit nor labels carry over from the last.
        boost::intrusive_ptr<Combo> k = new Combo(c.direction);
        root->ChildPushBack(k);
        k->UI_SetLocalRectF(c.rect);
        if (c.edit) k->ShowNumberEdit();
        if (c.labels) {
            k->SetLeftMiniLabel(u"0");
            k->SetRightMiniLabel(u"100");
        }
        EXPECT_EQ(RectText(k->GetSliderRect()), c.slider);
        EXPECT_EQ(RectText(k->GetEditRect()), c.editRect);
        EXPECT_EQ(RectText(k->GetMiniLabelRect()), c.labelRect);
        tolvu::extents_t extents;
        // A leftover guide is put in beforehand to show that measuring clears the set instead of
        // adding to it.
        extents.horizontal.guide_set.push_back(3);
        k->MeasureSize(extents, u"0000");
        EXPECT_EQ(extents.horizontal.length, c.width);
        EXPECT_EQ(extents.vertical.length, c.height);
        EXPECT_TRUE(extents.horizontal.guide_set.empty());
        EXPECT_EQ(k->GetSuffixWidthText(), u"0000") << "kept, taking no room";
        // Measuring again through the layout call gives the same width, with the suffix text
        // already stored.
        tolvu::extents_t again;
        k->measure(again);
        EXPECT_EQ(again.horizontal.length, c.width);
        root->ChildRemove(k);
    }
    // Placing lays the parts out again.
    combo->ShowNumberEdit();
    tolvu::place_data_t placed;
    placed.horizontal.position = 5;
    placed.horizontal.length = 200;
    placed.vertical.position = 7;
    placed.vertical.length = 21;
    // At 200 wide the edit moves to 200 - 38 = 162. Its rectangle is in the combo's coordinates,
    // so the combo's own position of 5 does not enter.
    combo->place(placed);
    EXPECT_EQ(RectText(combo->UI_GetLocalRectF(true)), "5,7 200,21");
    EXPECT_EQ(RectText(combo->GetNumberEdit()->UI_GetLocalRectF(true)), "162,0 38,21");
}

TEST_F(ComboSliders, ADragOfTheThumbSendsPlainStepsAndShowsInTheNumberEdit) {
    combo->ShowNumberEdit();
    combo->SetEditRange(0, 50);
    combo->SetValue(10);
    // The slider part is 108 wide: a track of 99 pixels from x = 4.5.
    user.DragSliderTo(combo.get(), 20, 1);
    // The value comes from a pixel position held in floats, so it is compared with a tolerance.
    // For the same reason the finish line below is checked without its number.
    EXPECT_NEAR(combo->GetValue(), 20, 1e-5);
    EXPECT_EQ(combo->GetNumberEdit()->GetText(), u"20");
    Lines lines = log.Take();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "begin at 10");
    // Pressing the thumb sends a continue before anything has moved, so the value is still 10. The
    // move and the release make the other two lines.
    EXPECT_EQ(lines[1], "continue at 10");
    EXPECT_EQ(lines[3].substr(0, 10), "finish at ");
    // The start at 20 lies on the thumb, which begins at 99 x 0.2 = 19.8. The end is past the
    // track's last point, 103.5, so the extent alone would give 100; the range cuts it to 50.
    user.Drag(combo.get(), {20, 10}, {107, 10}, 1);
    EXPECT_EQ(combo->GetValue(), 50) << "the number edit's range holds a drag";
    log.Take();
    // The thumb is at the middle of the track, so this press at the track's start lands beside it
    // and takes the value straight to 0. The button stays down, which leaves a drag for Escape to
    // cancel.
    user.Press(combo.get(), {4.5f, 10});
    EXPECT_EQ(combo->GetValue(), 0);
    user.PressKey(ui::kKeyEscape);
    EXPECT_EQ(combo->GetValue(), 50) << "a cancelled drag puts the value back";
    EXPECT_EQ(combo->GetNumberEdit()->GetValue(), 50);
    // The value is already back when the cancel is sent, and no finish follows.
    EXPECT_EQ(log.Take(), (Lines{"begin at 50", "continue at 0", "cancel at 50"}));
    // The slider ends at 108 and the edit starts at 112, so 110 falls in the gap.
    EXPECT_FALSE(user.Press(combo.get(), {110, 10})) << "between the parts nothing takes a press";
}

TEST_F(ComboSliders, TypingAndKeysInTheNumberEditAreTheCombosChanges) {
    combo->ShowNumberEdit();
    ui::UI_UnitNumberEdit* edit = combo->GetNumberEdit();
    user.Click(edit);
    ASSERT_TRUE(edit->UI_HasKeyboardFocus());
    // The first digit replaces the 0, so the steps are 4 and then 42, not 04.
    user.TypeText("42");
    EXPECT_EQ(combo->GetValue(), 42) << "the thumb follows the typing";
    // The thumb's left edge runs over 99 pixels for the extent of 100, so 42 puts it at 41.58.
    EXPECT_FLOAT_EQ(combo->GetThumbRect().x, 99 * 0.42f);
    // Neither call may end the edit in progress: the value is the one already there, and the
    // extent just moves the thumb.
    combo->SetValue(42);
    combo->SetExtent({0, 50});
    EXPECT_TRUE(edit->IsEditing()) << "setting the value the combo has keeps the typing";
    user.PressKey(ui::kKeyReturn);
    // The type tells what caused the step: 1 while typing, 0 when Return commits. The step by an
    // arrow key below has type 2.
    EXPECT_EQ(log.Take(), (Lines{"begin type 1 at 0", "continue type 1 at 4", "continue type 1 at 42",
                                 "finish type 0 at 42"}));
    user.PressKey(ui::kKeyUp);
    EXPECT_EQ(combo->GetValue(), 43);
    // One key press is a complete change, from begin to finish.
    EXPECT_EQ(log.Take(), (Lines{"begin type 2 at 42", "continue type 2 at 43", "finish type 2 at 43"}));
    // The combo itself moves its slider on this key when it has the focus, but not when the key
    // comes up from its edit.
    EXPECT_FALSE(user.PressKey(ui::kKeyRight)) << "a key the edit leaves is not the slider's";
    EXPECT_EQ(combo->GetValue(), 43);
    // The digit goes after the existing text, 43, giving 437, which is beyond the extent but
    // within the edit's unlimited range.
    user.TypeText("7");
    EXPECT_EQ(combo->GetValue(), 437);
    user.PressKey(ui::kKeyEscape);
    EXPECT_EQ(combo->GetValue(), 43);
    // Escape in the edit restores the value as a further continue and then finishes. A cancelled
    // drag of the thumb sends cancel instead.
    EXPECT_EQ(log.Take(), (Lines{"begin type 1 at 43", "continue type 1 at 437", "continue type 0 at 43",
                                 "finish type 0 at 43"}));
}

TEST_F(ComboSliders, ArrowKeysOnTheComboMoveTheSlider) {
    combo->ShowNumberEdit();
    combo->SetValue(50);
    combo->SetLineSize(5);
    // The focus goes to the combo and not to its edit, so the keys reach the slider.
    combo->UI_GainKeyboardFocus(ui::kFocusReasonProgram);
    EXPECT_TRUE(user.PressKey(ui::kKeyRight));
    EXPECT_EQ(combo->GetValue(), 55);
    EXPECT_EQ(combo->GetNumberEdit()->GetText(), u"55");
    // These steps come from the slider and so carry no type. The edit's text follows without
    // messages of its own.
    EXPECT_EQ(log.Take(), (Lines{"begin at 50", "continue at 55", "finish at 55"}));
}

TEST_F(ComboSliders, TheEnabledStateIsReportedAndDisablesTheNumberEdit) {
    combo->ShowNumberEdit();
    int calls = 0;
    // Counts changes of the effective state, which depends on the combo's own setting and on its
    // ancestors.
    combo->NotifyWhenEnabledChanged([&] { ++calls; });
    combo->SetDisabled(true);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(combo->GetNumberEdit()->UI_IsEnabled());
    EXPECT_FALSE(user.Click(combo->GetNumberEdit()));
    // The combo is already disabled by its own setting, so switching the root off and on again
    // makes no difference to it. The count of 2 further down confirms that neither step was
    // reported.
    root->UI_SetEnabled(false);
    EXPECT_EQ(calls, 1) << "no change of the combo's state";
    root->UI_SetEnabled(true);
    combo->SetDisabled(false);
    EXPECT_EQ(calls, 2);
    root->UI_SetEnabled(false);
    EXPECT_EQ(calls, 3) << "an ancestor's change counts";
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(ComboSliders, TheMiniLabelsAreDrawnAlongTheTrack) {
    // The extra 12 pixels of height leave a strip for one line of labels below the 21 of the
    // slider.
    combo->UI_SetLocalRectF({10, 10, 150, 33});
    combo->ShowNumberEdit();
    combo->SetLeftMiniLabel(u"0");
    combo->SetCenterMiniLabel(u"50");
    combo->SetRightMiniLabel(u"100");
    // The strip is (0, 21, 108, 12): baseline 21 + 9.
    Lines texts;
    // Keeps the texts drawn without a maximum width and cuts out what stands between the quoted
    // text and its position. The search for a space starts at 10, just after the opening quote, so
    // this works for labels without spaces.
    for (const std::string& line : RecordDrawing(*combo, supplier))
        if (line.rfind("DrawText \"", 0) == 0 && line.find(" max 0") != std::string::npos)
            texts.push_back(line.substr(0, line.find(' ', 10)) + line.substr(line.find(" at (")));
    // Each label is anchored by its alignment: the left one starts at 0, the middle one is centred
    // on 108 / 2 = 54, the right one ends at 108.
    EXPECT_EQ(texts, (Lines{"DrawText \"0\" at (0 30) align 0 truncation 0 max 0",
                            "DrawText \"50\" at (54 30) align 1 truncation 0 max 0",
                            "DrawText \"100\" at (108 30) align 2 truncation 0 max 0"}));

    // Rendered to a PNG: each character of the fixed font is a box from the ascent to the baseline.
    const std::string path = (std::filesystem::temp_directory_path() / "qirui_combo_slider.png").string();
    ui::UserSimulator::RenderToPNG(*combo, path, &supplier);
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from being read as the declaration of a function.
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    // Deleted before the assertions, so that a failing one does not leave the file behind.
    std::remove(path.c_str());
    const auto image = pn::MakeImageFromPNG(bytes.data(), bytes.size());
    ASSERT_EQ(image->GetWidth(), 150);
    ASSERT_EQ(image->GetHeight(), 33);
    // Row 27 crosses the characters, which reach from 21 to 30. Column 30 is free, between "0"
    // ending at 6 and "50" starting at 48.
    const pn::PixelRGBA8 background = pn::ReadPixel(*image, 30, 27);
    EXPECT_NE(pn::ReadPixel(*image, 3, 27), background) << "the left label";
    EXPECT_NE(pn::ReadPixel(*image, 105, 27), background) << "the right label";
    EXPECT_NE(pn::ReadPixel(*image, 112, 10), background) << "the number edit's frame";
}

TEST_F(ComboSliders, TheColourRampComboDrawsItsRampInTheSliderPart) {
    boost::intrusive_ptr<RampCombo> ramp = new RampCombo(ui::kSliderHorizontal);
    ramp->UI_SetLocalRectF({0, 0, 150, 21});
    root->ChildPushBack(ramp);
    ramp->ShowNumberEdit();
    // The conversion compiles because the ramp combo is itself a colour ramp, and it gives access
    // to the direction the constructor passed on.
    ui::UI_ColorRamp* asRamp = ramp.get();
    EXPECT_EQ(asRamp->GetRampDirection(), ui::kSliderHorizontal);
    // Two instances of the same template are unrelated types, so code looking for the plain combo
    // does not find this one.
    EXPECT_EQ(dynamic_cast<Combo*>(static_cast<ui::UI_Node*>(ramp.get())), nullptr);
    EXPECT_EQ(RectText(ramp->GetSliderRect()), "0,0 108,21");
    // The ramp's track runs inside the slider part: (4.5, 4, 99, 13), its border half a pixel in.
    const Lines drawing = RecordDrawing(*ramp, supplier);
    EXPECT_NE(std::find_if(drawing.begin(), drawing.end(),
                           [](const std::string& l) { return l.rfind("StrokeRect (5 4.5 98 12) ", 0) == 0; }),
              drawing.end());
    // The fixture's log watches the plain combo, so this one needs its own.
    ComboLog rampLog;
    rampLog.Watch(*ramp);
    user.DragSliderTo(ramp.get(), 100, 1);
    EXPECT_EQ(ramp->GetValue(), 100);
    EXPECT_EQ(ramp->GetNumberEdit()->GetValue(), 100);
    // As many messages as for a drag on the plain combo: begin, two continues and finish.
    EXPECT_EQ(rampLog.Take().size(), 4u);
}

// Names and abbreviations must match exactly: "pt" is found but "PT" is not. Unknown and empty
// texts give NoUnit, the same answer as the name of NoUnit itself, so a caller cannot tell them
// apart by the result.
TEST(UnitHandlerRegistry, UnitsByNameAndAbbreviation) {
    struct Case {
        std::u16string name;
        ui::NumberEditUnit unit;
    } cases[] = {
        {u"NumberEditUnit_Point", ui::NumberEditUnit_Point},
        {u"pt", ui::NumberEditUnit_Point},
        {u"px", ui::NumberEditUnit_Pixel},
        {u"\u00b0", ui::NumberEditUnit_Degree},
        {u"%", ui::NumberEditUnit_Percent},
        {u"NumberEditUnit_Base16", ui::NumberEditUnit_Base16},
        {u"NumberEditUnit_Time", ui::NumberEditUnit_Time},
        {u"NumberEditUnit_NoUnit", ui::NumberEditUnit_NoUnit},
        {u"PT", ui::NumberEditUnit_NoUnit},
        {u"points", ui::NumberEditUnit_NoUnit},
        {u"", ui::NumberEditUnit_NoUnit},
    };
    const ui::UnitHandlerRegistry& registry = ui::UnitHandlerRegistry::Get();
    // The same address twice shows that the registry is one shared object.
    EXPECT_EQ(&registry, &ui::UnitHandlerRegistry::Get());
    for (const Case& c : cases) {
        // The names hold characters such as the degree sign, so they are converted to UTF-8 for
        // the failure message.
        SCOPED_TRACE(qircore::UTF16to8(qircore::UString(c.name.begin(), c.name.end())));
        EXPECT_EQ(registry.GetNativeUnitFromString(qircore::UString(c.name.begin(), c.name.end())), c.unit);
    }
}

} // namespace
} // namespace qirui_test
