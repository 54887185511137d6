// The canvas host's bootstrap: everything it installs in a host without the toolkit's services,
// what it leaves to a toolkit application, and the tear-down that ends the views before the
// services they use.

#include <stdexcept>
#include <typeinfo>

#include <gtest/gtest.h>

#include "hosting/UI_KivManager.hpp"
#include "property_model/behavior.hpp"
#include "qircore/ClientInfo.hpp"
#include "qircore/Error.hpp"
#include "qircore/XmlParserFactory.hpp"
#include "qirui/ActionRecorder.hpp"
#include "qirui/OS_Window.hpp"
#include "qirui/Theme.hpp"
#include "widgetset/HostBootstrap.hpp"
#include "widgetset/ThemeProcedures.hpp"
#include "win32/module.hpp"

namespace {

using namespace qirmirtkiv;
namespace ui = qirui::ui;
namespace pennet = qirui::pennet;

// The body stays empty because the tests only compare its address with the installed callback.
void bridge(const pennet::ColorDestinationProfile&, const pennet::OpaqueApplicationData&, void*) {}

/// A process without a node manager; whatever a test leaves installed is taken down.
class HostBootstrapTest : public ::testing::Test {
protected:
    // Get(true) yields null here when no manager is installed. The check is an EXPECT because a
    // fatal ASSERT cannot be used in a constructor; a test therefore still runs after it fails.
    HostBootstrapTest() {
        EXPECT_EQ(ui::UI_NodeManager::Get(true), nullptr) << "the test needs a bare process";
    }
    // Runs after the locals of the test body are gone, including a host's own node manager. Some
    // tests have already called HostTeardown on the same services, so a second call must be
    // harmless. The process-wide settings below are reset by hand so that the next test starts
    // bare.
    ~HostBootstrapTest() override {
        HostTeardown(services);
        pennet::SetColorManagementCallback(nullptr);
        ui::OS_Window::UI_Initialize(nullptr);
        ui::UI_NodeManager::EnableMnemonics(false);
        // The four setters must keep one common signature, otherwise the braced list has no single
        // element type to deduce.
        for (auto set : {&qircore::config::SetCompanyName, &qircore::config::SetClientName,
                         &qircore::config::SetClientInternalVersion, &qircore::config::SetClientBuildNumber})
            set(qircore::UString());
        // Also drops a theme that a test installed itself, which HostTeardown leaves current.
        ui::Theme::Terminate();
    }

    host_services_t services;
};

TEST_F(HostBootstrapTest, AHostWithoutTheToolkitsServicesGetsThemAll) {
    RunHostBootstrap(services, &bridge);
    ASSERT_TRUE(services.installed());
    EXPECT_EQ(ui::UI_NodeManager::Get(true), services.node_manager);
    EXPECT_TRUE(ui::UI_NodeManager::AreMnemonicsEnabled());
    EXPECT_TRUE(dynamic_cast<qircore::xml::MSXMLParserFactory*>(qircore::xml::GetParserFactory()));
    EXPECT_EQ(qircore::config::GetCompanyName(), qircore::UString(u"Tolvu"));
    EXPECT_EQ(qircore::config::GetClientName(), qircore::UString(u"Ulk-Canvas"));
    EXPECT_EQ(qircore::config::GetClientInternalVersion(), qircore::UString(u"1.0"));
    EXPECT_EQ(qircore::config::GetClientBuildNumber(), qircore::UString(u"0"));
    EXPECT_EQ(pennet::GetColorManagementCallback(), &bridge);
    // GetModuleHandleW with null gives the handle of the executable that started the process, here
    // the test program.
    EXPECT_EQ(ui::OS_Window::UI_GetInstance(), GetModuleHandleW(nullptr));
    EXPECT_EQ(qircore::config::ErrorManager::Get(), services.error_manager);
    EXPECT_EQ(qircore::config::Localizer::Get(), services.localizer);

    ui::KeyframeThemeEditor* const theme = services.keyframe_theme;
    // Fatal on a mismatch, because the theme is dereferenced right below.
    ASSERT_EQ(ui::Theme::GetCurrentTheme().get(), theme);
    EXPECT_EQ(theme->GetColorCount(), 385u);
    EXPECT_EQ(theme->GetFontCount(), 3u);
    // Colour 304 has three set rows in the table, at keys 1, 0.5 and 0, so three key values can be
    // expected once its rows have been applied.
    EXPECT_EQ(theme->GetColorKeyValues(304).size(), 3u) << "the table is applied";
    const ui::ThemeColorID background = qirui::skins::core::utilities::GetContentBackgroundColorID(nullptr);
    EXPECT_EQ(theme->GetColor(kCanvasBackgroundColorID), theme->GetColor(background));
    EXPECT_TRUE(theme->IsIndependent(kCanvasBackgroundColorID));

    // Errors the core library reports now arrive as runtime errors with the default text.
    try {
        // The reported text is what follows the equals sign, with ^1 replaced by the first value:
        // "Failed at ^1" and 3 give "Failed at 3". The core library's own type is caught first, so
        // it could not pass for a plain runtime error even if it derived from one.
        qircore::ThrowError(1, "$$$/a/Failed=Failed at ^1", 0, 0, false, qircore::ReplacementValue(3));
        ADD_FAILURE() << "returned";
    } catch (const qircore::Error&) {
        ADD_FAILURE() << "the core library's own error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Failed at 3");
    }
}

