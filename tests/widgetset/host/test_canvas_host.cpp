// A canvas host as the plug-in's hosts are: it loads the built library at run time (dlopen), finds
// get_widget_set (dlsym) and drives the widget set through ICanvasWidgetSet alone. It links the
// script core that the interface is written in (values, the expression machine, the property model
// of the sheets it gives canvases) and the platform's shared libraries, never the library itself. Each test
// is a process of its own: the widget set's bootstrap runs once per process and terminate ends the plug-in's
// use of it.

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "expression/parser.hpp"
#include "expression/virtual_machine.hpp"
#include "pennet/Image.hpp"
#include "property_model/mirt_parser.hpp"
#include "property_model/sheet.hpp"
#include "qircore/DebugAssert.hpp"
#include "qircore/Error.hpp"
#include "qircore/Localizer.hpp"
#include "qirui/OS_Window.hpp"
#include "qirui/Theme.hpp"
#include "qirui/UI_Dialog.hpp"
#include "qirui/UI_NodeManager.hpp"
#include "qirui/UserSimulator.hpp"
#include "ulk/ICanvasWidgetSet.hpp"
#include "values/tpx_cel.hpp"
#include "win32/windows.hpp"

namespace tolvu::version_1 {
// Values in failure messages as tpx_cel text.
void PrintTo(const any_regular_t& value, std::ostream* out) {
    write_tpx_cel(*out, value);
}
} // namespace tolvu::version_1

