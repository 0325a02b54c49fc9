#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Tween/TextReveal.h"
#include "TweenFixture.h"

using namespace Engine;
using Engine::Testing::TweenTest;

namespace {

struct RevealCase {
    std::string start, end;
    int shown;
    std::string expected;
};

TEST(TextReveal, WritesTheNewTextOverTheOldKeepingTagsWhole) {
    const RevealCase cases[] = {
        {"wxyz12", "ABCD", 0, "wxyz12"},
        {"wxyz12", "ABCD", 1, "Axyz12"},
        {"wxyz12", "ABCD", 3, "ABCz12"},
        {"wxyz12", "ABCD", 4, "ABCD"},  // the end text exactly, nothing of the old one left
        {"12", "11", 1, "12"},
        {"9", "10", 1, "1"},
        // A tag pair cut by the join is closed before it; tags do not count as characters.
        {"xyz", "<color=#ff0000>AB</color>C", 1, "<color=#ff0000>A</color>yz"},
        {"xyz", "<color=#ff0000>AB</color>C", 2, "<color=#ff0000>AB</color>z"},
        {"xyz", "<color=#ff0000>AB</color>C", 3, "<color=#ff0000>AB</color>C"},
        {"xyz", "<b>A</b>BC", 1, "<b>A</b>yz"},
        // The old text's open tags are reopened for what is left of it.
        {"<b>99</b>", "10", 1, "1<b>9</b>"},
        {"<size=40>abc</size>", "XY", 1, "X<size=40>bc</size>"},
        {"<size=40>abc</size>", "XY", 2, "XY"},
        // Multi-byte characters are whole characters; a '<' that starts no tag is a character.
        {"ééé", "aaa", 1, "aéé"},
        {"abcd", "a<b", 2, "a<cd"},
    };
    for (const RevealCase& c : cases)
        EXPECT_EQ(TextReveal::Compose(c.start, c.end, c.shown), c.expected)
            << "\"" << c.start << "\" -> \"" << c.end << "\" at " << c.shown;
    EXPECT_EQ(TextReveal::CountCharacters("<color=#ff0000>AB</color>é"), 3);
}

using TextTween = TweenTest;

TEST_F(TextTween, ShowsTheTextCharacterByCharacterAsTimePasses) {
    std::string label = "<b>Level</b> 9";
    std::vector<std::string> shown;
    bool completed = false;
    Tween::Text([&] { return label; },
                [&](const std::string& s) {
                    label = s;
                    shown.push_back(s);
                },
                "<color=#ff0000>Done</color>", 1.0f)
        .SetEase(Ease::Linear)
        .OnComplete([&] { completed = true; });
    label = "<b>Level</b> 10";  // read when the tween starts, not when it is made
    Frames(4);
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "<color=#ff0000>D</color><b>evel</b> 10",
                         "<color=#ff0000>Do</color><b>vel</b> 10",
                         "<color=#ff0000>Don</color><b>el</b> 10",
                         "<color=#ff0000>Done</color>",
                     }));
    EXPECT_TRUE(completed);
}

TEST_F(TextTween, WritesOnlyWhenTheShownTextChanges) {
    std::string label = "12";
    int writes = 0;
    Tween::Text([&] { return label; },
                [&](const std::string& s) {
                    label = s;
                    ++writes;
                },
                "11", 1.0f)
        .SetEase(Ease::Linear);
    Frames(8, 0.125);
    EXPECT_EQ(label, "11");
    EXPECT_EQ(writes, 3);  // "12" at the first update, "12" once half is shown, then "11"
}

}  // namespace
