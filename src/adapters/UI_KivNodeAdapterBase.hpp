#pragma once

// UI_KivNodeAdapterBase: the base of every widget adapter. An adapter stands between one Kiv view
// definition (its parameters), the sheet cells it names and the toolkit control it creates. The base
// reads the common widget parameters, binds the name, the label and the hover value to cells, keeps
// the view's image and resource services, creates, measures and places the widget's optional label,
// supplies images by name and for picture-supply messages, and hooks the tooltip, scale and hover
// up to the adapter's control.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <boost/function.hpp>
#include <boost/intrusive_ptr.hpp>
#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include "adapters/ImageSet.hpp"
#include "adapters/Localization.hpp"
#include "adapters/ParameterKeys.hpp"
#include "hosting/UI_KivOwnedAdapter.hpp"
#include "hosting/UI_KivViewHolder.hpp"
#include "qircore/UString.hpp"
#include "qirui/UI_ControlView.hpp"
#include "qirui/UI_Messages.hpp"
#include "qirui/UI_StaticImage.hpp"
#include "qirui/UI_StaticText.hpp"
#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "values/export.hpp"
#include "values/layout_records.hpp"
#include "values/name.hpp"
#include "values/poly_view.hpp"
#include "values/vector.hpp"

namespace qircore::filesupport {
class Dir;
class File;
} // namespace qircore::filesupport
namespace qirui::pennet {
class ImageInterface;
class SupplierInterface;
} // namespace qirui::pennet
namespace qirui::utility {
class PennetImageResourceCache;
}
namespace qirui::ui {
class ResourceManager;
}

namespace qirmirtkiv {

struct FactoryToken;
struct WidgetNode;
struct ThemeEntry;

class QMK_EXPORT UI_KivNodeAdapterBase : public UI_KivOwnedAdapter {
public:
    using hover_setter_t = boost::function<void(const tolvu::any_regular_t&)>;
    using resource_provider_t = boost::function<tolvu::vector<unsigned char>(tolvu::name_t)>;

    /// Reads the common parameters and binds "name", "label" and "value_hover" where they name cells;
    /// creates no control and no label. "name" or "label" of another type than a name or a string
    /// raises bad_cast; a bound cell the sheet lacks raises the sheet's monitor error.
    UI_KivNodeAdapterBase(const tolvu::dictionary_t& parameters, const FactoryToken& token,
                          bool fitImageSize);
    UI_KivNodeAdapterBase(const UI_KivNodeAdapterBase&) = default;
    UI_KivNodeAdapterBase& operator=(const UI_KivNodeAdapterBase&) = default;
    ~UI_KivNodeAdapterBase() override;

    /// Sets the localized name; when a label follows the name, updates it and re-lays the view out as
    /// "dialog_resize" says.
    virtual void SetDynamicName(const tolvu::any_regular_t& value);
    /// Applies "theme_name" to the node of GetControlAsNode.
    virtual void CommonInit(const tolvu::dictionary_t& parameters, const WidgetNode& parent,
                            const FactoryToken& token);
    /// The node an adapter exposes for CommonInit; null here.
    virtual boost::intrusive_ptr<qirui::ui::UI_Node> GetControlAsNode();
    /// Updates the label text (not localized).
    virtual void SetDynamicLabel(const tolvu::any_regular_t& value);
    /// Answers a picture-supply message from the image set (confined when the set came from a cell).
    virtual void GetImage(qirui::ui::UI_PictureSupplyMessage* message);
    /// Answers the image label's picture-supply message.
    virtual void GetLabelImage(qirui::ui::UI_PictureSupplyMessage* message);

