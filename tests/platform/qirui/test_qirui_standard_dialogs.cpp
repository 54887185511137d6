// Message boxes and file dialogs: what they hand their handler, and the answers a scripted user
// gives.

#include "qirui_test_support.hpp"

#include "qirui/OS_FileDialog.hpp"
#include "qirui/OS_MessageBox.hpp"
#include "qirui/StandardDialogAnswers.hpp"

#include "qircore/Dir.hpp"

#include <stdexcept>

namespace qirui_test {
namespace {

using qircore::filesupport::Dir;
using StandardDialogs = QiruiTest;

TEST_F(StandardDialogs, TheHandlerSeesTheBoxAndItsAnswerPicksTheButton) {
    boost::intrusive_ptr<ui::UI_Node> parent = new ui::UI_SubView();
    std::vector<ui::MessageBoxRequest> seen;
    std::int32_t answer = 0;
    const ui::MessageBoxHandler before = ui::SetMessageBoxHandler([&](const ui::MessageBoxRequest& request) {
        seen.push_back(request);
        return answer;
    });
    EXPECT_FALSE(before);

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

    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[0].kind, ui::MessageBoxRequest::kConfirmation);
    EXPECT_EQ(seen[0].title, u"Title");
    EXPECT_EQ(seen[0].message, u"Replace it?");
    EXPECT_EQ(seen[0].buttons, (std::vector<ui::UString>{u"&Replace", u"&Cancel"}));
    EXPECT_EQ(seen[0].parent, parent.get());
    EXPECT_EQ(seen[0].supplier, &supplier);
    EXPECT_EQ(seen[5].kind, ui::MessageBoxRequest::kError);
    EXPECT_EQ(seen[5].buttons, (std::vector<ui::UString>{u"OK"}));
    EXPECT_EQ(seen[5].parent, nullptr);

