// The images of an adapter: the picture-supply answers from its image set, the lookup of an image by
// name, and the resolution of a resource name in the view's folder.

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <limits>
#include <stdexcept>

#include <boost/numeric/conversion/cast.hpp>

#include "adapters/ImageSet.hpp"
#include "adapters/Resources.hpp"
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

// The image set is reduced to one name for the control's state and the icon type. An empty name
// means the set offers nothing for that state, and the message then gets a null image without any
// lookup.
void UI_KivNodeAdapterBase::GetImage(qirui::ui::UI_PictureSupplyMessage* message) {
    std::string image;
    SelectStateImageName(image_set_m, message->GetStateFlags(), qirui::ui::GetIconType(), image);
    message->SetImage(image.empty() ? nullptr : GetImage(image, image_set_confined_m));
}

void UI_KivNodeAdapterBase::GetLabelImage(qirui::ui::UI_PictureSupplyMessage* message) {
    if (label_text_m.empty()) return;
    std::string name = qircore::UTF16to8(label_text_m);
    // Dark icons take a file of their own: "_D" goes before the last dot, so logo.png becomes
    // logo_D.png, and a name without a dot gets it at the end.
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
    // The check comes before the lookup, so a refused name reaches neither the cache nor the
    // folder.
    if (confined && !IsConfinedResourceName(name)) return nullptr;
    return GetImage(name);
}

// Sources are tried in a fixed order and the first hit wins: the cache, a file in the resource
// folder, the resource manager, then the node manager. Null means that none had the image.
const qirui::pennet::ImageInterface* UI_KivNodeAdapterBase::FindImage(const std::string& name) {
    if (name.empty()) return nullptr;
    const std::size_t dot = name.rfind('.');
    const std::string base = dot == std::string::npos ? name : name.substr(0, dot);
    std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    std::string lower = extension;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    // The type follows the lower-cased extension, so PHOTO.JPG counts as JPEG. Any other
    // extension, or none, is passed on as PNG.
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
            // A length beyond 32 bits throws here and reaches the caller, unlike other read
            // failures.
            const auto length = boost::numeric_cast<std::uint32_t>(stream->Length());
            std::vector<unsigned char> bytes(length);
            // The buffer shrinks to the count ReadBlock returns, so a short read passes no unread
            // zero bytes to the decoder.
            if (length) bytes.resize(stream->ReadBlock(bytes.data(), length));
            if (!bytes.empty() && image_cache_m) {
                if (const auto* image =
                        image_cache_m->GetImage(bytes.data(), bytes.size(), draw_supplier_m, name, type))
                    return image;
            }
        } catch (const boost::numeric::bad_numeric_cast&) {
            // bad_numeric_cast derives from std::exception, so this handler has to stand before
            // the general one, which would swallow it.
            throw;
        } catch (const std::exception&) {
            // A file that cannot be read or decoded gives no image here; the lookup goes on.
        }
    }
    // Resources are asked for by base name and extension apart: save.png becomes save and png.
    if (resource_manager_m && image_cache_m) {
        if (const auto* image = image_cache_m->FindImage(draw_supplier_m, base, type)) return image;
        if (resource_manager_m->HasResource(qircore::UTF8to16(base), qircore::UTF8to16(extension))) {
            if (const auto* image = image_cache_m->GetImage(
                    const_cast<qirui::ui::ResourceManager*>(resource_manager_m), draw_supplier_m, base, type))
                return image;
        }
    }
    // The last source may be absent or may throw; both end as a null image.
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
    std::vector<std::string> segments = SplitResourcePath(path);
    // The segments before the last are folders that have to exist; ".." steps to the parent. For
    // icons, .., save.png the walk enters icons, comes back, and names save.png in the start
    // folder. The file itself is not checked for.
    for (std::size_t i = 0; i + 1 < segments.size(); ++i) {
        folder = segments[i] == ".." ? folder.Parent()
                                     : qircore::filesupport::Dir(folder, qircore::UTF8to16(segments[i]));
        if (!folder.Exists()) return nullptr;
    }
    return std::make_unique<qircore::filesupport::File>(folder, qircore::UTF8to16(segments.back()));
}

std::unique_ptr<qircore::filesupport::File>
UI_KivNodeAdapterBase::ResolveResourceFile(const std::string& name, bool confined) const {
    // An empty name stops here because the resolver takes the last segment without a test.
    if (name.empty() || (confined && !IsConfinedResourceName(name))) return nullptr;
    return ResolveResourcePath(name);
}

} // namespace qirmirtkiv
