#include "qirui/FileDialogs.hpp"

#include <utility>

namespace qirui::ui {

namespace {

FileDialogHandler& Handler() {
    static FileDialogHandler handler;
    return handler;
}

} // namespace

FileDialogHandler SetFileDialogHandler(FileDialogHandler handler) {
    FileDialogHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

bool RunFileDialog(const FileDialogRequest& request, UString& path) {
    // A copy, so a handler that installs another one while it runs stays alive.
    const FileDialogHandler handler = Handler();
    if (!handler) return false;
    UString chosen = request.path;
    if (!handler(request, chosen)) return false;
    path = std::move(chosen);
    return true;
}

} // namespace qirui::ui
