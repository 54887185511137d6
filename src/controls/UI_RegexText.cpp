/*
 * Checks the text of an edit field against a compiled pattern by two routes. Values set from code
 * and finished edits go through CheckText, which may rewrite the text; keystrokes are only tested
 * in OnInteractiveChange and rolled back to mLastAccepted when they fail. Both routes set
 * mMatchState, from which GetFieldColor picks the background.
 */
#include "controls/UI_RegexText.hpp"

#include "qircore/UString.hpp"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <string>

namespace qirmirtkiv::controls {

namespace ui = qirui::ui;

namespace {

std::int32_t LengthOf(const ui::UString& text) noexcept {
    return static_cast<std::int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
}

} // namespace

UI_RegexText::UI_RegexText(ui::TextEditFlags flags, ui::EditTextAlignment alignment)
    : UI_TextEdit(flags, alignment) {
    // Together with the format below, this accepts a line of text and gives it back unchanged.
    SetMatchPattern("(.*)");
    SetFormat("\\1");
    NotifyWhenChangedInteractively(boost::make_shared<ui::UI_MessageFunction>(
        [this](ui::MessageT<ui::UI_Node>* message) { OnInteractiveChange(message); }));
}

UI_RegexText::~UI_RegexText() = default;

void UI_RegexText::SetMatchPattern(const std::string& pattern) {
    try {
        mPattern = CompileRegex(pattern);
    } catch (...) {
        // A failed compile leaves the former pattern in place, so it is dropped here; the re-check
        // then gives state 3 for a non-empty text before the error goes on to the caller.
        mPattern.reset();
        SetValue(GetValue());
        throw;
    }
    SetValue(GetValue());
}

void UI_RegexText::SetFormat(const std::string& format) {
    mFormat = format;
    SetValue(GetValue());
}

void UI_RegexText::SetValue(const ui::UString& text) {
    CheckText(qircore::UTF16to8(text));
}

void UI_RegexText::SetValueOverride(const ui::UString& text) {
    mLastAccepted = text;
    UI_TextEdit::SetValueOverride(text);
}

void UI_RegexText::CheckText(const std::string& text) {
    std::string stored = text;
    if (text.empty()) {
        mMatchState = kRegexPartialMatch;
    } else if (!mPattern) {
        mMatchState = kRegexNoMatch;
    } else {
        mMatchState = mPattern->Match(text, mFormat, &stored);
    }
    // The base version is named because this class's own SetValue would call CheckText again
    // without end. The state belongs to the text as given: with pattern "(\d+)mm" and format "\1",
    // "12mm" is a full match but "12" is stored.
    UI_TextEdit::SetValue(qircore::UTF8to16(stored));
    UI_Invalidate();
}

void UI_RegexText::OnInteractiveChange(ui::MessageT<ui::UI_Node>* message) {
    auto* change = dynamic_cast<ui::UI_InteractiveControlChangedMessage*>(message);
    if (!change || change->GetNode() != this || change->GetChangeMessage() == ui::kInteractiveChangeBegin ||
        mChecking)
        return;
    // Replacing the text below can raise another change message; the flag makes that nested call
    // return at once.
    mChecking = true;
    try {
        const std::string text = qircore::UTF16to8(GetValue());
        if (!text.empty() && mPattern && change->GetChangeMessage() == ui::kInteractiveChangeContinue) {
            const std::int32_t state = mPattern->Match(text, mFormat, nullptr); // a keystroke only tests
            if (state != kRegexNoMatch) {
                mLastAccepted = GetValue();
                mMatchState = state;
                UI_Invalidate();
            } else {
                const ui::UString rejected = GetValue();
                std::int32_t start = 0;
                std::int32_t end = 0;
                GetSelection(start, end);
                // A copy, since SetValueOverride assigns mLastAccepted.
                const ui::UString accepted = mLastAccepted;
                UI_TextEdit::SetValue(accepted);
                const std::int32_t rejected_length = LengthOf(rejected);
                const std::int32_t accepted_length = LengthOf(accepted);
                if (rejected_length <= accepted_length) {
                    start += accepted_length - rejected_length;
                    end += accepted_length - rejected_length;
                } else {
                    // Going from "12x" back to "12" moves a caret at 3 to 3 - (3 - 2) = 2; the
                    // clamp keeps positions from going below 0.
                    start = std::max(0, start - (rejected_length - accepted_length));
                    end = std::max(0, end - (rejected_length - accepted_length));
                }
                SetSelection(start, end);
            }
        } else {
            CheckText(text);
        }
    } catch (...) {
        // Nothing may unwind through the notification; the text stays as it is.
    }
    mChecking = false;
}

qirui::pennet::ColorRGBA UI_RegexText::GetFieldColor() const {
    if (mMatchState == kRegexPartialMatch) return {1, 1, 0, 1};
    if (mMatchState == kRegexNoMatch) return {1, 0, 0, 1};
    return UI_TextEdit::GetFieldColor();
}

} // namespace qirmirtkiv::controls
