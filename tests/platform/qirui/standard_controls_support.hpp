#pragma once

// Helpers of the standard controls' tests: a message log over change handlers, pictures of a
// given size and a recording of one node's drawing.

#include "qirui_test_support.hpp"

#include "qirui/UI_Messages.hpp"

#include "pennet/Image.hpp"
#include "pennet/RecordingSurface.hpp"

#include <boost/make_shared.hpp>

#include <cstring>
#include <string>
#include <vector>

namespace qirui_test {

/// Lines "<list> <node id> <message kind> [mods <n>]" for every message a handler receives.
class MessageLog {
public:
    ui::UI_MessageHandler Handler(const std::string& list) {
        return boost::make_shared<ui::UI_MessageFunction>([this, list](ui::MessageT<ui::UI_Node>* m) {
            std::string line = list + " " + NameOf(m->GetNode());
            if (auto* b = dynamic_cast<ui::UI_ButtonChangedMessage*>(m))
                line += " button mods " + std::to_string(b->GetModKeys().Get());
            else if (dynamic_cast<ui::UI_ControlChangedMessage*>(m))
                line += " changed";
            else
                line += " other";
            lines.push_back(line);
        });
    }
    ui::UI_HoverHandler Hover(const std::string& list) {
        return boost::make_shared<ui::UI_HoverFunction>([this, list](ui::UI_HoverMessage* m) {
            lines.push_back(list + " hover " + std::to_string(m->GetMouseEvent().GetAction()));
        });
    }

    std::vector<std::string> lines;
};

/// An opaque picture of one colour, labelled for recording surfaces.
inline boost::intrusive_ptr<pn::RasterImage> MakePicture(int width, int height, const std::string& label,
                                                         pn::PixelRGBA8 color = {255, 0, 0, 255}) {
    boost::intrusive_ptr<pn::RasterImage> image = new pn::RasterImage(width, height);
    std::uint8_t* p = image->GetMutablePixelData();
    for (int i = 0; i < width * height; ++i) {
        // Premultiplied 0xAARRGGBB in machine order (opaque, so nothing to premultiply).
        const std::uint32_t word = (std::uint32_t{color.alpha} << 24) | (std::uint32_t{color.red} << 16) |
                                   (std::uint32_t{color.green} << 8) | color.blue;
        std::memcpy(p + 4 * i, &word, 4);
    }
    image->SetLabel(label);
    return image;
}

/// The drawing calls of `node` in its own coordinates.
inline std::vector<std::string> RecordDrawing(const ui::UI_Node& node,
                                              const pn::SupplierInterface& supplier) {
    pn::RecordingSurface recorder;
    pn::Pennet drawing(recorder, supplier);
    node.UI_Draw(&drawing);
    return recorder.GetLog();
}

/// The theme colour `id` of `node` as a recording surface writes a colour.
inline std::string ColorText(const ui::UI_Node& node, ui::ThemeColorID id) {
    const pn::ColorRGBA c = node.GetColor(id);
    pn::RecordingSurface recorder;
    recorder.FillRect({0, 0, 1, 1}, c);
    const std::string line = recorder.GetLog().front(); // "FillRect (0 0 1 1) (r g b a)"
    return line.substr(line.find(") (") + 2);
}

} // namespace qirui_test
