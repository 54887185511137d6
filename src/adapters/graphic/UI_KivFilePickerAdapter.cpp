/*
 * Connects a file picker control to a cell that holds a path as UTF-8 text, while the control
 * works in UTF-16. display writes the cell's path to the control, and HandlePathChanged sends a
 * changed path back. path_m, the path last displayed, decides whether there is anything to send.
 * The constructor also prepares the pick type, the file filters and the label.
 */
#include "adapters/graphic/UI_KivFilePickerAdapter.hpp"

#include <algorithm>
#include <cstdint>
#include <string>

#include "adapters/ParameterKeys.hpp"
#include "values/dictionary.hpp"

namespace qirmirtkiv {

using qirui::ui::FileDialogFilterInfo;
using qirui::ui::UI_FilePicker;
using tolvu::array_t;
using tolvu::dictionary_t;

std::vector<FileDialogFilterInfo> FileDialogFilters(const array_t& filters) {
    std::vector<FileDialogFilterInfo> records;
    for (const tolvu::any_regular_t& element : filters) {
        const dictionary_t filter = element.cast<dictionary_t>();
        // A missing key reads as the empty value, which is no string either (bad_cast).
        auto text = [&filter](tolvu::name_t key) {
            return tolvu::get_value_or(filter, key, tolvu::any_regular_t()).cast<std::string>();
        };
        // Converted from UTF-8, so that a description or an extension in any script survives.
        FileDialogFilterInfo record;
        record.description = LocalizedText(text(keys::file_filter_description));
        record.extensions = UTF8ToUTF16String(text(keys::file_filter_name));
        // One text of the filter serves as both extensions and types.
        record.types = record.extensions;
        records.push_back(record);
    }
    return records;
}

UI_KivFilePickerAdapter::UI_KivFilePickerAdapter(tolvu::name_t name, const dictionary_t& parameters,
                                                 const WidgetNode& parent, const FactoryToken& token)
    : UI_KivGraphicAdapter(name, parameters, parent, token, [&parameters] {
          std::int32_t characters = 30;
          tolvu::get_value(parameters, keys::characters, characters);
          const qircore::UString pick_name =
              LocalizedText(tolvu::get_value_or(parameters, keys::pick_name, std::string()));
          return boost::intrusive_ptr<UI_FilePicker>(new UI_FilePicker(pick_name, characters));
      }) {
    UI_FilePicker& control = *control_m;
    if (std::string title; tolvu::get_value(parameters, keys::pick_title, title))
        control.SetPickTitle(LocalizedText(title));
    control.SetWantsFocus(wants_focus_m);
    std::int32_t pick_type = 0;
    tolvu::get_value(parameters, keys::pick_type, pick_type);
    // Anything but 1 and 2 counts as 0, so 3 or -1 gives 0.
    if (pick_type != 1 && pick_type != 2) pick_type = 0;
    SetNodeIdentifier();
    control.pickType = pick_type;
    // Type 1 takes no filters, and the key is not even read. For the others an array is set once;
    // failing that, the key is tried as a cell whose list is set whenever it is displayed.
    if (pick_type != 1) {
        array_t filters;
        if (tolvu::get_value(parameters, keys::filters, filters))
            SetFilters(filters);
        else
            BindView<array_t>(parameters, keys::filters, *token.model_sheet,
                              [this](const array_t& list) { SetFilters(list); });
    }
    control.NotifyWhenChanged(
        ChangeHandler([this](qirui::ui::MessageT<qirui::ui::UI_Node>* m) { HandlePathChanged(m); }));
    // The view's name stands in for a missing label text; when both are empty no label is made.
    if (label_text_m.empty()) label_text_m = name_m;
    if (!label_text_m.empty()) CreateLocalizedLabel(parent, token, label_text_m);
    SetLocalizedToolTip();
    HookUpHover();
    ApplyControlMatrix();
    JoinView(parent, token, true);
    control.UI_Show(true);
}

UI_KivFilePickerAdapter::~UI_KivFilePickerAdapter() = default;

void UI_KivFilePickerAdapter::display(const std::string& path) {
    // Stored before the control is set: should SetValue report a change, HandlePathChanged finds
    // the same path and sends nothing.
    path_m = path;
    control_m->SetValue(qircore::UTF8to16(path));
}

void UI_KivFilePickerAdapter::measure(tolvu::extents_t& extents) {
    control_m->measure(extents);
    // The baselines need the size the control has just measured, so the order of the two calls
    // matters.
    const qirui::ui::RectT<float> r{0, 0, static_cast<float>(extents.horizontal.length),
                                    static_cast<float>(extents.vertical.length)};
    CalculateBaselines(extents, r, qirui::ui::UI_ControlView::DefaultTextSize());
}

void UI_KivFilePickerAdapter::SetFilters(const array_t& filters) {
    control_m->SetFilter(FileDialogFilters(filters));
}

void UI_KivFilePickerAdapter::HandlePathChanged(qirui::ui::MessageT<qirui::ui::UI_Node>*) {
    std::string path = qircore::UTF16to8(control_m->GetValue());
    // Cuts the text at its first null character: "a.png" followed by nulls becomes "a.png".
    // Without a null, find gives npos, and erasing from there would throw; the minimum makes it
    // the end, where nothing is erased.
    path.erase(std::min(path.find('\0'), path.size()));
    if (!setter_m) return;
    // path_m is left alone here; display updates it when the cell shows the new path.
    if (path != path_m) setter_m(path);
}

} // namespace qirmirtkiv
