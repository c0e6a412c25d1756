// The browser build's checks, in headless Chromium against the native build:
//   node check.mjs BASE_URL NATIVE_FITRUN SCRATCH_DIR [events|screenshot|touch|storage|skins ...]
// events:     greedy and random, seeds 1-10, one stage each, headless without
//             drawing: the page's event log is byte-identical to the native one.
// screenshot: a frame of a greedy stage drawn by the page (WebGL2) is within
//             1 % of the same frame drawn natively offscreen.
// touch:      touches through the browser (a tap, a drag left, a drag right)
//             start and steer a stage in a window run; its recorded touches
//             replayed natively give the page's event log.
// storage:    the save file and analytics lines written in one page load are read in the next.
// skins:      an outfit's meshes, left out of the page's data, are fetched
//             when she wears it, and only that outfit's.
// Prints one line per check and "N passed, N failed"; exits 1 on a failure.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { Launch, RunPage } from "./page.mjs";

const [base, native, scratch, ...wanted] = process.argv.slice(2);
if (!base || !native || !scratch) {
  console.error("usage: check.mjs BASE_URL NATIVE_FITRUN SCRATCH_DIR [events|screenshot|touch|storage|skins ...]");
  process.exit(2);
}
fs.rmSync(scratch, { recursive: true, force: true });
fs.mkdirSync(scratch, { recursive: true });

