#pragma once

// The canvas host's widget-set interface, version 0, and the procedure types that the host and a
// widget-set plug-in hand each other inside regular values.
//
// A plug-in exports one C function, get_widget_set, that returns a new ICanvasWidgetSet. The host
// initializes it with a dictionary of its procedures, reads the plug-in's own procedures and layout
// machine, creates canvases (native child windows showing a Kiv layout), sends commands, terminates
// it and deletes it. Both sides build with this header alone: it needs the value types (names,
// regular values, dictionaries) and the native window handle, nothing else of the library.
//
// Procedures travel as plain function pointers inside any_regular_t. Each procedure type below has
// a type record of its own name, so a host and a plug-in built apart recognise each other's values
// (a typed lookup of the wrong type finds nothing).

#include <cstdint>
#include <memory>
#include <string>

#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "values/name.hpp"
#include "values/string.hpp"
#include "values/type_info.hpp"
#include "values/vector.hpp"
#include "win32/base_types.hpp"

namespace tolvu {
class sheet_t;
class virtual_machine_t;
} // namespace tolvu

namespace qirui::ui {
class UI_Node;
} // namespace qirui::ui

namespace tolvu::ulk_canvas {

/// Gives the bytes of a resource (a Kiv or Mirt script, an image) by name; the opaque pointer is
/// the canvas parameter "resource_provider_data". Canvas parameter "resource_provider".
using resource_provider_t = tolvu::vector<unsigned char> (*)(tolvu::name_t resource, void* data);

namespace version_0 {

/// Colour-manages one drawing: the destination profile dictionary, the drawing's application value
/// and the drawing layer's output pointer. Host key "color_management_proc".
using color_management_proc = void (*)(const tolvu::dictionary_t& profile, const tolvu::any_regular_t& data,
                                       void* output);
/// Translates an 8-bit text into the user's language. Host key "localization_proc".
using localization_proc = tolvu::string_t (*)(const std::string& text);
/// Told that a canvas window was destroyed. Host key "layout_cleanup_proc".
using layout_cleanup_proc = void (*)(HWND window);
/// Receives a canvas's actions with their values; the opaque pointer is the canvas parameter
/// "button_notifier_data". Canvas parameter "button_notifier".
using button_notifier_t = void (*)(tolvu::name_t action, const tolvu::any_regular_t& value, void* data);
/// A procedure of the plug-in's procedure dictionary: takes the host's description of its look.
using monitor_option_t = void (*)(const tolvu::any_regular_t& value);
/// Throws the exception that its selector names; the argument of "test_catch_exception".
using exception_tester = void (*)(std::int32_t selector);

/*
    The widget set. Its virtual operations, in slot order:
      1. initialize, 2. procedures, 3. layout_machine, 4. execute_command, 5. terminate,
      6. the deleting destructor, 7. create_canvas.
    The order is the interface: a host built apart calls the slots by position.
*/
class ICanvasWidgetSet {
public:
    /// Takes the host's procedures (a dictionary of the keys above); true when the plug-in is ready.
    virtual bool initialize(const tolvu::dictionary_t& host) = 0;
    /// The plug-in's own procedures (monitor_option_t values by name); the widget set keeps it.
    virtual tolvu::dictionary_t* procedures() = 0;
    /// The virtual machine of layout expressions, on which the host may install lookups.
    virtual tolvu::virtual_machine_t* layout_machine() = 0;
    /// Runs a command with its argument and returns its result (the empty value for most).
    virtual tolvu::any_regular_t execute_command(const tolvu::name_t& command,
                                                 const tolvu::any_regular_t& argument) = 0;
    /// Ends the plug-in's use in this process; only the destructor may follow.
    virtual void terminate() = 0;
    /// The host deletes the widget set through this destructor.
    virtual ~ICanvasWidgetSet() = default;
    /*
        Makes a canvas from the Kiv text (`length` bytes, not necessarily zero-terminated) over the
        model sheet (may be empty) with the canvas parameters. Writes the view's layout sheet to
        `layoutSheet` and its root node to `rootNode` (both required), and the name and parameters of
        the script's outermost view to `viewName` and `viewParameters` when they are not null. Returns
        the canvas's native window, or null (writing only the name and parameters) when the script
        makes no root.
    */
    virtual HWND create_canvas(const char* text, std::uint32_t length,
                               std::shared_ptr<tolvu::sheet_t> modelSheet,
                               const tolvu::dictionary_t& parameters, tolvu::sheet_t** layoutSheet,
                               tolvu::name_t* viewName, tolvu::dictionary_t* viewParameters,
                               qirui::ui::UI_Node** rootNode) = 0;

protected:
    ICanvasWidgetSet() = default;
    ICanvasWidgetSet(const ICanvasWidgetSet&) = default;
    ICanvasWidgetSet& operator=(const ICanvasWidgetSet&) = default;
};

/// The type of get_widget_set, for a host that finds it at run time (dlsym).
using get_widget_set_t = ICanvasWidgetSet* (*)();

} // namespace version_0

/// Names of the procedure types' records.
namespace type_names {
inline constexpr char resource_provider_t[] = "resource_provider_t:ulk_canvas:tolvu";
inline constexpr char color_management_proc[] = "color_management_proc:version_0:ulk_canvas:tolvu";
inline constexpr char localization_proc[] = "localization_proc:version_0:ulk_canvas:tolvu";
inline constexpr char layout_cleanup_proc[] = "layout_cleanup_proc:version_0:ulk_canvas:tolvu";
inline constexpr char button_notifier_t[] = "button_notifier_t:version_0:ulk_canvas:tolvu";
inline constexpr char monitor_option_t[] = "monitor_option_t:version_0:ulk_canvas:tolvu";
inline constexpr char exception_tester[] = "exception_tester:version_0:ulk_canvas:tolvu";
} // namespace type_names

} // namespace tolvu::ulk_canvas

/// The plug-in's one entry: a new widget set, owned by the caller. It does nothing else.
extern "C" QMK_EXPORT tolvu::ulk_canvas::version_0::ICanvasWidgetSet* get_widget_set();

namespace tolvu::version_1 {

template <>
struct type_record<ulk_canvas::resource_provider_t>
    : named_type_record<ulk_canvas::type_names::resource_provider_t> {};
template <>
struct type_record<ulk_canvas::version_0::color_management_proc>
    : named_type_record<ulk_canvas::type_names::color_management_proc> {};
template <>
struct type_record<ulk_canvas::version_0::localization_proc>
    : named_type_record<ulk_canvas::type_names::localization_proc> {};
template <>
struct type_record<ulk_canvas::version_0::layout_cleanup_proc>
    : named_type_record<ulk_canvas::type_names::layout_cleanup_proc> {};
template <>
struct type_record<ulk_canvas::version_0::button_notifier_t>
    : named_type_record<ulk_canvas::type_names::button_notifier_t> {};
template <>
struct type_record<ulk_canvas::version_0::monitor_option_t>
    : named_type_record<ulk_canvas::type_names::monitor_option_t> {};
template <>
struct type_record<ulk_canvas::version_0::exception_tester>
    : named_type_record<ulk_canvas::type_names::exception_tester> {};

} // namespace tolvu::version_1
