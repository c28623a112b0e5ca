/*
 * Boots the consent screen in simulated time and checks what is logged, what is stored and whether
 * the player reaches the menu. A run passes through the form's bar, its submission, the service's
 * information update, the form load and the dialog, whose buttons the tests press by name.
 * Failures in that chain still lead to the menu, while closing the dialog without an answer keeps
 * the screen up. The sdk fakes have to be scripted before submit(), because one call of it runs
 * the flow up to the dialog or out of the scene.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/ads/AdStack.hpp"
#include "game/core/Keys.hpp"

namespace {

using testing_support::AdStack;
using testing_support::TempDir;

// The boot scene's consent screen over the real ad stack. The tutorial is
// done, so the post-boot route goes to "Menu".
struct ConsentBoot : AdStack {
    // The body runs after the AdStack base is built, so the store already exists here. The key has
    // to be set before the form submits, since the route out of the boot scene depends on it. A
    // store path lets a second world reopen the same file later.
    explicit ConsentBoot(const std::filesystem::path& store = {}) : AdStack(true, store) {
        w.store().set_int(game::Keys::MainMenuTot, 1);
    }
    bool left_for_the_menu() { return w->active_scene_name() == "Menu"; }
    int concent() { return w.store().get_int(game::Keys::concent); }
    // Frames until the bar has filled and the flow has had time to reach the dialog or leave.
    void submit() { w.run_for(form->waitTime + 1.0); }
    // The group is a panel directly under the form and i counts from zero, so ("AgePanel", 1) is
    // the child "Option1". Both lookups are dereferenced at once, so the names must exist in the
    // scene.
    engine::GameObject& tick_box(const char* group, int i) {
        return *form->game_object().find_child(group)->find_child("Option" + std::to_string(i));
    }
};

TEST(ConsentForm, TheBarFillsOverItsWaitTimeAndSubmitsOnce) {
    ConsentBoot b;
    b.offline();  // not configured: submission leaves at once
    // The two runs bracket a wait of about five seconds: at 4.9 s the bar stands near 0.98,
    // between the two bounds, and at 5.1 s the scene has been left.
    b.w.run_for(4.9);
    EXPECT_LT(b.form->progressBar->fill_amount(), 1.0f);
    EXPECT_GT(b.form->progressBar->fill_amount(), 0.95f);
    EXPECT_FALSE(b.left_for_the_menu());
    b.w.run_for(0.2);
    EXPECT_TRUE(b.left_for_the_menu());
    EXPECT_EQ(b.sdk().consent.update_calls(), 0) << "no consent call while the stack is not configured";
    EXPECT_EQ(b.concent(), 0);
}

TEST(ConsentForm, ASlowAnalyticsStartLeavesTheStackUnconfiguredAndSkipsTheFlow) {
    ConsentBoot b;
    // The delay is far longer than the time submit() runs, so analytics is still starting when the
    // bar fills.
    b.sdk().analytics.delay = 30.0;
    b.submit();
    EXPECT_TRUE(b.left_for_the_menu());
    EXPECT_EQ(b.sdk().consent.update_calls(), 0);
    EXPECT_EQ(b.concent(), 0);
}

TEST(ConsentForm, ObtainedConsentIsStoredAndTheNextLaunchFindsIt) {
    // Declared outside the inner block so that the store file outlives the first launch and is
    // still there for the second.
    TempDir dir("brisko-consent");
    {
        ConsentBoot b(dir.store_file());
        b.submit();
        ASSERT_NE(b.sdk().consent.dialog(), nullptr) << "the consent service's form is on screen";
        EXPECT_FALSE(b.left_for_the_menu());
        EXPECT_TRUE(b.w.logged("Consent information updated to Required. You may load the consent form."));
        EXPECT_TRUE(b.w.logged("Consent form is loaded and is ready to show."));

        ASSERT_TRUE(b.sdk().consent.press("Consent"));
        // The outcome is checked a few frames after the press, which gives the dismissal time to
        // pass through the form and change the scene.
        b.w.step(3);
        EXPECT_TRUE(b.w.logged("Consent Obtained By The User"));
        EXPECT_TRUE(b.left_for_the_menu());
        EXPECT_EQ(b.concent(), 1);
        // Written together with the consent flag; the failure cases below check that neither is
        // set.
        EXPECT_EQ(b.w.store().get_int(game::Keys::MobileControls), 1);
        EXPECT_FALSE(b.w.logged_error(""));
    }
    // The first world is destroyed by now, so the value read here can only have come through the
    // file.
    testing_support::World next;
    next->set_store(std::make_unique<engine::Store>(next.log(), dir.store_file()));
    EXPECT_EQ(next.store().get_int(game::Keys::concent), 1) << "what the boot scene reads to skip the consent screen";
}

// One way for the flow to break. The script is a plain function pointer, so its lambdas capture
// nothing and act only on the service passed in; line is the error text expected in the log.
struct FailureCase {
    const char* name;
    void (*script)(sdk::Consent&);
    const char* line;
};
// GoogleTest finds this overload by argument lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
class ConsentFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(ConsentFailure, TakesThePostBootRouteAndStoresNothing) {
    ConsentBoot b;
    // Scripted before submit(), because the update, load and show steps all happen inside that
    // run.
    GetParam().script(b.sdk().consent);
    b.submit();
    EXPECT_TRUE(b.w.logged_error(GetParam().line)) << GetParam().line;
    EXPECT_TRUE(b.left_for_the_menu());
    EXPECT_EQ(b.concent(), 0);
    EXPECT_EQ(b.w.store().get_int(game::Keys::MobileControls), 0);
}

// The cases follow the order of the flow: the update fails, the load fails with a reason, the load
// gives neither form nor reason and falls back to "unknown error", and the show fails. The last
// argument turns each name into a test suffix, so names must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Failures, ConsentFailure,
    testing::Values(FailureCase{"UpdateError",
                                [](sdk::Consent& c) {
                                    // Only the message is expected in the logged line; the number
                                    // does not appear there.
                                    c.update_error = sdk::FormError{7, "network down"};
                                },
                                "Failed to update consent information with error: network down"},
                    FailureCase{"NoFormOutsideTheEea", [](sdk::Consent& c) { c.device_in_eea = false; },
                                "Failed to load consent form with error: No available form for this user"},
                    FailureCase{"LoadGivesNothing", [](sdk::Consent& c) { c.load_returns_nothing = true; },
                                "Failed to load consent form with error: unknown error"},
                    FailureCase{"ShowError",
                                [](sdk::Consent& c) {
                                    c.show_error = sdk::FormError{3, "activity gone"};
                                },
                                "Failed to show consent form with error: activity gone"}),
    [](const auto& info) { return std::string(info.param.name); });

// A status the service reports once the dialog is closed without an answer, with the line the flow
// writes for it.
struct DismissCase {
    const char* name;
    sdk::ConsentStatus status;
    const char* line;
};
void PrintTo(const DismissCase& c, std::ostream* os) { *os << c.name; }
class ConsentDismissed : public testing::TestWithParam<DismissCase> {};

TEST_P(ConsentDismissed, AnyOtherStatusOnlyWritesItsLine) {
    ConsentBoot b;
    b.sdk().consent.status_after_dismiss = GetParam().status;
    b.submit();
    ASSERT_TRUE(b.sdk().consent.press("Close"));
    // Long enough to show that the screen really stays, and that the line is written once and not
    // on each frame.
    b.w.run_for(2.0);
    EXPECT_EQ(b.w.count_logged(GetParam().line), 1u);
    EXPECT_FALSE(b.left_for_the_menu()) << "the consent screen stays";
    EXPECT_EQ(b.concent(), 0);
    EXPECT_FALSE(b.w.logged_error(""));
}

TEST(ConsentForm, AfterADismissalWithoutAnAnswerThePlayerCanOpenTheDialogAgain) {
    ConsentBoot b;
    b.submit();
    auto* again = b.form->game_object().find_child("TryAgain");
    ASSERT_NE(again, nullptr);
    // The button starts hidden, appears only after the dismissal, and hides again once it is
    // clicked.
    EXPECT_FALSE(again->active_self());
    ASSERT_TRUE(b.sdk().consent.press("Close"));
    b.w.run_for(1.0);
    ASSERT_TRUE(again->active_self());

    again->get_component<engine::Button>()->click();
    b.w.run_for(1.0);
    EXPECT_FALSE(again->active_self());
    ASSERT_TRUE(b.sdk().consent.press("Consent"));
    b.w.step(3);
    EXPECT_TRUE(b.left_for_the_menu());
    EXPECT_EQ(b.concent(), 1);
    // One update from the bar's submission and one from the retry, so the button repeats the flow
    // from the update and doesn't just show the old form.
    EXPECT_EQ(b.sdk().consent.update_calls(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, ConsentDismissed,
    testing::Values(DismissCase{"Required", sdk::ConsentStatus::Required, "Consent Required By The User"},
                    DismissCase{"NotRequired", sdk::ConsentStatus::NotRequired, "Consent NotRequired By The User"},
                    DismissCase{"Unknown", sdk::ConsentStatus::Unknown, "Consent Unknown By The User"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConsentForm, TheTickedAnswersReachTheConsentUpdate) {
    ConsentBoot b;
    b.w.step();
    // Answers are given before submit() because the request is put together from them at
    // submission.
    b.tick_box("AgePanel", 1).get_component<engine::Button>()->click();
    b.tick_box("GeographyPanel", 1).get_component<engine::Button>()->click();
    // Child 1 of an option is its tick mark. Ticking one option clears the others in its group, so
    // exactly the chosen one is lit.
    EXPECT_FALSE(b.tick_box("AgePanel", 0).child(1).active_self());
    EXPECT_TRUE(b.tick_box("AgePanel", 1).child(1).active_self());
    EXPECT_EQ(b.form->ageConsent, 1);
    EXPECT_EQ(b.manager().SelectChildUser->value(), 1) << "the manager shares the form's drop-down";

    b.submit();
    const auto& request = b.sdk().consent.last_request();
    ASSERT_TRUE(request.has_value());
    // Option 1 means under age in the age group and EEA in the geography group.
    EXPECT_TRUE(request->tag_for_under_age_of_consent);
    EXPECT_EQ(request->debug_settings.debug_geography, sdk::DebugGeography::EEA);
    EXPECT_TRUE(b.w.logged("Age is set toTrue"));
    EXPECT_TRUE(b.w.logged("Geography is set toEEA"));
}

TEST(ConsentForm, AnyOtherAgeOptionSendsNoUnderAgeTag) {
    ConsentBoot b;
    b.w.step();
    // The second call overrides the first, so the request must carry the last answer and not a tag
    // left over from option 1.
    b.form->Age_Consent(1);
    b.form->Age_Consent(0);
    b.form->Geography_Consent(2);
    b.submit();
    ASSERT_TRUE(b.sdk().consent.last_request().has_value());
    EXPECT_FALSE(b.sdk().consent.last_request()->tag_for_under_age_of_consent);
    EXPECT_TRUE(b.w.logged("Age is set toFalse"));
    EXPECT_TRUE(b.w.logged("Geography is set toNotEEA"));
    EXPECT_TRUE(b.left_for_the_menu()) << "not required outside the EEA: no form to show";
}

TEST(ConsentForm, AnIdOutsideTheTickBoxesLeavesEveryMarkOff) {
    ConsentBoot b;
    b.w.step();
    // The boxes are numbered 0 to 2, so 7 matches none of them and each mark ends up off.
    b.form->Geography_Consent(7);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(b.tick_box("GeographyPanel", i).child(1).active_self()) << i;
}

TEST(ConsentForm, AResetClearsTheAnswerGivenBefore) {
    ConsentBoot b;
    b.submit();
    // Refusing also counts as an answer: the status becomes Obtained, just as with "Consent". The
    // reset must then clear both the status and the recorded choice.
    b.sdk().consent.press("DoNotConsent");
    b.w.step(3);
    EXPECT_EQ(b.sdk().consent.status(), sdk::ConsentStatus::Obtained) << "either answer is a choice made";
    b.manager().ResetConsentInformation();
    EXPECT_EQ(b.sdk().consent.status(), sdk::ConsentStatus::Unknown);
    EXPECT_FALSE(b.sdk().consent.consented().has_value());
    EXPECT_TRUE(b.w.logged("Consent information has been reset."));
}

TEST(ConsentForm, ASubmissionWithNoManagerBehindTheFacadeStillMovesOn) {
    ConsentBoot b;
    b.ready();
    // Cleared only after the stack is ready, so the missing reference is the one thing that stops
    // the consent request. The form is then submitted by hand instead of waiting for the bar.
    b.facade().BriskoAdManager = nullptr;
    b.form->Submit_Consent_Form();
    b.w.step();
    EXPECT_TRUE(b.w.logged_error("Submit_Consent_Form: missing scene reference 'BriskoAdManager'"));
    EXPECT_TRUE(b.left_for_the_menu());
}

}  // namespace
