#pragma once

// The open-file and save-as dialogs as objects: set up, run once, the chosen file read after the
// run. Running one runs a file dialog (RunFileDialog), which the process's file dialog handler
// answers (a host or test installs it; UserSimulator answers from its script).

#include "qirui/FileDialogs.hpp"
#include "qirui/UI_Dialog.hpp"
#include "qirui/UI_Types.hpp"

#include "qircore/Dir.hpp"
#include "qircore/File.hpp"

#include <cstdint>
#include <vector>

namespace qirui::ui {

class UI_Node;

/// What both dialogs share.
class OS_FileDialog {
public:
    OS_FileDialog(const OS_FileDialog&) = delete;
    OS_FileDialog& operator=(const OS_FileDialog&) = delete;
    virtual ~OS_FileDialog();

    UI_Node* GetParentNode() const noexcept { return mParent; }
    const std::vector<FileDialogFilterInfo>& GetFilters() const noexcept { return mFilters; }
    /// The filter shown first and the flags word, kept as the caller gave them.
    std::int32_t GetFilterIndex() const noexcept { return mFilterIndex; }
    std::uint32_t GetFlags() const noexcept { return mFlags; }
    /// The name the save-as dialog proposes; empty for the open dialog.
    const UString& GetDefaultFileName() const noexcept { return mDefaultFileName; }

    /// The folder the dialog starts in (none set: the handler's choice); a relative answer is
    /// taken in it.
    void SetInitialFolder(const qircore::filesupport::Dir& folder) { mInitialFolder = folder; }
    const qircore::filesupport::Dir& GetInitialFolder() const noexcept { return mInitialFolder; }

    /// What running asks of the file dialog handler: the kind (kFileDialogOpen or
    /// kFileDialogSave), no title, the filters, and as path the initial folder (its full path,
    /// with the proposed name after it for save-as; empty without a folder: the name alone).
    FileDialogRequest GetRequest() const;
    /// Runs the dialog: kDialogResultOk (1) when the user chose a file, kDialogResultCancel (2)
    /// when the user cancelled, gave an empty path or there is no handler. What the handler
    /// throws passes.
    std::int32_t Run();
    /// The file chosen by the last run that answered kDialogResultOk; no file otherwise.
    const qircore::filesupport::File& GetFile() const noexcept { return mFile; }

protected:
    OS_FileDialog(std::int32_t kind, UI_Node* parent, std::vector<FileDialogFilterInfo> filters,
                  std::int32_t filterIndex, UString defaultFileName, std::uint32_t flags);

private:
    std::int32_t mKind;
    UI_Node* mParent; // not owned
    std::vector<FileDialogFilterInfo> mFilters;
    std::int32_t mFilterIndex;
    UString mDefaultFileName;
    std::uint32_t mFlags;
    qircore::filesupport::Dir mInitialFolder;
    qircore::filesupport::File mFile;
};

class OS_FileOpenDialog : public OS_FileDialog {
public:
    /// `parent` is not owned and may be null.
    OS_FileOpenDialog(UI_Node* parent, const std::vector<FileDialogFilterInfo>& filters,
                      std::int32_t filterIndex, std::uint32_t flags);
};

class OS_FileSaveAsDialog : public OS_FileDialog {
public:
    /// `parent` is not owned and may be null; `defaultFileName` is the name proposed.
    OS_FileSaveAsDialog(UI_Node* parent, const std::vector<FileDialogFilterInfo>& filters,
                        std::int32_t filterIndex, const UString& defaultFileName, std::uint32_t flags);
};

} // namespace qirui::ui
