/*
 * Holds one process-wide factory behind a mutex; replacing it deletes the old one, so pointers
 * obtained earlier then dangle.
 */
#include "qircore/XmlParserFactory.hpp"

#include <mutex>
#include <utility>

namespace qircore::xml {

namespace {

struct factory_slot_t {
    std::mutex mutex;
    std::unique_ptr<ParserFactory> factory;
};

factory_slot_t& slot() {
    static factory_slot_t instance;
    return instance;
}

} // namespace

ParserFactory::~ParserFactory() = default;

void SetParserFactory(ParserFactory* factory) {
    // Declared before the lock, so it is destroyed after unlocking: the old factory's destructor
    // may call these functions without deadlock.
    std::unique_ptr<ParserFactory> previous;
    auto& s = slot();
    const std::lock_guard<std::mutex> lock(s.mutex);
    if (factory == s.factory.get()) return;
    previous = std::exchange(s.factory, std::unique_ptr<ParserFactory>(factory));
}

void ResetParserFactory() {
    SetParserFactory(nullptr);
}

ParserFactory* GetParserFactory() {
    auto& s = slot();
    const std::lock_guard<std::mutex> lock(s.mutex);
    return s.factory.get();
}

} // namespace qircore::xml
