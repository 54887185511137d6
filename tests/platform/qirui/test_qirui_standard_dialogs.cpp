// Message boxes and the open and save-as dialogs: what they hand their handlers, and the answers a
// scripted user gives.

#include "qirui_test_support.hpp"

#include "qirui/OS_FileDialog.hpp"
#include "qirui/OS_MessageBox.hpp"
#include "qirui/UserSimulator.hpp"

#include "qircore/Dir.hpp"

#include <stdexcept>

namespace qirui_test {
namespace {

using qircore::filesupport::Dir;
using qircore::filesupport::File;
using StandardDialogs = QiruiTest;

// Runs message boxes and file dialogs without a screen, by letting code answer in place of a
// person. Each box or dialog call becomes a request that goes to a handler and returns with its
// answer, so the answer must be in place before the call is made. The handler is either a lambda
// set by the test or a UserSimulator, which queues scripted answers and logs the requests it sees.
// The message box handler is set through a free function and outlives the test body, so tests that
// install their own clear it at the end.
TEST_F(StandardDialogs, TheHandlerSeesTheBoxAndItsAnswerPicksTheButton) {
    boost::intrusive_ptr<ui::UI_Node> parent = new ui::UI_SubView();
    std::vector<ui::MessageBoxRequest> seen;
    std::int32_t answer = 0;
    // The lambda reads answer by reference, so the loop below can change the reply without
    // installing a new handler. Setting a handler returns the one it replaces.
    const ui::MessageBoxHandler before = ui::SetMessageBoxHandler([&](const ui::MessageBoxRequest& request) {
        seen.push_back(request);
        return answer;
    });
    // Fails if an earlier test in the same process left a handler behind.
    EXPECT_FALSE(before);

    // Answers are button indexes. Only 0, the first button, confirms; 1 is the cancel button, and
    // values that match no button, such as 2 or -7, count as a refusal instead of failing.
    struct Case {
        std::int32_t answer;
        bool confirmed;
    } cases[] = {{0, true}, {1, false}, {-1, false}, {2, false}, {-7, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        answer = c.answer;
        EXPECT_EQ(ui::SimpleConfirmationBox(&supplier, u"Title", u"Replace it?", parent.get(), u"&Replace",
                                            u"&Cancel"),
                  c.confirmed);
    }
    ui::SimpleErrorMessageBox(&supplier, u"Error", u"It failed", nullptr, u"OK");

    // Five confirmations from the loop plus one error box, so the error box is at index 5.
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[0].kind, ui::MessageBoxRequest::kConfirmation);
    EXPECT_EQ(seen[0].title, u"Title");
    EXPECT_EQ(seen[0].message, u"Replace it?");
    // The request carries the button texts with their mnemonic marks still in them; the handler
    // has to strip them itself if it wants the text as shown.
    EXPECT_EQ(seen[0].buttons, (std::vector<ui::UString>{u"&Replace", u"&Cancel"}));
    EXPECT_EQ(seen[0].parent, parent.get());
    EXPECT_EQ(seen[0].supplier, &supplier);
    EXPECT_EQ(seen[5].kind, ui::MessageBoxRequest::kError);
    EXPECT_EQ(seen[5].buttons, (std::vector<ui::UString>{u"OK"}));
    EXPECT_EQ(seen[5].parent, nullptr);

    // With no handler nobody can answer, so a confirmation comes back as refused and an error box
    // returns instead of waiting.
    ui::SetMessageBoxHandler({});
    EXPECT_FALSE(ui::SimpleConfirmationBox(&supplier, u"T", u"M", nullptr, u"Yes", u"No"));
    ui::SimpleErrorMessageBox(&supplier, u"T", u"M", nullptr, u"OK"); // closes at once
}

TEST_F(StandardDialogs, TheScriptedUserPressesButtonsInOrder) {
    ui::UserSimulator user(manager.get());
    // Each script queues at most one answer, before the box opens. A text answer matches a button
    // with or without its mnemonic mark.
    struct Case {
        const char* what;
        void (*script)(ui::UserSimulator&);
        bool confirmed;
    } cases[] = {
        {"by the text as shown", [](ui::UserSimulator& u) { u.AnswerMessageBox(u"Replace"); }, true},
        {"by the text as given", [](ui::UserSimulator& u) { u.AnswerMessageBox(u"&Cancel"); }, false},
        {"by index", [](ui::UserSimulator& u) { u.AnswerMessageBox(0); }, true},
        {"an index out of range", [](ui::UserSimulator& u) { u.AnswerMessageBox(2); }, false},
        {"a text no button has", [](ui::UserSimulator& u) { u.AnswerMessageBox(u"Keep"); }, false},
        {"closed", [](ui::UserSimulator& u) { u.CloseMessageBox(); }, false},
        {"nothing scripted", [](ui::UserSimulator&) {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.script(user);
        EXPECT_EQ(ui::SimpleConfirmationBox(&supplier, u"T", u"M", nullptr, u"&Replace", u"&Cancel"),
                  c.confirmed);
    }
    // Boxes are logged whether or not an answer was scripted, so the last case counts too.
    EXPECT_EQ(user.GetShownMessageBoxes().size(), 7u);

    // Queued answers wait for their boxes, one each; an error box takes one too.
    user.AnswerMessageBox(u"OK");
    user.AnswerMessageBox(u"Replace");
    ui::SimpleErrorMessageBox(&supplier, u"E", u"M", nullptr, u"OK");
    // Confirms only if the error box used up the first answer. Had "OK" still been at the head of
    // the queue, it would match neither button here and the result would be false. An unused
    // answer left over from the cases above would shift the order in the same way.
    EXPECT_TRUE(ui::SimpleConfirmationBox(&supplier, u"T", u"M", nullptr, u"&Replace", u"&Cancel"));
    EXPECT_EQ(user.GetShownMessageBoxes().size(), 9u);
    EXPECT_EQ(user.GetShownMessageBoxes()[7].title, u"E");
}

TEST_F(StandardDialogs, WatchingLogsBoxesAndAGoneSimulatorClosesThem) {
    int outer = 0;
    // Counts the call and returns 0, which would confirm. A false result further down therefore
    // cannot have come from this handler.
    ui::SetMessageBoxHandler([&](const ui::MessageBoxRequest&) { return ++outer, 0; });
    {
        // The inner scope ends the simulator's life before the last box is shown.
        ui::UserSimulator user(manager.get());
        // Takes over the boxes and logs them without queueing an answer, so the error box simply
        // closes.
        user.WatchMessageBoxes();
        ui::SimpleErrorMessageBox(&supplier, u"Error", u"It failed", nullptr, u"OK");
        ASSERT_EQ(user.GetShownMessageBoxes().size(), 1u);
        EXPECT_EQ(user.GetShownMessageBoxes().front().message, u"It failed");
    }
    // The simulator does not put back the handler it displaced: the box is refused and outer stays
    // at 0.
    EXPECT_FALSE(ui::SimpleConfirmationBox(&supplier, u"T", u"M", nullptr, u"Yes", u"No"));
    EXPECT_EQ(outer, 0);
    ui::SetMessageBoxHandler({});
}

TEST_F(StandardDialogs, MnemonicMarksAreNotShown) {
    EXPECT_EQ(ui::WithoutMnemonic(u"&Replace"), u"Replace");
    // A doubled mark stands for one literal ampersand, while a lone mark disappears, even at the
    // end of the text where no letter follows it.
    EXPECT_EQ(ui::WithoutMnemonic(u"Save && Close"), u"Save & Close");
    EXPECT_EQ(ui::WithoutMnemonic(u"End&"), u"End");
    EXPECT_EQ(ui::WithoutMnemonic(u"OK"), u"OK");
}

TEST_F(StandardDialogs, FileDialogObjectsAskTheFileDialogHandler) {
    boost::intrusive_ptr<ui::UI_Node> parent = new ui::UI_SubView();
    const std::vector<ui::FileDialogFilterInfo> filters = {
        {u"Preset Files (*.presets)", u"presets", u"presets"}};
    ui::UserSimulator user(manager.get());
    // One cancel for each of the three runs below.
    user.CancelFileDialog();
    user.CancelFileDialog();
    user.CancelFileDialog();
    ui::OS_FileOpenDialog open(parent.get(), filters, 0, 1);
    // The filter index 3 is past the single filter, yet it is kept as given and read back
    // unchanged. The last argument holds the flags.
    ui::OS_FileSaveAsDialog save(nullptr, filters, 3, u"Portrait", 2);
    EXPECT_EQ(open.Run(), ui::kDialogResultCancel);
    EXPECT_EQ(save.Run(), ui::kDialogResultCancel);
    // The same dialog object can run again. With a folder set, the suggested name is joined to it,
    // so the request changes from "Portrait" to "/docs/Portrait".
    save.SetInitialFolder(Dir(u"/docs"));
    EXPECT_EQ(save.Run(), ui::kDialogResultCancel);

    EXPECT_EQ(open.GetParentNode(), parent.get());
    EXPECT_EQ(open.GetFlags(), 1u);
    EXPECT_EQ(save.GetFlags(), 2u);
    EXPECT_EQ(save.GetFilterIndex(), 3);
    const std::vector<ui::FileDialogRequest>& shown = user.GetShownFileDialogs();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].kind, ui::kFileDialogOpen);
    EXPECT_EQ(shown[0].filters, filters);
    EXPECT_EQ(shown[0].title, u"");
    EXPECT_EQ(shown[0].path, u"");
    EXPECT_EQ(shown[1].kind, ui::kFileDialogSave);
    EXPECT_EQ(shown[1].path, u"Portrait");
    EXPECT_EQ(shown[2].path, u"/docs/Portrait");
}

TEST_F(StandardDialogs, AFileDialogAnswersTheChosenFileOrACancel) {
    struct Case {
        const char* what;
        void (*script)(ui::UserSimulator&);
        std::int32_t response;
        const char16_t* path;
    } cases[] = {
        {"an absolute path", [](ui::UserSimulator& u) { u.AnswerFileDialog(u"/data/a.presets"); },
         ui::kDialogResultOk, u"/data/a.presets"},
        {"a name in the initial folder", [](ui::UserSimulator& u) { u.AnswerFileDialog(u"sub/b.presets"); },
         ui::kDialogResultOk, u"/docs/sub/b.presets"},
        {"cancelled", [](ui::UserSimulator& u) { u.CancelFileDialog(); }, ui::kDialogResultCancel, u""},
        {"an empty path cancels", [](ui::UserSimulator& u) { u.AnswerFileDialog(u""); },
         ui::kDialogResultCancel, u""},
        {"nothing scripted", [](ui::UserSimulator&) {}, ui::kDialogResultCancel, u""},
    };
    ui::UserSimulator user(manager.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.script(user);
        // A new dialog for each case, so that an empty path after a cancel is not confused with a
        // file left from an earlier run.
        ui::OS_FileSaveAsDialog dialog(nullptr, {}, 0, u"x", 2);
        dialog.SetInitialFolder(Dir(u"/docs"));
        EXPECT_EQ(dialog.Run(), c.response);
        // An absolute answer ignores the initial folder; a relative one is joined to it, so
        // "sub/b.presets" becomes "/docs/sub/b.presets".
        EXPECT_EQ(dialog.GetFile().FullPath(), c.path);
    }

    // A relative path without an initial folder is taken in the current folder.
    user.AnswerFileDialog(u"c.presets");
    ui::OS_FileOpenDialog open(nullptr, {}, 0, 1);
    // This run uses up the only queued answer, which is why the next run of the same dialog is
    // cancelled.
    ASSERT_EQ(open.Run(), ui::kDialogResultOk);
    EXPECT_EQ(open.GetFile(), File(u"c.presets"));
    // A later cancelled run forgets the file.
    EXPECT_EQ(open.Run(), ui::kDialogResultCancel);
    EXPECT_FALSE(open.GetFile().IsValid());
}

} // namespace
} // namespace qirui_test
