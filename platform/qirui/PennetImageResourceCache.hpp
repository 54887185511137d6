#pragma once

// A cache of decoded images by name: a view's images, or a control's process-wide ones.

#include "qirui/ResourceManager.hpp"

#include "pennet/Image.hpp"
#include "pennet/Types.hpp"

#include "qircore/ImmutableString.hpp"

#include <boost/intrusive_ptr.hpp>

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qirui::pennet {
class SupplierInterface;
}

namespace qirui::utility {

/// Images are kept under their name (UTF-8) and a variant (the ImmutableString argument; the
/// null string and "" are the same variant) until the cache is destroyed. The cache owns them;
/// the pointers it returns stay valid as long as it. A null supplier decodes with the node
/// manager's default supplier.
class PennetImageResourceCache {
public:
    PennetImageResourceCache();
    ~PennetImageResourceCache();
    PennetImageResourceCache(const PennetImageResourceCache&) = delete;
    PennetImageResourceCache& operator=(const PennetImageResourceCache&) = delete;

    /// With no data (null and 0): the image kept under the name, or null. With data: the image
    /// kept under the name when there is one, else the data decoded as `type`, kept and
    /// returned. Decoding errors of pennet pass on and nothing is kept. `flags` is not read.
    const pennet::ImageInterface*
    GetImage(const void* data, std::size_t size, const pennet::SupplierInterface* supplier,
             const std::string& name, pennet::ImageFileType type, long flags = 1,
             const qircore::ImmutableString& variant = qircore::ImmutableString::sNullString);
    /// The image kept under the name, else the resource (name, "png" or "jpg" by `type`) of
    /// `resources` decoded, kept and returned; null when there is no such resource (or no
    /// resource manager).
    const pennet::ImageInterface*
    GetImage(qirui::ui::ResourceManager* resources, const pennet::SupplierInterface* supplier,
             const std::string& name, pennet::ImageFileType type,
             const qircore::ImmutableString& variant = qircore::ImmutableString::sNullString);
    /// The image kept under the name, or null.
    const pennet::ImageInterface*
    FindImage(const pennet::SupplierInterface* supplier, const std::string& name, pennet::ImageFileType type,
              const qircore::ImmutableString& variant = qircore::ImmutableString::sNullString) const;

    /// Short forms: lookup by name; decode PNG `data` under the name and keep it.
    const pennet::ImageInterface* GetImage(const std::string& name) const;
    const pennet::ImageInterface* GetImage(const std::string& name, const std::vector<unsigned char>& data,
                                           const pennet::SupplierInterface* supplier = nullptr);

    std::size_t GetImageCount() const noexcept { return mImages.size(); }
    void Clear() noexcept { mImages.clear(); }

private:
    using Key = std::pair<std::string, std::string>;
    static Key MakeKey(const std::string& name, const qircore::ImmutableString& variant) {
        return {name, std::string(variant.view())};
    }

    std::map<Key, boost::intrusive_ptr<pennet::ImageInterface>> mImages;
};

} // namespace qirui::utility
