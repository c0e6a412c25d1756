/*
 * Checks the bytes counted as moving between framebuffers and tile memory over a frame. Each row
 * starts a new counter, defines the size of both framebuffers, plays a sequence of binds, clears,
 * draws, invalidates and blits, and compares the total from EndFrame. The order of calls matters:
 * what is known about an attachment before its first draw decides the load, and what is known when
 * the pass ends decides the store. A second test covers the median and maximum of a series of
 * per-frame values.
 */
#include "engine/render/TileTraffic.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/render/RenderCosts.h"

namespace eng {
namespace {

constexpr std::uint32_t Msaa = 1, Frame = 2;
constexpr std::int64_t C = 100, D = 10;   // the frame's colour and depth bytes; Msaa's are 4x

TEST(TileTraffic, APassLoadsWhatItDidNotClearAndStoresWhatItDidNotInvalidate) {
    struct Row {
        const char* name;
        std::function<void(TileTraffic&)> frame;
        std::int64_t bytes;
    };
    const Row rows[] = {
        {"cleared, depth invalidated: only the colour is stored",
         [](TileTraffic& t) {
             t.Bind(Frame);
             t.Clear(Attachment::Colour, true);
             t.Clear(Attachment::Depth, true);
             t.Draw(true, true);
             t.Invalidate(Attachment::Depth);
         },
         C},
        {"nothing cleared or invalidated: both loaded and stored",
         [](TileTraffic& t) {
             t.Bind(Frame);
             // With C = 100 and D = 10, loading and storing both gives 2 * 110 = 220.
             t.Draw(true, true);
         },
         2 * (C + D)},
        {"a clear of part of it keeps the rest: loaded",
         [](TileTraffic& t) {
             t.Bind(Frame);
             t.Clear(Attachment::Colour, false);
             t.Clear(Attachment::Depth, true);
             t.Draw(true, true);
         },
         C + C + D},
        {"invalidated before the first draw: nothing to load",
         [](TileTraffic& t) {
             t.Bind(Frame);
             t.Invalidate(Attachment::Colour);
             t.Invalidate(Attachment::Depth);
             // The draw writes colour again after it was invalidated, so colour is stored although
             // it was not loaded. Depth is left out of the draw and costs nothing.
             t.Draw(true, false);
         },
         C},
        {"rebinding the bound framebuffer stays in the pass",
         [](TileTraffic& t) {
             t.Bind(Frame);
             t.Clear(Attachment::Colour, true);
             t.Draw(true, false);
             t.Bind(Frame);
             t.Draw(true, false);
         },
         C},
        {"a blit between draws splits the pass: stored, then loaded again",
         [](TileTraffic& t) {
             t.Bind(Frame);
             t.Clear(Attachment::Colour, true);
             t.Clear(Attachment::Depth, true);
             t.Draw(true, true);
             // The blit ends the pass while depth is still valid, so 110 is stored, 20 copied, 110
             // loaded again and 100 stored at the end: 340 in all.
             t.Blit(D, D);
             t.Bind(Frame);
             t.Draw(true, true);
             t.Invalidate(Attachment::Depth);
         },
         (C + D) + 2 * D + (C + D) + C},
        {"a multisampled frame resolved by a blit: its colour stored, read, the frame written",
         [](TileTraffic& t) {
             t.Bind(Msaa);
             t.Clear(Attachment::Colour, true);
             t.Clear(Attachment::Depth, true);
             t.Draw(true, true);
             // This has to come before the blit, which ends the pass; otherwise the 40 bytes of
             // depth would be stored as well.
             t.Invalidate(Attachment::Depth);
             t.Blit(4 * C, C);
         },
         4 * C + 4 * C + C},
        {"a framebuffer bound but never drawn to costs nothing", [](TileTraffic& t) { t.Bind(Frame); }, 0},
    };
    for (const Row& r : rows) {
        TileTraffic t;
        t.Define(Msaa, 4 * C, 4 * D);
        t.Define(Frame, C, D);
        r.frame(t);
        EXPECT_EQ(t.EndFrame(), r.bytes) << r.name;
        EXPECT_EQ(t.EndFrame(), 0) << r.name << ": counted once";
    }
}

TEST(FrameSeries, MedianAndMaxOfWhatFramesHad) {
    FrameSeries s;
    EXPECT_EQ(s.Median(), 0);
    EXPECT_EQ(s.Max(), 0);
    for (std::int64_t v : {7, 3, 7, 100}) s.Add(v);
    EXPECT_EQ(s.Median(), 7) << "the lower middle of 3 7 7 100";
    EXPECT_EQ(s.Max(), 100);
    // Six values have 3 and 7 in the middle, so this tells the lower middle apart from the upper
    // one and from their average of 5.
    s.Add(3);
    s.Add(3);
    EXPECT_EQ(s.Median(), 3) << "3 3 3 7 7 100";
}

} // namespace
} // namespace eng
