// A canvas host: it loads the library at run time as a canvas framework loads its widget-set plug-in
// (dlopen, then the one C entry get_widget_set), gives the widget set its procedures, shows a canvas
// made from a Kiv layout over a sheet of its own inside a window of its own, clicks the canvas's
// controls by sending the canvas window the mouse messages a user's clicks would bring, prints what
// reaches its button notifier, writes the canvas as a PNG, closes its window and terminates the
// plug-in.
//
//   canvas_host [--library PATH] [--click ID]... [--png FILE] SHEET.mrt LAYOUT.kiv
//
// It links the script core that the host interface is written in (values, expressions, sheets) and
// the platform, never the library. Exit status: 0 done, 2 a library, script, file or click error,
// 64 wrong arguments.

#include <dlfcn.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "expression/stream_error.hpp"
#include "property_model/mirt_parser.hpp"
#include "property_model/sheet.hpp"
#include "qirui/UI_NodeManager.hpp"
#include "qirui/UserSimulator.hpp"
#include "ulk/ICanvasWidgetSet.hpp"
#include "values/tpx_cel.hpp"
#include "win32/windows.hpp"

namespace {

namespace ui = qirui::ui;
namespace v0 = tolvu::ulk_canvas::version_0;
using tolvu::any_regular_t;
using tolvu::dictionary_t;
using tolvu::name_t;

const char usage[] = "usage: canvas_host [--library PATH] [--click ID]... [--png FILE] SHEET.mrt LAYOUT.kiv";

struct options_t {
    bool help = false;
    std::string library = QMK_LIBRARY_PATH;
    std::vector<std::string> clicks;
    std::string png;
    std::string sheet;
    std::string layout;
};

struct usage_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

options_t parse_options(int argc, char** argv) {
    options_t options;
    std::vector<std::string> operands;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto argument = [&]() -> std::string {
            if (i + 1 == argc) throw usage_error(arg + " needs an argument");
            return argv[++i];
        };
        if (arg == "-h" || arg == "--help") {
            options.help = true;
            return options;
        }
        if (arg == "--library")
            options.library = argument();
        else if (arg == "--click")
            options.clicks.push_back(argument());
        else if (arg == "--png")
            options.png = argument();
        else if (arg.starts_with("--"))
            throw usage_error("unknown option " + arg);
        else
            operands.push_back(arg);
    }
    if (operands.size() != 2) throw usage_error("a sheet and a layout are needed");
    options.sheet = operands[0];
    options.layout = operands[1];
    return options;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// A value as tpx_cel text on one line.
std::string one_line(const any_regular_t& value) {
    std::ostringstream out;
    tolvu::write_tpx_cel(out, value);
    std::string text;
    bool line_start = false;
    for (const char c : out.str()) {
        if (c == '\n') {
            text += ' ';
            line_start = true;
        } else if (!(line_start && c == '\t')) {
            text += c;
            line_start = false;
        }
    }
    return text;
}

// The host's procedures. This host has no translations (a localizable text is its default text)
// and manages a colour given as {r, g, b} (numbers from 0 to 255) to that colour, any other to grey.

tolvu::string_t localize(const std::string& text) {
    const std::size_t equals = text.find('=');
    return tolvu::string_t(equals == std::string::npos ? text : text.substr(equals + 1));
}

unsigned char component(const dictionary_t& colour, const char* key) {
    double value = 128;
    tolvu::get_value(colour, name_t(key), value);
    return static_cast<unsigned char>(value < 0 ? 0 : value > 255 ? 255 : value + 0.5);
}

void manage_colour(const dictionary_t&, const any_regular_t& value, void* output) {
    dictionary_t colour;
    value.cast(colour);
    unsigned char* pixel = static_cast<unsigned char*>(output); // alpha, red, green, blue
    pixel[0] = 255;
    pixel[1] = component(colour, "r");
    pixel[2] = component(colour, "g");
    pixel[3] = component(colour, "b");
}

void window_closed(HWND) {
    std::cout << "canvas window closed\n";
}

void notified(name_t action, const any_regular_t& value, void*) {
    std::cout << "notified: " << action.c_str() << " " << one_line(value) << "\n";
}

std::shared_ptr<tolvu::sheet_t> read_sheet(const std::string& path) {
    auto sheet = std::make_shared<tolvu::sheet_t>();
    sheet->machine.set_variable_lookup([s = sheet.get()](name_t name) { return s->lookup_variable(name); });
    std::istringstream text(read_file(path));
    try {
        tolvu::parse_mirt_script(text, tolvu::line_position_t(name_t(path.c_str())),
                                 tolvu::make_mirt_callback_suite(*sheet));
    } catch (const tolvu::stream_error_t& error) {
        throw std::runtime_error(tolvu::stream_error_report(error));
    }
    sheet->recalculate();
    return sheet;
}

/// The plug-in loaded and initialized; terminated and deleted when it goes. The library stays
/// loaded until the process ends: the toolkit may release what it made until then.
class plugin_t {
public:
    explicit plugin_t(const std::string& path) {
        void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) throw std::runtime_error(dlerror());
        const auto entry = reinterpret_cast<v0::get_widget_set_t>(dlsym(library, "get_widget_set"));
        if (!entry) throw std::runtime_error(dlerror());
        widget_set_m.reset(entry());
        dictionary_t procedures;
        procedures[name_t("localization_proc")] = any_regular_t(v0::localization_proc(&localize));
        procedures[name_t("color_management_proc")] =
            any_regular_t(v0::color_management_proc(&manage_colour));
        procedures[name_t("layout_cleanup_proc")] = any_regular_t(v0::layout_cleanup_proc(&window_closed));
        widget_set_m->initialize(procedures);
    }
    plugin_t(const plugin_t&) = delete;
    plugin_t& operator=(const plugin_t&) = delete;
    ~plugin_t() { widget_set_m->terminate(); }

