#pragma once

// The adapter of the Kiv view "file_picker": the toolkit's file picker, a path field with a button
// that asks a file dialog for another path. Its cell holds the path as a string; the dialog's kind,
// title and filters come from the parameters (the filters also from a cell of the model sheet).

#include <string>
#include <vector>

#include "adapters/graphic/UI_KivGraphicAdapter.hpp"
#include "qirui/UI_FilePicker.hpp"
#include "qirui/UI_Messages.hpp"
#include "values/any_regular.hpp"
#include "values/poly_view.hpp"

namespace qirmirtkiv {

/// The filter records of an array of filter dictionaries, in order: from each its
/// "file_filter_description" (localized) and twice its "file_filter_name", both UTF-8 strings. An
/// element that is no dictionary, or lacks either key or holds a non-string there, raises bad_cast.
std::vector<qirui::ui::FileDialogFilterInfo> FileDialogFilters(const tolvu::array_t& filters);

class UI_KivFilePickerAdapter : public UI_KivGraphicAdapter<qirui::ui::UI_FilePicker> {
public:
    /*
        Its own control is made with the localized "pick_name" (default empty) and "characters"
        (default 30). "pick_type" 1 or 2 stays, anything else is 0; "pick_title" (localized) is the
        dialog's title. With pick type 0 or 2, "filters" (an array of filter dictionaries, or the name
        of a model cell holding one) is the filter list; with 1 it is not looked at. The label is
        "label", else "name"; tooltip, hover and matrix apply, and the control is registered under
        the identifier.
    */
    UI_KivFilePickerAdapter(tolvu::name_t name, const tolvu::dictionary_t& parameters,
                            const WidgetNode& parent, const FactoryToken& token);
    ~UI_KivFilePickerAdapter() override;

    /// The cell's path becomes the stored path and the control's, also when it is the same.
    void display(const std::string& path);
    void monitor(const tolvu::typed_setter_t<std::string>& setter) { setter_m = setter; }
    void enable(bool enabled) { control_m->SetDisabled(!enabled); }
    /// The control's own measure, with the baseline and the label column.
    void measure(tolvu::extents_t& extents);

    /// The control's filter list from an array of filter dictionaries (FileDialogFilters): nothing
    /// reaches the control when an element is malformed.
    void SetFilters(const tolvu::array_t& filters);

    /// The control's path, up to its first zero byte, is sent when it differs from the stored one.
    void HandlePathChanged(qirui::ui::MessageT<qirui::ui::UI_Node>* message);

    const std::string& GetPath() const noexcept { return path_m; }

private:
    std::string path_m;
    tolvu::typed_setter_t<std::string> setter_m;
};

} // namespace qirmirtkiv
