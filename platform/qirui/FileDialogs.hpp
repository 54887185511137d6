#pragma once

// File dialogs: what a caller asks of one (its kind, title, filters and starting path) and the
// handler that answers it. The stand-in shows no dialog: whoever runs one asks the process's file
// dialog handler, which a host or test installs (UserSimulator answers from its script).

#include "qirui/UI_Types.hpp"

#include <boost/function.hpp>

#include <cstdint>
#include <vector>

namespace qirui::ui {

/// One entry of a file dialog's filter list.
struct FileDialogFilterInfo {
    /// What the user reads for the entry ("Text files").
    UString description;
    /// The file name extensions the entry lets through, ';' separated, without dots ("txt;text").
    UString extensions;
    /// The file types it lets through where the system knows file types; callers that have only
    /// extensions give the same text again.
    UString types;

    friend bool operator==(const FileDialogFilterInfo&, const FileDialogFilterInfo&) = default;
};

/// Kinds of file dialog.
inline constexpr std::int32_t kFileDialogOpen = 0;   ///< choose an existing file
inline constexpr std::int32_t kFileDialogFolder = 1; ///< choose a folder; filters do not apply
inline constexpr std::int32_t kFileDialogSave = 2;   ///< name a file to save

/// What a file dialog is asked to show.
struct FileDialogRequest {
    std::int32_t kind = kFileDialogOpen;
    UString title;
    std::vector<FileDialogFilterInfo> filters;
    /// The path the dialog starts from; empty for none.
    UString path;
};

/// The process's file dialog: given the request, it answers true with the chosen path in its
/// second argument, or false when the user cancels.
using FileDialogHandler = boost::function<bool(const FileDialogRequest&, UString&)>;

/// Installs the handler (empty: none) and returns the one it replaces.
FileDialogHandler SetFileDialogHandler(FileDialogHandler handler);

/// Runs a file dialog: asks the installed handler (its path argument starting as the request's
/// path) and answers as it does; without a handler the
/// dialog counts as cancelled. `path` changes only when the answer is true. An exception of the
/// handler passes.
bool RunFileDialog(const FileDialogRequest& request, UString& path);

} // namespace qirui::ui
