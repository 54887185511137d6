// The canvas host's interface header on its own: it compiles without any other header of the
// library, its procedure types travel in dictionaries under their own type records, and a widget
// set is driven and deleted through the interface.

#include "ulk/ICanvasWidgetSet.hpp"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

namespace {

namespace canvas = tolvu::ulk_canvas;
namespace v0 = tolvu::ulk_canvas::version_0;
using tolvu::any_regular_t;
using tolvu::dictionary_t;
using tolvu::name_t;

// Checked while compiling. The virtual destructor matters because a host holds only the interface
// pointer, and `delete` through it must still run the destructor of the widget set behind it.
static_assert(std::is_abstract_v<v0::ICanvasWidgetSet>);
static_assert(std::has_virtual_destructor_v<v0::ICanvasWidgetSet>);
// `decltype` doesn't evaluate its operand, so this pins the signature of the exported function
// without needing a definition to link against.
static_assert(std::is_same_v<v0::get_widget_set_t, decltype(&get_widget_set)>);

// The stubs below must match their procedure types exactly. Dictionary values and type records go
// by the type of the function pointer, so even a changed parameter would turn a stub into another
// type.
void monitor(const any_regular_t&) {}
void tester(std::int32_t) {}
void cleanup(HWND) {}
void manage(const dictionary_t&, const any_regular_t&, void*) {}
void notify(name_t, const any_regular_t&, void*) {}
tolvu::string_t translate(const std::string& text) {
    return tolvu::string_t(text + "!");
}
tolvu::vector<unsigned char> provide(name_t, void*) {
    return {};
}

// The argument serves only to deduce `T`. A function passed by address gives the pointer type,
// which is the type a dictionary entry holds.
template <typename T> std::string record_name(T) {
    return tolvu::type_info<T>().str();
}

TEST(UlkInterface, EachProcedureTypeHasARecordOfItsOwnName) {
    const struct {
        std::string record;
        const char* expected;
    } cases[] = {
        {record_name(&provide), "resource_provider_t:ulk_canvas:tolvu"},
        {record_name(&manage), "color_management_proc:version_0:ulk_canvas:tolvu"},
        {record_name(&translate), "localization_proc:version_0:ulk_canvas:tolvu"},
        {record_name(&cleanup), "layout_cleanup_proc:version_0:ulk_canvas:tolvu"},
        {record_name(&notify), "button_notifier_t:version_0:ulk_canvas:tolvu"},
        {record_name(&monitor), "monitor_option_t:version_0:ulk_canvas:tolvu"},
        {record_name(&tester), "exception_tester:version_0:ulk_canvas:tolvu"},
    };
    // `record` is a std::string, so the comparison is by text and not by address.
    for (const auto& c : cases) EXPECT_EQ(c.record, c.expected);
}

TEST(UlkInterface, ATypedLookupFindsAProcedureOnlyUnderItsOwnType) {
    dictionary_t host;
    host.insert({name_t("localization_proc"), any_regular_t(&translate)});
    host.insert({name_t("layout_cleanup_proc"), any_regular_t(&monitor)}); // the wrong type
    // Without the cast the entry would hold a `dictionary_t*`, and the lookup for a `void*`
    // further down would not find it.
    host.insert({name_t("button_notifier_data"), any_regular_t(static_cast<void*>(&host))});

    v0::localization_proc localize = nullptr;
    // An ASSERT, because the next line calls through the pointer, which is still null if the
    // lookup fails.
    ASSERT_TRUE(tolvu::get_value(host, name_t("localization_proc"), localize));
    EXPECT_EQ(std::string(localize("Hello").c_str()), "Hello!");

    // Starts out non-null so that a failed lookup which cleared its target would show.
    v0::layout_cleanup_proc clean = &cleanup;
    EXPECT_FALSE(tolvu::get_value(host, name_t("layout_cleanup_proc"), clean));
    EXPECT_EQ(clean, &cleanup) << "a mistyped entry leaves the target alone";
    v0::monitor_option_t as_monitor = nullptr;
    // The same entry is found when asked for by its real type, so the failure above comes from the
    // type and not from a missing name.
    EXPECT_TRUE(tolvu::get_value(host, name_t("layout_cleanup_proc"), as_monitor));

    void* data = nullptr;
    ASSERT_TRUE(tolvu::get_value(host, name_t("button_notifier_data"), data));
    EXPECT_EQ(data, &host);
}

// A widget set that logs the slots the host calls.
class LoggingWidgetSet final : public v0::ICanvasWidgetSet {
public:
    // The log is borrowed and must outlive the widget set, since the destructor still writes to
    // it.
    explicit LoggingWidgetSet(std::vector<std::string>* log) : log_(log) {}
    ~LoggingWidgetSet() override { log_->push_back("destroyed"); }

    bool initialize(const dictionary_t& host) override {
        log_->push_back("initialize " + std::to_string(host.size()));
        // The table is filled here, so a host that asks for `procedures()` before `initialize`
        // finds it empty.
        procedures_.insert({name_t("font_monitor"), any_regular_t(&monitor)});
        return true;
    }
    // Points into the widget set, so the pointer ends with it and the caller must not delete it.
    dictionary_t* procedures() override { return &procedures_; }
    tolvu::virtual_machine_t* layout_machine() override { return nullptr; }
    any_regular_t execute_command(const name_t& command, const any_regular_t& argument) override {
        log_->push_back(std::string("command ") + command.c_str());
        return argument;
    }
    void terminate() override { log_->push_back("terminate"); }
    HWND create_canvas(const char* text, std::uint32_t length, std::shared_ptr<tolvu::sheet_t>,
                       const dictionary_t&, tolvu::sheet_t** layoutSheet, name_t* viewName, dictionary_t*,
                       qirui::ui::UI_Node** rootNode) override {
        // The text is cut by `length` and not by a terminating zero: with 11, "layout x {}ignored"
        // is logged as "layout x {}".
        log_->push_back("canvas " + std::string(text, length));
        *layoutSheet = nullptr;
        *rootNode = nullptr;
        // `viewName` may be null, while the two outputs above are written without a check, so a
        // caller has to supply both.
        if (viewName) *viewName = name_t("view");
        return nullptr;
    }

private:
    std::vector<std::string>* log_;
    dictionary_t procedures_;
};

TEST(UlkInterface, AHostDrivesAndDeletesAWidgetSetThroughTheInterface) {
    std::vector<std::string> log;
    v0::ICanvasWidgetSet* set = new LoggingWidgetSet(&log);
    EXPECT_TRUE(set->initialize(dictionary_t()));
    v0::monitor_option_t font = nullptr;
    EXPECT_TRUE(tolvu::get_value(*set->procedures(), name_t("font_monitor"), font));
    EXPECT_EQ(set->execute_command(name_t("allow_debug_ui"), any_regular_t(true)), any_regular_t(true));
    tolvu::sheet_t* layout = nullptr;
    qirui::ui::UI_Node* root = nullptr;
    name_t view;
    EXPECT_EQ(
        set->create_canvas("layout x {}ignored", 11, nullptr, dictionary_t(), &layout, &view, nullptr, &root),
        nullptr);
    EXPECT_EQ(view, name_t("view"));
    set->terminate();
    delete set;
    // "initialize 0" carries the size of the empty host dictionary, and "destroyed" at the end
    // shows that the delete reached the derived class.
    EXPECT_EQ(log, (std::vector<std::string>{"initialize 0", "command allow_debug_ui", "canvas layout x {}",
                                             "terminate", "destroyed"}));
}

} // namespace