namespace {

namespace fs = std::filesystem;
namespace ui = qirui::ui;
namespace v0 = tolvu::ulk_canvas::version_0;
using tolvu::any_regular_t;
using tolvu::dictionary_t;
using tolvu::name_t;

/// The plug-in's entry, from the library loaded once per process. The library stays loaded until
/// the process ends: the toolkit may release what it made until then.
v0::get_widget_set_t WidgetSetEntry() {
    // The function-local static runs the loader on the first call, and later calls return the kept
    // pointer. If the load throws, the static stays uninitialised and the next call tries again.
    // RTLD_NOW makes an unresolved symbol fail here rather than at its first use inside a test,
    // and RTLD_LOCAL keeps the library's symbols from resolving references of objects loaded after
    // it.
    static const v0::get_widget_set_t entry = [] {
        void* library = dlopen(QMK_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
        if (!library) throw std::runtime_error(dlerror());
        void* symbol = dlsym(library, "get_widget_set");
        if (!symbol) throw std::runtime_error(dlerror());
        return reinterpret_cast<v0::get_widget_set_t>(symbol);
    }();
    return entry;
}

/// What reached the host's procedures and its window.
struct host_record_t {
    std::vector<std::pair<name_t, any_regular_t>> notified;
    // Filled together with notified, so index i of both describes the same call. provided and
    // provider_data pair up in the same way, as do colour_profiles and colour_values.
    std::vector<void*> notifier_data;
    std::vector<HWND> cleaned_up;
    std::vector<std::string> localized;
    std::vector<dictionary_t> colour_profiles;
    std::vector<any_regular_t> colour_values;
    std::vector<std::string> host_window_clicks;
    std::vector<std::string> provided;
    std::vector<void*> provider_data;
};

// The localizer, colour and cleanup procedures are plain function pointers with no context
// argument, so what they see has to land in one record that they can reach without a fixture. The
// fixture's constructor assigns a fresh record.
host_record_t& record() {
    static host_record_t r;
    return r;
}

// The answer is the same whatever the text, so a test learns from the recorded argument which
// strings took this route. A title that comes out as "Tools" therefore did not come from here.
tolvu::string_t localize(const std::string& text) {
    record().localized.push_back(text);
    return tolvu::string_t("Raster");
}

// The host's colour for every managed drawing: teal, bytes alpha, red, green, blue.
void manage_colour(const dictionary_t& profile, const any_regular_t& value, void* output) {
    // The output is an untyped buffer that must have room for four bytes. Alpha goes first, so
    // {255, 0, 128, 128} comes back from a rendered RGBA pixel as {0, 128, 128, 255}.
    record().colour_profiles.push_back(profile);
    record().colour_values.push_back(value);
    const unsigned char teal[4] = {255, 0, 128, 128};
    std::copy(std::begin(teal), std::end(teal), static_cast<unsigned char*>(output));
}

void clean_up(HWND window) {
    record().cleaned_up.push_back(window);
}

void notify(name_t action, const any_regular_t& value, void* data) {
    record().notified.emplace_back(action, value);
    record().notifier_data.push_back(data);
}

/// The options layout that the tool panel's popup window shows.
const std::string options_layout =
    "layout options { view subview() { checkbox(name: localize('$$$/options/Soft=Soft'), bind: @snap); } }";

// Answers with the options layout for whatever resource is named; the recorded name shows what was
// asked. The bytes carry no terminating zero, so their count is the vector's size.
tolvu::vector<unsigned char> provide(name_t resource, void* data) {
    record().provided.push_back(resource.c_str());
    record().provider_data.push_back(data);
    return tolvu::vector<unsigned char>(options_layout.begin(), options_layout.end());
}

LRESULT CALLBACK host_window_procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The range runs from 513 (left button down) to 521 (middle double click), which takes in
    // button messages and leaves out mouse moves at 512 and the wheel at 522. Recording does not
    // consume the message: it still goes on to the default procedure.
    if (message >= WM_LBUTTONDOWN && message <= WM_MBUTTONDBLCLK)
        record().host_window_clicks.push_back(std::to_string(message) + " at " +
                                              std::to_string(GET_X_LPARAM(lParam)) + "," +
                                              std::to_string(GET_Y_LPARAM(lParam)));
    return DefWindowProcW(window, message, wParam, lParam);
}

dictionary_t dictionary(std::initializer_list<std::pair<const char*, any_regular_t>> entries) {
    dictionary_t result;
    for (const auto& [key, value] : entries) result.insert({name_t(key), value});
    return result;
}

dictionary_t host_procedures() {
    // Each function is converted to the interface's own procedure type before it is wrapped, so
    // the value holds that type and not one deduced from the local function.
    return dictionary({{"localization_proc", any_regular_t(v0::localization_proc(&localize))},
                       {"color_management_proc", any_regular_t(v0::color_management_proc(&manage_colour))},
                       {"layout_cleanup_proc", any_regular_t(v0::layout_cleanup_proc(&clean_up))}});
}

// Its address is what counts: it travels as the notifier's data and is compared when it comes
// back. The value is not read.
int notifier_marker = 0;

/// Canvas parameters with the host's notifier and `more`.
dictionary_t canvas_parameters(std::initializer_list<std::pair<const char*, any_regular_t>> more = {}) {
    dictionary_t parameters = dictionary(more);
    parameters.insert({name_t("button_notifier"), any_regular_t(v0::button_notifier_t(&notify))});
    parameters.insert({name_t("button_notifier_data"), any_regular_t(static_cast<void*>(&notifier_marker))});
    return parameters;
}

/// The host's sheet of the tool panel.
std::shared_ptr<tolvu::sheet_t> tool_sheet() {
    auto sheet = std::make_shared<tolvu::sheet_t>();
    // The lookup captures a raw pointer on purpose. A shared_ptr stored in the sheet's own machine
    // would make the sheet own itself, and it would never be freed. The lookup is set before the
    // script is parsed and recalculated, so names can be resolved from the first evaluation on.
    sheet->machine.set_variable_lookup([s = sheet.get()](name_t name) { return s->lookup_variable(name); });
    // The @ makes colour a name value, not a string. That is why the tests compare the notified
    // and the drawn colour with name_t("teal").
    std::istringstream text("sheet tools { interface: colour: @teal; snap: false; }");
    tolvu::parse_mirt_script(text, tolvu::line_position_t(name_t("tools.mrt")),
                             tolvu::make_mirt_callback_suite(*sheet));
    sheet->recalculate();
    return sheet;
}

/// The tool panel over the host's sheet: a managed swatch, a checkbox and a button.
const std::string tools = R"(
layout tools
{
    view canvas(name: "$$$/tools/Title=Tools")
    {
        swatch(identifier: "colour", bind: @colour, color_managed: true, width: 40, height: 24);
        checkbox(identifier: "snap", name: localize("$$$/tools/Snap=Snap to grid"), bind: @snap);
        button(identifier: "apply", name: "Apply", action: @apply, bind: @colour);
    }
}
)";

