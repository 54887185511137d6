#pragma once

// A single-line text field whose text is tested against a regular expression while the user
// types and when the edit is finished.

#include "qirui/UI_Messages.hpp"
#include "qirui/UI_TextEdit.hpp"

#include "controls/RegexEngine.hpp"
#include "pennet/Types.hpp"

#include <cstdint>
#include <memory>
#include <string>

namespace qirmirtkiv::controls {

/// A text field tested against a Boost.Regex expression (Perl syntax, the default flags) on
/// the UTF-8 bytes of its text:
///   - a keystroke (an interactive change of kind 1) that takes the text out of every possible
///     match is undone: the last accepted text comes back and the selection moves by the length
///     difference; an accepted keystroke keeps the text and sets the match state (1 full, 2
///     partial);
///   - finishing the edit (any other kind but 0) and every value set from outside run the full
///     check: a text that matches in full is rewritten through the format (all of Boost's
///     format syntax; the first sub-expression, "\1", by default), a partial match or no match
///     (3) is kept as it stands, an empty text is state 2.
/// The field is drawn with a yellow background in state 2 and a red one in state 3.
///
/// A pattern that does not compile leaves the field without a valid pattern: from then on
/// every text but the empty one is no match (3) and is kept as typed, so nothing that depends
/// on a full match accepts it; SetMatchPattern then raises Boost's regex_error. A match whose
/// work exceeds Boost's complexity bound counts as no match.
class UI_RegexText : public qirui::ui::UI_TextEdit {
public:
    UI_RegexText(qirui::ui::TextEditFlags flags, qirui::ui::EditTextAlignment alignment);
    ~UI_RegexText() override;

    /// Compiles `pattern` and re-checks the current text. Raises boost::regex_error for a
    /// pattern that does not compile, after the re-check.
    void SetMatchPattern(const std::string& pattern);
    /// Stores the replacement format and re-checks the current text.
    void SetFormat(const std::string& format);
    /// Sets the text through the full check (hides UI_TextEdit::SetValue).
    void SetValue(const qirui::ui::UString& text);
    /// The full check of a UTF-8 text: sets the match state and the (rewritten) value.
    void CheckText(const std::string& text);

    std::int32_t GetMatchState() const noexcept { return mMatchState; }
    bool HasValidPattern() const noexcept { return mPattern != nullptr; }
    const std::string& GetFormat() const noexcept { return mFormat; }
    /// The most recent text the field accepted.
    const qirui::ui::UString& GetLastAcceptedText() const noexcept { return mLastAccepted; }

protected:
    /// Keeps the text as the last accepted text, then stores it.
    void SetValueOverride(const qirui::ui::UString& text) override;
    /// Yellow in state 2, red in state 3, the field's own colour otherwise.
    qirui::pennet::ColorRGBA GetFieldColor() const override;

private:
    void OnInteractiveChange(qirui::ui::MessageT<qirui::ui::UI_Node>* message);
    std::unique_ptr<RegexPattern> mPattern; // null without a valid pattern
    bool mChecking = false;
    qirui::ui::UString mLastAccepted;
    std::int32_t mMatchState = kRegexPartialMatch;
    std::string mFormat;
};

} // namespace qirmirtkiv::controls
