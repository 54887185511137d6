// The file picker: its size, the file dialog a click runs (answered by the scripted user), the
// path the answer sets, and setters that notify nobody.

#include "interactive_log.hpp"
#include "qirui_test_support.hpp"
#include "rendered_png.hpp"
#include "standard_controls_support.hpp"

#include "qirui/UI_ControlParts.hpp"
#include "qirui/UI_FilePicker.hpp"
#include "qirui/UserSimulator.hpp"

#include <cmath>

namespace qirui_test {
namespace {

using Lines = std::vector<std::string>;

// Drives a file picker through simulated clicks and keys and checks its layout, its dialog
// requests, its value and its drawing. The fixture puts the picker in a small root view and
// watches it with a log, while a scripted user answers the dialogs. An answer or a cancellation
// has to be queued before the click or key that opens the dialog, because the result is read
// straight after that call. The dialog handler is shared by the process, so it is cleared when the
// fixture goes away.
class FilePickers : public QiruiTest {
protected:
    FilePickers() {
        root->UI_SetLocalRectF({0, 0, 400, 100});
        root->ChildPushBack(picker);
        // The size matches what the picker measures for 30 characters and "Choose": a field of
        // 188, a gap of 4 and a button of 52 make 244, and the height is 12 + 8.
        picker->UI_SetLocalRectF({10, 10, 244, 20});
        log.Watch(*picker);
    }
    // The body of a destructor runs before the members are destroyed, so the handler is gone
    // before the scripted user that answers through it.
    ~FilePickers() override { ui::SetFileDialogHandler({}); }

