#pragma once

// The kinds of popup beside the standard one: the popup button (an arrow only), the two touch
// popups and the picture popup (its entry shown as a picture). Each is a UI_Popup: the same
// entries, menu, value and messages.

#include "qirui/UI_ControlParts.hpp"
#include "qirui/UI_Popup.hpp"

#include <cstdint>

namespace qirui::ui {

/// A popup drawn as a button that shows only its arrow (the value string is not shown).
class UI_PopupButton : public UI_Popup {
public:
    UI_PopupButton();
    ~UI_PopupButton() override;

    /// The look of the button; the stand-in keeps the number and draws one look.
    void SetDrawStyle(std::int32_t style) noexcept { mDrawStyle = style; }
    std::int32_t GetDrawStyle() const noexcept { return mDrawStyle; }

    void UI_Draw(pennet::Pennet* drawing) const override;

private:
    std::int32_t mDrawStyle = 0;
};

/// A popup for touch screens; the stand-in's is a standard menu popup.
class UI_TouchPopup : public UI_Popup {
public:
    UI_TouchPopup();
    ~UI_TouchPopup() override;
};

/// A touch popup whose menu carries a title.
class UI_TouchMenu : public UI_Popup {
public:
    explicit UI_TouchMenu(const UString& title);
    ~UI_TouchMenu() override;

    const UString& GetTitle() const noexcept { return mTitle; }

private:
    UString mTitle;
};

/// A popup that shows a picture in place of its value string: the picture its image supply
/// function gives for the popup's state (rollover and pressed as the pointer and the open menu
/// make them), centred left of the arrow when the arrow is drawn, else in the middle.
class UI_PicturePopup : public UI_Popup {
public:
    UI_PicturePopup();
    ~UI_PicturePopup() override;

    void SetImageSupplyFunction(const UI_PictureSupplyFunction& function);
    /// The picture for the current state; null without one.
    const pennet::ImageInterface* GetImage() const;
    /// (0, 0, width, height) of GetImage(); all 0 without a picture.
    RectT<std::int32_t> GetImageRect() const;

    /// Off by default.
    void SetDrawPopupArrow(bool draw);
    bool ShouldDrawPopupArrow() const noexcept { return mDrawArrow; }

    void UI_Draw(pennet::Pennet* drawing) const override;

private:
    UI_PictureSupport mPicture;
    bool mDrawArrow = false;
};

} // namespace qirui::ui
