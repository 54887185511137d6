#pragma once

// Two-state buttons with pictures of their own: UI_LinkButton (linked or not), UI_LockButton
// (locked or not), UI_DisclosureTriangleButton (a triangle that opens and closes, with a text),
// and the tool-box item UI_ToolBoxItemT (a picture button of a tool box carrying a datum).

#include "qirui/UI_Buttons.hpp"

#include <cstdint>

namespace qirui::ui {

/// A toggle (not spring-loaded) showing the toolkit's chain picture: two links joined while
/// the value is on (linked), apart while it is off. The picture is 16 x 12 pixels; a picture
/// supplier installed later replaces it. As every button, it notifies only the user's clicks.
class UI_LinkButton : public UI_PictureButton {
public:
    static constexpr std::int32_t kPictureWidth = 16;
    static constexpr std::int32_t kPictureHeight = 12;

    UI_LinkButton();
    ~UI_LinkButton() override;
};

/// A toggle (not spring-loaded) showing the toolkit's padlock picture: closed while the value
/// is on (locked), open while it is off. The picture is 12 x 14 pixels.
class UI_LockButton : public UI_PictureButton {
public:
    static constexpr std::int32_t kPictureWidth = 12;
    static constexpr std::int32_t kPictureHeight = 14;

    UI_LockButton();
    ~UI_LockButton() override;
};

/// A toggle (not spring-loaded) showing a triangle that points right while closed (off) and
/// down while open (on), and beside it its label text (UI_TextControlBase::SetLabelText; the
/// button text when no label is set). The triangle comes first, unless the style has
/// kDisclosureTextLeft; the pair is aligned as a picture-and-text button aligns it. No border
/// by default. The picture is 9 x 9 pixels.
class UI_DisclosureTriangleButton : public UI_PictureTextButton {
public:
    static constexpr std::int32_t kPictureSize = 9;
    /// Style flag: the text on the left of the triangle.
    static constexpr std::int32_t kDisclosureTextLeft = 1;

    UI_DisclosureTriangleButton();
    ~UI_DisclosureTriangleButton() override;

    /// Style flags (0 by default); invalidates on a change.
    void SetStyle(std::int32_t style);
    std::int32_t GetStyle() const noexcept { return mStyle; }

    /// The label text when one is set, else the shown button text.
    UString GetLabelText() const override;

protected:
    bool DisplaysBorderByDefault(ControlStateFlags state) const override;
    void DrawContent(pennet::Pennet& drawing, const RectT<float>& content,
                     ControlStateFlags state) const override;

private:
    std::int32_t mStyle = 0;
};

/// An item of a tool box: a picture button that carries a datum of type T (a tool number, an
/// index) and shows its border only while it is pressed or on.
template <typename T> class UI_ToolBoxItemT : public UI_PictureButton {
public:
    UI_ToolBoxItemT() = default;
    ~UI_ToolBoxItemT() override = default;

    void SetItemData(T data) noexcept { mData = data; }
    T GetItemData() const noexcept { return mData; }

protected:
    bool DisplaysBorderByDefault(ControlStateFlags state) const override {
        return state.IsSet(kControlStatePressed);
    }

private:
    T mData{};
};

} // namespace qirui::ui
