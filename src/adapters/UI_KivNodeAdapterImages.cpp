// Images of a widget: image sets by state, the picture-supply answers, the lookup of an image by
// name, and the resources of a view's folder and host.

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <limits>
#include <stdexcept>

#include <boost/numeric/conversion/cast.hpp>

#include "adapters/UI_KivNodeAdapterBase.hpp"
#include "pennet/Types.hpp"
#include "qircore/Dir.hpp"
#include "qircore/File.hpp"
#include "qircore/IPlatformByteStream.hpp"
#include "qirui/PennetImageResourceCache.hpp"
#include "qirui/ResourceManager.hpp"
#include "qirui/Theme.hpp"
#include "qirui/UI_NodeManager.hpp"

namespace qirmirtkiv {

using tolvu::any_regular_t;
using tolvu::name_t;
using tolvu::string_t;

namespace {

bool string_at(const ImageSet& set, const char* key, string_t& out) {
    auto found = set.find(name_t(key));
    return found != set.end() && found->second.cast(out);
}

void fill(ImageSet& set, const char* key, const string_t& value) {
    string_t present;
    if (!string_at(set, key, present)) set[name_t(key)] = any_regular_t(value);
}

string_t at(const ImageSet& set, const char* key) {
    string_t value;
    string_at(set, key, value);
    return value;
}

std::vector<std::string> split_path(const std::string& path) {
    std::vector<std::string> segments(1);
    for (char c : path) {
        if (c == '/' || c == '\\')
            segments.emplace_back();
        else
            segments.back() += c;
    }
    return segments;
}

} // namespace

bool CompleteImageSet(ImageSet& set) {
    string_t normal;
    if (!string_at(set, "normal", normal)) return false;
    fill(set, "rollover", normal);
    fill(set, "down", normal);
    fill(set, "down_rollover", at(set, "down"));
    string_t dark;
    if (string_at(set, "dark_normal", dark)) {
        fill(set, "dark_rollover", dark);
        fill(set, "dark_down", dark);
    } else {
        set[name_t("dark_normal")] = any_regular_t(normal);
        fill(set, "dark_rollover", at(set, "rollover"));
        fill(set, "dark_down", at(set, "down"));
    }
    fill(set, "dark_down_rollover", at(set, "dark_down"));
    return true;
}

bool ReadImageSet(const tolvu::dictionary_t& parameters, ImageSet& set) {
    auto found = parameters.find(name_t("image"));
    if (found == parameters.end()) return false;
    if (found->second.holds<tolvu::dictionary_t>())
        set = found->second.cast<tolvu::dictionary_t>();
    else
        set[name_t("normal")] = found->second;
    return CompleteImageSet(set);
}

name_t SelectStateImageName(qirui::ui::ControlStateFlags state, std::int32_t iconType) {
    const bool down = state.Get() & 1;
    const bool rollover = state.Get() & 2;
    const bool dark = iconType == qirui::ui::kIconTypeDark;
    const char* key = down && rollover ? "down_rollover" : down ? "down" : rollover ? "rollover" : "normal";
    return dark ? name_t((std::string("dark_") + key).c_str()) : name_t(key);
}

bool IsConfinedResourceName(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos) return false;
    if (name[0] == '/' || name[0] == '\\') return false; // absolute, UNC
    if (name.size() > 1 && name[1] == ':') return false; // drive
    for (const std::string& segment : split_path(name))
        if (segment == "..") return false;
    return true;
}

void SelectStateImageName(ImageSet set, qirui::ui::ControlStateFlags state, std::int32_t iconType,
                          std::string& name) {
    string_t image;
    auto found = set.find(SelectStateImageName(state, iconType));
    if (found != set.end() && found->second.cast(image)) name = image.c_str();
}

void UI_KivNodeAdapterBase::GetImage(qirui::ui::UI_PictureSupplyMessage* message) {
    std::string image;
    SelectStateImageName(image_set_m, message->GetStateFlags(), qirui::ui::GetIconType(), image);
    message->SetImage(image.empty() ? nullptr : GetImage(image, image_set_confined_m));
}

void UI_KivNodeAdapterBase::GetLabelImage(qirui::ui::UI_PictureSupplyMessage* message) {
    if (label_text_m.empty()) return;
    std::string name = qircore::UTF16to8(label_text_m);
    if (qirui::ui::GetIconType() == qirui::ui::kIconTypeDark) {
        const std::size_t dot = name.rfind('.');
        name.insert(dot == std::string::npos ? name.size() : dot, "_D");
    }
    message->SetImage(GetImage(name));
}

