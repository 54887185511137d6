// The holder itself: where the value lives, how holders copy, move, assign and destroy, interface
// casts and the clean-up hook.

#include "values/cleanup.hpp"
#include "values/poly.hpp"
#include "values/poly_key_handler.hpp"
#include "values/poly_placeable.hpp"
#include "values/poly_sequence.hpp"
#include "values/poly_view.hpp"
#include "values/type_info.hpp"

#include "values/fakes/adapters.hpp"
#include "values/fakes/assemblage.hpp"
#include "values/fakes/counting.hpp"
#include "values/fakes/layout_engine.hpp"

#include <new>
#include <string>
#include <typeinfo>
#include <utility>

#include <boost/ref.hpp>
#include <gtest/gtest.h>

namespace {

using fakes::counting_t;
using fakes::counts_t;
using tolvu::placeable;
using tolvu::placeable_twopass;
using tolvu::poly;

// One table pointer and one storage word, for every interface.
static_assert(sizeof(poly<placeable>) == 2 * sizeof(void*));
static_assert(sizeof(poly<placeable_twopass>) == 2 * sizeof(void*));
static_assert(sizeof(poly<tolvu::view>) == 2 * sizeof(void*));
static_assert(sizeof(poly<tolvu::controller>) == 2 * sizeof(void*));
static_assert(sizeof(poly<tolvu::key_handler>) == 2 * sizeof(void*));

// Address of the held value as the copyable slot reports it.
template <typename W> const void* held_address(const poly<W>& x) {
    // Null once a heap-held value has been moved away, which is how the tests below recognise an
    // emptied holder.
    return x.copyable_ref().cast();
}

// Builds the expected message from the same name function the library offers, so the tests don't
// depend on how type_info spells a name.
std::string bad_cast_text(const std::type_info& from, const std::type_info& to) {
    return "bad_cast: " + tolvu::version_1::platform_type_name(from) + " -> " +
           tolvu::version_1::platform_type_name(to);
}

/**************************************************************************************************/

TEST(PolyStorage, HolderIsItsInterfaceObject) {
    fakes::layout_adapter adapter;
    poly<placeable> holder(&adapter);
    // Both references must begin at the holder's own address, because the interface casts further
    // down reinterpret the holder in place.
    EXPECT_EQ(static_cast<void*>(&holder.interface_ref()), static_cast<void*>(&holder));
    EXPECT_EQ(static_cast<const void*>(&holder.copyable_ref()), static_cast<const void*>(&holder));
}

TEST(PolyStorage, PointerIsHeldInTheStorageWord) {
    fakes::layout_adapter adapter;
    adapter.width = 40;
    // The held value is the pointer itself, not the adapter. Copies of the holder share one
    // adapter, which nobody here deletes and which must outlive them.
    poly<placeable> holder(&adapter);
    // The held value is the word right after the table pointer: no allocation.
    EXPECT_EQ(held_address(holder), reinterpret_cast<const char*>(&holder) + sizeof(void*));
    EXPECT_EQ(holder.type_info(), typeid(fakes::layout_adapter*));
    EXPECT_EQ(holder.cast<fakes::layout_adapter*>(), &adapter);

    {
        poly<placeable> copy(holder);
        EXPECT_EQ(copy.cast<fakes::layout_adapter*>(), &adapter);
        tolvu::extents_t e;
        copy.measure(e);
        EXPECT_EQ(e.horizontal.length, 40);
    }
    // The copy is gone; the adapter and the first holder are untouched.
    tolvu::extents_t e;
    holder.measure(e);
    // One measure through the copy and one through the first holder, both counted on the same
    // adapter.
    EXPECT_EQ(adapter.measured, 2);
    EXPECT_EQ(e.horizontal.length, 40);
}

TEST(PolyStorage, ReferenceWrapperIsRemoteAndIdentifiedAsTheWrapper) {
    fakes::layout_adapter adapter;
    poly<placeable> holder(boost::ref(adapter));
    EXPECT_EQ(holder.type_info(), typeid(boost::reference_wrapper<fakes::layout_adapter>));
    EXPECT_NE(holder.type_info(), typeid(fakes::layout_adapter));
    // Start of the holder's own bytes; a held address outside the range from here to
    // sizeof(holder) means separate storage.
    const char* self = reinterpret_cast<const char*>(&holder);
    const char* held = static_cast<const char*>(held_address(holder));
    EXPECT_FALSE(held >= self && held < self + sizeof(holder)); // a heap copy, not in the word
    // The wrapper was copied to the heap, but it still refers to the original adapter.
    EXPECT_EQ(&holder.cast<boost::reference_wrapper<fakes::layout_adapter>>().get(), &adapter);
}

TEST(PolyStorage, RemoteValueIsCopiedOnceAndCopiesAreIndependent) {
    // Declared outside the inner block, because the objects report to it when they are destroyed
    // and it's read after they are gone.
    counts_t counts;
    {
        counting_t value(counts, 5);
        poly<placeable> holder(value);
        EXPECT_EQ(counts.copied, 1);
        EXPECT_EQ(counts.moved, 0);

        poly<placeable> copy(holder);
        EXPECT_EQ(counts.copied, 2);
        EXPECT_NE(held_address(copy), held_address(holder));

        // Changes just the copy's value; the measurements must then differ, 5 against 9.
        copy.cast<counting_t>().value = 9;
        tolvu::extents_t a, b;
        holder.measure(a);
        copy.measure(b);
        EXPECT_EQ(a.horizontal.length, 5);
        EXPECT_EQ(b.horizontal.length, 9);
        // The local value and the two held copies.
        EXPECT_EQ(counts.live(), 3);
    }
    EXPECT_EQ(counts.destroyed, 3);
    EXPECT_EQ(counts.live(), 0);
}

TEST(PolyStorage, RvalueIsMovedIn) {
    counts_t counts;
    {
        poly<placeable> holder(counting_t(counts, 1));
        EXPECT_EQ(counts.copied, 0);
        // The temporary goes straight to the heap by one move.
        EXPECT_EQ(counts.moved, 1);
    }
    EXPECT_EQ(counts.live(), 0);
}

TEST(PolyStorage, MoveCloneTakesOverTheHeapCopy) {
    counts_t counts;
    {
        poly<placeable> source(counting_t(counts, 7));
        // Remembered to tell a handed-over object from a rebuilt one. The unchanged copy and move
        // counters below say the same: no counting_t constructor runs when the holder moves.
        const void* heap = held_address(source);
        const counts_t before = counts;

        poly<placeable> destination(std::move(source));
        EXPECT_EQ(held_address(destination), heap);
        EXPECT_EQ(held_address(source), nullptr);
        EXPECT_EQ(counts.copied, before.copied);
        EXPECT_EQ(counts.moved, before.moved);

        tolvu::extents_t e;
        destination.measure(e);
        EXPECT_EQ(e.horizontal.length, 7);
        {
            // Takes the heap object over once more and destroys it at the end of this small block,
            // leaving destination empty.
            poly<placeable> emptied(std::move(destination));
            (void)emptied;
        }
        // Destroying the emptied source frees nothing; the one heap copy went with `emptied`.
        EXPECT_EQ(counts.destroyed, before.destroyed + 1);
    }
    EXPECT_EQ(counts.live(), 0);
}

TEST(PolyStorage, MovingALocalHolderLeavesTheSourceHolding) {
    fakes::layout_adapter adapter;
    poly<placeable> source(&adapter);
    // A pointer lives in the storage word and moving it is a plain copy, so the source still
    // answers. With a heap value the source would hold null instead.
    poly<placeable> destination(std::move(source));
    EXPECT_EQ(destination.cast<fakes::layout_adapter*>(), &adapter);
    EXPECT_EQ(source.cast<fakes::layout_adapter*>(), &adapter);
}

TEST(PolyStorage, CopyingAnEmptiedHolderCopiesNothing) {
    counts_t counts;
    poly<placeable> source(counting_t(counts, 7));
    poly<placeable> keeper(std::move(source));
    const counts_t before = counts;

    // Copying an empty holder is allowed and gives another empty one.
    poly<placeable> copy(source);
    EXPECT_EQ(held_address(copy), nullptr);
    source = keeper; // assignment onto an emptied holder rebuilds the value
    EXPECT_EQ(counts.copied, before.copied + 1);
    EXPECT_EQ(source.cast<counting_t>().value, 7);
    keeper = copy; // and from an emptied one releases it
    EXPECT_EQ(held_address(keeper), nullptr);
    // Traced: one object after the move, two once source is rebuilt from keeper, one again when
    // keeper is assigned from the empty copy.
    EXPECT_EQ(counts.live(), 1);
}

TEST(PolyStorage, SameTypeAssignmentAssignsInPlace) {
    counts_t counts;
    poly<placeable> a(counting_t(counts, 1));
    poly<placeable> b(counting_t(counts, 2));
    const void* heap = held_address(a);
    const counts_t before = counts;

    a = b;
    // Since both sides hold a counting_t, its own assignment runs on the existing heap object:
    // same address, one assignment, no copy.
    EXPECT_EQ(held_address(a), heap);
    EXPECT_EQ(counts.assigned, before.assigned + 1);
    EXPECT_EQ(counts.copied, before.copied);
    EXPECT_EQ(a.cast<counting_t>().value, 2);
}

TEST(PolyStorage, AssignmentAcrossHeldTypesReplacesTheValue) {
    counts_t counts;
    fakes::layout_adapter adapter;
    {
        poly<placeable> a(&adapter);
        const poly<placeable> b(counting_t(counts, 3));
        a = b;
        EXPECT_EQ(a.type_info(), typeid(counting_t));
        EXPECT_EQ(a.cast<counting_t>().value, 3);
        // A pointer can't be assigned from a counting_t, so the old value is dropped and a new
        // copy is made; the assignment operator is never used.
        EXPECT_EQ(counts.assigned, 0);

        a = poly<placeable>(&adapter);
        EXPECT_EQ(a.cast<fakes::layout_adapter*>(), &adapter);
        // The counting_t inside a has been destroyed, and the one in b is left.
        EXPECT_EQ(counts.live(), 1);
    }
    EXPECT_EQ(counts.live(), 0);
}

TEST(PolyStorage, SwapExchangesWithoutCopying) {
    counts_t counts;
    fakes::layout_adapter adapter;
    poly<placeable> a(counting_t(counts, 1));
    poly<placeable> b(counting_t(counts, 2));
    poly<placeable> c(&adapter);
    const counts_t before = counts;

    // The unqualified call finds the library's swap through its argument type.
    swap(a, b);
    EXPECT_EQ(a.cast<counting_t>().value, 2);
    EXPECT_EQ(b.cast<counting_t>().value, 1);
    // Exchanges a heap value with a pointer held in the word, so the table pointers have to change
    // places together with the storage.
    swap(a, c);
    EXPECT_EQ(a.cast<fakes::layout_adapter*>(), &adapter);
    EXPECT_EQ(c.cast<counting_t>().value, 2);
    EXPECT_EQ(counts.copied, before.copied);
    EXPECT_EQ(counts.moved, before.moved);
    EXPECT_EQ(counts.live(), 2);
}

TEST(PolyStorage, FailedHeapCopyLeavesNoHolderAndNoLeak) {
    counts_t counts;
    // The last argument makes copying this object throw, and the setting goes along when the
    // object is moved.
    counting_t value(counts, 1, true);
    EXPECT_THROW(poly<placeable> holder(value), fakes::copy_failure);
    // Just the local value is left: the heap block for the failed copy holds no constructed
    // object.
    EXPECT_EQ(counts.live(), 1);

    poly<placeable> holder(std::move(value)); // a move does not copy
    EXPECT_THROW(poly<placeable> copy(holder), fakes::copy_failure);
    // The moved-from local still counts as a live object, next to the one in the holder.
    EXPECT_EQ(counts.live(), 2);
    tolvu::extents_t e;
    // A failed copy must leave its source usable.
    holder.measure(e);
    EXPECT_EQ(e.horizontal.length, 1);
}

TEST(PolyStorage, TypedAccessToAnotherTypeRaisesBadCast) {
    fakes::layout_adapter adapter;
    poly<placeable> holder(&adapter);
    try {
        holder.cast<fakes::static_text_adapter*>();
        FAIL() << "no bad_cast";
    } catch (const tolvu::bad_cast& e) {
        EXPECT_EQ(std::string(e.what()),
                  bad_cast_text(typeid(fakes::layout_adapter*), typeid(fakes::static_text_adapter*)));
        // Checks the readable name directly too, as the helper uses the library's own name
        // function and couldn't reveal a mistake in it.
        EXPECT_NE(std::string(e.what()).find("fakes::layout_adapter*"), std::string::npos);
    }
}

/**************************************************************************************************/

TEST(PolyCast, TwoPassHolderPassesBothCasts) {
    fakes::static_text_adapter text;
    text.width = 30;
    poly<placeable_twopass> holder(&text);

    poly<placeable>& as_placeable = tolvu::poly_placeable_twopass_cast(holder);
    // The cast makes no new holder: it returns the same object seen through the wider interface.
    EXPECT_EQ(static_cast<void*>(&as_placeable), static_cast<void*>(&holder));
    EXPECT_EQ(&tolvu::poly_placeable_cast(as_placeable), &as_placeable);
    // The instance behind the placeable view is still the two-pass one, which is what permits the
    // cast back below.
    EXPECT_NE(dynamic_cast<tolvu::poly_placeable_twopass_interface*>(&as_placeable.interface_ref()), nullptr);

    // Operations through the placeable view reach the two-pass instance.
    tolvu::extents_t e;
    as_placeable.measure(e);
    EXPECT_EQ(e.horizontal.length, 30);

    poly<placeable_twopass>& back = tolvu::poly_cast<poly<placeable_twopass>>(as_placeable);
    EXPECT_EQ(&back, &holder);
}

TEST(PolyCast, PlainHolderIsNotTwoPass) {
    fakes::static_text_adapter text;
    poly<placeable> holder(&text); // the same adapter, held as a plain placeable
    // What counts is the interface the holder was declared with. The adapter could serve both
    // passes, but a plain holder's table doesn't offer the second.
    EXPECT_EQ(dynamic_cast<tolvu::poly_placeable_twopass_interface*>(&holder.interface_ref()), nullptr);
    try {
        tolvu::poly_cast<poly<placeable_twopass>>(holder);
        FAIL() << "no bad_cast";
    } catch (const tolvu::bad_cast& e) {
        EXPECT_EQ(std::string(e.what()),
                  bad_cast_text(typeid(poly<placeable>), typeid(poly<placeable_twopass>)));
        // Spells the message out, so that a change in the type names themselves is noticed as
        // well.
        EXPECT_EQ(std::string(e.what()),
                  "bad_cast: tolvu::poly<tolvu::placeable> -> tolvu::poly<tolvu::placeable_twopass>");
    }
}

TEST(PolyCast, HolderOfAnotherInterfaceIsNotPlaceable) {
    counts_t counts;
    // The same counting_t can also be held as placeable, so it's the holder's interface, not the
    // value, that makes the cast fail.
    poly<tolvu::view> holder(counting_t(counts, 0));
    try {
        tolvu::poly_cast<poly<placeable>>(holder);
        FAIL() << "no bad_cast";
    } catch (const tolvu::bad_cast& e) {
        EXPECT_EQ(std::string(e.what()),
                  "bad_cast: tolvu::poly<tolvu::view> -> tolvu::poly<tolvu::placeable>");
    }
}

// The way widget creators make layout items: heap holder, clean-up registration, cast, insert.
TEST(PolyCast, LayoutEngineMeasuresTwoPassItemsForTheirWidth) {
    fakes::assemblage_t assemblage;
    fakes::layout_engine_t engine;
    fakes::layout_adapter button;
    button.width = 80;
    button.height = 20;
    fakes::static_text_adapter text;
    text.text_width = 250;
    text.line_height = 14;

    auto* button_holder = new poly<placeable>(&button);
    // From here on the assemblage owns the holder, so the test doesn't delete it, while the raw
    // pointer stays valid for the insert.
    tolvu::assemblage_cleanup_ptr(assemblage, button_holder);
    const auto b = engine.insert_item(tolvu::poly_placeable_cast(*button_holder));
    auto* text_holder = new poly<placeable_twopass>(&text);
    tolvu::assemblage_cleanup_ptr(assemblage, text_holder);
    const auto t = engine.insert_item(tolvu::poly_placeable_twopass_cast(*text_holder));
    EXPECT_EQ(assemblage.size(), 2u);

    // At a width of 100, a text 250 wide needs three lines, so its height is 3 * 14 = 42. It's
    // placed under the button, at position 20, and the button is stretched from 80 to 100.
    engine.evaluate(100);
    // The second pass must run once, with the final width and not the text's natural one.
    EXPECT_EQ(text.vertical_widths, std::vector<std::int32_t>{100});
    EXPECT_EQ(engine.item(t).extents.vertical.length, 3 * 14);
    EXPECT_EQ(text.placed.vertical.position, 20);
    EXPECT_EQ(text.placed.vertical.length, 42);
    ASSERT_EQ(text.placed.vertical.guide_set.size(), 1u);
    EXPECT_EQ(text.placed.vertical.guide_set[0], 12);
    EXPECT_EQ(engine.item(b).extents.vertical.length, 20);
    EXPECT_EQ(button.placed.horizontal.length, 100);
}

/**************************************************************************************************/

TEST(PolyCleanup, AssemblageDeletesTheHolders) {
    counts_t counts;
    fakes::assemblage_t assemblage;
    tolvu::assemblage_cleanup_ptr(assemblage, new poly<placeable>(counting_t(counts, 1)));
    tolvu::assemblage_cleanup_ptr(assemblage, new poly<placeable_twopass>(counting_t(counts, 2)));
    // Registration alone deletes nothing; both values live until the assemblage runs.
    EXPECT_EQ(counts.live(), 2);
    assemblage.run();
    EXPECT_EQ(counts.live(), 0);
    // The list is emptied by the run, so a deletion can't happen twice.
    EXPECT_EQ(assemblage.size(), 0u);
}

TEST(PolyCleanup, ActionForANullHolderDoesNothing) {
    fakes::assemblage_t assemblage;
    // The cast supplies the pointer type that the helper needs. The null pointer is registered
    // like any other, and deleting it later has no effect.
    tolvu::assemblage_cleanup_ptr(assemblage, static_cast<poly<placeable>*>(nullptr));
    ASSERT_EQ(assemblage.size(), 1u);
    EXPECT_NO_FATAL_FAILURE(assemblage.run());
}

TEST(PolyCleanup, FailedRegistrationDeletesTheHolder) {
    counts_t counts;
    fakes::full_assemblage_t assemblage;
    // Starts with no owner. The failing call below has to delete it before the exception leaves,
    // so the caller must not delete it again.
    auto* holder = new poly<placeable>(counting_t(counts, 1));
    EXPECT_THROW(tolvu::assemblage_cleanup_ptr(assemblage, holder), std::bad_alloc);
    EXPECT_EQ(counts.live(), 0);
}

} // namespace