    qircore::UString GetIdentifier() const { return identifier_m; }
    qircore::UString GetViewHolderIdentifier() const { return view_holder_m->GetIdentifier(); }
    /// The holder of the view this adapter was made for; it owns the adapter and outlives it.
    UI_KivViewHolder& GetViewHolder() const noexcept { return *view_holder_m; }
    const qircore::UString& GetName() const noexcept { return name_m; }
    const qircore::UString& GetAlt() const noexcept { return alt_m; }
    const qirui::pennet::SupplierInterface* GetDrawSupplier() const noexcept { return draw_supplier_m; }
    /// The supplier that measures this adapter's texts: the view's; for a view made without one, the
    /// toolkit's default. Raises std::logic_error when there is neither (no node manager yet).
    const qirui::pennet::SupplierInterface& DrawSupplier() const;
    /// The same supplier, or null when there is neither.
    const qirui::pennet::SupplierInterface* FindDrawSupplier() const noexcept;

    void AddToParent(const WidgetNode& parent, boost::intrusive_ptr<qirui::ui::UI_Node> node,
                     const FactoryToken& token);
    /// The layout theme of this adapter's view holder.
    const tolvu::name_t& GetLayoutTheme() const noexcept { return view_holder_m->GetLayoutTheme(); }
    const tolvu::name_t& GetSpacingOverride() const noexcept { return spacing_override_m; }
    /// Measures and solves the view's layout again, unless the view is being built (its builder lays it
    /// out at the end).
    void ReEvaluateKivView();
    /// Takes a new dynamic name into a labelled control: sets the name, takes its mnemonic out,
    /// shows it and re-lays the view out as "dialog_resize" says.
    template <class Control> void ShowDynamicName(const tolvu::any_regular_t& value, Control* control) {
        const qircore::UString old = name_m;
        UI_KivNodeAdapterBase::SetDynamicName(value);
        if (!control || name_m == old) return;
        name_m = control->UI_ProcessStringAndSetMnemonic(name_m);
        control->SetText(name_m);
        RelayoutForNewName(old.size());
    }
    /// Re-lays the view out when a name of `oldLength` characters changed as "dialog_resize" asks.
    void RelayoutForNewName(std::size_t oldLength);

    void EnableHover(bool) {}
    void MonitorHover(const hover_setter_t& setter) { hover_setter_m = setter; }
    /// Writes "value_hover" into the hover cell, or the empty string when the hover ends.
    void SetHover(qirui::ui::UI_HoverMessage* message);
    static bool IsTextIDValid(std::size_t id) noexcept { return id < 3; }
    /// Gives the labelled control the keyboard focus.
    void OnLabelClick(qirui::ui::MessageT<qirui::ui::UI_Node>* message);
    /// The label takes the labelled control's enabled state.
    void WidgetStateChanged();