    ui::SetMessageBoxHandler({});
    EXPECT_FALSE(ui::SimpleConfirmationBox(&supplier, u"T", u"M", nullptr, u"Yes", u"No"));
    ui::SimpleErrorMessageBox(&supplier, u"T", u"M", nullptr, u"OK"); // closes at once
}

TEST_F(StandardDialogs, ScriptedAnswersPressButtonsInOrder) {
    ui::StandardDialogAnswers answers;
    struct Case {
        const char* what;
        void (*script)(ui::StandardDialogAnswers&);
        bool confirmed;
    } cases[] = {
        {"by the text without its mnemonic", [](ui::StandardDialogAnswers& a) { a.PressButton(u"Replace"); },
         true},
        {"by the text as given", [](ui::StandardDialogAnswers& a) { a.PressButton(u"&Cancel"); }, false},
        {"by index", [](ui::StandardDialogAnswers& a) { a.PressButton(0); }, true},
        {"an index out of range", [](ui::StandardDialogAnswers& a) { a.PressButton(2); }, false},
        {"a text no button has", [](ui::StandardDialogAnswers& a) { a.PressButton(u"Keep"); }, false},
        {"closed", [](ui::StandardDialogAnswers& a) { a.CloseBox(); }, false},
        {"nothing scripted", [](ui::StandardDialogAnswers&) {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.script(answers);
        EXPECT_EQ(ui::SimpleConfirmationBox(&supplier, u"T", u"M", nullptr, u"&Replace", u"&Cancel"),
                  c.confirmed);
        EXPECT_EQ(answers.GetPendingBoxAnswers(), 0u);
    }
    EXPECT_EQ(answers.GetShownBoxes().size(), 7u);

    // Queued answers wait for their boxes, one each.
    answers.PressButton(u"Replace");
    answers.CloseBox();
    EXPECT_EQ(answers.GetPendingBoxAnswers(), 2u);
    EXPECT_TRUE(ui::SimpleConfirmationBox(&supplier, u"T", u"M", nullptr, u"&Replace", u"&Cancel"));
    EXPECT_FALSE(ui::SimpleConfirmationBox(&supplier, u"T", u"M", nullptr, u"&Replace", u"&Cancel"));
}

TEST_F(StandardDialogs, ScriptedAnswersPutBackTheHandlersBefore) {
    int outer = 0;
    ui::SetMessageBoxHandler([&](const ui::MessageBoxRequest&) { return ++outer, 0; });
    {
        ui::StandardDialogAnswers answers;
        answers.PressButton(1);
        EXPECT_FALSE(ui::SimpleConfirmationBox(&supplier, u"T", u"M", nullptr, u"Yes", u"No"));
    }
    EXPECT_TRUE(ui::SimpleConfirmationBox(&supplier, u"T", u"M", nullptr, u"Yes", u"No"));
    EXPECT_EQ(outer, 1);
    ui::SetMessageBoxHandler({});
}

TEST_F(StandardDialogs, MnemonicMarksAreDropped) {
    EXPECT_EQ(ui::StandardDialogAnswers::WithoutMnemonic(u"&Replace"), u"Replace");
    EXPECT_EQ(ui::StandardDialogAnswers::WithoutMnemonic(u"Save && Close"), u"Save & Close");
    EXPECT_EQ(ui::StandardDialogAnswers::WithoutMnemonic(u"End&"), u"End");
    EXPECT_EQ(ui::StandardDialogAnswers::WithoutMnemonic(u"OK"), u"OK");
}

TEST_F(StandardDialogs, FileDialogsKeepWhatTheCallerGave) {
    boost::intrusive_ptr<ui::UI_Node> parent = new ui::UI_SubView();
    const std::vector<ui::FileDialogFilterInfo> filters = {
        {u"Preset Files (*.presets)", u"presets", u"presets"}};
    ui::StandardDialogAnswers answers;
    ui::OS_FileOpenDialog open(parent.get(), filters, 0, 1);
    ui::OS_FileSaveAsDialog save(nullptr, filters, 0, u"Portrait", 2);
    save.SetInitialFolder(Dir(u"/docs"));
    EXPECT_EQ(open.Run(), ui::kDialogResultCancel);
    EXPECT_EQ(save.Run(), ui::kDialogResultCancel);

    const auto& shown = answers.GetShownFileDialogs();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].kind, ui::OS_FileDialog::kOpen);
    EXPECT_EQ(shown[0].parent, parent.get());
    EXPECT_EQ(shown[0].filters, filters);
    EXPECT_EQ(shown[0].filterIndex, 0);
    EXPECT_EQ(shown[0].flags, 1u);
    EXPECT_EQ(shown[0].defaultFileName, u"");
    EXPECT_FALSE(shown[0].initialFolder.IsValid());
    EXPECT_EQ(shown[1].kind, ui::OS_FileDialog::kSaveAs);
    EXPECT_EQ(shown[1].flags, 2u);
    EXPECT_EQ(shown[1].defaultFileName, u"Portrait");
    EXPECT_EQ(shown[1].initialFolder, Dir(u"/docs"));
}

TEST_F(StandardDialogs, AFileDialogAnswersTheChosenFileOrACancel) {
    struct Case {
        const char* what;
        void (*script)(ui::StandardDialogAnswers&);
        bool initialFolder;
        std::int32_t response;
        const char16_t* path;
    } cases[] = {
        {"an absolute path", [](ui::StandardDialogAnswers& a) { a.ChooseFile(u"/data/a.presets"); }, true,
         ui::kDialogResultOk, u"/data/a.presets"},
        {"a name in the initial folder", [](ui::StandardDialogAnswers& a) { a.ChooseFile(u"sub/b.presets"); },
         true, ui::kDialogResultOk, u"/docs/sub/b.presets"},
        {"cancelled", [](ui::StandardDialogAnswers& a) { a.CancelFileDialog(); }, true,
         ui::kDialogResultCancel, u""},
        {"an empty path cancels", [](ui::StandardDialogAnswers& a) { a.ChooseFile(u""); }, true,
         ui::kDialogResultCancel, u""},
        {"nothing scripted", [](ui::StandardDialogAnswers&) {}, true, ui::kDialogResultCancel, u""},
    };
    ui::StandardDialogAnswers answers;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.script(answers);
        ui::OS_FileSaveAsDialog dialog(nullptr, {}, 0, u"x", 2);
        if (c.initialFolder) dialog.SetInitialFolder(Dir(u"/docs"));
        EXPECT_EQ(dialog.Run(), c.response);
        EXPECT_EQ(dialog.GetFile().FullPath(), c.path);
    }

    // A relative path without an initial folder is taken in the current folder.
    answers.ChooseFile(u"c.presets");
    ui::OS_FileOpenDialog open(nullptr, {}, 0, 1);
    ASSERT_EQ(open.Run(), ui::kDialogResultOk);
    EXPECT_EQ(open.GetFile(), qircore::filesupport::File(u"c.presets"));
    // A later cancelled run forgets the file.
    EXPECT_EQ(open.Run(), ui::kDialogResultCancel);
    EXPECT_FALSE(open.GetFile().IsValid());
}

TEST_F(StandardDialogs, WhatAHandlerThrowsPasses) {
    ui::SetFileDialogHandler(
        [](const ui::OS_FileDialog&) -> std::optional<ui::UString> { throw std::runtime_error("no disk"); });
    ui::OS_FileOpenDialog open(nullptr, {}, 0, 1);
    EXPECT_THROW(open.Run(), std::runtime_error);
    ui::SetFileDialogHandler({});
    EXPECT_EQ(open.Run(), ui::kDialogResultCancel);
}

} // namespace
} // namespace qirui_test
