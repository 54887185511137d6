#pragma once

// Skins: objects that give a control type the colours (and sometimes the drawing) of a look.
//
// A skin is registered once with the skin manager under the name its GetName returns. A skin
// set maps control type names (the run-time type name of the control class, as an
// ImmutableString) to skin names; a control finds its skin with SkinSet::GetSkinWithMap, first
// through its own custom skin map, then through the set's map, and then by name among the
// registered skins.

#include "qircore/ImmutableString.hpp"
#include "qircore/RefCounted.hpp"

#include <boost/intrusive_ptr.hpp>

#include <map>
#include <string>
#include <utility>

namespace qirui::skins::core {

/// Control type name -> skin name.
using SkinMap = std::map<qircore::ImmutableString, std::string>;

/// The base of every skin. Skins are made once, never copied and live as long as the process
/// (the skin manager does not own them).
class SkinBase {
public:
    SkinBase() = default;
    SkinBase(const SkinBase&) = delete;
    SkinBase& operator=(const SkinBase&) = delete;
    virtual ~SkinBase();

    /// The name the skin is registered under.
    virtual std::string GetName() const = 0;
};

/// The skin interface of one control class. The primary template declares only GetName; the
/// colour (and drawing) operations of a control's skin are declared by a specialisation for
/// that control, added with the control.
template <typename Control> class SkinInterface : public SkinBase {
public:
    std::string GetName() const override = 0;
};

/// A named set of skin assignments. Counted (intrusive_ptr); the skin manager keeps every set
/// it made.
class SkinSet : public qircore::RefCountedObject {
public:
    explicit SkinSet(std::string name) : mName(std::move(name)) {}

    const std::string& GetName() const noexcept { return mName; }

    /// Merges `skins` into the set's map; an entry for a key already present replaces its name.
    void AddSkinsToSet(SkinMap skins);
    const SkinMap& GetSkinMap() const noexcept { return mMap; }

    /// The skin for the control type `key`: the skin name comes from `customSkins` (null
    /// allowed) when it holds the key, else from the set's map; the skin is the registered skin
    /// of that name. Null when there is no name or no skin of that name.
    SkinBase* GetSkinWithMap(const qircore::ImmutableString& key, const SkinMap* customSkins) const;

private:
    std::string mName;
    SkinMap mMap;
};

/// The process's skins and skin sets. All members are static.
class SkinManager {
public:
    /// Files `skin` under its GetName (null is ignored). A second skin of the same name
    /// replaces the first one; registering the same skin again changes nothing.
    static void RegisterSkin(SkinBase* skin);
    /// The registered skin of that name, or null.
    static SkinBase* FindSkin(const std::string& name);
    /// The set of that name, made empty on first request.
    static boost::intrusive_ptr<SkinSet> RetrieveSet(const std::string& name);
    /// The set nodes use when none is chosen for them; "V4" unless SetDefaultSetName changed it.
    static boost::intrusive_ptr<SkinSet> GetDefaultSet();
    static void SetDefaultSetName(const std::string& name);
    /// Forgets every registered skin and every set (for tests and terminate paths).
    static void Reset();
};

/// What a drawing call is handed for finding skins: a skin set and a skin-name map.
class SkinSetProvider {
public:
    SkinSetProvider() = default;
    SkinSetProvider(const SkinSetProvider&) = default;
    SkinSetProvider& operator=(const SkinSetProvider&) = default;
    virtual ~SkinSetProvider();

    virtual boost::intrusive_ptr<SkinSet> GetSkinSet() const = 0;
    /// Null when there is none.
    virtual const SkinMap* GetSkinNameMap() const = 0;
};

} // namespace qirui::skins::core

namespace qirui::ui {

/// Something that draws with skins: nodes are skin-set clients. The set and the custom skin
/// map are inherited from the parent client when not set here.
class SkinSetClient {
public:
    SkinSetClient() = default;
    SkinSetClient(const SkinSetClient&) = default;
    SkinSetClient& operator=(const SkinSetClient&) = default;
    virtual ~SkinSetClient();

    /// Null restores inheritance.
    void UI_SetSkinSet(const boost::intrusive_ptr<skins::core::SkinSet>& skinSet) { mSkinSet = skinSet; }
    /// This client's set, else the parent client's, else SkinManager::GetDefaultSet(). Never null.
    boost::intrusive_ptr<skins::core::SkinSet> UI_GetCurrentSkinSet() const;

    /// A copy of `skins` becomes the custom skin map; null removes it.
    void SetCustomSkins(const skins::core::SkinMap* skins);
    /// This client's custom map, else the parent client's, else null.
    const skins::core::SkinMap* GetCustomSkins() const;

protected:
    /// The client to inherit from; none by default.
    virtual const SkinSetClient* GetParentSkinSetClient() const { return nullptr; }

private:
    boost::intrusive_ptr<skins::core::SkinSet> mSkinSet;
    bool mHasCustomSkins = false;
    skins::core::SkinMap mCustomSkins;
};

} // namespace qirui::ui