// A native run in a data folder of its own; returns the files asked for.
function RunNative(name, args, files) {
  const dir = path.join(scratch, name);
  fs.mkdirSync(dir, { recursive: true });
  const mapped = args.map((a) => a.replace(/^\/tmp\//, dir + "/"));
  execFileSync(native, [...mapped, "--data-dir", path.join(dir, "data")], {
    stdio: ["ignore", fs.openSync(path.join(dir, "output.txt"), "w"), fs.openSync(path.join(dir, "log.txt"), "w")],
    env: { ...process.env, SDL_VIDEODRIVER: "offscreen", SDL_AUDIODRIVER: "dummy" },
  });
  const out = {};
  for (const f of files) out[f] = fs.readFileSync(f.replace(/^\/tmp\//, dir + "/"));
  return out;
}

function Keep(name, file, bytes) {
  fs.writeFileSync(path.join(scratch, name + "-" + path.basename(file)), bytes || "");
}

let passed = 0, failed = 0;
function Report(ok, what) {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
  if (ok) ++passed;
  else ++failed;
}

// The same options in the page and natively, with the page's files in /tmp.
async function Events(browser) {
  let same = 0;
  const differing = [];
  for (const policy of ["greedy", "random"]) {
    for (let seed = 1; seed <= 10; ++seed) {
      const name = `${policy}-${seed}`;
      const args = ["--headless", "--no-render", "--seed", String(seed), "--autoplay", policy, "--stages", "1",
                    "--events", "/tmp/events.jsonl"];
      const page = await RunPage(browser, base, args, { files: ["/tmp/events.jsonl"] });
      await page.context.close();
      const mine = RunNative("native-" + name, args, ["/tmp/events.jsonl"])["/tmp/events.jsonl"];
      const theirs = page.files["/tmp/events.jsonl"];
      Keep("page-" + name, "events.jsonl", theirs);
      if (page.exit === 0 && theirs && Buffer.compare(mine, theirs) === 0) ++same;
      else differing.push(`${name}${page.exit !== 0 ? " (page exit " + page.exit + ")" : ""}`);
    }
  }
  Report(differing.length === 0,
         `events: ${same} of 20 event logs (greedy and random, seeds 1-10) byte-identical to the native ones` +
         (differing.length ? `; differing: ${differing.join(", ")} (both kept in ${scratch})` : ""));
}

// Decodes both pictures in the page and compares them: the mean difference of
// all channels, as a share of full scale.
async function Difference(browser, a, b) {
  const context = await browser.newContext();
  const page = await context.newPage();
  const r = await page.evaluate(async ([x, y]) => {
    async function Pixels(b64) {
      const blob = await (await fetch("data:image/png;base64," + b64)).blob();
      const bmp = await createImageBitmap(blob, { colorSpaceConversion: "none", premultiplyAlpha: "none" });
      const c = new OffscreenCanvas(bmp.width, bmp.height);
      const g = c.getContext("2d", { colorSpace: "srgb" });
      g.drawImage(bmp, 0, 0);
      return { w: bmp.width, h: bmp.height, d: g.getImageData(0, 0, bmp.width, bmp.height).data };
    }
    const p = await Pixels(x), q = await Pixels(y);
    if (p.w !== q.w || p.h !== q.h) return { error: `sizes ${p.w}x${p.h} and ${q.w}x${q.h}` };
    let sum = 0, far = 0;
    for (let i = 0; i < p.d.length; i += 4) {
      let most = 0;
      for (let c = 0; c < 3; ++c) {
        const d = Math.abs(p.d[i + c] - q.d[i + c]);
        sum += d;
        if (d > most) most = d;
      }
      if (most > 32) ++far;
    }
    return { mean: sum / (p.w * p.h * 3) / 255, far: far / (p.w * p.h) };
  }, [a.toString("base64"), b.toString("base64")]);
  await context.close();
  return r;
}

async function Screenshot(browser) {
  const frame = 420;
  const args = ["--headless", "--seed", "5", "--autoplay", "greedy", "--frames", String(frame), "--size", "540x1170",
                "--screenshot", `/tmp/shot.png@${frame}`];
  const page = await RunPage(browser, base, args, { files: ["/tmp/shot.png"] });
  await page.context.close();
  const theirs = page.files["/tmp/shot.png"];
  const mine = RunNative("native-shot", args, ["/tmp/shot.png"])["/tmp/shot.png"];
  Keep("page", "shot.png", theirs);
  Keep("native", "shot.png", mine);
  if (!theirs) return Report(false, `screenshot: the page wrote no picture (exit ${page.exit})`);
  const d = await Difference(browser, theirs, mine);
  if (d.error) return Report(false, `screenshot: ${d.error}`);
  Report(d.mean <= 0.01, `screenshot: frame ${frame} of the greedy stage (seed 5), page (WebGL2) against native ` +
         `offscreen: ${(100 * d.mean).toFixed(2)} % mean difference (at most 1 %), ` +
         `${(100 * d.far).toFixed(2)} % of pixels differ by more than 32 (pictures in ${scratch})`);
}

// A finger on the canvas through the DevTools protocol's touch events.
async function Touch(browser) {
  // Small, since software WebGL draws every frame of a window run.
  const frames = 900;
  const args = ["--seed", "5", "--size", "270x585", "--msaa", "0", "--frames", String(frames), "--record", "/tmp/touches.txt",
                "--events", "/tmp/events.jsonl"];
  const drive = async (page) => {
    await page.waitForFunction(() => (window.Module && Module.fitrunOutput || []).some((l) => l.includes("FadeInEnd")),
                               null, { timeout: 120000, polling: 50 });
    const cdp = await page.context().newCDPSession(page);
    const box = await page.locator("#canvas").boundingBox();
    const at = (fx, fy) => ({ x: box.x + fx * box.width, y: box.y + fy * box.height });
    const touch = (type, p) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: p ? [{ ...p, id: 1 }] : [] });
    const drag = async (fromX, toX) => {
      await touch("touchStart", at(fromX, 0.75));
      for (let i = 1; i <= 12; ++i) {
        await page.waitForTimeout(30);
        await touch("touchMove", at(fromX + (toX - fromX) * i / 12, 0.75));
      }
      await page.waitForTimeout(200);
      await touch("touchEnd");
    };
    // Taps until the stage starts (the title takes taps once the stage
    // behind it is built and its transition is over).
    const started = () => page.evaluate(() => {
      try { return new TextDecoder().decode(Module.FS.readFile("/tmp/events.jsonl")).includes('"stage_start"'); }
      catch (e) { return false; }
    });
    for (let i = 0; i < 60 && !(await started()); ++i) {
      await touch("touchStart", at(0.5, 0.7));
      await page.waitForTimeout(80);
      await touch("touchEnd");
      await page.waitForTimeout(1000);
    }
    await page.waitForTimeout(1000);
    await drag(0.5, 0.2);
    await page.waitForTimeout(800);
    await drag(0.5, 0.85);
  };
  const page = await RunPage(browser, base, args, { files: ["/tmp/touches.txt", "/tmp/events.jsonl"], drive });
  await page.context.close();
  const touches = page.files["/tmp/touches.txt"], events = page.files["/tmp/events.jsonl"];
  Keep("page-touch", "touches.txt", touches);
  Keep("page-touch", "events.jsonl", events);
  if (page.exit !== 0 || !touches || !events) return Report(false, `touch: the page run ended with ${page.exit}`);
  const lines = events.toString().split("\n").filter((l) => l).map((l) => JSON.parse(l));
  const start = lines.find((e) => e.event === "stage_start");
  const moves = touches.toString().split("\n").filter((l) => /^\d+ move /.test(l)).map((l) => l.split(" "));
  const after = moves.filter((m) => start && +m[0] > start.frame).map((m) => +m[2]);
  const left = after.some((x) => x < 0.3), right = after.some((x) => x > 0.75);
  // The recorded touches, replayed natively, steer the same stage the same way.
  const replay = fs.readFileSync(path.join(scratch, "page-touch-touches.txt"));
  const nativeDir = path.join(scratch, "native-touch");
  fs.mkdirSync(nativeDir, { recursive: true });
  fs.writeFileSync(path.join(nativeDir, "touches.txt"), replay);
  const mine = RunNative("native-touch", ["--headless", "--no-render", "--seed", "5", "--frames", String(frames),
                                          "--input", "/tmp/touches.txt", "--events", "/tmp/replay.jsonl"],
                         ["/tmp/replay.jsonl"])["/tmp/replay.jsonl"];
  // The same touches without their moves: a tap where each drag began.
  const still = replay.toString().split("\n").filter((l) => !/^\d+ move /.test(l)).join("\n");
  const stillDir = path.join(scratch, "native-still");
  fs.mkdirSync(stillDir, { recursive: true });
  fs.writeFileSync(path.join(stillDir, "touches.txt"), still);
  const idle = RunNative("native-still", ["--headless", "--no-render", "--seed", "5", "--frames", String(frames),
                                          "--input", "/tmp/touches.txt", "--events", "/tmp/still.jsonl"],
                         ["/tmp/still.jsonl"])["/tmp/still.jsonl"];
  const replayed = Buffer.compare(mine, events) === 0;
  const steered = Buffer.compare(idle, events) !== 0;
  Report(Boolean(start) && left && right && replayed && steered,
         `touch: a tap started the stage (${start ? "frame " + start.frame : "no stage_start"}), drags reached ` +
         `x ${Math.min(...after).toFixed(2)} and ${Math.max(...after).toFixed(2)}; ` +
         `the native replay of the page's touches ${replayed ? "gives" : "does NOT give"} its event log; ` +
         `${steered ? "it differs from" : "it is the same as"} the run of the same touches without their moves`);
}

// The save record and the analytics lines outlive the page: a stage played,
// the page loaded again in the same browser profile, and the save file read
// back before the game starts (IndexedDB under SDL's preference folder), with
// the analytics file still beginning with the lines the first load wrote.
async function Storage(browser) {
  const context = await browser.newContext();
  const page = await context.newPage();
  const file = "/libsdl/zelt/fitrun/Database/SaveData.json", analytics = "/libsdl/zelt/fitrun/Analytics.jsonl";
  const text = (f) => page.evaluate((f) => { try { return Module.FS.readFile(f, { encoding: "utf8" }); } catch (e) { return ""; } }, f);
  const load = async (args) => {
    await page.goto(base + "fitrun.html?args=" + encodeURIComponent(args.join(" ")));
    await page.waitForFunction(() => window.Module && Module.fitrunExit !== undefined, null, { timeout: 120000 });
    return page.evaluate((f) => { try { return Module.FS.readFile(f).length; } catch (e) { return 0; } }, file);
  };
  // A cleared stage saves; the first seed of a few whose stage the bot clears.
  let saved = 0;
  for (let seed = 1; seed <= 5 && !saved; ++seed)
    saved = await load(["--headless", "--no-render", "--seed", String(seed), "--autoplay", "greedy", "--stages", "1"]);
  const lines = await text(analytics);
  // The copy to IndexedDB runs in the background: give it a moment.
  await page.waitForFunction(() => !Module.fitrunSyncing, null, { timeout: 20000 });
  const again = await load(["--headless", "--no-render", "--frames", "5"]);
  const linesAgain = await text(analytics);
  await context.close();
  const kept = lines.length > 0 && linesAgain.startsWith(lines);
  const count = lines.split("\n").length - 1;
  Report(saved > 0 && again === saved && kept,
         `storage: the save file (${saved} bytes after a stage) is there again after the page is loaded anew (${again} bytes); ` +
         `the analytics file (${count} line${count === 1 ? "" : "s"}) ${kept ? "too" : "is not"}`);
}

// The outfits' meshes are left out of the page's data: wearing one (the
// settings say skin 3) fetches that skin's meshes from on-demand/ when she is
// dressed (and drawn), and no other skin's.
async function Skins(browser) {
  const context = await browser.newContext();
  const page = await context.newPage();
  const lines = [];
  page.on("console", (m) => lines.push(m.text()));
  const mesh = (skin, lod) => `/generated-assets/Mesh/Human/_F_Sportswoman_Skin${skin}${lod ? "_Lod" + lod : ""}.meshbin`;
  const wanted = [mesh(3, 0), mesh(3, 1), mesh(3, 2)], other = mesh(4, 0);
  const there = (files) => page.evaluate((fs) => fs.map((f) => { try { Module.FS.stat(f); return true; } catch (e) { return false; } }), files);
  const load = async (args) => {
    await page.goto(base + "fitrun.html?args=" + encodeURIComponent(args.join(" ")));
    await page.waitForFunction(() => window.Module && Module.fitrunExit !== undefined, null, { timeout: 120000 });
    return page.evaluate(() => Module.fitrunExit);
  };
  await load(["--headless", "--no-render", "--frames", "5"]);
  const inData = await there([...wanted, other]);
  // The settings record (length-prefixed JSON, as the game writes it): skins 0 and 3 owned, 3 worn.
  await page.evaluate(() => {
    const text = new TextEncoder().encode(JSON.stringify({ m_IsEnableSound: true, m_OwnedSkins: 9, m_SkinNo: 3 }));
    const prefix = [];
    for (let n = text.length; ; ) { const b = n & 0x7f; n >>>= 7; prefix.push(n ? b | 0x80 : b); if (!n) break; }
    Module.FS.mkdirTree("/libsdl/zelt/fitrun/Database");
    Module.FS.writeFile("/libsdl/zelt/fitrun/Database/Settings.json", new Uint8Array([...prefix, ...text]));
    return new Promise((done) => Module.FS.syncfs(false, done));
  });
  lines.length = 0;
  // Drawn: the fetched meshes are uploaded and drawn as well as loaded.
  const exit = await load(["--headless", "--frames", "120", "--draw-every", "30"]);
  const after = await there([...wanted, other]);
  const faults = lines.filter((l) => /could not be fetched|do not load|not found/.test(l));
  await context.close();
  Report(exit === 0 && !inData.some((x) => x) && after.slice(0, 3).every((x) => x) && !after[3] && faults.length === 0,
         `skins: worn skin 3's meshes fetched when she is dressed (${after.slice(0, 3).filter((x) => x).length} of 3; ` +
         `in the page's data beforehand: ${inData.filter((x) => x).length}), skin 4's ${after[3] ? "fetched too" : "not fetched"}` +
         (exit !== 0 ? `; the page exited ${exit}` : "") + (faults.length ? `; ${faults[0]}` : ""));
}

const checks = { events: Events, screenshot: Screenshot, touch: Touch, storage: Storage, skins: Skins };
const names = wanted.length ? wanted : Object.keys(checks);
const browser = await Launch();
try {
  for (const n of names) {
    if (!checks[n]) { Report(false, `no check named ${n}`); continue; }
    const t0 = Date.now();
    try {
      await checks[n](browser);
    } catch (e) {
      Report(false, `${n}: ${e.message.split("\n")[0]}`);
    }
    console.log(`     (${n}: ${((Date.now() - t0) / 1000).toFixed(1)} s)`);
  }
} finally {
  await browser.close();
}
console.log(`web: ${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