    v0::ICanvasWidgetSet* operator->() const { return widget_set_m.get(); }

private:
    std::unique_ptr<v0::ICanvasWidgetSet> widget_set_m;
};

/// A top-level window of the host's own; destroying it ends the canvases inside.
class host_window_t {
public:
    host_window_t() : window_m(win32_standin::create_window(nullptr, nullptr, 40, 40, 640, 480)) {}
    host_window_t(const host_window_t&) = delete;
    host_window_t& operator=(const host_window_t&) = delete;
    ~host_window_t() {
        if (IsWindow(window_m)) DestroyWindow(window_m);
    }
    HWND get() const noexcept { return window_m; }

private:
    HWND window_m;
};

/// The centre of a control of the canvas, in the canvas window's coordinates.
LPARAM centre_of(ui::UI_Node& root, const std::string& id) {
    const ui::UI_Node* node = ui::UserSimulator::FindNodeByID(&root, id);
    if (!node) throw std::runtime_error("the canvas has no control '" + id + "'");
    const ui::RectT<float> r = node->UI_GetLocalRectF(false);
    const ui::PointT<float> p =
        root.UI_GlobalToLocalF(node->UI_LocalToGlobalF(ui::PointT<float>{r.width / 2, r.height / 2}));
    return MAKELPARAM(static_cast<int>(p.x), static_cast<int>(p.y));
}

int run(const options_t& options) {
    const std::shared_ptr<tolvu::sheet_t> sheet = read_sheet(options.sheet);
    const std::string layout = read_file(options.layout);
    const plugin_t widget_set(options.library);
    const host_window_t host_window;

    dictionary_t parameters;
    parameters[name_t("button_notifier")] = any_regular_t(v0::button_notifier_t(&notified));
    parameters[name_t("supports_hittest")] = any_regular_t(true);
    tolvu::sheet_t* layout_sheet = nullptr;
    ui::UI_Node* root = nullptr;
    name_t view_name;
    const HWND canvas =
        widget_set->create_canvas(layout.data(), static_cast<std::uint32_t>(layout.size()), sheet, parameters,
                                  &layout_sheet, &view_name, nullptr, &root);
    if (!canvas) throw std::runtime_error(options.layout + " makes no canvas");
    SetParent(canvas, host_window.get());
    ui::UI_NodeManager::Get()->Pump(); // the toolkit takes the window's size, as a message loop would
    RECT size{};
    GetClientRect(canvas, &size);
    std::cout << "canvas: view " << view_name.c_str() << ", " << size.right << " x " << size.bottom << "\n";

    for (const std::string& id : options.clicks) {
        const LPARAM point = centre_of(*root, id);
        SendMessageW(canvas, WM_LBUTTONDOWN, MK_LBUTTON, point);
        SendMessageW(canvas, WM_LBUTTONUP, 0, point);
        ui::UI_NodeManager::Get()->Pump();
    }
    if (!options.png.empty()) {
        ui::UserSimulator::RenderToPNG(*root, options.png);
        std::cout << "wrote " << options.png << "\n";
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        const options_t options = parse_options(argc, argv);
        if (options.help) {
            std::cout
                << usage << "\n"
                << "Shows the layout over the sheet as a canvas of the library loaded from PATH (this\n"
                << "build's by default), clicks the controls of the identifiers ID in order, prints what\n"
                << "reaches the host's button notifier and writes the canvas to FILE.\n";
            return 0;
        }
        return run(options);
    } catch (const usage_error& error) {
        std::cerr << "canvas_host: " << error.what() << "\n" << usage << "\n";
        return 64;
    } catch (const std::exception& error) {
        std::cerr << "canvas_host: " << error.what() << "\n";
        return 2;
    }
}
