#pragma once

// A log of the messages controls send, as short words: "begin", "continue", "finish", "cancel"
// for interactive changes (with " mods=N" when a step carries modifier keys), "changed" for plain
// changes, "button mods=N" for button changes, "message" for any other.

#include "qirui/UI_ControlView.hpp"
#include "qirui/UI_Messages.hpp"

#include <boost/make_shared.hpp>

#include <string>
#include <vector>

namespace qirui_test {

class InteractiveLog {
public:
    /// A handler that logs into this log, prefixed with `prefix` when it is not empty.
    qirui::ui::UI_MessageHandler Handler(const std::string& prefix = {}) {
        return boost::make_shared<qirui::ui::UI_MessageFunction>(
            [this, prefix](qirui::ui::MessageT<qirui::ui::UI_Node>* m) {
                lines.push_back(prefix + Describe(m));
            });
    }
    /// Logs the plain and the interactive messages of `control`.
    void Watch(qirui::ui::UI_ControlView& control, const std::string& prefix = {}) {
        control.NotifyWhenChanged(Handler(prefix));
        if (auto* interactive = dynamic_cast<qirui::ui::UI_InteractiveControlView*>(&control))
            interactive->NotifyWhenChangedInteractively(Handler(prefix));
    }
    /// The lines logged since the last call.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(lines);
        return out;
    }

    static std::string Describe(qirui::ui::MessageT<qirui::ui::UI_Node>* m) {
        namespace ui = qirui::ui;
        if (auto* i = dynamic_cast<ui::UI_InteractiveControlChangedMessage*>(m)) {
            static const char* const kinds[] = {"begin", "continue", "finish", "cancel"};
            const int kind = i->GetChangeMessage();
            std::string s = kind >= 0 && kind < 4 ? kinds[kind] : "kind " + std::to_string(kind);
            if (!i->GetModKeys().IsEmpty()) s += " mods=" + std::to_string(i->GetModKeys().Get());
            return s;
        }
        if (auto* b = dynamic_cast<ui::UI_ButtonChangedMessage*>(m))
            return "button mods=" + std::to_string(b->GetModKeys().Get());
        if (dynamic_cast<ui::UI_ControlChangedMessage*>(m)) return "changed";
        return "message";
    }

    std::vector<std::string> lines;
};

} // namespace qirui_test
