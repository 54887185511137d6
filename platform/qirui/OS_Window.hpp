#pragma once

// Windows: OS_Window (a node that may own a native window of the Win32 stand-in and that can
// stand at the top of a tree on the screen), OS_ScaledView, OS_ViewContainer and OS_PopupWindow.
//
// A top-level window (an OS_Window without a parent node) is placed on the screen by its global
// structure rectangle; its local rectangle is (0, 0, width, height). It is hidden when made and
// joins the node manager's window stack when shown. The native window, when there is one,
// follows the node's size; a size given to the native window (SetWindowPos) is taken over by
// the node at the next UI_NodeManager::Pump. The native window's procedure handles no input:
// input reaches the tree through the node manager or through UI_DispatchEvent.
//
// A top-level window whose native window is the child of another native window (a host embeds
// it, SetParent) stands where its native window stands: its global origin is the native window's
// position on the screen, which the host may change at any time, and moving the node moves the
// native window within its parent.

#include "qirui/UI_Node.hpp"

#include "win32/base_types.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace qirui::pennet {
class CairoSurface;
}

namespace qirui::ui {

/// The window side of a node that stands for a window.
class UI_Window {
public:
    UI_Window() = default;
    UI_Window(const UI_Window&) = default;
    UI_Window& operator=(const UI_Window&) = default;
    virtual ~UI_Window();

    /// The screen's scale changed; nothing by default.
    virtual void UI_ScaleChanged(float xScale, float yScale, const RectT<float>& rect);
};

class OS_Window : public UI_SubView, public UI_Window {
public:
    /// `supplier` (not owned; null to inherit) becomes the node's draw supplier. With
    /// `createPlatformWindow` a native window is made now, a child of `parentWindow` when that
    /// is given.
    OS_Window(const pennet::SupplierInterface* supplier, HWND parentWindow, bool createPlatformWindow);
    /// Destroys the native window (UI_DetachOSWindow) when it still has one.
    ~OS_Window() override;

    /// The native window; with `searchAncestors`, the nearest one among this node's ancestors
    /// when this node has none. Null when there is none.
    HWND GetPlatformWindow(bool searchAncestors = false) const noexcept;
    /// Destroys the native window (its procedures see WM_NCDESTROY) and forgets it.
    void UI_DetachOSWindow();
    /// The window this node's native window was made under (the owner of a top-level window).
    HWND GetParentPlatformWindow() const noexcept { return mParentWindow; }

    void UI_SetTitle(const UString& title) { mTitle = title; }
    const UString& UI_GetTitle() const noexcept { return mTitle; }

    /// Kept for hosts; the stand-in needs no module handle.
    static void UI_Initialize(HINSTANCE instance) noexcept;
    static HINSTANCE UI_GetInstance() noexcept;

    /// Places a top-level window on the screen: its global origin and its size (the local
    /// rectangle becomes (0, 0, width, height)).
    void UI_SetGlobalStructureRect(const RectT<std::int32_t>& rect);
    /// The window's rectangle in screen coordinates.
    RectT<float> UI_GetGlobalStructureRect() const noexcept;
    /// The screen position of the window's top-left corner (of its native window when that is
    /// embedded in another).
    PointT<float> UI_GetGlobalOrigin() const noexcept;

    /// Shows the window when hidden, puts it on top of the window stack and makes it the
    /// active window; the window that was active gets UI_ActivationChanged(kActivationLost)
    /// and this one kActivationGained. A window with a native window also takes the native
    /// keyboard focus (SetFocus), as an activated window does.
    void UI_Activate();
    bool UI_IsActive() const noexcept;
    /// The native focus went to `newFocus`: the keyboard focus leaves this window's nodes.
    void UI_OSKillFocus(HWND newFocus);

