#pragma once

// A fixture for the cell binding: a model sheet and a layout sheet filled from Mirt text, a real view
// holder and its token, a shared log, small fake adapters (display, monitor, enable and a change
// handler that catches) and a clean-up list that runs its actions one at a time.

#include <cstdint>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <boost/function.hpp>
#include <gtest/gtest.h>

#include "factory/ParameterBinding.hpp"
#include "hosting/FactoryToken.hpp"
#include "hosting/UI_KivOwnedAdapter.hpp"
#include "hosting/UI_KivViewHolder.hpp"
#include "hosting/assemblage.hpp"
#include "platform/qirui/qirui_test_support.hpp"
#include "property_model/behavior.hpp"
#include "property_model/mirt_parser.hpp"
#include "property_model/sheet.hpp"
#include "property_model/sheet_fixture.hpp"
#include "qircore/ImmutableString.hpp"
#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "values/name.hpp"
#include "values/poly_view.hpp"

// The toolkit's button value is not in the stand-in yet; the bindings take it as one more value type
// held by value, which this enumeration stands in for.
enum test_button_value_t : std::int32_t { button_off = 0, button_on = 1, button_mixed = 2 };
inline constexpr char test_button_value_name[] = "test_button_value";
template <>
struct tolvu::version_1::type_record<test_button_value_t>
    : tolvu::version_1::named_type_record<test_button_value_name> {};

namespace binding_test {

using namespace qirmirtkiv;
using tolvu::any_regular_t;
using tolvu::array_t;
using tolvu::dictionary_t;
using tolvu::name_t;
using tolvu::sheet_t;
using strings = std::vector<std::string>;

inline name_t nm(const char* text) {
    return name_t(text);
}

/// A compact text of a value: numbers, 'text', @name, {k: v}, (x, y) for a float pair, button N.
inline std::string text_of(const any_regular_t& value) {
    float_pair_t pair;
    test_button_value_t button;
    if (value.cast(pair)) {
        std::ostringstream out;
        out << "(" << pair.first << ", " << pair.second << ")";
        return out.str();
    }
    if (value.cast(button)) return "button " + std::to_string(static_cast<int>(button));
    return sheet_test::text_of(value);
}

inline std::string text_of(double v) {
    return text_of(any_regular_t(v));
}
inline std::string text_of(const std::string& v) {
    return text_of(any_regular_t(v));
}
inline std::string text_of(const dictionary_t& v) {
    return text_of(any_regular_t(v));
}
inline std::string text_of(const float_pair_t& v) {
    return text_of(any_regular_t(v));
}
inline std::string text_of(test_button_value_t v) {
    return text_of(any_regular_t(v));
}

/// The kind of value a cell holds, by the types the bindings produce.
inline std::string kind_of(const any_regular_t& value) {
    if (value.holds<double>()) return "number";
    if (value.holds<tolvu::string_t>()) return "text";
    if (value.holds<name_t>()) return "name";
    if (value.holds<bool>()) return "bool";
    if (value.holds<dictionary_t>()) return "dictionary";
    if (value.holds<float_pair_t>()) return "float pair";
    if (value.holds<test_button_value_t>()) return "button";
    if (value.holds<tolvu::empty_t>()) return "empty";
    return "other";
}

/// A view-only fake: display alone.
template <typename V> struct fake_view {
    void display(const V& value) { log->push_back(name + " display " + text_of(value)); }
    strings* log;
    std::string name;
};

/// A fake adapter of value type V. It logs "<name> display <v>", "<name> control <v>" when the
/// control is set (only when the value differs from the one it last showed or sent), "<name>
/// monitor", "<name> enable <flag>" and "<name> delete". `Change` is its control's change handler.
template <typename V> struct fake_adapter : UI_KivOwnedAdapter {
    fake_adapter(strings& log, std::string name) : log(log), name(std::move(name)) {}
    ~fake_adapter() override { log.push_back(name + " delete"); }

    void display(const V& value) {
        log.push_back(name + " display " + text_of(value));
        if (write_back) setter(write_back(value));
        if (shown && *shown == value) return;
        shown = value;
        log.push_back(name + " control " + text_of(value));
    }
    void monitor(const tolvu::typed_setter_t<V>& s) {
        log.push_back(name + " monitor");
        setter = s;
    }
    void enable(bool enabled) { log.push_back(name + " enable " + (enabled ? "true" : "false")); }

    /// The user changed the control to `value`.
    void Change(const V& value) {
        shown = value;
        try {
            setter(value);
        } catch (const std::exception& e) {
            log.push_back(name + " error " + e.what());
        }
    }

    strings& log;
    std::string name;
    std::optional<V> shown;
    tolvu::typed_setter_t<V> setter;
    /// Set for a faulty adapter that writes every value it is shown back through its setter, changed.
    boost::function<V(const V&)> write_back;
};

/// A clean-up list whose actions the test runs one at a time; destroying it runs what is left, in
/// order.
struct stepping_list_t {
    std::vector<boost::function<void()>> actions;

    void push_back(const boost::function<void()>& action) { actions.push_back(action); }
    std::size_t size() const { return actions.size(); }
    void run(std::size_t i) {
        const boost::function<void()> action = actions.at(i);
        actions[i].clear();
        if (action) action();
    }
    ~stepping_list_t() {
        for (std::size_t i = 0; i != actions.size(); ++i) run(i);
    }
};

class BindingTest : public qirui_test::QiruiTest {
protected:
    BindingTest() { NewSheets(); }
    ~BindingTest() override { Release(); }

    /// Releases the view and starts over with empty sheets and an empty root behaviour.
    void NewSheets() {
        Release();
        model = std::make_shared<sheet_t>();
        layout = std::make_shared<sheet_t>();
        root = std::make_shared<tolvu::behavior_t>(false);
        for (sheet_t* sheet : {model.get(), layout.get()})
            sheet->machine.set_variable_lookup([sheet](name_t n) { return sheet->lookup_variable(n); });
    }

    /// Fills a sheet from Mirt text and recalculates it.
    static void Load(sheet_t& sheet, const std::string& script) {
        std::istringstream in(script);
        tolvu::parse_mirt_script(in, tolvu::line_position_t("test"), tolvu::make_mirt_callback_suite(sheet));
        sheet.recalculate();
    }

    /// Makes the view holder and its token over the two sheets; a root verb logs "root".
    void MakeView() {
        holder = std::make_unique<UI_KivViewHolder>(u"view", model, layout, &supplier, u"", root, nullptr,
                                                    nullptr, qircore::ImmutableString());
        token = std::make_unique<FactoryToken>(model, layout, *holder, u"");
        root->insert_verb([this] { log.push_back("root"); });
    }
    void Release() {
        token.reset();
        holder.reset();
    }

    /// A fake adapter owned by the view holder.
    template <typename V> fake_adapter<V>& Adapter(const std::string& name) {
        auto* adapter = new fake_adapter<V>(log, name);
        holder->InsertAdapter(adapter);
        return *adapter;
    }

    std::string Value(sheet_t& sheet, const char* cell) { return text_of(sheet.lookup_variable(nm(cell))); }
    strings Take() { return std::exchange(log, {}); }

    strings log;
    std::shared_ptr<sheet_t> model;
    std::shared_ptr<sheet_t> layout;
    std::shared_ptr<tolvu::behavior_t> root;
    std::unique_ptr<UI_KivViewHolder> holder;
    std::unique_ptr<FactoryToken> token;
};

} // namespace binding_test
