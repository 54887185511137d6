/*
 * Turns a dialog's settings into a request, runs it through RunFileDialog and keeps the answer as
 * a file object. The derived dialogs only fix the kind and the proposed name; Run does the same
 * work for both.
 */
#include "qirui/OS_FileDialog.hpp"

#include <utility>

namespace qirui::ui {

OS_FileDialog::OS_FileDialog(std::int32_t kind, UI_Node* parent, std::vector<FileDialogFilterInfo> filters,
                             std::int32_t filterIndex, UString defaultFileName, std::uint32_t flags)
    : mKind(kind), mParent(parent), mFilters(std::move(filters)), mFilterIndex(filterIndex),
      mDefaultFileName(std::move(defaultFileName)), mFlags(flags) {}

OS_FileDialog::~OS_FileDialog() = default;

FileDialogRequest OS_FileDialog::GetRequest() const {
    return {mKind, UString(), mFilters, mInitialFolder.FullPath() + mDefaultFileName};
}

std::int32_t OS_FileDialog::Run() {
    // Cleared first, so a run that is cancelled or throws does not leave the file of an earlier
    // run behind.
    mFile = qircore::filesupport::File();
    UString chosen;
    if (!RunFileDialog(GetRequest(), chosen) || chosen.empty()) return kDialogResultCancel;
    // An answer without a leading '/' is relative: "a.txt" is taken in the initial folder if that
    // is valid, else as given.
    const bool relative = chosen.front() != u'/';
    mFile = relative && mInitialFolder.IsValid() ? qircore::filesupport::File(mInitialFolder, chosen)
                                                 : qircore::filesupport::File(chosen);
    return mFile.IsValid() ? kDialogResultOk : kDialogResultCancel;
}

OS_FileOpenDialog::OS_FileOpenDialog(UI_Node* parent, const std::vector<FileDialogFilterInfo>& filters,
                                     std::int32_t filterIndex, std::uint32_t flags)
    : OS_FileDialog(kFileDialogOpen, parent, filters, filterIndex, UString(), flags) {}

OS_FileSaveAsDialog::OS_FileSaveAsDialog(UI_Node* parent, const std::vector<FileDialogFilterInfo>& filters,
                                         std::int32_t filterIndex, const UString& defaultFileName,
                                         std::uint32_t flags)
    : OS_FileDialog(kFileDialogSave, parent, filters, filterIndex, defaultFileName, flags) {}

} // namespace qirui::ui
