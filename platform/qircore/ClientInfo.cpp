/*
 * Keeps four strings about the client application in one process-wide record behind a single
 * mutex. The setters go through store and the getters through load, which pick the string by
 * member pointer, so the locking is written only there.
 */
#include "qircore/ClientInfo.hpp"

#include <mutex>

namespace qircore::config {

namespace {

struct client_info_t {
    std::mutex mutex;
    UString company;
    UString client;
    UString version;
    UString build;
};

client_info_t& info() {
    // Never deleted, so the strings stay usable while other statics are destroyed.
    static client_info_t* const instance = new client_info_t;
    return *instance;
}

void store(UString client_info_t::*field, const UString& value) {
    auto& i = info();
    const std::lock_guard<std::mutex> lock(i.mutex);
    i.*field = value;
}

UString load(UString client_info_t::*field) {
    auto& i = info();
    const std::lock_guard<std::mutex> lock(i.mutex);
    // The returned copy is made before the lock is released, so a concurrent store cannot change
    // it halfway.
    return i.*field;
}

} // namespace

void SetCompanyName(const UString& name) {
    store(&client_info_t::company, name);
}
UString GetCompanyName() {
    return load(&client_info_t::company);
}

void SetClientName(const UString& name) {
    store(&client_info_t::client, name);
}
UString GetClientName() {
    return load(&client_info_t::client);
}

void SetClientInternalVersion(const UString& version) {
    store(&client_info_t::version, version);
}
UString GetClientInternalVersion() {
    return load(&client_info_t::version);
}

void SetClientBuildNumber(const UString& buildNumber) {
    store(&client_info_t::build, buildNumber);
}
UString GetClientBuildNumber() {
    return load(&client_info_t::build);
}

} // namespace qircore::config
