#pragma once

// Stand-in of one sheet cell and its binding: views see the value at once and on every change,
// controllers get one setter for the cell when attached and every change of its enabled state.

#include "values/any_regular.hpp"
#include "values/cleanup.hpp"
#include "values/poly_placeable.hpp"
#include "values/poly_view.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include <boost/ref.hpp>

namespace fakes {

class cell_t {
public:
    explicit cell_t(tolvu::any_regular_t initial = tolvu::any_regular_t()) : value(std::move(initial)) {}
    cell_t(const cell_t&) = delete;
    cell_t& operator=(const cell_t&) = delete;

    // Sets the cell as an input and tells every attached view.
    tolvu::cell_setter_t setter() {
        return [this](const tolvu::any_regular_t& v) { set(v); };
    }
    void set(const tolvu::any_regular_t& v) {
        value = v;
        ++sets;
        for (tolvu::poly<tolvu::view>* view : views_m) view->display(value);
    }
    void set_enabled(bool flag) {
        enabled = flag;
        for (tolvu::poly<tolvu::controller>* c : controllers_m) c->enable(flag);
    }

    // Attaches through a heap-held holder that refers to `v`, so `v` itself is never copied; the
    // assemblage deletes the referring holder and then disconnects it.
    template <typename Assemblage> void attach_view(Assemblage& assemblage, tolvu::poly<tolvu::view>& v) {
        auto* referring = new tolvu::poly<tolvu::view>(boost::ref(v));
        tolvu::assemblage_cleanup_ptr(assemblage, referring);
        views_m.push_back(referring);
        assemblage.push_back([this, referring] { std::erase(views_m, referring); });
        referring->display(value);
    }

    void attach_controller(tolvu::poly<tolvu::controller>& c) {
        c.monitor(setter());
        controllers_m.push_back(&c);
    }

    tolvu::any_regular_t value;
    bool enabled = true;
    int sets = 0;

private:
    std::vector<tolvu::poly<tolvu::view>*> views_m;
    std::vector<tolvu::poly<tolvu::controller>*> controllers_m;
};

} // namespace fakes