TEST_F(HostBootstrapTest, AToolkitApplicationKeepsItsServicesAndGetsOnlyTheCanvasBackground) {
    // Constructing the manager installs it, and its presence is what makes this process look like
    // a toolkit application. It is a local, so it is gone before the fixture's destructor runs.
    QIROSNodeManager host_manager; // the host's own
    // The test holds its own reference, so the theme can still be compared after the tear-down.
    const boost::intrusive_ptr<ui::KeyframeThemeEditor> host_theme(new ui::KeyframeThemeEditor(10, 1));
    // The canvas background is expected below with exactly these four values, so this is the
    // colour the bootstrap has to copy it from.
    host_theme->SetColor(27, {0.2f, 0.3f, 0.4f, 1});
    ui::Theme::Initialize(host_theme);
    // Both pointers are taken before the bootstrap; the comparisons afterwards show that neither
    // service was swapped.
    qircore::config::ErrorManager* const error_manager = qircore::config::ErrorManager::Get();
    qircore::config::Localizer* const localizer = qircore::config::Localizer::Get();

    RunHostBootstrap(services, &bridge);
    EXPECT_FALSE(services.installed());
    // The field names only a theme the bootstrap made itself; the host's theme is changed but not
    // recorded here.
    EXPECT_EQ(services.keyframe_theme, nullptr);
    EXPECT_EQ(ui::UI_NodeManager::Get(true), &host_manager);
    EXPECT_EQ(qircore::config::ErrorManager::Get(), error_manager);
    EXPECT_EQ(qircore::config::Localizer::Get(), localizer);
    EXPECT_EQ(ui::Theme::GetCurrentTheme().get(), host_theme.get());
    // The bridge was passed in, yet in this case it must not be installed.
    EXPECT_EQ(pennet::GetColorManagementCallback(), nullptr);
    EXPECT_EQ(qircore::xml::GetParserFactory(), nullptr);
    EXPECT_EQ(host_theme->GetColor(kCanvasBackgroundColorID), (pennet::ColorRGBA{0.2f, 0.3f, 0.4f, 1}));
    EXPECT_TRUE(host_theme->IsIndependent(kCanvasBackgroundColorID));

    // With nothing recorded as installed, the tear-down has nothing of its own to remove.
    HostTeardown(services);
    EXPECT_EQ(ui::UI_NodeManager::Get(true), &host_manager) << "the host's services are left alone";
    EXPECT_EQ(ui::Theme::GetCurrentTheme().get(), host_theme.get());
}

TEST_F(HostBootstrapTest, AThemeOfAnotherKindFailsTheBootstrap) {
    QIROSNodeManager host_manager;
    // A plain Theme is not a KeyframeThemeEditor, and the canvas background can only be defined on
    // the latter. The failure surfaces as std::bad_cast, the exception of a failed dynamic_cast to
    // a reference.
    ui::Theme::Initialize(new ui::Theme());
    EXPECT_THROW(RunHostBootstrap(services, &bridge), std::bad_cast);
}

// The state of the run belongs to the process and cannot be reset from here, so the failing run
// has to come before the successful one.
TEST_F(HostBootstrapTest, TheProcessRunsItOnceButAFailedRunCountsAsNone) {
    QIROSNodeManager host_manager;
    ui::Theme::Initialize(new ui::Theme());
    EXPECT_THROW(HostBootstrapOnce(&bridge), std::bad_cast);
    const boost::intrusive_ptr<ui::KeyframeThemeEditor> theme(new ui::KeyframeThemeEditor(10, 1));
    ui::Theme::Initialize(theme);
    HostBootstrapOnce(&bridge);
    EXPECT_TRUE(theme->IsIndependent(kCanvasBackgroundColorID)) << "run again after the failure";
    // Clearing the flag serves as a probe: another real run would define the canvas background
    // again and set it back to true.
    theme->SetIndependent(kCanvasBackgroundColorID, false);
    HostBootstrapOnce(&bridge);
    EXPECT_FALSE(theme->IsIndependent(kCanvasBackgroundColorID)) << "not a third time";
    // The process-wide services stay empty because the host's own manager was present in each run.
    EXPECT_FALSE(HostServices().installed());
}

TEST_F(HostBootstrapTest, TheTearDownEndsTheViewManagerThenEveryInstalledService) {
    RunHostBootstrap(services, &bridge);
    // Both pointers are kept only for comparison and are not dereferenced after the tear-down.
    QIRErrorManager* const error_manager = services.error_manager;
    QIRLocalizer* const localizer = services.localizer;
    int old_verbs = 0;
    // The verb lives in the root behaviour of the present view manager. If that manager survived
    // the tear-down, running the root behaviour would raise the counter to 1.
    UI_KivManager::Instance().GetRootBehavior()->insert_verb([&old_verbs] { ++old_verbs; });

    HostTeardown(services);
    UI_KivManager::Instance().RunRootBehavior();
    EXPECT_EQ(old_verbs, 0) << "a fresh view manager";
    EXPECT_FALSE(services.installed());
    EXPECT_EQ(services.keyframe_theme, nullptr);
    EXPECT_EQ(ui::UI_NodeManager::Get(true), nullptr);
    // Compared with the old pointer rather than with null, so the test does not fix what the core
    // library returns once the installed service is gone.
    EXPECT_NE(qircore::config::ErrorManager::Get(), error_manager);
    EXPECT_NE(qircore::config::Localizer::Get(), localizer);
    // A dynamic_cast of a null pointer gives null, so this holds both without a theme and with one
    // of another kind.
    EXPECT_EQ(dynamic_cast<ui::KeyframeThemeEditor*>(ui::Theme::GetCurrentTheme().get()), nullptr);
    EXPECT_EQ(qircore::xml::GetParserFactory(), nullptr);
    EXPECT_TRUE(ui::ActionRecorder::GetInstance()->IsShutDown());
    // Instance() was used again after the tear-down, so the fresh view manager has to be ended
    // separately.
    UI_KivManager::TerminateInstance();
}

} // namespace
