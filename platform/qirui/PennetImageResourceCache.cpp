/*
 * Decodes image bytes once for each name and variant it holds and hands out plain pointers to the
 * results. The raw-data GetImage is the one place that decodes and stores; the resource and vector
 * forms feed it, and the lookups search the same map. A kept image wins over new data, so passing
 * other bytes under a held name changes nothing until the cache is cleared.
 */
#include "qirui/PennetImageResourceCache.hpp"

#include "qirui/UI_NodeManager.hpp"

#include "pennet/Supplier.hpp"

namespace qirui::utility {

namespace {

// The node manager is asked only when no supplier is given, and again on each such call, so a
// changed default is used from then on.
const pennet::SupplierInterface& Decoder(const pennet::SupplierInterface* supplier) {
    return supplier ? *supplier : *qirui::ui::UI_NodeManager::Get()->GetDefaultDrawSupplier();
}

} // namespace

PennetImageResourceCache::PennetImageResourceCache() = default;
PennetImageResourceCache::~PennetImageResourceCache() = default;

const pennet::ImageInterface* PennetImageResourceCache::GetImage(const void* data, std::size_t size,
                                                                 const pennet::SupplierInterface* supplier,
                                                                 const std::string& name,
                                                                 pennet::ImageFileType type, long,
                                                                 const qircore::ImmutableString& variant) {
    // The type is not part of the key: a PNG and a JPEG under the same name and variant share one
    // entry, and the first one stored is returned for both.
    const Key key = MakeKey(name, variant);
    const auto found = mImages.find(key);
    if (found != mImages.end()) return found->second.get();
    if (!data && size == 0) return nullptr;
    boost::intrusive_ptr<pennet::ImageInterface> image =
        Decoder(supplier).MakeImageFromData(data, size, type);
    image->SetLabel(name);
    // Stored only after decoding, so an exception from the decoder leaves no empty entry behind
    // that later lookups would find.
    mImages[key] = image;
    return image.get();
}

const pennet::ImageInterface* PennetImageResourceCache::GetImage(qirui::ui::ResourceManager* resources,
                                                                 const pennet::SupplierInterface* supplier,
                                                                 const std::string& name,
                                                                 pennet::ImageFileType type,
                                                                 const qircore::ImmutableString& variant) {
    // Looking here first spares reading the resource's bytes again for an image already held.
    if (const pennet::ImageInterface* kept = FindImage(supplier, name, type, variant)) return kept;
    if (!resources) return nullptr;
    // JPEG asks for "jpg" and any other type for "png": the name "logo" with the JPEG type reads
    // the resource ("logo", "jpg").
    const std::vector<unsigned char> bytes = resources->GetResource(
        qircore::UTF8to16(name), qircore::UTF8to16(type == pennet::kImageFileTypeJPEG ? "jpg" : "png"));
    if (bytes.empty()) return nullptr;
    return GetImage(bytes.data(), bytes.size(), supplier, name, type, 1, variant);
}

const pennet::ImageInterface*
PennetImageResourceCache::FindImage(const pennet::SupplierInterface*, const std::string& name,
                                    pennet::ImageFileType, const qircore::ImmutableString& variant) const {
    const auto found = mImages.find(MakeKey(name, variant));
    return found != mImages.end() ? found->second.get() : nullptr;
}

const pennet::ImageInterface* PennetImageResourceCache::GetImage(const std::string& name) const {
    return FindImage(nullptr, name, pennet::kImageFileTypePNG);
}

const pennet::ImageInterface* PennetImageResourceCache::GetImage(const std::string& name,
                                                                 const std::vector<unsigned char>& data,
                                                                 const pennet::SupplierInterface* supplier) {
    if (data.empty()) return GetImage(name);
    return GetImage(data.data(), data.size(), supplier, name, pennet::kImageFileTypePNG);
}

} // namespace qirui::utility
