/*
 * Stands in for the user by installing handlers that answer message boxes and file dialogs from
 * two separate queues. The public calls append answers; when a box or dialog is shown, its handler
 * logs it and then takes the front of the matching queue. The object owns the shared script and
 * the handlers reach it only through weak pointers. The destructor puts back the handlers found at
 * construction, so nested objects must be destroyed in reverse order of their making.
 */
#include "qirui/StandardDialogAnswers.hpp"

#include <utility>

namespace qirui::ui {

struct StandardDialogAnswers::Script {
    // A box's answer: a button index, a button text, or none (close the box).
    std::deque<std::variant<std::monostate, std::int32_t, UString>> boxes;
    // A file dialog's answer: a path, or none (cancel).
    std::deque<std::optional<UString>> files;
    std::vector<MessageBoxRequest> shownBoxes;
    std::vector<ShownFileDialog> shownFileDialogs;

    // Logs the request before looking at the queue, so a box without a scripted answer is still
    // recorded. The result is a button index, or -1 for no button.
    std::int32_t AnswerBox(const MessageBoxRequest& request) {
        shownBoxes.push_back(request);
        if (boxes.empty()) return -1;
        const auto answer = std::move(boxes.front());
        boxes.pop_front();
        if (const auto* index = std::get_if<std::int32_t>(&answer)) return *index;
        // The first matching button wins: with the buttons "&Yes" and "&No", the text "No" gives
        // 1. The answer has already left the queue here, so a text that matches nothing is used up
        // as well.
        if (const auto* text = std::get_if<UString>(&answer))
            for (std::size_t i = 0; i < request.buttons.size(); ++i)
                if (request.buttons[i] == *text || WithoutMnemonic(request.buttons[i]) == *text)
                    return static_cast<std::int32_t>(i);
        return -1;
    }

    std::optional<UString> AnswerFile(const OS_FileDialog& dialog) {
        shownFileDialogs.push_back({dialog.GetKind(), dialog.GetParentNode(), dialog.GetFilters(),
                                    dialog.GetFilterIndex(), dialog.GetFlags(), dialog.GetDefaultFileName(),
                                    dialog.GetInitialFolder()});
        // An empty queue and a queued empty answer both cancel the dialog, but only the second
        // lowers the pending count.
        if (files.empty()) return std::nullopt;
        std::optional<UString> answer = std::move(files.front());
        files.pop_front();
        return answer;
    }
};

StandardDialogAnswers::StandardDialogAnswers() : mScript(std::make_shared<Script>()) {
    // The handlers hold the script weakly: a handler copied away outlives this object harmlessly.
    std::weak_ptr<Script> script = mScript;
    // Setting a handler hands back the one it replaces, which is kept for the destructor. Once the
    // script is gone, lock() gives null and the box is answered with -1.
    mPreviousBoxHandler = SetMessageBoxHandler([script](const MessageBoxRequest& request) {
        const std::shared_ptr<Script> s = script.lock();
        return s ? s->AnswerBox(request) : -1;
    });
    mPreviousFileHandler = SetFileDialogHandler([script](const OS_FileDialog& dialog) {
        const std::shared_ptr<Script> s = script.lock();
        return s ? s->AnswerFile(dialog) : std::nullopt;
    });
}

StandardDialogAnswers::~StandardDialogAnswers() {
    SetMessageBoxHandler(std::move(mPreviousBoxHandler));
    SetFileDialogHandler(std::move(mPreviousFileHandler));
}

void StandardDialogAnswers::PressButton(const UString& text) {
    mScript->boxes.emplace_back(text);
}

void StandardDialogAnswers::PressButton(std::int32_t index) {
    mScript->boxes.emplace_back(index);
}

void StandardDialogAnswers::CloseBox() {
    mScript->boxes.emplace_back(std::monostate{});
}

void StandardDialogAnswers::ChooseFile(const UString& path) {
    mScript->files.emplace_back(path);
}

void StandardDialogAnswers::CancelFileDialog() {
    mScript->files.emplace_back(std::nullopt);
}

// The reference is to the live log, not a copy: later boxes extend it and may move its elements,
// and it must not be used after this object is destroyed.
const std::vector<MessageBoxRequest>& StandardDialogAnswers::GetShownBoxes() const noexcept {
    return mScript->shownBoxes;
}

const std::vector<StandardDialogAnswers::ShownFileDialog>&
StandardDialogAnswers::GetShownFileDialogs() const noexcept {
    return mScript->shownFileDialogs;
}

std::size_t StandardDialogAnswers::GetPendingBoxAnswers() const noexcept {
    return mScript->boxes.size();
}

std::size_t StandardDialogAnswers::GetPendingFileAnswers() const noexcept {
    return mScript->files.size();
}

UString StandardDialogAnswers::WithoutMnemonic(const UString& text) {
    UString result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A '&' with a character after it is skipped and that character is kept whatever it is, so
        // "A&&&B" becomes "A&B". A '&' at the very end has nothing to mark and is dropped: "Save&"
        // becomes "Save".
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        else if (text[i] == u'&')
            continue;
        result.push_back(text[i]);
    }
    return result;
}

} // namespace qirui::ui
