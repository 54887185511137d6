#pragma once

// A button that shows a picture.

#include "qirui/UI_Button.hpp"
#include "qirui/UI_Messages.hpp"

#include <string>

namespace qirui::controls {

/// A button showing a picture: the image its image supply function gives for the control
/// state, else the image set with SetImage, else the toolkit image named by SetImageName
/// (UI_NodeManager::GetImage; a name without a resource gives none). The picture is drawn
/// centred over the frame, which shows only under the pointer or while held.
class UI_PictureButton : public UI_Button {
public:
    UI_PictureButton();
    ~UI_PictureButton() override;

    void SetImageSupplyFunction(const ui::UI_PictureSupplyFunction& supply) { mSupply = supply; }
    /// Not owned; it must outlive the button (images live in their caches).
    void SetImage(const pennet::ImageInterface* image);
    void SetImageName(const std::string& utf8Name);
    const std::string& GetImageName() const noexcept { return mImageName; }

    /// The picture for the current control state, or null.
    const pennet::ImageInterface* GetImage() const;

    void UI_Draw(pennet::Pennet* drawing) const override;

private:
    ui::UI_PictureSupplyFunction mSupply;
    const pennet::ImageInterface* mImage = nullptr;
    std::string mImageName;
};

} // namespace qirui::controls