    boost::intrusive_ptr<ui::UI_SubView> root = new ui::UI_SubView();
    // The fixed font: 6 pixels a character, lines 12 high.
    boost::intrusive_ptr<ui::UI_FilePicker> picker = new ui::UI_FilePicker(u"Choose", 30);
    ui::UserSimulator user{manager.get()};
    InteractiveLog log;
};

// Worked through, the three widths are 188 + 4 + 52 = 244, 188 + 4 + 34 = 226 and 8 + 4 + 52 = 64.
// A negative character count is treated as zero, which leaves just the padding of the field.
TEST_F(FilePickers, MeasuresItsFieldOfCharactersAndItsButton) {
    struct Case {
        const char16_t* name;
        std::int32_t characters;
        std::int32_t width; // field: zeros + 2 x 4; gap 4; button: text + 2 x 8
    } cases[] = {
        {u"Choose", 30, 30 * 6 + 8 + 4 + 6 * 6 + 16},
        {u"", 30, 30 * 6 + 8 + 4 + 3 * 6 + 16}, // "..." without a pick name
        {u"Choose", -5, 0 + 8 + 4 + 6 * 6 + 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.characters);
        boost::intrusive_ptr<ui::UI_FilePicker> p = new ui::UI_FilePicker(c.name, c.characters);
        root->ChildPushBack(p);
        tolvu::extents_t extents;
        // A guide is put in beforehand to show that measuring fills in the lengths but neither
        // clears nor adds to the guide set it is handed.
        extents.vertical.guide_set.push_back(7);
        p->measure(extents);
        EXPECT_EQ(extents.horizontal.length, c.width);
        EXPECT_EQ(extents.vertical.length, 12 + 8);
        ASSERT_EQ(extents.vertical.guide_set.size(), 1u) << "guides are the caller's";
        EXPECT_EQ(extents.vertical.guide_set[0], 7);
        EXPECT_EQ(p->GetCharacters(), std::max(0, c.characters));
    }
    // These are the rectangles of the laid out fixture picker, in its own coordinates: the button
    // starts at 188 + 4 = 192 and ends at 244, the right edge.
    EXPECT_EQ(picker->GetFieldRect(), (ui::RectT<float>{0, 0, 188, 20}));
    EXPECT_EQ(picker->GetButtonRect(), (ui::RectT<float>{192, 0, 52, 20}));
}

TEST_F(FilePickers, AClickAsksTheDialogOfItsSettingsAndTakesTheAnswer) {
    const std::vector<ui::FileDialogFilterInfo> filters{{u"Text files", u"txt", u"txt"},
                                                        {u"Pictures", u"png;jpg", u"png;jpg"}};
    picker->SetPickTitle(u"Open a list");
    picker->SetFilter(filters);
    // Setting the value from code logs nothing, so the single "changed" expected below comes from
    // the dialog's answer.
    picker->SetValue(u"/home/a/old.txt");
    user.AnswerFileDialog("/home/a/new.txt");
    user.Click(picker.get());
    EXPECT_EQ(picker->GetValue(), u"/home/a/new.txt");
    EXPECT_EQ(log.Take(), Lines{"changed"});
    ASSERT_EQ(user.GetShownFileDialogs().size(), 1u);
    // This refers into the simulator's own record, so it is read here, before the next click adds
    // another request.
    const ui::FileDialogRequest& asked = user.GetShownFileDialogs()[0];
    EXPECT_EQ(asked.kind, ui::kFileDialogOpen);
    EXPECT_EQ(asked.title, u"Open a list");
    EXPECT_EQ(asked.filters, filters);
    EXPECT_EQ(asked.path, u"/home/a/old.txt") << "the dialog starts from the path shown";

    // The same path chosen again is still the user's choice.
    user.AnswerFileDialog("/home/a/new.txt");
    user.Click(picker.get());
    EXPECT_EQ(log.Take(), Lines{"changed"});
}

TEST_F(FilePickers, ACancelledDialogOrNoDialogChangesNothing) {
    picker->SetValue(u"/kept");
    user.CancelFileDialog();
    user.Click(picker.get());
    // A dialog with no queued answer still counts as shown, which is why two are expected although
    // one cancellation was queued.
    user.Click(picker.get()); // nothing queued: cancelled too
    EXPECT_EQ(user.GetShownFileDialogs().size(), 2u);
    // With no handler at all the click has nobody to ask, and the picker keeps its value just as
    // after a cancellation.
    ui::SetFileDialogHandler({});
    user.Click(picker.get());
    EXPECT_EQ(picker->GetValue(), u"/kept");
    EXPECT_TRUE(log.Take().empty());
    // Queuing an answer also puts the simulator's handler back, otherwise the next click would
    // again find no dialog to run.
    user.AnswerFileDialog("/again"); // the scripted user answers again
    user.Click(picker.get());
    EXPECT_EQ(picker->GetValue(), u"/again");
}

// Type 1 asks for a folder and 2 for a save dialog. Other values, here 0, 7 and -1, fall back to
// the open dialog, so an unknown type is harmless.
TEST_F(FilePickers, ThePickTypeChoosesTheDialogKind) {
    const std::pair<std::int32_t, std::int32_t> cases[] = {{0, ui::kFileDialogOpen},
                                                           {1, ui::kFileDialogFolder},
                                                           {2, ui::kFileDialogSave},
                                                           {7, ui::kFileDialogOpen},
                                                           {-1, ui::kFileDialogOpen}};
    for (const auto& [type, kind] : cases) {
        SCOPED_TRACE(type);
        // The type is a plain field that is read when the request is built, so changing it needs
        // no further call to take effect.
        picker->pickType = type;
        EXPECT_EQ(picker->GetDialogRequest().kind, kind);
    }
    // The loop looked at the request alone; this part checks that a real click hands the same kind
    // to the dialog and accepts a folder as the value.
    picker->pickType = 1;
    user.AnswerFileDialog("/home/a");
    user.Click(picker.get());
    EXPECT_EQ(user.GetShownFileDialogs().back().kind, ui::kFileDialogFolder);
    EXPECT_EQ(picker->GetValue(), u"/home/a");
}

TEST_F(FilePickers, SettersNotifyNobodyAndADisabledPickerRunsNoDialog) {
    picker->SetValue(u"/a");
    picker->SetPickTitle(u"t");
    picker->SetFilter({{u"d", u"x", u"x"}});
    picker->pickType = 2;
    // The log is emptied before the click, so this speaks for the four setters alone.
    EXPECT_TRUE(log.Take().empty());
    picker->SetDisabled(true);
    // An answer is made ready although no dialog should open: if the click got through, the value
    // would become "/b" and the request would be recorded.
    user.AnswerFileDialog("/b");
    user.Click(picker.get());
    EXPECT_TRUE(user.GetShownFileDialogs().empty());
    EXPECT_EQ(picker->GetValue(), u"/a");
}

TEST_F(FilePickers, TheSpaceKeyOfTheFocusedPickerRunsTheDialog) {
    // The picker must want the focus first, since the click below is what gives it the keyboard
    // and the space key goes to the focused node.
    picker->SetWantsFocus(true);
    // The click runs a dialog of its own. Cancelling it leaves the value and the log untouched, so
    // the one "changed" at the end belongs to the key.
    user.CancelFileDialog();
    user.Click(picker.get());
    EXPECT_TRUE(picker->UI_HasKeyboardFocus());
    user.AnswerFileDialog("/by/key");
    user.PressKey(ui::kKeySpace);
    EXPECT_EQ(picker->GetValue(), u"/by/key");
    EXPECT_EQ(log.Take(), Lines{"changed"});
}

TEST_F(FilePickers, DrawsThePathShortenedInTheMiddleAndTheButton) {
    // The field holds 30 characters: a path of 30 is shown whole, a longer one loses its middle.
    const auto shownTexts = [&] {
        // Keeps the text drawing records and cuts each before its font, leaving the full text and
        // the text shown. The field's text comes before the button's, so index 0 is the path.
        Lines texts;
        for (const std::string& line : RecordDrawing(*picker, supplier))
            if (line.rfind("DrawText", 0) == 0) texts.push_back(line.substr(0, line.find(" font")));
        return texts;
    };
    picker->SetValue(u"/home/a/documents/shopping.txt");
    EXPECT_EQ(shownTexts(), (Lines{"DrawText \"/home/a/documents/shopping.txt\" shown "
                                   "\"/home/a/documents/shopping.txt\"",
                                   "DrawText \"Choose\" shown \"Choose\""}));
    // This path has 42 characters. The shortened form keeps 16 at the front and the 13 of
    // "/shopping.txt", and with the one ellipsis character, written as its three UTF-8 bytes, that
    // is again 30.
    picker->SetValue(u"/home/someone/documents/lists/shopping.txt");
    EXPECT_EQ(shownTexts().at(0), "DrawText \"/home/someone/documents/lists/shopping.txt\" shown "
                                  "\"/home/someone/do\xE2\x80\xA6/shopping.txt\"");

    // Sample points follow the layout: the field covers x from 0 to 188, the gap 188 to 192 and
    // the button starts at 192. The points inside the field and the button stay clear of their
    // edges and texts.
    const auto image = RenderThroughPNG(*picker, "file_picker");
    ASSERT_EQ(image->GetWidth(), 244);
    ASSERT_EQ(image->GetHeight(), 20);
    EXPECT_TRUE(Near(pn::ReadPixel(*image, 2, 2), Background(*picker))) << "the field's inside";
    EXPECT_TRUE(Near(pn::ReadPixel(*image, 0, 10), Pixel(picker->GetColor(ui::kControlFrameColorID))))
        << "the field's frame";
    EXPECT_TRUE(Near(pn::ReadPixel(*image, 195, 3), Pixel(picker->GetColor(ui::kControlFaceColorID))))
        << "the button's face";
    EXPECT_TRUE(Near(pn::ReadPixel(*image, 190, 10), Pixel(picker->GetColor(10001)))) << "the gap";
}

} // namespace
} // namespace qirui_test
