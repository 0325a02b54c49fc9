// The desktop rate popup: its display rules (third request, once a day, never after a rating or a
// refusal), the forced popup, and what each answer does.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Engine/Data/Prefs.h"
#include "Engine/Data/Store.h"
#include "Engine/Device/Application.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Runtime.h"
#include "Engine/Sdk/DesktopRatePopup.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Text.h"
#include "Tests/Support/StepUntil.h"

namespace Engine {
namespace {

// Runs the popup against an in-memory store, a clock the test moves by hand and a script in place
// of the system's link opener. These three are set process-wide, so the destructor has to put them
// back.
class DesktopRatePopupTest : public ::testing::Test {
protected:
    // The process id in the directory name keeps test processes running side by side from sharing
    // a links file.
    DesktopRatePopupTest() : _store(Store::InMemory()), _dir(std::filesystem::temp_directory_path() / ("kappora_rate_" + std::to_string(::getpid()))) {
        Store::Current(_store.get());
        // The clock reads the fixture's member through this, so it must be cleared before the
        // fixture goes away.
        DesktopRatePopup::clock([this] { return now; });
        std::filesystem::create_directories(_dir);
        // The script appends its first argument, the link, as one line to the links file, so
        // opening a store page leaves a record and starts no browser.
        const auto opener = _dir / "opener";
        std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << (_dir / "links").string() << "'\n";
        ::chmod(opener.c_str(), 0755);
        Application::urlOpener(opener.string());
        popup().SetStoreIds("1234567", "com.kappora.potionshop");
    }
    ~DesktopRatePopupTest() override {
        Application::urlOpener("xdg-open");
        DesktopRatePopup::clock(nullptr);
        Store::Current(nullptr);
        std::filesystem::remove_all(_dir);
    }
    // Asks the runtime for its popup service, the one whose state the other helpers and the tests
    // look at.
    DesktopRatePopup& popup() { return runtime.Service<DesktopRatePopup>(); }
    bool Shown() { return popup().popup() != nullptr; }
    // The links opened, waiting a little for the opener to write the expected number of lines.
    std::string Links(size_t expected) {
        // Newlines are counted so that a half-written last line does not count as a link. Whatever
        // was read last is returned, so missing links show up in the caller's comparison.
        std::string text;
        ::Testing::WaitUntil([&] {
            std::ifstream in(_dir / "links");
            text.assign(std::istreambuf_iterator<char>(in), {});
            return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) >= expected;
        });
        return text;
    }

