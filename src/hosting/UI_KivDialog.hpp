#pragma once

// UI_KivDialog: the toolkit dialog that hosts a Kiv view. It re-solves the view's layout when its
// size changes, hands action keys to the key-handler registry before the toolkit's own keyboard
// handling, lets a host replace the return key and observe size changes, and forwards the
// toolkit's post-close notification to a host callback.

#include <memory>

#include <boost/function.hpp>

#include "qirui/UI_Dialog.hpp"
#include "values/export.hpp"
#include "values/modifiers.hpp"

namespace qirmirtkiv {

class UI_QIRKivRoot;

class QMK_EXPORT UI_KivDialog : public qirui::ui::UI_Dialog {
public:
    using Response = qirui::ui::UI_DialogViewContainer::Response;
    using SizeChangedFunction = boost::function<void(qirui::ui::PointT<float>*)>;
    using ReturnKeyFunction = boost::function<void()>;
    using PostClosedFunction = boost::function<bool(Response&)>;

    /// Both pass their arguments to the toolkit dialog, with the options word 0 and the flags 1.
    UI_KivDialog(const qirui::pennet::SupplierInterface* supplier, const qircore::UString& name,
                 qirui::ui::PointT<float> size, const qirui::ui::PointT<float>& minimumSize, bool grow,
                 HWND parent, bool flag1, bool flag2, bool flag3, bool flag4,
                 const ViewContainerFactory& factory);
    UI_KivDialog(const qirui::pennet::SupplierInterface* supplier, const qircore::UString& name,
                 qirui::ui::PointT<float> size, const qirui::ui::PointT<float>& minimumSize, bool grow,
                 qirui::ui::UI_Node* parent, bool flag1, bool flag2, bool flag3, bool flag4,
                 const ViewContainerFactory& factory);
    ~UI_KivDialog() override;

    /// The post-closed function's answer for a copy of the response; false without one.
    bool HandlePostCloseCallback(Response response);

    UI_QIRKivRoot* GetQIRKivRoot() const noexcept { return root_m; }
    void SetQIRKivRoot(UI_QIRKivRoot* root) noexcept { root_m = root; }
    void SetResizeChildren(bool resize) noexcept { resize_children_m = resize; }
    bool GetResizeChildren() const noexcept { return resize_children_m; }
    void SetSizeChangedNotify(std::shared_ptr<SizeChangedFunction>& notify) { size_changed_m = notify; }
    void SetOnReturnKeyNotify(std::shared_ptr<ReturnKeyFunction>& notify) { return_key_m = notify; }
    void SetOnHandlePostClosedFnx(std::shared_ptr<PostClosedFunction> function) { post_closed_m = function; }

    /// Action keys go to the registry's handlers of this dialog first; a key none of them took then
    /// goes to the toolkit dialog (Return and Escape press its default and cancel buttons), a key one
    /// took is answered as taken.
    bool UI_DoKeyboardEvent(qirui::ui::UI_Node* target, const qirui::ui::KeyboardEvent& event) override;
    bool UI_WantsKeyboardFocus() const override { return true; }
    /// Tells the size-changed notify how far the lower-right corner moved, then re-solves the root's
    /// layout (without measuring) at the new whole-pixel size.
    void UI_SizeChanged(const qirui::ui::RectT<float>& rect) override;
    /// The return-key notify when one is set, else the toolkit dialog's behaviour.
    void OnReturnKey() override;

protected:
    void Init();

private:
    bool resize_children_m = false;
    std::shared_ptr<SizeChangedFunction> size_changed_m;
    std::shared_ptr<ReturnKeyFunction> return_key_m;
    std::shared_ptr<PostClosedFunction> post_closed_m;
    UI_QIRKivRoot* root_m = nullptr;
};

} // namespace qirmirtkiv
