#pragma once

// What the tests of the combo box, toggle, button bar, pin selector and angle picker adapters share:
// parameters and values from tpx_cel text, a recorder of what an adapter sends, and laying an
// adapter out at its measured size.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "adapters/adapter_test_support.hpp"
#include "pennet/CairoSurface.hpp"
#include "qircore/Error.hpp"
#include "qirui/ResourceManager.hpp"
#include "utility/VirtualMachineUtilities.hpp"
#include "values/layout_records.hpp"
#include "values/poly_view.hpp"

namespace adapter_test {

/// A value from tpx_cel text ("{items: [{name: 'A', value: 'a'}]}", "@name", "3").
inline any_regular_t Value(const std::string& text) {
    return qirmirtkiv::evaluate_serialization(tolvu::string_t(text.c_str()));
}
inline dictionary_t Parameters(const std::string& text) {
    return Value(text).cast<dictionary_t>();
}
/// A value as tpx_cel text.
inline std::string Text(const any_regular_t& value) {
    return qirmirtkiv::serialize_regular(value).c_str();
}

/// What a setter was called with, in order.
template <typename V> struct sent_t {
    std::vector<V> values;
    tolvu::typed_setter_t<V> setter() {
        return [this](const V& v) { values.push_back(v); };
    }
    std::vector<V> Take() {
        std::vector<V> out;
        out.swap(values);
        return out;
    }
};

/// Makes `name` a toolkit image resource of `side` x `side` pixels.
inline void AddPicture(ui::UI_NodeManager& manager, const std::string& name, int side) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("choice_adapter_" + std::to_string(::getpid()) + ".png");
    qirui::pennet::CairoSurface surface(side, side);
    surface.WriteToPNG(file.string());
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::filesystem::remove(file);
    manager.GetResourceManager()->SetResource(qircore::UTF8to16(name), u"png", std::move(bytes));
}

/// `f` raises the toolkit's error of a failed checked cast of a node.
template <typename F> void ExpectInvalidTypeConversion(F f) {
    try {
        f();
        ADD_FAILURE() << "no error";
    } catch (const qircore::Error& e) {
        EXPECT_STREQ(e.what(), "Invalid type conversion.");
    }
}

/// Measures the adapter and places it at (x, y) with its measured lengths and guides.
template <typename Adapter>
tolvu::place_data_t Lay(Adapter& adapter, std::int32_t x = 0, std::int32_t y = 0) {
    tolvu::extents_t extents;
    adapter.measure(extents);
    tolvu::place_data_t place;
    place.horizontal.length = extents.horizontal.length;
    place.horizontal.position = x;
    place.horizontal.guide_set = extents.horizontal.guide_set;
    place.vertical.length = extents.vertical.length;
    place.vertical.position = y;
    place.vertical.guide_set = extents.vertical.guide_set;
    adapter.place(place);
    return place;
}

} // namespace adapter_test