    // Labels.
    bool CreateLabel(const WidgetNode& parent, const FactoryToken& token, qircore::UString text);
    bool CreateLocalizedLabel(const WidgetNode& parent, const FactoryToken& token, qircore::UString text);
    void UpdateLabel(qircore::UString text);
    void UpdateLabelAndMnemonic(qircore::UString& text,
                                boost::intrusive_ptr<qirui::ui::UI_ControlView> control);
    /// Gives `control` the label `text` with a keyboard mnemonic: the control takes the mnemonic
    /// marked in the text and the label (created, or updated when there is one) shows the text
    /// without its marker and underlines the mnemonic; a click on the label focuses the control
    /// (OnLabelClick), the label follows the control's enabled state (WidgetStateChanged), and a
    /// label text from a cell updates label and mnemonic together. Nothing for an empty text. The
    /// handlers it installs on label and control refer to this adapter and are emptied with it.
    template <typename T>
    void CreateLabelWithMnemonic(const WidgetNode& parent, const FactoryToken& token, qircore::UString text,
                                 const boost::intrusive_ptr<T>& control) {
        if (text.empty() || !control) return;
        text = control->UI_ProcessStringAndSetMnemonic(text);
        if (text_label_m)
            UpdateLabel(text);
        else
            CreateLabel(parent, token, text);
        if (text_label_m) {
            labelled_control_m = control;
            auto click = boost::make_shared<qirui::ui::UI_MessageFunction>(
                [this](qirui::ui::MessageT<qirui::ui::UI_Node>* message) { OnLabelClick(message); });
            auto state = boost::make_shared<boost::function<void()>>([this] { WidgetStateChanged(); });
            label_hookups_m.messages.push_back(click);
            label_hookups_m.functions.push_back(state);
            text_label_m->NotifyWhenChanged(click);
            control->UI_InstallDisabledStateChangedNotifyFunction(state);
            text_label_m->RegisterMnemonicForDisplay(control->GetMnemonicLocation());
        }
        const boost::intrusive_ptr<qirui::ui::UI_ControlView> view(control);
        label_updater_m = [this, view](qircore::UString& updated) { UpdateLabelAndMnemonic(updated, view); };
    }
    /// The label of a control named by "name": an empty label text becomes the name; then, when
    /// the name is not empty, the control takes its mnemonic from it, the name keeps the text
    /// without its marker and the label shows it (CreateLabelWithMnemonic).
    template <typename T>
    void CreateNameLabel(const WidgetNode& parent, const FactoryToken& token,
                         const boost::intrusive_ptr<T>& control) {
        if (label_text_m.empty()) label_text_m = name_m;
        if (name_m.empty()) return;
        const qircore::UString marked = name_m;
        name_m = control->UI_ProcessStringAndSetMnemonic(marked);
        CreateLabelWithMnemonic(parent, token, marked, control);
    }
    /// Writes the widget's text baseline and its label's size and column into `extents`.
    void CalculateBaselines(tolvu::extents_t& extents, qirui::ui::RectT<float> textRect, float fontSize);
    static void AlignSlices(tolvu::extents_t::slice_t& into, tolvu::extents_t::slice_t other);
    void ApplySpacing(qirui::ui::RectT<float>&) {}
    /// Applies the theme entry of `item` and the spacing override to `attributes`; the label spacing.
    void GetLayoutThemeAndSpacingValues(tolvu::layout_attributes_t& attributes, unsigned long& labelSpacing,
                                        const tolvu::name_t& item) const;
    /// Places the label; the width of the label column.
    long PlaceLabel(const tolvu::place_data_t& place);
    /// How PlaceBesideLabel takes the place's positions.
    enum class positions_t {
        clamped,  ///< a negative position counts as 0 (every adapter but two)
        as_given, ///< the positions as they stand (the toggle button and the text edit)
    };
    /// Places the label and answers the control's rectangle: the place's rectangle less the label
    /// column on the left.
    qirui::ui::RectT<float> PlaceBesideLabel(const tolvu::place_data_t& place,
                                             positions_t positions = positions_t::clamped);
    /// What an adapter's place gives its control: PlaceBesideLabel, and with `transform` the result
    /// in the coordinates of the control's parent when that is not the root container.
    qirui::ui::RectT<float> GetTransformedRect(boost::intrusive_ptr<qirui::ui::UI_Node> control,
                                               const tolvu::place_data_t& place, bool transform);
    float MeasureStringWidth(const qircore::UString& text, const qircore::UString& fontName,
                             const qircore::UString& styleName, float size) const;
    unsigned long ConvertCharWidthToPixelWidth(unsigned long characters, float size) const;

    bool HasLabel() const noexcept { return has_label_m; }
    const boost::intrusive_ptr<qirui::ui::UI_StaticText>& GetTextLabel() const noexcept {
        return text_label_m;
    }
    const boost::intrusive_ptr<qirui::ui::UI_StaticImage>& GetImageLabel() const noexcept {
        return image_label_m;
    }
    const qircore::UString& GetLabelText() const noexcept { return label_text_m; }
    std::int32_t GetLabelSpacing() const noexcept { return label_spacing_m; }

    // Images.
    const ImageSet& GetImageSet() const noexcept { return image_set_m; }
    bool HasImage() const noexcept { return has_image_m; }
    /// The image of a name: the view's image cache, the resource folder, the host's resource
    /// manager, the toolkit's own images, in that order; null when none has it. A name from a cell
    /// value (`confined`) must stay inside the resource folder, else none is found.
    const qirui::pennet::ImageInterface* GetImage(const std::string& name, bool confined);

