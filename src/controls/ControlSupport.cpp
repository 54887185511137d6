/*
 * Raises the library's two standard errors, moves nodes between containers and places drop-downs.
 * The helpers are free functions that keep no state of their own.
 */
#include "controls/ControlSupport.hpp"

#include "qircore/DebugAssert.hpp"
#include "qircore/Error.hpp"
#include "qirui/UI_NodeManager.hpp"

#include <algorithm>

namespace qirmirtkiv::controls {

void RequireContract(bool holds, const char* condition, const char* source, const char* function) {
    if (holds) return;
    qircore::AssertionFailed(condition, source, function);
    qircore::ThrowError(0, kContractViolationText, 105, 25);
}

void ThrowInvalidTypeConversion() {
    qircore::ThrowError(1, kInvalidTypeConversionText, 105, 21, true);
}

void AddToComposite(qirui::ui::UI_Composite& composite, qirui::ui::UI_Node* part,
                    qirui::ui::UI_Composite::PartAlignment alignment) {
    // The part leaves its old container before it is added, so that it is never listed as a child
    // of both.
    if (qirui::ui::UI_Container* previous = part->UI_GetParentContainer()) previous->ChildRemove(part);
    composite.AddPart(part, alignment);
    part->UI_Show(true);
}

qirui::ui::RectT<std::int32_t> DropDownPlacement(const qirui::ui::RectT<std::int32_t>& anchor,
                                                 std::int32_t width, std::int32_t height) {
    qirui::ui::RectT<std::int32_t> r{anchor.x, anchor.y + anchor.height, width, height};
    const qirui::ui::RectT<float> monitor =
        qirui::ui::GetMonitorRectFromRect({static_cast<float>(r.x), static_cast<float>(r.y),
                                           static_cast<float>(r.width), static_cast<float>(r.height)});
    const auto bottom = static_cast<std::int32_t>(monitor.y + monitor.height);
    // With a monitor bottom of 1080, an anchor at y 1000 that is 20 high and a height of 200, the
    // list would end at 1220, so it opens at 800. With a bottom of 400, an anchor at y 100 and a
    // height of 300, there is no room above, so it stays at 120 and is cut to 280.
    if (bottom < anchor.y + anchor.height + height) {
        if (anchor.y - height > 0)
            r.y = anchor.y - height;
        else
            r.height = std::max(1, bottom - r.y);
    }
    return r;
}

} // namespace qirmirtkiv::controls