    std::unique_ptr<Store> _store;
    std::filesystem::path _dir;
    Runtime runtime;
    // Seconds; tests add to it to let time pass.
    int64_t now = 1'800'000'000;
};

TEST_F(DesktopRatePopupTest, ComesOnTheThirdRequestAndThenAtMostOnceADay) {
    popup().ShowPopup();
    popup().ShowPopup();
    EXPECT_FALSE(Shown()) << "not before the third request";
    popup().ShowPopup();
    ASSERT_TRUE(Shown());
    EXPECT_EQ(popup().title()->text(), "Enjoying " + Application::productName() + "?");
    EXPECT_FALSE(popup().rateButton()->interactable()) << "nothing to send before a star is chosen";
    popup().laterButton()->Click();
    EXPECT_FALSE(Shown());

    // Time is counted from the popup just shown: 23 hours is too soon, and the hour added below
    // makes exactly 24, which is enough.
    now += 23 * 3600;
    popup().ShowPopup();
    EXPECT_FALSE(Shown()) << "within a day of the last popup";
    now += 3600;
    popup().ShowPopup();
    EXPECT_TRUE(Shown()) << "a day later";
    EXPECT_EQ(popup().rating(), 0) << "each popup starts without a choice";
}

TEST_F(DesktopRatePopupTest, TheRulesHoldAcrossRunsThroughTheStore) {
    for (int i = 0; i < 3; ++i) popup().ShowPopup();
    ASSERT_TRUE(Shown());
    {
        // The second runtime has its own popup service but reads the same current store, so the
        // request count and the last shown time carry over.
        Runtime next;  // another run of the game over the same store
        DesktopRatePopup& again = next.Service<DesktopRatePopup>();
        again.ShowPopup();
        EXPECT_EQ(again.popup(), nullptr) << "shown today in the previous run";
        now += 25 * 3600;
        again.ShowPopup();
        EXPECT_NE(again.popup(), nullptr);
    }
}

TEST_F(DesktopRatePopupTest, ARatingOrARefusalEndsItForGoodButForcingStillShowsIt) {
    struct Case {
        int stars;  // 0: "No, thanks"
        bool storeOpened;
    };
    size_t links = 0;
    for (const Case c : {Case{5, true}, Case{4, true}, Case{3, false}, Case{1, false}, Case{0, false}}) {
        // Wipes the request count, the time of the last popup and the answer of the previous case,
        // so each case again needs three requests.
        Prefs::DeleteAll();
        for (int i = 0; i < 3; ++i) popup().ShowPopup();
        ASSERT_TRUE(Shown()) << c.stars;
        if (c.stars > 0) {
            // Stars are indexed from 0, so a rating of 5 is a click on star 4.
            popup().star(c.stars - 1)->Click();
            EXPECT_EQ(popup().rating(), c.stars);
            // Star 0 is lit for any rating, so its sprite serves as the lit one. With a rating of
            // 3, stars 0 to 2 must match it and stars 3 and 4 must differ.
            const auto lit = popup().star(0)->GetComponent<Image>()->sprite();
            for (int i = 0; i < 5; ++i)
                EXPECT_EQ(popup().star(i)->GetComponent<Image>()->sprite() == lit, i < c.stars) << "lit stars up to the choice";
            popup().rateButton()->Click();
        } else {
            popup().neverButton()->Click();
        }
        EXPECT_FALSE(Shown());
        if (c.storeOpened) ++links;
        // Thirty days and five requests satisfy both the daily limit and the request count, so
        // only the remembered answer can keep the popup away.
        now += 30 * 24 * 3600;
        for (int i = 0; i < 5; ++i) popup().ShowPopup();
        EXPECT_FALSE(Shown()) << c.stars << ": never again under the rules";
        popup().ForceShowPopup();
        EXPECT_TRUE(Shown()) << "forcing skips the rules";
        // Closes the forced popup so that the next case starts with none on screen.
        popup().laterButton()->Click();
    }
    // The links file is not cleared between cases, so it holds the links of the whole loop: one
    // each for five and four stars.
    const std::string opened = Links(links);
    EXPECT_EQ(opened, "https://play.google.com/store/apps/details?id=com.kappora.potionshop\n"
                      "https://play.google.com/store/apps/details?id=com.kappora.potionshop\n")
        << "four or five stars open the store page, fewer do not";
}

TEST_F(DesktopRatePopupTest, StoreIdsCannotAddQueryKeysAndABrokenStoredTimeIsIgnored) {
    popup().SetStoreIds("", "com.x&ref=evil id");
    // The ampersand, equals sign and space are percent-encoded, so the whole text stays within the
    // value of id and no ref key appears.
    EXPECT_EQ(popup().StoreUrl(), "https://play.google.com/store/apps/details?id=com.x%26ref%3Devil%20id");
    Prefs::SetString(DesktopRatePopup::LAST_SHOWN_KEY, "yesterday");
    // Seven requests already pass the threshold of three, so only the unreadable time could still
    // hold the popup back.
    Prefs::SetInt(DesktopRatePopup::REQUESTS_KEY, 7);
    popup().ShowPopup();
    EXPECT_TRUE(Shown());
    popup().ForceShowPopup();  // already on screen: still one popup
    EXPECT_TRUE(Shown());
}

TEST_F(DesktopRatePopupTest, AClockSetBackHoldsThePopupOffForOneDayOnly) {
    for (int i = 0; i < 3; ++i) popup().ShowPopup();
    ASSERT_TRUE(Shown());
    popup().laterButton()->Click();
    // The stored time now lies a year ahead. A plain difference would stay below one day until the
    // clock caught up, which is the year-long wait this test rules out.
    now -= 365 * 24 * 3600;  // the clock goes back a year
    popup().ShowPopup();
    EXPECT_FALSE(Shown());
    now += 25 * 3600;
    popup().ShowPopup();
    EXPECT_TRUE(Shown()) << "a day after the clock went back, not a year";
}

}  // namespace
}  // namespace Engine
