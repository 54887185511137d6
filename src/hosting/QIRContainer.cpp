/*
 * Connects a native canvas window to the Kiv view inside it: size changes re-solve the layout,
 * while drawing, keys and focus are routed between the toolkit base and the view. The last known
 * size is shared by SetSize and UI_SizeChanged, which keeps a resize asked for by the layout from
 * starting another solve. Without a root, resizing and handing on the focus have no view to act
 * on.
 */
#include "hosting/QIRContainer.hpp"

#include <cmath>

#include <boost/numeric/conversion/cast.hpp>

#include "hosting/UI_QIRKivRoot.hpp"
#include "hosting/keyboard.hpp"
#include "qirui/Theme.hpp"
#include "qirui/UI_NodeManager.hpp"
#include "values/any_regular.hpp"
#include "win32/windowing.hpp"

namespace qirmirtkiv {

namespace ui = qirui::ui;

// QIRCanvas -------------------------------------------------------------------------------------

QIRCanvas::QIRCanvas() {
    // The function ends in the pure virtual GetNode, so it must not be called before the derived
    // container is fully constructed.
    ui::InstallThemeChangedFunction(theme_functions_m.Add([this] { HandleThemeChange(); }));
}

QIRCanvas::~QIRCanvas() = default;

void QIRCanvas::HandleThemeChange() {
    GetNode()->UI_Invalidate();
}

void QIRCanvas::SetSize(std::int32_t width, std::int32_t height) {
    if (width == last_width_m && height == last_height_m) return;
    // Recorded before SetWindowPos, which can report the new size while it is still running: after
    // SetSize(300, 200), UI_SizeChanged finds 300 by 200 already stored and returns.
    last_width_m = width;
    last_height_m = height;
    SetWindowPos(GetContainer()->GetPlatformWindow(), nullptr, 0, 0, width, height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void QIRCanvas::SetDrawSupplier(qirui::pennet::SupplierInterface* supplier) {
    // Resetting the owner to the pointer it already holds would delete the supplier still in use.
    if (supplier == supplier_m.get()) return;
    supplier_m.reset(supplier);
}

// QIRContainer -----------------------------------------------------------------------------------

template <>
QIRContainer<ui::OS_ViewContainer>::QIRContainer(bool platformWindow)
    : ui::OS_ViewContainer(platformWindow, 0) {}

// The two bases take different constructor arguments, so each has its own specialisation; a
// further Base would need one too.
template <>
QIRContainer<ui::UI_DialogViewContainer>::QIRContainer(bool platformWindow)
    : ui::UI_DialogViewContainer(platformWindow, 1, 0) {}

template <typename Base> QIRContainer<Base>::~QIRContainer() {
    // Done here, while both the toolkit base and the canvas members still exist.
    this->UI_DetachOSWindow();
}

template <typename Base> void QIRContainer<Base>::UI_Draw(qirui::pennet::Pennet* drawing) const {
    // The dispatch from the top draws this container again when it is the top node: its second
    // pass draws the children as the base does.
    if (drawing_m) return Base::UI_Draw(drawing);
    // The first call sets the flag and dispatches from the top; if that reaches this container
    // again, the base draws. The guard clears the flag on exceptions too, otherwise later draws
    // would skip the dispatch.
    drawing_m = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{drawing_m};
    this->UI_DispatchDrawFromRoot(10001, drawing, true);
}

template <typename Base>
const qirui::pennet::SupplierInterface* QIRContainer<Base>::UI_GetDrawSupplier() const {
    // A supplier made here is owned like one handed in, so a later SetDrawSupplier deletes it and
    // ends the life of pointers returned earlier.
    if (!supplier_m) supplier_m.reset(ui::NewOSSupplier());
    return supplier_m.get();
}

template <typename Base>
bool QIRContainer<Base>::UI_DoKeyboardEvent(ui::UI_Node* target, const ui::KeyboardEvent& event) {
    if (event.IsActionKeyDown() || event.IsActionKeyUp())
        keyboard_t::get().dispatch(event.GetOSCode(), event.IsActionKeyDown(),
                                   modifiers_from_flags(event.GetModKey().Get()),
                                   tolvu::any_regular_t(static_cast<ui::UI_Node*>(this)));
    if (event.IsActionKeyDown() &&
        (event.CompareShortcut(ui::kKeyTab, ui::ModifierFlags(0)) ||
         event.CompareShortcut(ui::kKeyTab, ui::ModifierFlags(ui::kModifierShift)))) {
        // Drops the one modifier that is to be ignored; a remainder of 0 moves forward and shift
        // alone moves backward.
        const unsigned char rest = event.GetModKey().Get() & static_cast<unsigned char>(~ui::kModifierOther);
        if (rest == 0 || rest == ui::kModifierShift) {
            if (target)
                if (ui::UI_Container* parent = target->UI_GetParentContainer())
                    parent->UI_AdvanceFocus(rest == 0, parent->GetChildIndex(target));
            // Handled even when there is no target or parent container and the focus has not
            // moved.
            return true;
        }
    }
    return Base::UI_DoKeyboardEvent(target, event);
}

template <typename Base> bool QIRContainer<Base>::UI_GainKeyboardFocus(std::int32_t reason) {
    if (Base::UI_GainKeyboardFocus(reason)) return true;
    if (!root_m) return false;
    const boost::intrusive_ptr<ui::UI_Node>& focused = root_m->GetKivViewHolder().GetFocusedNode();
    // A node that already has the focus is left alone, and the answer is then false.
    if (focused && focused->UI_WantsKeyboardFocus() && !focused->UI_HasKeyboardFocus(false))
        return focused->UI_GainKeyboardFocus(ui::kFocusReasonHandOver);
    return false;
}

template <typename Base> void QIRContainer<Base>::UI_SizeChanged(const ui::RectT<float>& rect) {
    // Both conversions come before the comparison, so an overflow error leaves the stored size
    // unchanged. Truncation also absorbs fractions: going from 300.2 to 300.9 stays 300 and solves
    // nothing.
    const auto height = boost::numeric_cast<std::int32_t>(std::trunc(rect.height));
    const auto width = boost::numeric_cast<std::int32_t>(std::trunc(rect.width));
    if (width == last_width_m && height == last_height_m) return;
    last_width_m = width;
    last_height_m = height;
    if (root_m) root_m->GetKivViewHolder().GetKivEngine().adjust(0, width, height);
}

template <typename Base> void QIRContainer<Base>::UI_FocusChanged(bool gained) {
    Base::UI_FocusChanged(gained);
}

template <typename Base> bool QIRContainer<Base>::DispatchEvent(const ui::OS_Event& event) {
    return Base::UI_DispatchEvent(event);
}

// The member templates are defined in this file, so each Base in use must be instantiated here.
template class QIRContainer<ui::OS_ViewContainer>;
template class QIRContainer<ui::UI_DialogViewContainer>;

} // namespace qirmirtkiv
