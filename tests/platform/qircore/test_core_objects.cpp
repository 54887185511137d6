/*
 * Checks the small building blocks for shared text, object lifetime, callbacks, bit flags and
 * rectangles, and the process-wide XML parser factory. Lifetime is tested with objects that add to
 * a counter in their destructor, so the tests see exactly when a deletion happens. The counters
 * are locals held by reference, so each object must be gone before its test returns.
 */
#include "qircore/Flags.hpp"
#include "qircore/Geometry.hpp"
#include "qircore/ImmutableString.hpp"
#include "qircore/RefCounted.hpp"
#include "qircore/ScopedPtr.hpp"
#include "qircore/SharedFunctions.hpp"
#include "qircore/XmlParserFactory.hpp"

#include <boost/intrusive_ptr.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using qircore::ImmutableString;

namespace {

TEST(ImmutableString, StaticTextIsSharedAndDynamicTextCopied) {
    // The array is static because a static ImmutableString keeps the pointer itself, and the text
    // must outlive it.
    static const char name[] = "qirmirtkiv::controls::UI_ModeSwitcher";
    const ImmutableString fixed = ImmutableString::CreateStatic(name);
    EXPECT_EQ(fixed.c_str(), name); // no copy
    std::string source = "dark";
    const ImmutableString dynamic = ImmutableString::CreateDynamic(source);
    source = "changed";
    const ImmutableString copy = dynamic;
    EXPECT_EQ(copy.view(), "dark");
    EXPECT_EQ(copy.c_str(), dynamic.c_str()); // copies share the text
    // Equality compares the text, whichever way the string was made.
    EXPECT_EQ(ImmutableString::CreateDynamic("x"), ImmutableString::CreateStatic("x"));
}

TEST(ImmutableString, TheNullStringReadsAsEmptyButIsNull) {
    EXPECT_TRUE(ImmutableString::sNullString.IsNull());
    EXPECT_STREQ(ImmutableString::sNullString.c_str(), "");
    EXPECT_TRUE(ImmutableString().IsNull());
    EXPECT_TRUE(ImmutableString::CreateStatic(nullptr).IsNull());
    EXPECT_FALSE(ImmutableString::CreateDynamic("").IsNull());
    // Null and empty compare equal, so only IsNull can tell them apart.
    EXPECT_EQ(ImmutableString::sNullString, ImmutableString::CreateDynamic(""));
}

TEST(ImmutableString, OrdersByteByByteAsAMapKey) {
    std::map<ImmutableString, std::string> skins;
    skins[ImmutableString::CreateStatic("UI_ModeSwitcher")] = "b";
    skins[ImmutableString::CreateStatic("UI_ClickView")] = "a";
    skins[ImmutableString::CreateDynamic("UI_Click")] = "prefix";
    // Bytes are compared as unsigned: 0xC3 sorts after 'U'. As a signed char it would be negative
    // and come first.
    skins[ImmutableString::CreateStatic("\xC3\xA9")] = "high byte";
    // Equal text is the same key, whether static or dynamic, so this overwrites "b" and the map
    // keeps four entries.
    skins[ImmutableString::CreateDynamic("UI_ModeSwitcher")] = "replaced";
    std::vector<std::string> order;
    for (const auto& [key, value] : skins) order.push_back(value);
    EXPECT_EQ(order, (std::vector<std::string>{"prefix", "a", "replaced", "high byte"}));
}

struct counted_t : qircore::RefCountedObject {
    explicit counted_t(int& deaths) : deaths_(deaths) {}
    ~counted_t() override { ++deaths_; }
    int& deaths_;
};

TEST(RefCountedObject, TheLastIntrusiveReferenceDeletesTheObject) {
    int deaths = 0;
    boost::intrusive_ptr<counted_t> first(new counted_t(deaths));
    // A new object starts with no references; the first intrusive_ptr brings the count to 1.
    EXPECT_EQ(first->GetRefCount(), 1);
    {
        // The count lives in the object, so a second pointer made from the raw address shares it.
        // This also works through the const interface.
        boost::intrusive_ptr<const qircore::RefCountedInterface> second(first.get());
        EXPECT_EQ(first->GetRefCount(), 2);
    }
    EXPECT_EQ(deaths, 0);
    first.reset();
    EXPECT_EQ(deaths, 1);
}

TEST(ScopedPtr, OwnsOneObjectAndDeletesItOnResetAndDestruction) {
    int deaths = 0;
    struct probe_t {
        int& deaths;
        ~probe_t() { ++deaths; }
    };
    {
        qircore::ScopedPtr<probe_t> held;
        EXPECT_FALSE(held);
        held.reset(new probe_t{deaths});
        probe_t* const first = held.get();
        // Deleting here would leave the holder with a dangling pointer.
        held.reset(first); // the same object: kept
        EXPECT_EQ(deaths, 0);
        held.reset(new probe_t{deaths});
        EXPECT_EQ(deaths, 1);
        probe_t* const released = held.release();
        EXPECT_FALSE(held);
        // release() gave up the object without deleting it. Handing it back lets the end of the
        // scope delete it, which is the second death.
        held.reset(released);
    }
    EXPECT_EQ(deaths, 2);
    // Constant-initialised, so a static holder is null before any initialiser runs.
    static constinit qircore::ScopedPtr<int> process_wide;
    EXPECT_EQ(process_wide.get(), nullptr);
}

TEST(SharedFunctions, SendsToEachHandlerInOrderAndSkipsEmptiedOnes) {
    using list_t = qircore::SharedFunctions<void(int)>;
    list_t handlers;
    std::vector<std::string> calls;
    const auto first = boost::make_shared<list_t::function_type>(
        [&](int v) { calls.push_back("first " + std::to_string(v)); });
    const auto second = boost::make_shared<list_t::function_type>(
        [&](int v) { calls.push_back("second " + std::to_string(v)); });
    const auto late = boost::make_shared<list_t::function_type>(
        [&](int v) { calls.push_back("late " + std::to_string(v)); });
    handlers.Add(first);
    handlers.Add(list_t::pointer_type()); // ignored
    handlers.Add(boost::make_shared<list_t::function_type>([&](int v) {
        calls.push_back("adder " + std::to_string(v));
        // Each send adds `late` once more. The one added during Send(1) runs in Send(2), and the
        // one added during Send(2) has not run yet.
        handlers.Add(late); // takes effect at the next send
    }));
    handlers.Add(second);
    handlers.Send(1);
    // The list shares the function object, so clearing it here silences the handler while its
    // entry stays in the list.
    second->clear(); // the installer stops its handler
    handlers.Send(2);
    EXPECT_TRUE(handlers.Remove(first));
    EXPECT_FALSE(handlers.Remove(first));
    EXPECT_EQ(calls,
              (std::vector<std::string>{"first 1", "adder 1", "second 1", "first 2", "adder 2", "late 2"}));
    // The adder, the emptied `second` and `late` twice. The null pointer was never stored, and
    // `first` was removed.
    EXPECT_EQ(handlers.size(), 4u);
}

TEST(Flags, SetsClearsAndTestsBits) {
    qircore::Flags<unsigned char> modifiers;
    EXPECT_TRUE(modifiers.IsEmpty());
    modifiers.Set(1).Set(4);
    EXPECT_EQ(modifiers.Get(), 5);
    EXPECT_TRUE(modifiers.IsSet(4));
    // IsSet needs every bit of the mask and IsAnySet just one. The value is 5 (1 and 4), so for 6
    // (2 and 4) the first fails and the second holds.
    EXPECT_TRUE(modifiers.IsSet(5));
    EXPECT_FALSE(modifiers.IsSet(6));
    EXPECT_TRUE(modifiers.IsAnySet(6));
    // From 5: clearing 1 gives 4, setting 16 gives 20, and Set with false removes the 4, leaving
    // 16.
    modifiers.Clear(1).Set(16, true).Set(4, false);
    EXPECT_EQ(modifiers, qircore::Flags<unsigned char>(16));
    EXPECT_EQ((qircore::Flags<unsigned long>(1) | 2ul).Get(), 3ul);
    // The complement must be cut back to 8 bits, since ~ works on int and would set the higher
    // bits too.
    EXPECT_EQ((~qircore::Flags<unsigned char>(0x0F)).Get(), 0xF0);
}

TEST(Geometry, RectanglesContainPointsOnTheirUpperLeftEdgesOnly) {
    const qircore::geom::RectT<float> r{10, 20, 30, 40};
    EXPECT_EQ(r.Right(), 40);
    EXPECT_EQ(r.Bottom(), 60);
    EXPECT_TRUE(r.Contains({10, 20}));
    // x = 40 is the right edge, 10 + 30, and belongs to the neighbour; the bottom edge at 60 is
    // treated the same way.
    EXPECT_FALSE(r.Contains({40, 30}));
    EXPECT_FALSE(r.Contains({20, 60}));
    // A rectangle without width contains nothing, not even its own corner.
    EXPECT_FALSE((qircore::geom::RectT<float>{0, 0, 0, 5}).Contains({0, 0}));
}

struct probe_factory_t : qircore::xml::MSXMLParserFactory {
    explicit probe_factory_t(int& deaths) : deaths_(deaths) {}
    ~probe_factory_t() override { ++deaths_; }
    int& deaths_;
};

TEST(XmlParserFactory, SetTakesOwnershipAndResetDeletes) {
    int deaths = 0;
    auto* first = new probe_factory_t(deaths);
    qircore::xml::SetParserFactory(first);
    EXPECT_EQ(qircore::xml::GetParserFactory(), first);
    qircore::xml::SetParserFactory(new probe_factory_t(deaths));
    // Setting a new factory deleted the old one, so `first` must not be used from here on.
    EXPECT_EQ(deaths, 1);
    // The factory is global, so it is reset here: the next test finds none, and the destructor
    // runs while `deaths` still exists.
    qircore::xml::ResetParserFactory();
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(qircore::xml::GetParserFactory(), nullptr);
}

} // namespace
