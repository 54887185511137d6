#pragma once

// Stand-in of the key-handler registry: keeps its own copies of the holders it is given and offers
// a key to them in insertion order until one consumes it.

#include "values/modifiers.hpp"
#include "values/poly_key_handler.hpp"

#include <cstddef>
#include <vector>

namespace fakes {

class keyboard_t {
public:
    // Copies the holder (through its clone); returns the handler's position.
    std::size_t insert(const tolvu::poly<tolvu::key_handler>& handler) {
        handlers_m.push_back(handler);
        return handlers_m.size() - 1;
    }

    // True as soon as one handler consumes the key; false when none does.
    bool dispatch(long key, bool pressed, tolvu::modifiers_t modifiers) {
        for (auto& handler : handlers_m) {
            if (handler.handle_key(key, pressed, modifiers)) return true;
        }
        return false;
    }

    tolvu::poly<tolvu::key_handler>& at(std::size_t position) { return handlers_m.at(position); }

private:
    std::vector<tolvu::poly<tolvu::key_handler>> handlers_m;
};

} // namespace fakes
