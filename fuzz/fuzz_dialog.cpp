// Runs arbitrary text as the Kiv layout of a modal dialog through handle_dialog, over a fixed sheet
// with the cells of the sample dialogs (every kind of cell they use: constants, interface cells
// with a relate clause, outputs, an invariant, and a "result"), so that the samples' bindings find
// their cells (and the cells of the other views: a zoom, a colour, an angle and its altitude, a hue). A
// scripted user operates every control, draws the dialog and closes it; nothing may be left behind (see
// support/dialog_fuzzing.hpp for what counts as a finding).

#include <cstddef>
#include <cstdint>
#include <string>

#include "support/dialog_fuzzing.hpp"

namespace {

const char* const sheet_text = R"(sheet samples
{
constant:
    original_width  : 1600;
    original_height : 1200;

interface:
    constrain     : true;
    unit          : @pixels;
    width_pixels  : 1600;
    height_pixels : 1200;
    resolution    : 300;
    resample      : @bicubic;
    shape         : @round;
    soft          : false;
    page          : @format;
    format        : @png;
    interlaced    : false;
    smaller       : false;
    metadata      : true;
    copyright     : false;
    location      : false;
    keep_gps      : false;
    title         : "Untitled";
    orientation   : @portrait;
    width         : 8.5;
    height        : 11;
    copies        : 1;
    zoom          : 100;
    colour        : { r: 1, g: 0, b: 0 };
    angle         : 30;
    lean          : 45;
    hue           : 120;

logic:
    relate {
        width_pixels  <== constrain ? height_pixels * original_width / original_height : width_pixels;
        height_pixels <== constrain ? width_pixels * original_height / original_width : height_pixels;
    }

output:
    width_percent  <== round(width_pixels * 1000 / original_width) / 10;
    height_inches  <== round(height_pixels * 100 / resolution) / 100;
    summary        <== copies > 1 ? "Each copy is printed on its own." : "One copy is printed.";
    hardness       <== soft ? 30 : 90;
    hardness_range <== { min_value: 0, max_value: 100 };
    zoom_range     <== { min_value: 1, max_value: 400 };
    add_item       <== { command: @push_back, value: { name: "New item", done: false } };
    result <== { width: width_pixels, height: height_pixels, constrain: constrain, unit: unit,
                 resample: resample, shape: shape, hardness: hardness, page: page, format: format,
                 interlaced: interlaced, smaller: smaller, metadata: metadata, copyright: copyright,
                 location: location, keep_gps: keep_gps, title: title, orientation: orientation,
                 size: [width, height], copies: copies };

invariant:
    positive <== width_pixels > 0 && height_pixels > 0 && width > 0 && height > 0 && copies >= 1;
}
)";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dialog_fuzzing::run_operated_dialog(sheet_text, std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
