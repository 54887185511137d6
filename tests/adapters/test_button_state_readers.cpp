// The button-state readers: a state read over a template, the lookups in a state list, and the
// toolkit's modifier flags read back as a modifier set.

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "adapters/WidgetParameterReaders.hpp"
#include "utility/VirtualMachineUtilities.hpp"
#include "values/any_regular.hpp"
#include "values/dictionary.hpp"
#include "values/string.hpp"

namespace {

using namespace qirmirtkiv;
using tolvu::any_regular_t;
using tolvu::dictionary_t;
using tolvu::modifiers_t;
using tolvu::name_t;

// A dictionary written in the scripts' value syntax.
dictionary_t dict(const std::string& text) {
    return evaluate_serialization(tolvu::string_t(text)).cast<dictionary_t>();
}

std::string image(const ButtonState& state, const char* key) {
    auto found = state.image_set.find(name_t(key));
    return found == state.image_set.end() ? "-" : found->second.cast<std::string>();
}

ButtonState Template() {
    ButtonState t;
    t.name = "Base";
    t.alt = "base tip";
    t.modifier_mask = static_cast<modifiers_t>(3);
    t.action = name_t("go");
    t.bind = name_t("cell");
    t.value = any_regular_t(1.0);
    t.image_set[name_t("normal")] = any_regular_t(tolvu::string_t("base.png"));
    t.contributing[name_t("x")] = any_regular_t(2.0);
    t.callback = [](const any_regular_t&, const dictionary_t&) {};
    return t;
}

TEST(ButtonStateReaders, AStateReadOverATemplate) {
    struct Case {
        const char* item;
        std::string name, alt, action, bind, bind_output;
        std::uint32_t mask;
        std::string value;
    } cases[] = {
        // Keys absent: a copy of the template.
        {"{}", "Base", "base tip", "go", "cell", "", 3, "1"},
        {"{name: 'A', alt: 'tip', action: @act, bind: @b, bind_output: @out, value: 'v'}", "A", "tip", "act",
         "b", "out", 3, "'v'"},
        // Modifiers are ORed into the template's; "modifier_set" only counts without "modifiers".
        {"{modifiers: @cmd}", "Base", "base tip", "go", "cell", "", 131, "1"},
        {"{modifiers: @opt, modifier_set: @cmd}", "Base", "base tip", "go", "cell", "", 15, "1"},
        {"{modifier_set: [@ctl, @cmd]}", "Base", "base tip", "go", "cell", "", 179, "1"},
        // A value of another type than the key's keeps the template's field; "value" takes any type.
        {"{name: 5, alt: @tip, action: 'act', bind: 7, value: @v}", "Base", "base tip", "go", "cell", "", 3,
         "@v"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const ButtonState state = ReadButtonState(dict(c.item), Template());
        EXPECT_EQ(state.name, c.name);
        EXPECT_EQ(state.alt, c.alt);
        EXPECT_EQ(std::string(state.action.c_str()), c.action);
        EXPECT_EQ(std::string(state.bind.c_str()), c.bind);
        EXPECT_EQ(std::string(state.bind_output.c_str()), c.bind_output);
        EXPECT_EQ(static_cast<std::uint32_t>(state.modifier_mask), c.mask);
        EXPECT_EQ(state.value, evaluate_serialization(tolvu::string_t(c.value)));
        // The callback and the contributing values always come from the template.
        EXPECT_TRUE(state.callback);
        EXPECT_EQ(state.contributing, Template().contributing);
    }
}

TEST(ButtonStateReaders, TheImageReplacesTheNormalPictureOrTheWholeSet) {
    const ButtonState single = ReadButtonState(dict("{image: 'item.png'}"), ButtonState());
    EXPECT_EQ(image(single, "normal"), "item.png");
    EXPECT_EQ(image(single, "rollover"), "item.png"); // completed from the normal picture
    EXPECT_EQ(image(single, "dark_down_rollover"), "item.png");

    const ButtonState whole = ReadButtonState(dict("{image: {normal: 'n.png', down: 'd.png'}}"), Template());
    EXPECT_EQ(image(whole, "normal"), "n.png");
    EXPECT_EQ(image(whole, "down_rollover"), "d.png");

    const ButtonState none = ReadButtonState(dict("{name: 'x'}"), Template());
    EXPECT_EQ(none.image_set, Template().image_set);
}

TEST(ButtonStateReaders, BadModifiersRaise) {
    try {
        ReadButtonState(dict("{modifiers: @Shift}"), ButtonState());
        FAIL() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "unknown modifier: Shift");
    }
    EXPECT_THROW(ReadButtonState(dict("{modifier_set: 'shift'}"), ButtonState()), tolvu::bad_cast);
}

TEST(ButtonStateReaders, StateLookups) {
    auto states = [](std::initializer_list<std::uint32_t> masks) {
        button_states_t list;
        for (std::uint32_t m : masks) {
            ButtonState s;
            s.modifier_mask = static_cast<modifiers_t>(m);
            list.push_back(s);
        }
        return list;
    };
    struct Case {
        std::initializer_list<std::uint32_t> masks;
        std::uint32_t held, mask;
        int found; // index, -1 for the end
    } cases[] = {
        {{12, 128}, 140, 128, 1}, {{12, 128}, 3, 140, 0}, // no used key held: the first state
        {{0, 12}, 15, 12, 1},  // option and shift held, shift unused: the option state
        {{0, 12}, 3, 12, 0},   // shift alone: the first state
        {{12, 3}, 15, 15, -1}, // option and shift: no single state has both
        {{12, 140}, 140, 140, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "held " << c.held << " mask " << c.mask);
        const button_states_t list = states(c.masks);
        const auto found = FindButtonStateForModifiers(list, static_cast<modifiers_t>(c.held),
                                                       static_cast<modifiers_t>(c.mask));
        EXPECT_EQ(found == list.end() ? -1 : static_cast<int>(found - list.begin()), c.found);
    }
    const button_states_t two = states({0, 12});
    EXPECT_EQ(FindDefaultButtonState(two), two.begin());
    try {
        FindDefaultButtonState(button_states_t());
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "No default state specified for button");
    }
}

TEST(ButtonStateReaders, ToolkitFlagsGiveModifierSets) {
    const std::pair<unsigned char, std::uint32_t> cases[] = {
        {0x00, 0},  {0x01, 48},  {0x02, 3}, {0x04, 128}, {0x08, 64},
        {0x10, 12}, {0x1F, 255}, {0x20, 0}, {0x12, 15},
    };
    for (const auto& [flags, expected] : cases) {
        SCOPED_TRACE(static_cast<int>(flags));
        const modifiers_t m = ModifiersFromFlags(qirui::ui::ModifierFlags(flags));
        EXPECT_EQ(static_cast<std::uint32_t>(m), expected);
        // And back: every flag a modifier set gives comes from one of these bits.
        EXPECT_EQ(ConvertModifierFlags(m).Get(), flags & 0x1F);
    }
}

} // namespace
