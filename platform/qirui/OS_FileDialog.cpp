#include "qirui/OS_FileDialog.hpp"

#include <utility>

namespace qirui::ui {

namespace {

FileDialogHandler& installed_handler() {
    static FileDialogHandler handler;
    return handler;
}

bool is_absolute(const UString& path) {
    return !path.empty() && path.front() == u'/';
}

} // namespace

FileDialogHandler SetFileDialogHandler(FileDialogHandler handler) {
    return std::exchange(installed_handler(), std::move(handler));
}

OS_FileDialog::OS_FileDialog(Kind kind, UI_Node* parent, std::vector<FileDialogFilterInfo> filters,
                             std::int32_t filterIndex, UString defaultFileName, std::uint32_t flags)
    : mKind(kind), mParent(parent), mFilters(std::move(filters)), mFilterIndex(filterIndex),
      mDefaultFileName(std::move(defaultFileName)), mFlags(flags) {}

OS_FileDialog::~OS_FileDialog() = default;

std::int32_t OS_FileDialog::Run() {
    mFile = qircore::filesupport::File();
    // A copy: the handler may install another one while it answers.
    const FileDialogHandler handler = installed_handler();
    const std::optional<UString> answer = handler ? handler(*this) : std::nullopt;
    if (!answer || answer->empty()) return kDialogResultCancel;
    mFile = !is_absolute(*answer) && mInitialFolder.IsValid()
                ? qircore::filesupport::File(mInitialFolder, *answer)
                : qircore::filesupport::File(*answer);
    return mFile.IsValid() ? kDialogResultOk : kDialogResultCancel;
}

OS_FileOpenDialog::OS_FileOpenDialog(UI_Node* parent, const std::vector<FileDialogFilterInfo>& filters,
                                     std::int32_t filterIndex, std::uint32_t flags)
    : OS_FileDialog(kOpen, parent, filters, filterIndex, UString(), flags) {}

OS_FileSaveAsDialog::OS_FileSaveAsDialog(UI_Node* parent, const std::vector<FileDialogFilterInfo>& filters,
                                         std::int32_t filterIndex, const UString& defaultFileName,
                                         std::uint32_t flags)
    : OS_FileDialog(kSaveAs, parent, filters, filterIndex, defaultFileName, flags) {}

} // namespace qirui::ui
