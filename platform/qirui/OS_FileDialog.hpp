#pragma once

// The open-file and save-as dialogs. The stand-in shows nothing: the installed file-dialog
// handler (set by a test or a host acting as the user, for example through
// StandardDialogAnswers) answers which file the user chose, or that the user cancelled.

#include "qirui/UI_Dialog.hpp"
#include "qirui/UI_Types.hpp"

#include "qircore/Dir.hpp"
#include "qircore/File.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace qirui::ui {

class UI_Node;

/// One entry of a file dialog's list of filters: its description ("Preset Files (*.presets)")
/// and two texts the dialog matches file names with (callers pass the extension in both); the
/// stand-in keeps all three as given.
struct FileDialogFilterInfo {
    UString description;
    UString extension;
    UString pattern;

    friend bool operator==(const FileDialogFilterInfo&, const FileDialogFilterInfo&) = default;
};

/// What both dialogs share. Made, set up, run once; the chosen file is read after the run.
class OS_FileDialog {
public:
    enum Kind { kOpen, kSaveAs };

    OS_FileDialog(const OS_FileDialog&) = delete;
    OS_FileDialog& operator=(const OS_FileDialog&) = delete;
    virtual ~OS_FileDialog();

    Kind GetKind() const noexcept { return mKind; }
    UI_Node* GetParentNode() const noexcept { return mParent; }
    const std::vector<FileDialogFilterInfo>& GetFilters() const noexcept { return mFilters; }
    /// The filter shown first, as the caller gave it.
    std::int32_t GetFilterIndex() const noexcept { return mFilterIndex; }
    /// The caller's flags word, kept as given.
    std::uint32_t GetFlags() const noexcept { return mFlags; }
    /// The name the save-as dialog proposes; empty for the open dialog.
    const UString& GetDefaultFileName() const noexcept { return mDefaultFileName; }

    /// The folder the dialog starts in (none set: a folder of the dialog's choosing); a relative
    /// answer is taken in it.
    void SetInitialFolder(const qircore::filesupport::Dir& folder) { mInitialFolder = folder; }
    const qircore::filesupport::Dir& GetInitialFolder() const noexcept { return mInitialFolder; }

    /// Runs the dialog through the handler: kDialogResultOk (1) when the user chose a file,
    /// kDialogResultCancel (2) when the user cancelled, the handler gave an empty path or there is
    /// no handler. What the handler throws passes.
    std::int32_t Run();
    /// The file chosen by the last run that answered kDialogResultOk; no file otherwise.
    const qircore::filesupport::File& GetFile() const noexcept { return mFile; }

protected:
    OS_FileDialog(Kind kind, UI_Node* parent, std::vector<FileDialogFilterInfo> filters,
                  std::int32_t filterIndex, UString defaultFileName, std::uint32_t flags);

private:
    Kind mKind;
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

/// Answers a file dialog: the path the user chose (a relative one is taken in the dialog's initial
/// folder, else in the current folder), or nothing when the user cancelled.
using FileDialogHandler = std::function<std::optional<UString>(const OS_FileDialog&)>;
/// Installs the handler of every file dialog of the process (empty: none, every dialog is
/// cancelled) and returns the one installed before.
FileDialogHandler SetFileDialogHandler(FileDialogHandler handler);

} // namespace qirui::ui
