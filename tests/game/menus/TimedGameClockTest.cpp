/*
 * Drives TimedGameClock by hand with fixed frame times and reads back what it would show. A clock
 * runs through a 3-2-1-START count, one minute of play with a closing count of five numbers, and a
 * finished state; in debug mode it starts in play and its time stands still. State moves on in
 * Update, so a test calls that first and then reads the texts, scale, alpha and flags.
 */
#include "game/menus/TimedGameClock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using game::TimedGameClock;

namespace {

TEST(TimedGameClockTest, ClockText) {
    struct Row {
        float time;
        const char* text;
    };
    const Row rows[] = {
        {60.0f, "1 : 00"}, {59.5f, "1 : 00"}, {59.0f, "0 : 59"}, {8.2f, "0 : 09"},
        {10.0f, "0 : 10"}, {0.01f, "0 : 01"}, {0.0f, "0 : 00"},
    };
    for (const Row& r : rows) EXPECT_EQ(TimedGameClock::ClockText(r.time), r.text) << r.time;
}

// The distinct texts a count shows, in order, with the frame each first appears in.
struct Shown {
    std::vector<std::string> texts;
    std::vector<int> frames;
};

// Records a text when it differs from the last one recorded and skips empty ones. A number that
// stays up for 60 frames therefore gives one entry, with its first frame.
void Note(Shown& s, const std::string& text, int frame) {
    if (text.empty() || (!s.texts.empty() && s.texts.back() == text)) return;
    s.texts.push_back(text);
    s.frames.push_back(frame);
}

TEST(TimedGameClockTest, AWholeGameAtSixtyFramesASecond) {
    TimedGameClock clock;
    EXPECT_TRUE(clock.IsDimShown()) << "the count starts over the dimming layer";
    Shown start, end;
    int runningFrom = -1, finishedAt = -1, finishes = 0;
    // The run lasts 70 seconds, while the count, START and play take 3 + 1 + 60 = 64. The spare
    // time would reveal a second finish.
    for (int frame = 1; frame <= 60 * 70; ++frame) {
        clock.Update(1.0f / 60);
        Note(start, clock.GetStart().text, frame);
        Note(end, clock.GetEndCount().text, frame);
        if (clock.IsGame() && runningFrom < 0) runningFrom = frame;
        if (clock.JustFinished()) {
            ++finishes;
            finishedAt = frame;
        }
    }
    EXPECT_EQ(start.texts, (std::vector<std::string>{"3", "2", "1", "START"}));
    ASSERT_EQ(start.frames.size(), 4u);
    EXPECT_EQ(start.frames[0], 1) << "the count shows 3 from the first frame";
    // Sums of 1/60 as a float do not land exactly on whole seconds, so the change may come a frame
    // early or late.
    EXPECT_NEAR(start.frames[1], 61, 1);
    EXPECT_NEAR(start.frames[2], 121, 1);
    EXPECT_NEAR(start.frames[3], 181, 1) << "START in the frame the count passes 0";
    EXPECT_NEAR(runningFrom, 241, 1) << "the clock starts after the one-second START";
    EXPECT_EQ(end.texts, (std::vector<std::string>{"5", "4", "3", "2", "1"})) << "exactly five numbers";
    ASSERT_EQ(end.frames.size(), 5u);
    for (std::size_t i = 1; i < end.frames.size(); ++i) EXPECT_NEAR(end.frames[i] - end.frames[i - 1], 60, 1);
    EXPECT_EQ(finishes, 1);
    EXPECT_NEAR(finishedAt, runningFrom + 3600, 2) << "one minute of clock";
    EXPECT_EQ(clock.GetClockText(), "0 : 00");
    EXPECT_TRUE(clock.IsFinishShown());
    EXPECT_TRUE(clock.IsDimShown());
    EXPECT_TRUE(clock.GetEndCount().text.empty());
}

TEST(TimedGameClockTest, StartDigitShrinksWhileFadingIn) {
    TimedGameClock clock;
    clock.Update(1.0f / 60);   // "3" appears at double size, transparent
    EXPECT_FLOAT_EQ(clock.GetStart().scale, 2.0f);
    EXPECT_FLOAT_EQ(clock.GetStart().alpha, 0.0f);
    // The digit stood at time 0 after the first update, so 23 more frames put it at about 0.38 s
    // of its 0.8 s. That is nearly halfway: scale close to 1.5 and alpha close to 0.5, within the
    // tolerance.
    for (int i = 0; i < 23; ++i) clock.Update(1.0f / 60);   // 0.4 s into the digit
    EXPECT_NEAR(clock.GetStart().scale, 1.5f, 0.03f);
    EXPECT_NEAR(clock.GetStart().alpha, 0.5f, 0.03f);
    for (int i = 0; i < 30; ++i) clock.Update(1.0f / 60);   // past 0.8 s it stands
    EXPECT_FLOAT_EQ(clock.GetStart().scale, 1.0f);
    EXPECT_FLOAT_EQ(clock.GetStart().alpha, 1.0f);
}

TEST(TimedGameClockTest, DebugModeSkipsTheCountAndOnlyTheDebugEndFinishes) {
    TimedGameClock clock(true);
    EXPECT_TRUE(clock.IsGame());
    EXPECT_FALSE(clock.IsDimShown());
    for (int i = 0; i < 60 * 90; ++i) clock.Update(1.0f / 60);
    EXPECT_TRUE(clock.IsGame()) << "the clock stands in debug mode";
    EXPECT_EQ(clock.GetClockText(), "1 : 00");
    // The request alone is not checked; the update after it is what reports the finish.
    clock.SetEnd();
    clock.Update(1.0f / 60);
    EXPECT_TRUE(clock.JustFinished());
    EXPECT_EQ(clock.GetPhase(), TimedGameClock::Phase::Finished);
}

} // namespace
