#pragma once

// Sub-view containers: toolkit nodes through which a host embeds Kiv sub-views in its own windows.
// Given a sub-view's name and the toolkit's resource manager, a container reads the sub-view's
// layout script (the resource of type "kiv") and, when there is one, its sheet script ("mrt"),
// builds the view through its own script front, adds the view's root node as its child and lays the
// view out to its own size. The multi container keeps several sub-views by name and shows one.

#include <map>

#include "hosting/UI_Kiv.hpp"
#include "qircore/UString.hpp"
#include "qirui/UI_Node.hpp"
#include "values/export.hpp"

namespace qirui::ui {
class ResourceManager;
}

namespace qirmirtkiv {

class UI_QIRKivRoot;

/// A container that is itself a front (UI_Kiv): its identifier, draw supplier, callbacks and
/// resource settings are the loaded view's. Node ID "kivSubView". The container owns the root of
/// the view it shows: it releases the view and deletes the root when it loads another one or goes.
class QMK_EXPORT UI_KivSubViewContainer : public qirui::ui::UI_SubView, public UI_Kiv {
public:
    /// No draw supplier and no parent node; a fresh unique identifier; no root; minimum size 0.
    UI_KivSubViewContainer();
    /// Releases the view of its root and deletes the root.
    ~UI_KivSubViewContainer() override;

    /*
        Loads and shows the sub-view `name`: the view shown before is released first (its node
        leaves the container and its root is deleted), then the new one is built (CreateSubView),
        adapted (InitializeSubView), laid out to the container's rectangle and run (RunModal, which
        does nothing for a sub-view). A null resource manager loads nothing. The parsers' errors
        pass, and the container is then empty; InitializeSubView's error passes with the root kept.
    */
    void ParseScript(qirui::ui::ResourceManager* resources, const qircore::UString& name);

    float GetMinWidth() const noexcept { return min_width_m; }
    float GetMinHeight() const noexcept { return min_height_m; }
    void SetMinWidth(float width) noexcept { min_width_m = width; }
    void SetMinHeight(float height) noexcept { min_height_m = height; }
    /// The root of the view shown (the active one in a multi container), or null.
    UI_QIRKivRoot* GetRoot() const noexcept { return root_m; }

    /// The sub-view's size change, then the view's layout for the new rectangle.
    void UI_SizeChanged(const qirui::ui::RectT<float>& rect) override;
    /// A possibly new draw supplier becomes the front's, then the node's own handling.
    void UI_NodeChanged(NodeChange change) override;

protected:
    /*
        Builds the view of `name` and appends its root node: the resource (name, "kiv") is the
        layout text (up to its first zero byte); when the name is not empty and (name, "mrt") exists,
        it is parsed as the sheet (script name "property model description") and recalculated once.
        Null for a null resource manager, and for a layout that makes no root (its view is released
        then). The parsers' errors pass ("layout specifier required" for an empty or missing layout).
    */
    UI_QIRKivRoot* CreateSubView(qirui::ui::ResourceManager* resources, const qircore::UString& name);
    /// Turns the sub-view's border off and raises the minimum size to the sub-view's size. The
    /// root's node must be a Kiv sub-view, else the core library's invalid-type-conversion error.
    virtual void InitializeSubView(UI_QIRKivRoot* root);
    /// Solves the root's layout for the whole pixels `rect` covers; nothing without a root.
    void Layout(const qirui::ui::RectT<float>& rect);
    /// Releases the view of `root`, takes its node out of the container and deletes it.
    void DiscardSubView(UI_QIRKivRoot* root);

    UI_QIRKivRoot* root_m = nullptr;
    float min_width_m = 0;
    float min_height_m = 0;
};

/// Keeps sub-views by name, each registered with the view manager under its name, hidden until it
/// is activated. Node ID "kivMultiSubView". In it the inherited root is the active sub-view.
class QMK_EXPORT UI_KivMultiSubViewContainer : public UI_KivSubViewContainer {
public:
    UI_KivMultiSubViewContainer();
    /// Releases every sub-view and deletes its root.
    ~UI_KivMultiSubViewContainer() override;

    /*
        Loads the sub-view `name` and keeps it hidden under that name. The front's identifier
        becomes the name first (a null resource manager changes only that). A name already held is
        loaded again: its earlier view is released and its root deleted before the new one is built,
        so the table never keeps a root whose view is gone. A failed load leaves the table without
        the name (and as it was for a new name); a sub-view that InitializeSubView refuses is released.
    */
    void InsertSubView(qirui::ui::ResourceManager* resources, const qircore::UString& name);
    /// Hides the sub-view shown and shows the one of `name` (none for a name not held). No layout
    /// runs; the active sub-view is laid out at the next size change.
    void ActivateSubView(const qircore::UString& name);
    /// The root kept under `name`, or null.
    UI_QIRKivRoot* GetSubView(const qircore::UString& name) const;
    std::size_t GetSubViewCount() const noexcept { return sub_views_m.size(); }

private:
    // Ordered by the names' 16-bit code units.
    std::map<qircore::UString, UI_QIRKivRoot*> sub_views_m;
};

} // namespace qirmirtkiv
