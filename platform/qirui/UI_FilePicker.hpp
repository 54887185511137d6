#pragma once

// A file picker: a field that shows a path and a button that asks a file dialog for another one.

#include "qirui/FileDialogs.hpp"
#include "qirui/UI_PressableControl.hpp"

#include <cstdint>
#include <vector>

namespace qirui::ui {

/// Shows its path (the value) in a field wide enough for a number of characters, shortened in
/// the middle when it does not fit, and beside it a button labelled with the pick name ("..."
/// when that is empty). A click by the user (UI_PressableControl: pointer anywhere on the
/// control, the space key, Press) runs the file dialog (RunFileDialog) of its pick type with its
/// pick title, its filters and its path; when the dialog answers, the answer becomes the path and
/// the change handlers get a UI_ControlChangedMessage, also when the path chosen is the one shown.
/// A cancelled dialog changes nothing. Setters send nothing.
class UI_FilePicker : public UI_PressableControl {
public:
    /// Space between the field and the button, and the field's inner margin on each side.
    static constexpr float kGap = 4;
    /// The button's margin around its text on each side.
    static constexpr float kButtonMargin = 8;

    /// `characters` below 0 count as 0.
    UI_FilePicker(const UString& pickName, std::int32_t characters);
    ~UI_FilePicker() override;

    /// The kind of dialog the button runs: kFileDialogOpen, kFileDialogFolder or kFileDialogSave;
    /// any other value runs kFileDialogOpen. Owners write it directly.
    std::int32_t pickType = kFileDialogOpen;

    const UString& GetPickName() const noexcept { return mPickName; }
    std::int32_t GetCharacters() const noexcept { return mCharacters; }
    /// The dialog's title.
    void SetPickTitle(const UString& title) { mTitle = title; }
    const UString& GetPickTitle() const noexcept { return mTitle; }
    /// Whether a click takes the keyboard focus (SetWantsKeyboardFocus).
    void SetWantsFocus(bool wants) { SetWantsKeyboardFocus(wants); }
    /// The dialog's filter list.
    void SetFilter(const std::vector<FileDialogFilterInfo>& filters) { mFilters = filters; }
    const std::vector<FileDialogFilterInfo>& GetFilter() const noexcept { return mFilters; }
    /// The path; invalidates on a change.
    void SetValue(const UString& path);
    const UString& GetValue() const noexcept { return mPath; }

    /// The request the button's dialog gets now.
    FileDialogRequest GetDialogRequest() const;

    /// Where the field and the button lie (own coordinates): the field is as wide as the
    /// characters' zeros plus its margins, the button takes the rest of the width.
    RectT<float> GetFieldRect() const;
    RectT<float> GetButtonRect() const;

    /// The field's width, the gap and the button's width (its text plus its margins), by a line
    /// of the interface font plus 8 high; the guides are left as they are.
    void measure(tolvu::extents_t& extents) override;
    void UI_Draw(pennet::Pennet* drawing) const override;

protected:
    void UserClicked(ModifierFlags modifiers) override;

private:
    float FieldWidth(const pennet::FontInterface& font) const;
    UString ButtonText() const;

    UString mPickName;
    std::int32_t mCharacters;
    UString mTitle;
    std::vector<FileDialogFilterInfo> mFilters;
    UString mPath;
};

} // namespace qirui::ui
