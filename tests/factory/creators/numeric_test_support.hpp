#pragma once

// What the tests of the numeric adapters share: parameters and values from tpx_cel text, an
// expected error's text, and a fixture over a view whose model sheet the test gives as
// Mirt text, with the host's ready-made control on offer and the creators' bindings at hand.

#include <string>

#include "adapters/adapter_test_support.hpp"
#include "adapters/value/UI_KivTpxStdEditNumberAdapter.hpp"
#include "factory/ParameterBinding.hpp"
#include "factory/creators/NumericCreators.hpp"
#include "hosting/CellAttachment.hpp"
#include "qirui/UserSimulator.hpp"
#include "utility/VirtualMachineUtilities.hpp"

namespace numeric_test {

using namespace adapter_test;

/// Parameters from tpx_cel text ("{interval: 0.25}").
inline dictionary_t Parameters(const std::string& text) {
    return qirmirtkiv::evaluate_serialization(tolvu::string_t(text.c_str())).cast<dictionary_t>();
}
inline any_regular_t Value(const char* text) {
    return qirmirtkiv::evaluate_serialization(tolvu::string_t(text));
}

/// Expects `f` to raise E with the text `what`.
template <typename E, typename F> void ExpectError(F f, const char* what) {
    try {
        f();
        ADD_FAILURE() << "accepted";
    } catch (const E& e) {
        EXPECT_STREQ(e.what(), what);
    }
}

class NumericTest : public AdapterTest {
protected:
    explicit NumericTest(const char* sheet) : AdapterTest(sheet) {}

    template <typename A> A* Adapter(const std::string& text) { return Make<A>(Parameters(text)); }
    /// Binds an adapter to its cells as its creator does.
    template <typename A> A* Bound(A* adapter, const std::string& text) {
        const dictionary_t p = Parameters(text);
        if constexpr (std::is_same_v<A, UI_KivTpxStdEditNumberAdapter>)
            BindEditNumberUnits(*adapter, p, *token);
        bind_view_and_controller(*adapter, p, *token);
        return adapter;
    }
    /// An adapter made and bound from the same parameters.
    template <typename A> A* BoundAdapter(const std::string& text) { return Bound(Adapter<A>(text), text); }
    /// Offers `node` as the host's ready-made control.
    void Offer(const boost::intrusive_ptr<ui::UI_Node>& node) {
        offered = node;
        token->client_node_factory = [this](const name_t&, const dictionary_t&, const WidgetNode&,
                                            const FactoryToken&) { return offered.get(); };
    }
    any_regular_t Cell(const char* name) { return model->lookup_variable(name_t(name)); }
    void Set(const char* name, const any_regular_t& value) {
        set_cell_and_update(*model, name_t(name), value);
    }

    boost::intrusive_ptr<ui::UI_Node> offered;
    ui::UserSimulator user{manager.get()};
};

} // namespace numeric_test
