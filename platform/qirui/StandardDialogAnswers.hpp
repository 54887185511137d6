#pragma once

// Scripted answers to message boxes and file dialogs, for tests and hosts that act as the user:
// one queued answer per box and one per file dialog, each queue in order, and a log of what was
// shown.

#include "qirui/OS_FileDialog.hpp"
#include "qirui/OS_MessageBox.hpp"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace qirui::ui {

/// Installs its handlers when made and puts back the ones installed before when destroyed. With
/// its queue empty a box is closed without a button and a file dialog is cancelled.
class StandardDialogAnswers {
public:
    StandardDialogAnswers();
    ~StandardDialogAnswers();
    StandardDialogAnswers(const StandardDialogAnswers&) = delete;
    StandardDialogAnswers& operator=(const StandardDialogAnswers&) = delete;

    /// The next box: press the button with this text (compared with and without its mnemonic
    /// '&'), or with this index. A text that no button has, or an index out of range, closes the
    /// box without a button.
    void PressButton(const UString& text);
    void PressButton(std::int32_t index);
    /// The next box: close it without a button.
    void CloseBox();
    /// The next file dialog: choose `path` (a relative path in the dialog's initial folder), or
    /// cancel.
    void ChooseFile(const UString& path);
    void CancelFileDialog();

    /// A file dialog as it was shown.
    struct ShownFileDialog {
        OS_FileDialog::Kind kind = OS_FileDialog::kOpen;
        UI_Node* parent = nullptr; ///< not owned; only for comparing
        std::vector<FileDialogFilterInfo> filters;
        std::int32_t filterIndex = 0;
        std::uint32_t flags = 0;
        UString defaultFileName;
        qircore::filesupport::Dir initialFolder;
    };
    /// The boxes and file dialogs shown while installed, in order (the parent pointers only for
    /// comparing).
    const std::vector<MessageBoxRequest>& GetShownBoxes() const noexcept;
    const std::vector<ShownFileDialog>& GetShownFileDialogs() const noexcept;
    /// Answers queued and not used yet.
    std::size_t GetPendingBoxAnswers() const noexcept;
    std::size_t GetPendingFileAnswers() const noexcept;

    /// The text of a button without its mnemonic marks ("&Replace" -> "Replace", "&&" -> "&").
    static UString WithoutMnemonic(const UString& text);

private:
    struct Script;
    std::shared_ptr<Script> mScript;
    MessageBoxHandler mPreviousBoxHandler;
    FileDialogHandler mPreviousFileHandler;
};

} // namespace qirui::ui
