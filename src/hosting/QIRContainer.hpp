#pragma once

// The host canvas container: a native child window of a canvas host that holds a laid-out Kiv view.
// QIRContainer<Base> is a toolkit view container (OS_ViewContainer or UI_DialogViewContainer)
// combined with the QIRCanvas mix-in, through which the widget set sizes the window and gives it a
// draw supplier without knowing which kind it made. The container re-solves the view's layout when
// the host resizes it, resizes its window when the layout asks for another size, draws the whole
// node tree, hands action keys to the key-handler registry, moves the focus with the focus key and
// passes the keyboard focus on to the view's initial-focus node. Internal to the library.

#include <cstdint>
#include <memory>

#include "hosting/SharedFunctionList.hpp"
#include "hosting/UI_KivViewHolder.hpp"
#include "pennet/Supplier.hpp"
#include "qirui/OS_Window.hpp"
#include "qirui/UI_Dialog.hpp"
#include "qirui/UI_Events.hpp"
#include "qirui/UI_Node.hpp"

namespace qirmirtkiv {

class UI_QIRKivRoot;

class QIRCanvas {
public:
    /// Wants the keyboard focus, no root, size (0, 0), no supplier; gives the toolkit's theme-change
    /// notification a function that redraws the container.
    QIRCanvas();
    QIRCanvas(const QIRCanvas&) = delete;
    QIRCanvas& operator=(const QIRCanvas&) = delete;
    /// Deletes the supplier and empties the theme-change function.
    virtual ~QIRCanvas();

    /// Nothing for the last size; else the size is kept and the container's native window resized
    /// to it (SetWindowPos with no move, no z-order change, no activation), which then does not
    /// re-solve the layout when the toolkit reports the size.
    virtual void SetSize(std::int32_t width, std::int32_t height);
    /// Takes ownership of `supplier`; a different previous one is deleted.
    virtual void SetDrawSupplier(qirui::pennet::SupplierInterface* supplier);
    /// Does nothing.
    virtual void Idle() {}
    virtual qirui::ui::UI_Node* GetNode() = 0;
    virtual qirui::ui::OS_ViewContainer* GetContainer() = 0;
    /// The container's own native-event dispatch.
    virtual bool DispatchEvent(const qirui::ui::OS_Event& event) = 0;

    /// Redraws the whole container with the new theme.
    void HandleThemeChange();

    void SetWantsKeyboardFocus(bool wants) noexcept { wants_keyboard_focus_m = wants; }
    bool GetWantsKeyboardFocus() const noexcept { return wants_keyboard_focus_m; }
    /// The root of the canvas's view (not owned); it must be set before the container is resized
    /// or takes the focus (without one those do nothing).
    void SetRoot(UI_QIRKivRoot* root) noexcept { root_m = root; }
    UI_QIRKivRoot* GetRoot() const noexcept { return root_m; }
    /// Whether the canvas's window answers hit tests by what lies under the point (false when made).
    void SetSupportsHitTest(bool supports) noexcept { supports_hittest_m = supports; }
    bool GetSupportsHitTest() const noexcept { return supports_hittest_m; }
    std::int32_t GetLastWidth() const noexcept { return last_width_m; }
    std::int32_t GetLastHeight() const noexcept { return last_height_m; }

protected:
    shared_function_list_t theme_functions_m{true};
    bool wants_keyboard_focus_m = true;
    bool supports_hittest_m = false;
    UI_QIRKivRoot* root_m = nullptr;
    std::int32_t last_width_m = 0;
    std::int32_t last_height_m = 0;
    mutable std::unique_ptr<qirui::pennet::SupplierInterface> supplier_m;
};

/// The container over Base (OS_ViewContainer or UI_DialogViewContainer).
template <typename Base> class QIRContainer : public Base, public QIRCanvas {
public:
    /// `platformWindow` goes to the base as its first argument (OS_ViewContainer(flag, 0),
    /// UI_DialogViewContainer(flag, 1, 0)).
    explicit QIRContainer(bool platformWindow);
    /// Detaches the native window first.
    ~QIRContainer() override;

    /// The whole node tree from the top, over the theme colour 10001.
    void UI_Draw(qirui::pennet::Pennet* drawing) const override;
    /// The canvas's supplier; a platform supplier made and kept on first use when there is none.
    const qirui::pennet::SupplierInterface* UI_GetDrawSupplier() const override;
    /*
        Action keys down or up go to the key-handler registry first (its answer is not used). A
        press of the focus key (key code 3) with no modifier but shift (flag 8 aside) moves the
        focus from the target within its parent container, backward with shift, and counts as
        handled. Anything else goes to the base.
    */
    bool UI_DoKeyboardEvent(qirui::ui::UI_Node* target, const qirui::ui::KeyboardEvent& event) override;
    bool UI_WantsKeyboardFocus() const override { return wants_keyboard_focus_m; }
    /// The base's focus, else the view's initial-focus node's when it wants the focus and lacks it.
    bool UI_GainKeyboardFocus(std::int32_t reason) override;
    /// The new width and height, truncated (a size outside the 32-bit range raises the numeric
    /// conversion's overflow error), re-solve the view's layout unless they are the last size.
    void UI_SizeChanged(const qirui::ui::RectT<float>& rect) override;
    void UI_FocusChanged(bool gained) override;

    qirui::ui::UI_Node* GetNode() override { return this; }
    qirui::ui::OS_ViewContainer* GetContainer() override { return this; }
    bool DispatchEvent(const qirui::ui::OS_Event& event) override;

private:
    mutable bool drawing_m = false;
};

template <> QIRContainer<qirui::ui::OS_ViewContainer>::QIRContainer(bool platformWindow);
template <> QIRContainer<qirui::ui::UI_DialogViewContainer>::QIRContainer(bool platformWindow);
extern template class QIRContainer<qirui::ui::OS_ViewContainer>;
extern template class QIRContainer<qirui::ui::UI_DialogViewContainer>;

} // namespace qirmirtkiv
