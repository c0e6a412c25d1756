#!/usr/bin/env python3
"""How tools/balance/balance.py tells from a stage's event log how it ended."""
import json
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "balance"))
import balance  # noqa: E402

START = {"event": "stage_start", "stage": 1}


def duel(z, fit, mob, result, fit_after=0, mob_after=0):
    return [{"event": "duel_start", "fit": fit, "enemy_fit": mob, "z": z},
            {"event": "duel_end", "result": result, "fit": fit_after, "enemy_fit": mob_after}]


class ReadEvents(unittest.TestCase):
    def story(self, events):
        with tempfile.NamedTemporaryFile("w", suffix=".jsonl", delete=False) as f:
            for e in events:
                f.write(json.dumps({"frame": 0, "time": 0, **e}) + "\n")
            f.write("not json: a torn last line\n")
        try:
            return balance.read_events(f.name)
        finally:
            os.unlink(f.name)

    def test_endings(self):
        cases = [
            ("lost the third first-floor group; the fits are those at the duel's start",
             [START] + duel(44, 30, 6, "won", 24) + duel(104.6, 9, 84, "lost", 9, 84) + [{"event": "fail", "stage": 1}],
             "lost a duel: floor 0, 3rd group (harder)", "her 9 v mob 84"),
            ("a broken-off duel before the lost one does not count",
             [START, {"event": "hole", "slope": 1, "fit": 30}, {"event": "landing", "grade": "NICE", "fit": 30}]
             + duel(266, 40, 45, "broke_off", 26, 31) + duel(272, 26, 44, "lost", 2, 20) + [{"event": "fail", "stage": 1}],
             "lost a duel: floor 1, last group (hardest)", "her 26 v mob 44"),
            ("a fail with no lost duel names the phase it came in",
             [START, {"event": "roll_off", "fit": 60}, {"event": "landing", "grade": "PERFECT", "fit": 60},
              {"event": "goal_in", "fit": 60}, {"event": "fail", "stage": 1}],
             "ended without a lost duel (goal)", None),
            ("a cleared stage has no cause",
             [START] + duel(50, 30, 6, "won", 24) + [{"event": "clear", "stage": 1}], None, None),
            ("events of the stage after the first are not read",
             [START, {"event": "clear", "stage": 1}, START] + duel(50, 5, 9, "lost") + [{"event": "fail", "stage": 2}],
             None, None),
        ]
        for what, events, cause, detail in cases:
            with self.subTest(what):
                got = self.story(events)
                self.assertEqual(got["cause"], cause)
                self.assertEqual(got.get("cause_detail"), detail)

    def test_slope_outcome(self):
        got = self.story([START, {"event": "hole", "slope": 2, "fit": 20},
                          {"event": "landing", "grade": "GREAT", "fit": 20}, {"event": "clear", "stage": 1}])
        self.assertEqual((got["drop"], got["landing"], got["reached"]), ("hole", "GREAT", "floor 1"))

    def test_a_missing_log_reads_as_no_story(self):
        got = balance.read_events("/nonexistent/fitrun-balance.jsonl")
        self.assertEqual((got["cause"], got["drop"]), (None, None))


class Seeds(unittest.TestCase):
    def test_ranges_and_lists(self):
        for text, seeds in [("1-3", [1, 2, 3]), ("1,5,9-10", [1, 5, 9, 10]), ("7", [7])]:
            with self.subTest(text):
                self.assertEqual(balance.parse_seeds(text), seeds)


if __name__ == "__main__":
    unittest.main()
