#pragma once

// The four button adapters: the text button ("button"), the picture button ("button" with "image"),
// the picture-and-text button ("button" with "picture_text_both") and the hot-text button
// ("link_button"). Each makes its toolkit control (or takes the host's), configures it from the
// parameters, registers it with the view's dialog as default or cancel button where asked, measures
// it and shows a button state in it.

#include <cstdint>

#include <boost/intrusive_ptr.hpp>

#include "adapters/value/UI_KivButtonAdapter.hpp"
#include "qirui/UI_Buttons.hpp"

namespace qirmirtkiv {

class UI_KivTextButtonAdapter : public UI_KivButtonAdapter {
public:
    /// `kind` is the name the host's client node factory is asked with ("text_button").
    UI_KivTextButtonAdapter(tolvu::name_t kind, const tolvu::dictionary_t& parameters,
                            const WidgetNode& parent, const FactoryToken& token);
    ~UI_KivTextButtonAdapter() override;

    /// The base's name change, shown in the control; the view is laid out again.
    void SetDynamicName(const tolvu::any_regular_t& value) override;
    /// At least "min_characters" zero digits and every state's name wide, 4 pixels lower without a
    /// border, at least 92 x 26 as a commit button, at least the "width" and "height" parameters.
    void measure(tolvu::extents_t& extents) override;
    boost::intrusive_ptr<qirui::ui::UI_Button> GetButton() override { return control_m; }
    /// The state's name (the adapter's name when the state has none) and its tooltip.
    void ShowState(const ButtonState& state) override;

    const boost::intrusive_ptr<qirui::ui::UI_TextButton>& GetControl() const noexcept { return control_m; }
    std::int32_t GetMinCharacters() const noexcept { return min_characters_m; }

private:
    boost::intrusive_ptr<qirui::ui::UI_TextButton> control_m;
    std::int32_t min_characters_m = 8;
};

class UI_KivPictureButtonAdapter : public UI_KivButtonAdapter {
public:
    /// `kind`: "picture_button". The control is as large as its first picture and 8 pixels.
    UI_KivPictureButtonAdapter(tolvu::name_t kind, const tolvu::dictionary_t& parameters,
                               const WidgetNode& parent, const FactoryToken& token);
    ~UI_KivPictureButtonAdapter() override;

    /// The picture of the state of the message's modifier keys.
    void GetImage(qirui::ui::UI_PictureSupplyMessage* message) override;
    /// The control's size, at least the "width" and "height" parameters (truncated).
    void measure(tolvu::extents_t& extents) override;
    boost::intrusive_ptr<qirui::ui::UI_Button> GetButton() override { return control_m; }
    /// The state's pictures and its tooltip.
    void ShowState(const ButtonState& state) override;

    const boost::intrusive_ptr<qirui::ui::UI_PictureButton>& GetControl() const noexcept { return control_m; }

private:
    boost::intrusive_ptr<qirui::ui::UI_PictureButton> control_m;
};

class UI_KivPictureTextButtonAdapter : public UI_KivButtonAdapter {
public:
    /// `kind`: "picture_text_button".
    UI_KivPictureTextButtonAdapter(tolvu::name_t kind, const tolvu::dictionary_t& parameters,
                                   const WidgetNode& parent, const FactoryToken& token);
    ~UI_KivPictureTextButtonAdapter() override;

    /// The picture of the state of the message's modifier keys.
    void GetImage(qirui::ui::UI_PictureSupplyMessage* message) override;
    /// As the text button without the zero digits, with the picture beside the text.
    void measure(tolvu::extents_t& extents) override;
    boost::intrusive_ptr<qirui::ui::UI_Button> GetButton() override { return control_m; }
    /// The state's name, pictures and tooltip.
    void ShowState(const ButtonState& state) override;

    const boost::intrusive_ptr<qirui::ui::UI_PictureTextButton>& GetControl() const noexcept {
        return control_m;
    }

private:
    boost::intrusive_ptr<qirui::ui::UI_PictureTextButton> control_m;
};

class UI_KivHotTextButtonAdapter : public UI_KivButtonAdapter {
public:
    /// `kind`: the view name, "link_button".
    UI_KivHotTextButtonAdapter(tolvu::name_t kind, const tolvu::dictionary_t& parameters,
                               const WidgetNode& parent, const FactoryToken& token);
    ~UI_KivHotTextButtonAdapter() override;

    /// The recommended size of the name and of every state's name, at least the control's height and
    /// the "width" and "height" parameters.
    void measure(tolvu::extents_t& extents) override;
    boost::intrusive_ptr<qirui::ui::UI_Button> GetButton() override { return control_m; }
    /// The state's name (the adapter's name when the state has none) and its tooltip.
    void ShowState(const ButtonState& state) override;

    const boost::intrusive_ptr<qirui::ui::UI_HotTextButton>& GetControl() const noexcept { return control_m; }

private:
    boost::intrusive_ptr<qirui::ui::UI_HotTextButton> control_m;
};

} // namespace qirmirtkiv
