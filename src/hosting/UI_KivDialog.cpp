#include "hosting/UI_KivDialog.hpp"

#include <cmath>
#include <cstdint>

#include <boost/numeric/conversion/cast.hpp>

#include "hosting/UI_QIRKivRoot.hpp"
#include "hosting/keyboard.hpp"
#include "qirui/UI_Events.hpp"

namespace qirmirtkiv {

using qirui::ui::PointT;
using qirui::ui::RectT;

UI_KivDialog::UI_KivDialog(const qirui::pennet::SupplierInterface* supplier, const qircore::UString& name,
                           PointT<float> size, const PointT<float>& minimumSize, bool grow, HWND parent,
                           bool flag1, bool flag2, bool flag3, bool flag4,
                           const ViewContainerFactory& factory)
    : UI_Dialog(supplier, name, size, minimumSize, grow, parent, flag1, flag2, flag3, flag4, 0,
                qircore::Flags<unsigned long>(1), factory) {
    Init();
}

UI_KivDialog::UI_KivDialog(const qirui::pennet::SupplierInterface* supplier, const qircore::UString& name,
                           PointT<float> size, const PointT<float>& minimumSize, bool grow,
                           qirui::ui::UI_Node* parent, bool flag1, bool flag2, bool flag3, bool flag4,
                           const ViewContainerFactory& factory)
    : UI_Dialog(supplier, name, size, minimumSize, grow, parent, flag1, flag2, flag3, flag4, 0,
                qircore::Flags<unsigned long>(1), factory) {
    Init();
}

UI_KivDialog::~UI_KivDialog() = default;

void UI_KivDialog::Init() {
    resize_children_m = false;
    root_m = nullptr;
    // The view container holds the function; it reaches this dialog only while the dialog lives,
    // since the container is the dialog's own child.
    GetViewContainer()->SetPostCloseCallback(
        boost::shared_ptr<qirui::ui::UI_DialogViewContainer::PostCloseFunction>(
            new qirui::ui::UI_DialogViewContainer::PostCloseFunction(
                [this](Response& response) { return HandlePostCloseCallback(response); })));
}

bool UI_KivDialog::HandlePostCloseCallback(Response response) {
    if (!post_closed_m) return false;
    Response copy = response;
    return (*post_closed_m)(copy);
}

bool UI_KivDialog::UI_DoKeyboardEvent(qirui::ui::UI_Node* target, const qirui::ui::KeyboardEvent& event) {
    if (event.IsActionKeyDown() || event.IsActionKeyUp()) {
        // A key a registered handler took is done: the toolkit dialog presses its own default and
        // cancel buttons for Return and Escape, which would run the button's action a second time.
        if (keyboard_t::get().dispatch(event.GetOSCode(), event.IsActionKeyDown(),
                                       modifiers_from_flags(event.GetModKey().Get()),
                                       tolvu::any_regular_t(this)))
            return true;
    }
    return UI_Dialog::UI_DoKeyboardEvent(target, event);
}

void UI_KivDialog::UI_SizeChanged(const RectT<float>& rect) {
    if (size_changed_m) {
        const boost::intrusive_ptr<qirui::ui::UI_SubView>& content = GetContentNode();
        const RectT<float> old = content->UI_GetLocalRectF(false);
        content->UI_SetLocalRectF(rect);
        PointT<float> moved{rect.x + rect.width - (old.x + old.width),
                            rect.y + rect.height - (old.y + old.height)};
        (*size_changed_m)(&moved);
    }
    if (root_m) {
        // A size past the 32-bit range of layout lengths (a layout measured wider than any screen)
        // raises the numeric-conversion error.
        const auto whole = [](float value) { return long{boost::numeric_cast<std::int32_t>(value)}; };
        const long width = whole(std::ceil(rect.x + rect.width)) - whole(std::floor(rect.x));
        const long height = whole(std::ceil(rect.y + rect.height)) - whole(std::floor(rect.y));
        root_m->KIVAdjust(0, width, height, false);
    }
}

void UI_KivDialog::OnReturnKey() {
    if (return_key_m)
        (*return_key_m)();
    else
        UI_Dialog::OnReturnKey();
}

} // namespace qirmirtkiv
