"""Cases of tools/inputplan/resample.py: the frames touches move to, and what it refuses."""
import os
import subprocess
import sys
import tempfile
import unittest

TOOL_DIR = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../../../tools/inputplan")
sys.path.insert(0, TOOL_DIR)
import resample  # noqa: E402


def touches(text):
    return resample.parse(text.splitlines(), "t")


class Resample(unittest.TestCase):
    def test_frames_by_time(self):
        cases = [
            # (name, input, from, to, want)
            ("up to twice the rate", "10 down .5 .7\n11 move .4 .7\n12 up .4 .7", 60, 120,
             [(20, "down"), (22, "move"), (24, "up")]),
            ("halved, the later move of a frame wins", "10 down .5 .7\n11 move .4 .7\n12 move .3 .7\n13 move .2 .7",
             60, 30, [(5, "down"), (6, "move", ".3"), (7, "move", ".2")]),
            ("halved, a tap keeps its lift in a later frame", "149 down .5 .7\n150 up .5 .7\n151 down .5 .7", 60, 30,
             [(75, "down"), (76, "up"), (77, "down")]),
            ("a lift takes the place of a move in its frame", "10 down .5 .7\n13 move .4 .7\n14 up .4 .7", 60, 30,
             [(5, "down"), (7, "up")]),
            ("the same rate changes nothing", "0 down .5 .7\n1 move .1 .2\n5 up .1 .2", 60, 60,
             [(0, "down"), (1, "move"), (5, "up")]),
        ]
        for name, text, src, dst, want in cases:
            with self.subTest(name):
                got = resample.resample(touches(text), src, dst)
                self.assertEqual([(f, p) for f, p, _, _ in got], [w[:2] for w in want])
                for g, w in zip(got, want):
                    if len(w) > 2:
                        self.assertEqual(g[2], w[2])

    def test_settle_moves_the_start_tap(self):
        t = touches("100 down .5 .7\n101 up .5 .7\n149 down .5 .7\n150 up .5 .7\n160 down .5 .7\n170 up .6 .7")
        got = resample.settle(t, 149, 3.0, 60)
        self.assertEqual([(f, p) for f, p, _, _ in got], [(180, "down"), (181, "up"), (191, "down"), (201, "up")])
        with self.assertRaises(ValueError):
            resample.settle(t, 150, 3.0, 60)   # no touch begins there

    def test_bad_files_name_the_line(self):
        cases = [
            ("a word for a frame", "x down .5 .5", "t:1"),
            ("an unknown phase", "# c\n3 press .5 .5", "t:2"),
            ("frames going back", "5 down .5 .5\n4 up .5 .5", "t:2"),
            ("a second down", "1 down .5 .5\n2 down .5 .5", "t:2"),
            ("a missing field", "1 down .5", "t:1"),
        ]
        for name, text, where in cases:
            with self.subTest(name):
                with self.assertRaises(ValueError) as e:
                    touches(text)
                self.assertIn(where, str(e.exception))

    def test_command_line_reports_and_exits_2(self):
        with tempfile.TemporaryDirectory() as d:
            bad = os.path.join(d, "bad.txt")
            with open(bad, "w") as f:
                f.write("1 down .5 .5\n0 up .5 .5\n")
            tool = os.path.join(TOOL_DIR, "resample.py")
            for args in ([bad, "60", "30"], [os.path.join(d, "missing.txt"), "60", "30"], [bad, "60", "fast"]):
                with self.subTest(args[-1]):
                    r = subprocess.run([sys.executable, tool, *args], capture_output=True, text=True)
                    self.assertEqual(r.returncode, 2)
                    self.assertTrue(r.stderr.startswith("resample.py:"), r.stderr)


if __name__ == "__main__":
    unittest.main()