    /// Gives a control that draws this adapter's image set (an image checkbox or radio button) its
    /// pictures and its look: with "button_style" true it draws like a button, 40 x 20, else it is
    /// 18 x 18; the picture fits the control as "fit_image_size" says.
    template <typename Control>
    void PrepareImageControl(Control& control, const tolvu::dictionary_t& parameters) {
        const bool button_style = tolvu::get_value_or(parameters, keys::button_style, false);
        preferred_width_m = button_style ? 40 : 18;
        preferred_height_m = button_style ? 20 : 18;
        control.SetImageSupplyFunction([this](qirui::ui::UI_PictureSupplyMessage* message) {
            UI_KivNodeAdapterBase::GetImage(message);
        });
        control.SetDrawsLikeAButton(button_style);
        control.SetFitImageSize(fit_image_size_m);
    }

    // The hook-ups of a control: tooltip, scale and hover.
    template <typename Control>
    void ApplyToolTip(const boost::intrusive_ptr<Control>& control, std::int32_t width = 400) {
        if (alt_m.empty()) return;
        qircore::UString text = alt_m;
        LocalizeString(text);
        control->UI_SetToolTip(text, width);
    }
    template <typename Control> void ApplyScaleMatrix(const boost::intrusive_ptr<Control>& control) {
        if (!scale_matrix_m.IsIdentity()) control->UI_SetMatrix(scale_matrix_m);
    }
    template <typename Control> void HookUpHover(const boost::intrusive_ptr<Control>& control) {
        if (value_hover_m == tolvu::any_regular_t()) return;
        control->NotifyHover(MakeHoverHandler());
    }
    /// Gives a field its preferred size and the focus wish, names it by the identifier and hooks up
    /// its tooltip and hover.
    template <typename Control> void PrepareField(const boost::intrusive_ptr<Control>& control) {
        control->UI_SetLocalRectF(
            {0, 0, static_cast<float>(preferred_width_m), static_cast<float>(preferred_height_m)});
        control->SetWantsKeyboardFocus(wants_focus_m);
        control->UI_SetNodeID(qircore::UTF16to8(identifier_m));
        ApplyToolTip(control);
        HookUpHover(control);
    }

protected:
    /// The hook-ups that every standard adapter gives its control (each where the adapter has it).
    enum hookups_t : unsigned { hook_tooltip = 1, hook_hover = 2, hook_scale = 4, hook_all = 7 };

    /// Registers a control of this adapter: appended to the parent's container, registered under the
    /// identifier (its node ID too), given the tooltip, hover and scale hook-ups, shown, and proposed
    /// for the initial focus when "set_default_focus" asks.
    template <typename Control>
    void RegisterControl(const boost::intrusive_ptr<Control>& control, const WidgetNode& parent,
                         const FactoryToken& token, unsigned hookups = hook_all) {
        AddToParent(parent, control, token);
        RegisterNode(control, token);
        if (hookups & hook_tooltip) ApplyToolTip(control);
        if (hookups & hook_hover) HookUpHover(control);
        control->UI_Show(true);
        if (set_default_focus_m) ProposeFocus(control, token);
        if (hookups & hook_scale) ApplyScaleMatrix(control);
    }
    void RegisterNode(const boost::intrusive_ptr<qirui::ui::UI_Node>& node, const FactoryToken& token);
    void ProposeFocus(const boost::intrusive_ptr<qirui::ui::UI_Node>& node, const FactoryToken& token);

    /// The image of a literal name from the script.
    virtual const qirui::pennet::ImageInterface* GetImage(const std::string& name);
    /// The file of a resource name under the resource folder, resolved as image names are (a name
    /// from a cell value, `confined`, must stay inside the folder); null when there is no folder,
    /// a folder on the way is missing, or a confined name leaves the folder.
    std::unique_ptr<qircore::filesupport::File> ResolveResourceFile(const std::string& name,
                                                                    bool confined) const;
    bool ShouldRelayout(long newWidth, long oldWidth) const;
    qirui::ui::UI_HoverHandler MakeHoverHandler();

