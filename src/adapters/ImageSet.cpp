/*
 * Turns the "image" parameter into a full table of pictures by state and picks the entry for a
 * given state. ReadImageSet puts the parameter's value into the set and passes it to
 * CompleteImageSet, which derives each missing state from one already there. The look-up by state
 * does no falling back of its own, so it relies on a completed set.
 */
#include "adapters/ImageSet.hpp"

#include "adapters/ParameterKeys.hpp"
#include "qirui/Theme.hpp"
#include "values/any_regular.hpp"
#include "values/string.hpp"

namespace qirmirtkiv {

using tolvu::any_regular_t;
using tolvu::name_t;
using tolvu::string_t;

namespace {

// Gives the state its picture `value` unless the set has one for it.
void fill(ImageSet& set, name_t key, const string_t& value) {
    // An entry that holds something other than a string counts as missing and is overwritten.
    string_t present;
    if (!get_value(set, key, present)) set[key] = any_regular_t(value);
}

string_t at(const ImageSet& set, name_t key) {
    return get_value_or(set, key, string_t());
}

} // namespace

bool CompleteImageSet(ImageSet& set) {
    string_t normal;
    if (!get_value(set, keys::normal, normal)) return false;
    fill(set, keys::rollover, normal);
    fill(set, keys::down, normal);
    // Needs "down" filled first. With only normal "a" and down "b" given, rollover becomes "a" and
    // down_rollover "b".
    fill(set, keys::down_rollover, at(set, keys::down));
    string_t dark;
    // A set with its own dark picture fills its dark states from that one; otherwise each dark
    // state copies its light counterpart, so the light states must be complete by now.
    if (get_value(set, keys::dark_normal, dark)) {
        fill(set, keys::dark_rollover, dark);
        fill(set, keys::dark_down, dark);
    } else {
        set[keys::dark_normal] = any_regular_t(normal);
        fill(set, keys::dark_rollover, at(set, keys::rollover));
        fill(set, keys::dark_down, at(set, keys::down));
    }
    fill(set, keys::dark_down_rollover, at(set, keys::dark_down));
    return true;
}

bool ReadImageSet(const tolvu::dictionary_t& parameters, ImageSet& set) {
    auto found = parameters.find(keys::image);
    if (found == parameters.end()) return false;
    if (found->second.holds<tolvu::dictionary_t>())
        set = found->second.cast<tolvu::dictionary_t>();
    else
        set[keys::normal] = found->second;
    // When "image" is there but yields no "normal" string, the result is false although the set
    // already holds the new content.
    return CompleteImageSet(set);
}

name_t SelectStateImageName(qirui::ui::ControlStateFlags state, std::int32_t iconType) {
    // By the state bits: bit 0 down, bit 1 rollover.
    static constexpr name_t light[] = {keys::normal, keys::down, keys::rollover, keys::down_rollover};
    static constexpr name_t dark[] = {keys::dark_normal, keys::dark_down, keys::dark_rollover,
                                      keys::dark_down_rollover};
    // The mask keeps the index within the four entries: flags 3 with the dark icon type give
    // dark_down_rollover.
    const unsigned bits = state.Get() & 3u;
    return iconType == qirui::ui::kIconTypeDark ? dark[bits] : light[bits];
}

void SelectStateImageName(const ImageSet& set, qirui::ui::ControlStateFlags state, std::int32_t iconType,
                          std::string& name) {
    string_t image;
    if (get_value(set, SelectStateImageName(state, iconType), image)) name = image.c_str();
}

} // namespace qirmirtkiv