/// A loaded widget set and a window of the host's own to put canvases in.
class CanvasHost : public ::testing::Test {
protected:
    // The first call yields the entry point and the second asks it for a widget set, which the
    // fixture owns and deletes. A library that cannot be loaded throws here, before a window
    // exists.
    CanvasHost() : widget_set(WidgetSetEntry()()) {
        record() = host_record_t();
        host_window = win32_standin::create_window(nullptr, &host_window_procedure, 100, 50, 400, 300);
    }
    ~CanvasHost() override {
        // The window goes before the widget set. A test that stopped early may still have canvases
        // as children of this window, and their destruction runs code of the widget set. The
        // IsWindow check covers tests that destroyed the window themselves.
        if (IsWindow(host_window)) DestroyWindow(host_window);
        delete widget_set;
    }

    // What create_canvas hands out, held as plain pointers that own nothing. A null window means
    // that no canvas was made. After the window is destroyed the tests use the handle just as a
    // value to compare and do not follow root or layout_sheet.
    struct canvas_t {
        HWND window = nullptr;
        tolvu::sheet_t* layout_sheet = nullptr;
        ui::UI_Node* root = nullptr;
        name_t view_name;
        dictionary_t view_parameters;
    };

    /// A canvas from the script over the sheet, placed at (20, 30) in the host's window.
    canvas_t Create(const std::string& script, const dictionary_t& parameters,
                    std::shared_ptr<tolvu::sheet_t> sheet = tool_sheet()) {
        canvas_t canvas;
        // The text goes in with its byte count, and the sheet is moved into the call. Failures
        // surface as exceptions that pass through to the test, so the code below sees a returned
        // canvas.
        canvas.window = widget_set->create_canvas(script.data(), static_cast<std::uint32_t>(script.size()),
                                                  std::move(sheet), parameters, &canvas.layout_sheet,
                                                  &canvas.view_name, &canvas.view_parameters, &canvas.root);
        if (canvas.window) {
            // The parent has to be set before the move, because the position is then taken
            // relative to the host's window. The zero width and height are ignored under
            // SWP_NOSIZE, so the canvas keeps the size that its layout gave it.
            SetParent(canvas.window, host_window);
            SetWindowPos(canvas.window, nullptr, 20, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            // The toolkit takes the window's size as the host's message loop would deliver it.
            ui::UI_NodeManager::Get()->Pump();
        }
        return canvas;
    }

    /// The centre of the canvas's control `id`, in the canvas window's coordinates.
    static POINT CentreOf(const canvas_t& canvas, const char* id) {
        const ui::UI_Node* node = ui::UserSimulator::FindNodeByID(canvas.root, id);
        // Throwing ends the test with the missing identifier in the message; a default point would
        // click somewhere else and fail far from the cause.
        if (!node) throw std::runtime_error(std::string("no control ") + id);
        const ui::RectT<float> r = node->UI_GetLocalRectF(false);
        // The middle is computed in the node's own coordinates, (20, 12) for a node of 40 by 24,
        // then taken through global coordinates into the root's, so that nesting depth does not
        // matter. The cast drops the fraction.
        const ui::PointT<float> p = canvas.root->UI_GlobalToLocalF(
            node->UI_LocalToGlobalF(ui::PointT<float>{r.width / 2, r.height / 2}));
        return {static_cast<LONG>(p.x), static_cast<LONG>(p.y)};
    }

    static LRESULT HitTest(HWND window, POINT point) {
        // Hit-test messages carry screen coordinates, unlike button messages, so the point is
        // converted in the local copy. With the host at (100, 50) and the canvas at (20, 30) in
        // it, (-3, 5) becomes (117, 85).
        ClientToScreen(window, &point);
        return SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y));
    }

    static void Click(HWND window, POINT point) {
        // Both messages carry client coordinates. The press has MK_LBUTTON set because the button
        // is down at that moment, and the release has no flags because it no longer is.
        // SendMessageW returns after the message is handled, so a test can check the effects at
        // once.
        SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
        SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
    }

    v0::ICanvasWidgetSet* widget_set;
    HWND host_window = nullptr;
};