    // The common parameters, as read.
    qircore::UString name_m;
    qircore::UString alt_m;
    qircore::UString identifier_m;
    qircore::UString extra_text_m;
    std::int32_t preferred_width_m = 0;
    std::int32_t preferred_height_m = 0;
    std::int32_t width_m = 0;
    std::int32_t height_m = 0;
    bool wants_focus_m = true;
    bool set_default_focus_m = false;
    bool commit_button_m = false;
    tolvu::any_regular_t value_hover_m;
    hover_setter_t hover_setter_m;
    const qirui::pennet::SupplierInterface* draw_supplier_m = nullptr;
    UI_KivViewHolder* view_holder_m = nullptr;
    bool has_label_m = false;
    bool is_image_label_m = false;
    boost::intrusive_ptr<qirui::ui::UI_StaticText> text_label_m;
    boost::intrusive_ptr<qirui::ui::UI_StaticImage> image_label_m;
    qircore::UString label_text_m;
    std::int32_t label_baseline_m = 0;
    std::int32_t label_height_m = 0;
    qirui::ui::TextSizeID text_size_id_m = qirui::ui::UI_ControlView::DefaultTextSizeId();
    ImageSet image_set_m;
    bool has_image_m = false;
    /// The image set came from a cell value: its names are looked up confined to the resource
    /// folder when a picture is supplied.
    bool image_set_confined_m = false;
    bool fit_image_size_m = true;
    resource_provider_t resource_provider_m;
    const qirui::ui::ResourceManager* resource_manager_m = nullptr;
    const qircore::filesupport::Dir* resource_folder_m = nullptr;
    qirui::ui::ScaleMatrixT<float> scale_matrix_m{};
    tolvu::name_t spacing_override_m;
    boost::function<void(qircore::UString&)> label_updater_m;
    std::int32_t dialog_resize_m = 2;
    std::int32_t label_spacing_m = 1;
    std::int32_t theme_font_size_m = -1;
    std::uint32_t tab_weight_m = 0;
    qirui::utility::PennetImageResourceCache* image_cache_m = nullptr;
    boost::intrusive_ptr<qirui::ui::UI_Node> labelled_control_m;

    /// Handlers this adapter installed on nodes that may outlive it; emptied when it goes (a copy
    /// of an adapter starts without any).
    struct installed_handlers_t {
        installed_handlers_t() = default;
        installed_handlers_t(const installed_handlers_t&) {}
        installed_handlers_t& operator=(const installed_handlers_t&) { return *this; }
        ~installed_handlers_t() {
            for (auto& m : messages) m->clear();
            for (auto& f : functions) f->clear();
        }
        std::vector<qirui::ui::UI_MessageHandler> messages;
        std::vector<boost::shared_ptr<boost::function<void()>>> functions;
    };
    installed_handlers_t label_hookups_m;

private:
    /// The node-free parts of the base's own views (name, label), bound by reference.
    struct name_view_t {
        UI_KivNodeAdapterBase* adapter;
        void display(const tolvu::any_regular_t& value) { adapter->SetDynamicName(value); }
    };
    struct label_view_t {
        UI_KivNodeAdapterBase* adapter;
        void display(const tolvu::any_regular_t& value) { adapter->SetDynamicLabel(value); }
    };
    struct hover_controller_t {
        UI_KivNodeAdapterBase* adapter;
        void monitor(const tolvu::cell_setter_t& setter) { adapter->MonitorHover(setter); }
        void enable(bool enabled) { adapter->EnableHover(enabled); }
    };

    void BindNameOrLabel(const FactoryToken& token, tolvu::name_t cell, bool label);
    const qirui::pennet::ImageInterface* FindImage(const std::string& name);
    std::unique_ptr<qircore::filesupport::File> ResolveResourcePath(const std::string& path) const;
};

} // namespace qirmirtkiv
