#pragma once

// The standard edit number's test fixture: a control of given flags laid out at its natural
// size in a window, with its messages logged.

#include "controls_test_support.hpp"

#include "controls/UI_TpxStdEditNumber.hpp"

namespace controls_test {

using qirmirtkiv::controls::UI_TpxStdEditNumber;

struct EditNumberFlags {
    bool slider = false, items = false, inlineUnit = false, flyout = false, severalUnits = false,
         stretch = false;
};

class StdEditNumberTest : public ControlTest {
public:
    boost::intrusive_ptr<UI_TpxStdEditNumber> Make(EditNumberFlags f = {}) {
        control =
            new UI_TpxStdEditNumber(f.slider, f.items, f.inlineUnit, f.flyout, f.severalUnits, f.stretch);
        log.Watch(*control);
        return control;
    }
    /// Puts the control in a window and lays it out at (10, 20), `width` wide (0: natural).
    void Show(int width = 0) {
        tolvu::extents_t e;
        control->measure(e);
        tolvu::place_data_t p;
        p.horizontal.position = 10;
        p.vertical.position = 20;
        p.horizontal.length = width > 0 ? width : e.horizontal.length;
        p.vertical.length = e.vertical.length;
        window = ShowInWindow(control.get(), {10, 20, 1, 1});
        control->place(p);
        log.Take();
    }
    /// A single pixel-unit: "px", id 1, unit number 0.
    void AddPixels(std::int32_t decimalPlaces = 0, double scale = 1, double offset = 0) {
        control->AddUnit(u"px", "px", 1, 0, true, decimalPlaces, 1, scale, offset);
    }
    ui::RectT<float> Rect(const ui::UI_Node* part) const { return part->UI_GetLocalRectF(true); }

    boost::intrusive_ptr<UI_TpxStdEditNumber> control;
    boost::intrusive_ptr<ui::OS_Window> window;
};

} // namespace controls_test
