/*
 * Puts the seven tables back to empty and the text language back to English, before and after each
 * test of a fixture derived from it. A fixture with its own SetUp or TearDown must call these as
 * well; a test may call ResetAll halfway to load again.
 */
#pragma once
// Every table loader starts each test empty (they are process-wide statics).
#include <gtest/gtest.h>

#include "game/data/GD_Audio.h"
#include "game/data/GD_EnemySetList.h"
#include "game/data/GD_Exp.h"
#include "game/data/GD_FoodSetList.h"
#include "game/data/GD_GoalSetList.h"
#include "game/data/GD_Stage.h"
#include "game/data/GD_Text.h"

using namespace game;

class TableTest : public ::testing::Test {
protected:
    void SetUp() override { ResetAll(); }
    void TearDown() override { ResetAll(); }
    static void ResetAll() {
        GD_Audio::ResetForTest();
        GD_EnemySetList::ResetForTest();
        GD_Exp::ResetForTest();
        GD_FoodSetList::ResetForTest();
        GD_GoalSetList::ResetForTest();
        GD_Stage::ResetForTest();
        GD_Text::ResetForTest();
        GD_Text::m_UseLanguage = TextLanguage::English;
    }
};