    /// A native pointer message (WM_LBUTTONDOWN .. WM_MBUTTONDBLCLK, position in the window's
    /// client coordinates, MK_SHIFT and MK_CONTROL in wParam) is routed into this window's tree
    /// (UI_NodeManager::DispatchMouseEvent) and the answer is whether a node took it;
    /// WM_ACTIVATEAPP tells UI_ActivationChanged; other messages answer false.
    bool UI_DispatchEvent(const OS_Event& event) override;

    void UI_Show(bool show) override;
    void UI_SetLocalRectF(const RectT<float>& rect) override;
    /// A top-level window moves its global origin (and its native window) to `origin`, in
    /// screen coordinates; a window inside a tree moves as any node.
    void UI_Move(const PointT<float>& origin) override;

    /// Draws the tree under this window's top node: with `eraseBackground` the top node's
    /// rectangle is first filled with the theme colour `background` (through the top node's
    /// colour change map), then the top node draws (UI_Draw).
    void UI_DispatchDrawFromRoot(ThemeColorID background, pennet::Pennet* drawing,
                                 bool eraseBackground) const;

    /// The window's last drawing: UI_UpdateNow on any node of the window draws the window (on
    /// a top-level window: the theme colour 10001 as background, then the tree) into a surface
    /// of the window's size, made or remade as needed. Null before the first update.
    pennet::CairoSurface* GetBackingSurface() const noexcept { return mBacking.get(); }
    /// Draws into the backing surface now; nothing for a window smaller than a pixel.
    void RedrawBackingSurface();
    std::size_t GetRedrawCount() const noexcept { return mRedrawCount; }

protected:
    void UI_SetParent(UI_Container* parent) override;
    /// For windows that are owned by another window without being its child (dialogs).
    void SetParentPlatformWindow(HWND owner) noexcept { mParentWindow = owner; }

private:
    friend class UI_NodeManager;
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Takes over a size given to the native window; answers whether it changed anything.
    bool SyncFromPlatformWindow();
    // Moves the native window to a screen position (within its native parent when it has one).
    void MoveNativeWindow(std::int32_t x, std::int32_t y) const;

    HWND mWindow = nullptr;
    HWND mParentWindow = nullptr;
    PointT<std::int32_t> mNativeSize; // the size last given to or taken from the native window
    UString mTitle;
    PointT<float> mGlobalOrigin;
    std::unique_ptr<pennet::CairoSurface> mBacking;
    std::size_t mRedrawCount = 0;
};

/// A window whose content is scaled by the screen's scale.
class OS_ScaledView : public OS_Window {
public:
    OS_ScaledView(const pennet::SupplierInterface* supplier, HWND parentWindow, bool createPlatformWindow);
    ~OS_ScaledView() override;

    /// The matrix of the content: offsets and the scale of each axis.
    ScaleMatrixT<float> UI_GetScaleMatrix() const noexcept { return UI_GetMatrix(); }
    /// Takes the new scale (the offsets stay); a non-empty `rect` becomes the local rectangle.
    void UI_ScaleChanged(float xScale, float yScale, const RectT<float>& rect) override;
};

/// A container view: with `createPlatformWindow` it owns a native window (a canvas or a host's
/// container), without one it is a plain scaled view inside another window.
class OS_ViewContainer : public OS_ScaledView {
public:
    explicit OS_ViewContainer(bool createPlatformWindow, std::uint32_t options = 0);
    ~OS_ViewContainer() override;

    std::uint32_t GetOptions() const noexcept { return mOptions; }

private:
    std::uint32_t mOptions;
};

/// A borderless top-level window that opens over others (menus, flyouts, drag images). It owns a
/// native window, a child of `parentWindow` when given.
class OS_PopupWindow : public OS_Window {
public:
    /// The two flags are kept for the caller (IsFloating, HasShadow); they change nothing here.
    OS_PopupWindow(const pennet::SupplierInterface* supplier, HWND parentWindow, bool floating, bool shadow);
    ~OS_PopupWindow() override;

    bool IsFloating() const noexcept { return mFloating; }
    bool HasShadow() const noexcept { return mShadow; }

private:
    bool mFloating;
    bool mShadow;
};

} // namespace qirui::ui