const qirui::pennet::ImageInterface* UI_KivNodeAdapterBase::GetImage(const std::string& name) {
    return FindImage(name);
}

const qirui::pennet::ImageInterface* UI_KivNodeAdapterBase::GetImage(const std::string& name, bool confined) {
    if (confined && !IsConfinedResourceName(name)) return nullptr;
    return GetImage(name);
}

const qirui::pennet::ImageInterface* UI_KivNodeAdapterBase::FindImage(const std::string& name) {
    if (name.empty()) return nullptr;
    const std::size_t dot = name.rfind('.');
    const std::string base = dot == std::string::npos ? name : name.substr(0, dot);
    std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    std::string lower = extension;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    const qirui::pennet::ImageFileType type =
        lower == "jpg" ? qirui::pennet::kImageFileTypeJPEG : qirui::pennet::kImageFileTypePNG;

    if (image_cache_m) {
        if (const auto* image = image_cache_m->GetImage(nullptr, 0, draw_supplier_m, name, type))
            return image;
    }
    if (std::unique_ptr<qircore::filesupport::File> file = ResolveResourcePath(name);
        file && file->Exists()) {
        try {
            auto stream = qircore::filesupport::IPlatformByteStream::Open(*file, 1);
            const auto length = boost::numeric_cast<std::uint32_t>(stream->Length());
            std::vector<unsigned char> bytes(length);
            if (length) bytes.resize(stream->ReadBlock(bytes.data(), length));
            if (!bytes.empty() && image_cache_m) {
                if (const auto* image =
                        image_cache_m->GetImage(bytes.data(), bytes.size(), draw_supplier_m, name, type))
                    return image;
            }
        } catch (const boost::numeric::bad_numeric_cast&) {
            throw;
        } catch (const std::exception&) {
            // A file that cannot be read or decoded gives no image here; the lookup goes on.
        }
    }
    if (resource_manager_m && image_cache_m) {
        if (const auto* image = image_cache_m->FindImage(draw_supplier_m, base, type)) return image;
        if (resource_manager_m->HasResource(qircore::UTF8to16(base), qircore::UTF8to16(extension))) {
            if (const auto* image = image_cache_m->GetImage(
                    const_cast<qirui::ui::ResourceManager*>(resource_manager_m), draw_supplier_m, base, type))
                return image;
        }
    }
    try {
        if (qirui::ui::UI_NodeManager* manager = qirui::ui::UI_NodeManager::Get(true))
            return manager->GetImage(draw_supplier_m, name, type);
    } catch (...) {
    }
    return nullptr;
}

std::unique_ptr<qircore::filesupport::File>
UI_KivNodeAdapterBase::ResolveResourcePath(const std::string& path) const {
    if (!resource_folder_m || !resource_folder_m->IsValid()) return nullptr;
    qircore::filesupport::Dir folder(resource_folder_m);
    std::vector<std::string> segments = split_path(path);
    for (std::size_t i = 0; i + 1 < segments.size(); ++i) {
        folder = segments[i] == ".." ? folder.Parent()
                                     : qircore::filesupport::Dir(folder, qircore::UTF8to16(segments[i]));
        if (!folder.Exists()) return nullptr;
    }
    return std::make_unique<qircore::filesupport::File>(folder, qircore::UTF8to16(segments.back()));
}

std::unique_ptr<qircore::filesupport::File>
UI_KivNodeAdapterBase::ResolveResourceFile(const std::string& name, bool confined) const {
    if (name.empty() || (confined && !IsConfinedResourceName(name))) return nullptr;
    return ResolveResourcePath(name);
}

tolvu::vector<unsigned char>
ProvisionResource(const std::string& name,
                  const boost::function<tolvu::vector<unsigned char>(name_t)>& provider,
                  const qircore::filesupport::Dir& folder) {
    if (name.empty()) return {};
    if (folder.Exists()) {
        const std::string path = folder.NativePath() + "/" + name;
        std::ifstream in(path, std::ios::binary);
        if (!in) throw std::runtime_error("file slurp: failed to open file");
        tolvu::vector<unsigned char> bytes;
        char chunk[65536];
        while (in.read(chunk, sizeof chunk) || in.gcount() > 0)
            bytes.insert(bytes.end(), chunk, chunk + in.gcount());
        if (!bytes.empty()) return bytes;
    }
    if (provider) {
        tolvu::vector<unsigned char> bytes = provider(name_t(name.c_str()));
        if (!bytes.empty()) return bytes;
    }
    ThrowLocalizedRuntimeError(
        "$$$/qirmirtkiv/ProvisionResource/NoResourceSupply=No way of finding a resource.");
}

} // namespace qirmirtkiv