any_regular_t Evaluate(tolvu::virtual_machine_t& machine, const std::string& expression) {
    std::istringstream in(expression);
    tolvu::expression_parser_t parser(in, tolvu::line_position_t(name_t("host"), 0));
    tolvu::array_t tokens;
    parser.require_expression(tokens);
    machine.evaluate(tokens);
    // The machine leaves the result on its value stack. It is copied out and then popped, which
    // leaves the stack as it was for the next evaluation on the same machine.
    any_regular_t result = machine.back();
    machine.pop_back();
    return result;
}

TEST_F(CanvasHost, ALoadedWidgetSetRunsACanvasFromInitializeToTerminate) {
    // Read before the first call on the widget set. The bootstrap has put its own manager in place
    // by the time procedures() has returned, and the pointer is needed again at the end to see
    // that terminate puts the host's back.
    qircore::config::ErrorManager* const host_error_manager = qircore::config::ErrorManager::Get();
    ASSERT_TRUE(widget_set->procedures());
    EXPECT_TRUE(widget_set->procedures()->empty()) << "no procedures before initialize";
    EXPECT_NE(qircore::config::ErrorManager::Get(), host_error_manager) << "the bootstrap's own";
    ASSERT_TRUE(widget_set->initialize(host_procedures()));

    // The plug-in's procedures: the three monitors.
    const dictionary_t& procedures = *widget_set->procedures();
    EXPECT_EQ(procedures.size(), 3u);
    v0::monitor_option_t monitor = nullptr;
    // Each round overwrites monitor, so brightness_monitor has to stay the last key: the value
    // left after the loop is the one called below.
    for (const char* key : {"theme_monitor", "font_monitor", "brightness_monitor"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(tolvu::get_value(procedures, name_t(key), monitor));
    }
    const v0::monitor_option_t brightness = monitor; // the last one read
    ASSERT_TRUE(brightness);
    // Sent before a canvas exists, so the picture further down also shows that the colour is
    // remembered for canvases made later.
    brightness(any_regular_t(dictionary(
        {{"canvas_background_color", any_regular_t(dictionary({{"red", any_regular_t(1.0)},
                                                               {"green", any_regular_t(0.5)},
                                                               {"blue", any_regular_t(0.0)},
                                                               {"alpha", any_regular_t(1.0)}}))}})));

    // The layout machine evaluates with a lookup of the host's.
    tolvu::virtual_machine_t* const machine = widget_set->layout_machine();
    ASSERT_TRUE(machine);
    // Gives zoom the value 2 and any other name 0, so "zoom * 21" comes to 42 only if the
    // evaluation really goes through this lookup.
    machine->set_variable_lookup(
        [](name_t name) { return any_regular_t(name == name_t("zoom") ? 2.0 : 0.0); });
    EXPECT_EQ(Evaluate(*machine, "zoom * 21"), any_regular_t(42.0));

    const std::shared_ptr<tolvu::sheet_t> sheet = tool_sheet();
    // Declared ahead of watch, so it is destroyed after it: the callback writes into this variable
    // through a reference.
    any_regular_t snap;
    const auto watch =
        sheet->monitor_cell_value(name_t("snap"), [&snap](const any_regular_t& v) { snap = v; });
    const canvas_t canvas =
        Create(tools, canvas_parameters({{"supports_hittest", any_regular_t(true)}}), sheet);
    ASSERT_TRUE(canvas.window);
    EXPECT_TRUE(canvas.layout_sheet);
    ASSERT_TRUE(canvas.root);
    // The outermost view's name and parameters come back as written in the script, so the title
    // parameter is still the unlocalized "$$$/tools/Title=Tools". The container's title, checked
    // below, is the localized form.
    EXPECT_EQ(canvas.view_name, name_t("canvas"));
    EXPECT_EQ(tolvu::get_value(canvas.view_parameters, name_t("name")),
              any_regular_t(std::string("$$$/tools/Title=Tools")));
    const auto* container = dynamic_cast<const ui::OS_Window*>(canvas.root);
    ASSERT_TRUE(container);
    EXPECT_EQ(container->GetPlatformWindow(), canvas.window);
    EXPECT_EQ(container->UI_GetTitle(), qircore::UString(u"Tools")) << "the bootstrap's localizer";
    // Exact equality shows two things: the localize() call in the layout reached the host, and the
    // view's title, a plain string in the script, did not.
    EXPECT_EQ(record().localized, (std::vector<std::string>{"$$$/tools/Snap=Snap to grid"}))
        << "the layout's localize() asks the host";

    // What lies under a screen point.
    EXPECT_EQ(HitTest(canvas.window, CentreOf(canvas, "apply")), HTCLIENT);
    EXPECT_EQ(HitTest(canvas.window, {0, 0}), HTNOWHERE) << "the canvas between its controls";
    EXPECT_EQ(HitTest(canvas.window, {-3, 5}), HTTRANSPARENT) << "beside the canvas";

    // A click on the button reaches the notifier, and the host's window hears of it at its own point.
    const POINT apply = CentreOf(canvas, "apply");
    Click(canvas.window, apply);
    // A press and a release together make one notification. The button is bound to the colour
    // cell, so the value sent with the action is that cell's content.
    ASSERT_EQ(record().notified.size(), 1u);
    EXPECT_EQ(record().notified[0].first, name_t("apply"));
    EXPECT_EQ(tolvu::get_value(record().notified[0].second.cast<dictionary_t>(), name_t("value")),
              any_regular_t(name_t("teal")))
        << "the value of the button's cell";
    EXPECT_EQ(record().notifier_data, (std::vector<void*>{&notifier_marker}));
    // The canvas stands at (20, 30) in the host's window, so a click at (x, y) in the canvas is
    // expected there at (x + 20, y + 30). 513 is the press and 514 the release.
    const std::string at = std::to_string(apply.x + 20) + "," + std::to_string(apply.y + 30);
    EXPECT_EQ(record().host_window_clicks, (std::vector<std::string>{"513 at " + at, "514 at " + at}));
    // A click on the checkbox reaches the host's sheet.
    Click(canvas.window, CentreOf(canvas, "snap"));
    // The cell starts as false, so true here means that the click went through the binding into
    // the sheet that the host still shares.
    EXPECT_EQ(snap, any_regular_t(true));

    // The canvas as a picture: the host's background and the host's colour of the swatch.
    const fs::path png = fs::temp_directory_path() / ("canvas_host." + std::to_string(::getpid()) + ".png");
    // Earlier drawing may already have called the colour procedure. Clearing the values first
    // means that those found afterwards come from this rendering.
    record().colour_values.clear();
    ui::UserSimulator::RenderToPNG(*canvas.root, png.string());
    std::ifstream file(png, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The whole file is in memory by now, so it can go before the assertions, one of which may
    // leave the test early.
    fs::remove(png);
    const auto image = qirui::pennet::MakeImageFromPNG(bytes.data(), bytes.size());
    ASSERT_TRUE(image);
    RECT client{};
    GetClientRect(canvas.window, &client);
    // A client rectangle starts at (0, 0), so right and bottom are its width and height.
    EXPECT_EQ(image->GetWidth(), client.right);
    EXPECT_EQ(image->GetHeight(), client.bottom);
    // The corner lies between the controls and shows the background sent to the brightness
    // monitor: red 1.0 gives 255, green 0.5 gives 127.5 and rounds to 128, blue 0.0 gives 0.
    EXPECT_EQ(qirui::pennet::ReadPixel(*image, 0, 0), (qirui::pennet::PixelRGBA8{255, 128, 0, 255}));
    const POINT swatch = CentreOf(canvas, "colour");
    EXPECT_EQ(qirui::pennet::ReadPixel(*image, swatch.x, swatch.y),
              (qirui::pennet::PixelRGBA8{0, 128, 128, 255}));
    ASSERT_FALSE(record().colour_values.empty());
    EXPECT_EQ(record().colour_values.back(), any_regular_t(name_t("teal")));
    EXPECT_EQ(record().colour_profiles.back().count(name_t("bounds_key")), 0u) << "no image destination";
    EXPECT_EQ(tolvu::get_value(record().colour_profiles.back(), name_t("pixel_layout_key")),
              any_regular_t(4.0));

    // The host destroys its window: the canvas goes with it, once.
    EXPECT_TRUE(DestroyWindow(host_window));
    EXPECT_FALSE(IsWindow(canvas.window));
    EXPECT_EQ(record().cleaned_up, (std::vector<HWND>{canvas.window}));

    widget_set->terminate();
    EXPECT_EQ(record().cleaned_up.size(), 1u) << "no canvas left to end";
    EXPECT_EQ(qircore::config::ErrorManager::Get(), host_error_manager);
    EXPECT_EQ(ui::UI_NodeManager::Get(true), nullptr);
}

TEST_F(CanvasHost, TerminatingWithACanvasStillAliveEndsTheCanvasFirst) {
    // Taken before initialize, while the host's own localizer is still the installed one, so that
    // it can be compared after terminate.
    qircore::config::Localizer* const host_localizer = qircore::config::Localizer::Get();
    ASSERT_TRUE(widget_set->initialize(host_procedures()));
    const canvas_t canvas = Create(tools, canvas_parameters());
    ASSERT_TRUE(canvas.window);
    Click(canvas.window, CentreOf(canvas, "snap"));

    widget_set->terminate();
    EXPECT_FALSE(IsWindow(canvas.window));
    EXPECT_EQ(record().cleaned_up, (std::vector<HWND>{canvas.window}))
        << "told as if the host had destroyed it";
    EXPECT_TRUE(IsWindow(host_window));
    EXPECT_EQ(qircore::config::Localizer::Get(), host_localizer) << "uninstalled before it went";
    EXPECT_EQ(ui::UI_NodeManager::Get(true), nullptr);
    // Destroyed here and not left to the fixture, so that the count can be checked afterwards: the
    // canvas is already gone and must not be reported a second time.
    DestroyWindow(host_window);
    EXPECT_EQ(record().cleaned_up.size(), 1u);
}

TEST_F(CanvasHost, OnlyTheOutermostViewBecomesTheCanvas) {
    ASSERT_TRUE(widget_set->initialize(host_procedures()));
    const struct {
        // The three names differ in the container they get: a dialog is put in a
        // UI_DialogViewContainer, while canvas and panel are not.
        const char* view;
        bool dialog_container;
    } cases[] = {{"dialog", true}, {"canvas", false}, {"panel", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view);
        const std::string script = std::string("layout l { view ") + c.view +
                                   "(name: 'Outer') { group(name: 'Inner') { button(identifier: 'b', name: "
                                   "'B', action: @b); } } }";
        const canvas_t canvas = Create(script, canvas_parameters());
        ASSERT_TRUE(canvas.window);
        EXPECT_EQ(canvas.view_name, name_t(c.view));
        // The whole dictionary is compared, so nothing of the inner group, whose name is 'Inner',
        // may leak into what is returned for the outer view.
        EXPECT_EQ(canvas.view_parameters, dictionary({{"name", any_regular_t(std::string("Outer"))}}));
        EXPECT_EQ(dynamic_cast<ui::UI_DialogViewContainer*>(canvas.root) != nullptr, c.dialog_container);
        EXPECT_TRUE(ui::UserSimulator::FindNodeByID(canvas.root, "b")) << "the inner views are the canvas's";
        Click(canvas.window, CentreOf(canvas, "b"));
        ASSERT_FALSE(record().notified.empty());
        // The record is not cleared between rounds, so the newest entry is the one that belongs to
        // this canvas.
        EXPECT_EQ(record().notified.back().first, name_t("b"));
    }
    // The name and parameter pointers may be null.
    tolvu::sheet_t* layout_sheet = nullptr;
    ui::UI_Node* root = nullptr;
    const std::string script = "layout l { view canvas() { button(name: 'B', action: @b); } }";
    // This canvas has no sheet, no parameters and no notifier, and it is not placed in the host's
    // window. It still counts as alive, so terminate ends it with the three from the loop, four in
    // all.
    const HWND window =
        widget_set->create_canvas(script.data(), static_cast<std::uint32_t>(script.size()), nullptr,
                                  dictionary_t(), &layout_sheet, nullptr, nullptr, &root);
    EXPECT_TRUE(window);
    EXPECT_TRUE(layout_sheet);
    EXPECT_TRUE(root);
    widget_set->terminate();
    EXPECT_EQ(record().cleaned_up.size(), std::size(cases) + 1) << "every canvas ended once";
}

TEST_F(CanvasHost, TheCanvasAnswersHitTestsOnlyWhenItsParametersAskForIt) {
    ASSERT_TRUE(widget_set->initialize(host_procedures()));
    const struct {
        const char* name;
        dictionary_t parameters;
        LRESULT between_controls;
    } cases[] = {
        {"absent: the previous procedure answers", canvas_parameters(), HTCLIENT},
        {"true", canvas_parameters({{"supports_hittest", any_regular_t(true)}}), HTNOWHERE},
        {"false", canvas_parameters({{"supports_hittest", any_regular_t(false)}}), HTCLIENT},
        {"not a bool", canvas_parameters({{"supports_hittest", any_regular_t(1.0)}}), HTCLIENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The canvases of earlier rounds stay alive at the same place in the host's window. They
        // do not interfere, because messages are sent straight to this canvas's handle and not
        // routed by position.
        const canvas_t canvas = Create(tools, c.parameters);
        ASSERT_TRUE(canvas.window);
        EXPECT_EQ(HitTest(canvas.window, {0, 0}), c.between_controls);
        EXPECT_EQ(HitTest(canvas.window, CentreOf(canvas, "apply")), HTCLIENT);
        // A press on no control is not the canvas's: the host's window does not hear of it.
        EXPECT_EQ(SendMessageW(canvas.window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(0, 0)), 0);
        EXPECT_TRUE(record().host_window_clicks.empty());
    }
    widget_set->terminate();
}

TEST_F(CanvasHost, NestedLayoutsComeFromTheResourceProviderOrTheResourceFolder) {
    ASSERT_TRUE(widget_set->initialize(host_procedures()));
    const fs::path folder = fs::temp_directory_path() / ("canvas_host." + std::to_string(::getpid()));
    fs::create_directories(folder);
    // The temporary stream closes at the end of the statement, so the layout is completely on disk
    // before a canvas looks for it.
    std::ofstream(folder / "options.kiv") << options_layout;
    int provider_marker = 0;
    const struct {
        const char* name;
        dictionary_t parameters;
        std::vector<std::string> provided;
    } cases[] = {
        {"the host's provider",
         canvas_parameters(
             {{"resource_provider", any_regular_t(tolvu::ulk_canvas::resource_provider_t(&provide))},
              {"resource_provider_data", any_regular_t(static_cast<void*>(&provider_marker))}}),
         {"options.kiv"}},
        {"the resource folder",
         canvas_parameters({{"resource-directory", any_regular_t(folder.string())}}),
         {}},
    };
    const std::string script =
        "layout l { view canvas() { popup_window(name: 'Options', kiv_source: 'options.kiv'); } }";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        record().localized.clear();
        record().provided.clear();
        record().provider_data.clear();
        // The popup is not opened. That its localize() text reaches the host all the same shows
        // that the nested layout is read and built while the canvas is being created.
        EXPECT_TRUE(Create(script, c.parameters).window);
        EXPECT_EQ(record().provided, c.provided);
        EXPECT_EQ(record().provider_data.size(), record().provided.size());
        for (void* data : record().provider_data) EXPECT_EQ(data, &provider_marker);
        EXPECT_EQ(record().localized, (std::vector<std::string>{"$$$/options/Soft=Soft"}))
            << "the nested layout";
    }
    fs::remove_all(folder);
    widget_set->terminate(); // the nested views go with their canvases
    // One cleanup for each of the two canvases: the popup windows inside them are not reported to
    // the host separately.
    EXPECT_EQ(record().cleaned_up.size(), std::size(cases));
}

TEST_F(CanvasHost, AScriptThatMakesNoCanvasLeavesNothingBehind) {
    ASSERT_TRUE(widget_set->initialize(host_procedures()));
    std::vector<qircore::AssertionReport> asserted;
    // The handler records the report and returns, so the call goes on to throw. It holds a
    // reference to a local vector, so the previous handler is put back as soon as the call is
    // over.
    const qircore::AssertHandler previous = qircore::SetAssertHandler(
        [&asserted](const qircore::AssertionReport& report) { asserted.push_back(report); });
    tolvu::sheet_t* layout_sheet = nullptr;
    ui::UI_Node* root = nullptr;
    name_t view_name("untouched");
    // A null text with a length of 12 breaks both halves of the asserted condition. The view name
    // given in must keep its content when the call fails.
    EXPECT_THROW(widget_set->create_canvas(nullptr, 12, nullptr, canvas_parameters(), &layout_sheet,
                                           &view_name, nullptr, &root),
                 std::invalid_argument);
    qircore::SetAssertHandler(previous);
    ASSERT_EQ(asserted.size(), 1u);
    EXPECT_EQ(asserted[0].expression, "NULL != inExpression || 0 == inExpressionSize");
    EXPECT_EQ(asserted[0].function, "qirmirtkiv::QuarnKivCanvasCreate");
    EXPECT_EQ(view_name, name_t("untouched"));

    const struct {
        const char* name;
        std::string script;
        dictionary_t parameters;
    } failing[] = {
        {"a script error", "layout l { view canvas() { button(name: ) } }", canvas_parameters()},
        {"a layout state the layout sheet cannot take", tools,
         canvas_parameters({{"layout_state", any_regular_t(dictionary({{"nowhere", any_regular_t(1.0)}}))}})},
    };
    for (const auto& c : failing) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(Create(c.script, c.parameters), std::exception);
    }
    // The text need not end with a zero: only `length` bytes are read.
    const std::string padded = tools + "garbage";
    const HWND window = widget_set->create_canvas(
        padded.data(), static_cast<std::uint32_t>(tools.size()), tool_sheet(),
        canvas_parameters({{"layout_state", any_regular_t(5.0)}}), &layout_sheet, nullptr, nullptr, &root);
    EXPECT_TRUE(window) << "a layout state that is no dictionary is ignored";
    widget_set->terminate();
    // Exact equality with the one window that was made: had a failed attempt left a live canvas,
    // terminate would have reported that one too.
    EXPECT_EQ(record().cleaned_up, (std::vector<HWND>{window})) << "the failed canvases left no window";
}

} // namespace
