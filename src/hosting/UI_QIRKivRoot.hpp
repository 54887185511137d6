#pragma once

// View roots: the handle of a built view that the front returns to the host. A root shows the view
// (modally for a dialog), gives its top node, sets the initial focus, re-solves the layout for a new
// size within a minimum size and names the view's default layout theme. Whoever makes a root deletes
// it; the view holder only points to it.

#include <string>
#include <utility>

#include <boost/intrusive_ptr.hpp>

#include "layout/kiv.hpp"
#include "values/export.hpp"
#include "values/name.hpp"

namespace qirui::ui {
class UI_Node;
class UI_Dialog;
} // namespace qirui::ui

namespace qirmirtkiv {

struct FactoryToken;
class UI_KivViewHolder;
class UI_KivDialog;

class QMK_EXPORT UI_QIRKivRoot {
public:
    /// Stores the name ("dialog", "subview", ...) and the token's view holder; no minimum size.
    UI_QIRKivRoot(const std::string& name, const FactoryToken& token);
    UI_QIRKivRoot(const UI_QIRKivRoot&) = default;
    UI_QIRKivRoot& operator=(const UI_QIRKivRoot&) = default;

    virtual void RunModal() = 0;
    virtual boost::intrusive_ptr<qirui::ui::UI_Node> GetRootNode() = 0;
    /// Gives the view holder's focused node the keyboard focus when the view has a parent node or a
    /// window; a view with neither (one still being built into another view) takes no focus.
    virtual void SetInitialFocus();
    /// "dialog" for a root named "dialog"; "panel" for "panel" and "subview"; else the empty name.
    virtual tolvu::name_t GetDefaultLayoutTheme() const;
    virtual boost::intrusive_ptr<qirui::ui::UI_Node> GetNodeWithInitialFocus();
    virtual ~UI_QIRKivRoot();

    const std::string& GetName() const noexcept { return name_m; }
    UI_KivViewHolder& GetKivViewHolder() noexcept { return *holder_m; }
    const UI_KivViewHolder& GetKivViewHolder() const noexcept { return *holder_m; }

    long GetMinWidth() const noexcept { return min_width_m; }
    long GetMinHeight() const noexcept { return min_height_m; }
    void SetMinWidth(long width) noexcept { min_width_m = width; }
    void SetMinHeight(long height) noexcept { min_height_m = height; }

    /// Raises the size to the minimum (where one is set), then measures and solves (`measure`) or
    /// solves alone on the view's layout engine; returns the size asked for, raised to the minimum.
    std::pair<long, long> KIVAdjust(tolvu::kiv_t::evaluate_options_t options, long width, long height,
                                    bool measure);
    /// The root node as a toolkit dialog; null when it is none.
    boost::intrusive_ptr<qirui::ui::UI_Dialog> GetParentDialog();

private:
    std::string name_m;
    UI_KivViewHolder* holder_m;
    long min_width_m = 0;
    long min_height_m = 0;
};

/// The root of a view whose top view is a dialog.
class QMK_EXPORT DialogQIRKivRoot : public UI_QIRKivRoot {
public:
    DialogQIRKivRoot(UI_KivDialog* dialog, const std::string& name, const FactoryToken& token);
    /// Puts the dialog on the toolkit's modal-window stack and runs its modal loop.
    void RunModal() override;
    boost::intrusive_ptr<qirui::ui::UI_Node> GetRootNode() override;
    /// Puts the dialog on the modal-window stack, then as the base.
    void SetInitialFocus() override;

private:
    UI_KivDialog* dialog_m;
};

/// The root of a view whose top view is a sub-view.
class QMK_EXPORT SubViewQIRKivRoot : public UI_QIRKivRoot {
public:
    SubViewQIRKivRoot(qirui::ui::UI_Node* node, const std::string& name, const FactoryToken& token);
    /// Does nothing.
    void RunModal() override {}
    boost::intrusive_ptr<qirui::ui::UI_Node> GetRootNode() override;

private:
    qirui::ui::UI_Node* node_m;
};

} // namespace qirmirtkiv
